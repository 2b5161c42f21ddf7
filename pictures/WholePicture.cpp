#include "pictures/WholePicture.h"

#include "bitmap/BitmapExtent.h"

#include <QIODevice>
#include <array>
#include <cstdint>
#include <cstring>

namespace tavirel {

namespace {

bool bitmapIsWhole(QIODevice& device) {
    BmpHeader::Bytes head{};
    if (!device.seek(0)) return false;
    const QByteArray bytes = device.peek(static_cast<qint64>(head.size()));
    std::memcpy(head.data(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::optional<std::uint64_t> needed = bitmapLengthNeeded(head);
    return !needed || *needed <= static_cast<std::uint64_t>(device.size());
}

// The CRC-32 of PNG chunks (and of zip and Ethernet): polynomial 0xEDB88320, reflected.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crcUpdate(std::uint32_t crc, const char* data, qint64 n) {
    for (qint64 i = 0; i < n; ++i)
        crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::uint32_t bigEndian(const char* p) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(p[i]);
    return value;
}

// Every chunk after the signature: length, type, data, CRC, up to and with IEND.
bool pngIsWhole(QIODevice& device) {
    constexpr qint64 kSignature = 8;
    constexpr qint64 kBlock = 64 * 1024;
    const qint64 size = device.size();
    QByteArray block(kBlock, Qt::Uninitialized);
    for (qint64 at = kSignature;;) {
        char head[8];
        if (at + 12 > size || !device.seek(at) || device.read(head, 8) != 8) return false;
        const std::uint32_t length = bigEndian(head);
        if (length > 0x7FFFFFFFu || static_cast<qint64>(length) > size - at - 12) return false;
        std::uint32_t crc = crcUpdate(0xFFFFFFFFu, head + 4, 4);
        for (qint64 left = length; left > 0;) {
            const qint64 n = device.read(block.data(), std::min(left, kBlock));
            if (n <= 0) return false;
            crc = crcUpdate(crc, block.constData(), n);
            left -= n;
        }
        char stored[4];
        if (device.read(stored, 4) != 4 || bigEndian(stored) != (crc ^ 0xFFFFFFFFu)) return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<qint64>(length);
    }
}

// The header, the screen's colour table, then extensions and images, each ending within the
// file. A file may end after any whole block: encoders that leave out the trailer exist.
bool gifIsWhole(QIODevice& device) {
    const auto byte = [&device](int& value) {
        char c = 0;
        if (!device.getChar(&c)) return false;
        value = static_cast<std::uint8_t>(c);
        return true;
    };
    const auto skip = [&device](qint64 n) { return device.skip(n) == n; };
    const auto subBlocks = [&] {
        for (int n = 0;;) {
            if (!byte(n)) return false;
            if (n == 0) return true;
            if (!skip(n)) return false;
        }
    };
    const auto colourTable = [&](int flags) {
        return !(flags & 0x80) || skip(3 * (qint64{2} << (flags & 7)));
    };
    int flags = 0;
    if (!device.seek(0) || !skip(10) || !byte(flags) || !skip(2) || !colourTable(flags))
        return false;
    for (int introducer = 0;;) {
        if (!byte(introducer)) return device.atEnd();
        int value = 0;
        switch (introducer) {
        case 0x3B: // the trailer
            return true;
        case 0x21: // an extension: its label, then sub-blocks
            if (!byte(value) || !subBlocks()) return false;
            break;
        case 0x2C: // an image: position and size, flags, its colour table, the LZW data
            if (!skip(8) || !byte(flags) || !colourTable(flags) || !byte(value) || !subBlocks())
                return false;
            break;
        default:
            return false;
        }
    }
}

} // namespace

bool isWholePicture(QIODevice& device, const QByteArray& format) {
    if (device.isSequential()) return true; // nothing to walk back over: the reader decides
    bool whole = true;
    if (format == "bmp")
        whole = bitmapIsWhole(device);
    else if (format == "png")
        whole = pngIsWhole(device);
    else if (format == "gif")
        whole = gifIsWhole(device);
    device.seek(0);
    return whole;
}

} // namespace tavirel
