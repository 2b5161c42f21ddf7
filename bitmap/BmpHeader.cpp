/*
 * Converts between the raw 54 bytes and BmpHeader. Both directions run through eachField, so a
 * single list of fields fixes the order for reading and writing alike. The visitor passed in keeps
 * its own byte position, moving on by the size of each field it is handed.
 */
#include "bitmap/BmpHeader.h"

namespace tavirel {

namespace {

// Walks the 54 bytes field by field, in file order.
class FieldReader {
public:
    explicit FieldReader(const BmpHeader::Bytes& bytes) : bytes_(bytes) {}
    template <typename T> void operator()(T& field) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        // Going through the unsigned type of the same width brings the sign back: the bytes F0 FF
        // in a 16-bit field give 0xFFF0, which is -16.
        field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(value));
        pos_ += sizeof(T);
    }

private:
    const BmpHeader::Bytes& bytes_;
    std::size_t pos_ = 0;
};

class FieldWriter {
public:
    explicit FieldWriter(BmpHeader::Bytes& bytes) : bytes_(bytes) {}
    template <typename T> void operator()(const T& field) {
        const auto value = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(field));
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes_[pos_ + i] = static_cast<std::uint8_t>(value >> (8 * i));
        pos_ += sizeof(T);
    }

private:
    BmpHeader::Bytes& bytes_;
    std::size_t pos_ = 0;
};

// The order of the calls is the file layout, and the field sizes add up to 54; moving, adding or
// resizing a field shifts everything after it. Header is deduced as const when writing, so the
// same list serves both directions.
template <typename Header, typename Visit> void eachField(Header& h, Visit&& visit) {
    visit(h.bfType);
    visit(h.bfSize);
    visit(h.bfReserved1);
    visit(h.bfReserved2);
    visit(h.bfOffBits);
    visit(h.biSize);
    visit(h.biWidth);
    visit(h.biHeight);
    visit(h.biPlanes);
    visit(h.biBitCount);
    visit(h.biCompression);
    visit(h.biSizeImage);
    visit(h.biXPelsPerMeter);
    visit(h.biYPelsPerMeter);
    visit(h.biClrUsed);
    visit(h.biClrImportant);
}

} // namespace

BmpHeader BmpHeader::fromBytes(const Bytes& bytes) {
    BmpHeader header;
    eachField(header, FieldReader(bytes));
    return header;
}

BmpHeader::Bytes BmpHeader::toBytes() const {
    Bytes bytes{};
    eachField(*this, FieldWriter(bytes));
    return bytes;
}

} // namespace tavirel
