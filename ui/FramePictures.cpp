#include "ui/FramePictures.h"

#include "files/FileError.h"
#include "files/FileServices.h"
#include "ui/Pictures.h"

#include <QList>
#include <cstring>

namespace tavirel {

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The colours of a table of blue, green, red, reserved entries at 54, as the decoder makes
// them: opaque.
QList<QRgb> coloursOf(const std::vector<std::uint8_t>& head, int colours) {
    QList<QRgb> table(colours);
    for (int i = 0; i < colours; ++i)
        table[i] = 0xFF000000u | (le32(head.data() + kPaletteOffset + 4 * i) & 0x00FFFFFFu);
    return table;
}

std::vector<std::uint8_t> readHead(FileServices& fs, const std::string& path, std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    fs.OpenForRead(path)->readAt(0, bytes.data(), n);
    return bytes;
}

// The shared pixels seen through `table`. The image writes nothing into them: it is only
// drawn, and any change to it would copy them first.
QImage throughTable(const std::shared_ptr<const QImage>& indices, const QList<QRgb>& table) {
    auto* keep = new std::shared_ptr<const QImage>(indices);
    QImage frame(
        const_cast<uchar*>(indices->constBits()), indices->width(), indices->height(),
        indices->bytesPerLine(), indices->format(),
        [](void* kept) { delete static_cast<std::shared_ptr<const QImage>*>(kept); }, keep);
    frame.setColorTable(table);
    return frame;
}

} // namespace

QImage FramePictures::picture(FileServices& fs, const std::string& path, QSize size,
                              int paletteSize) {
    if (indices_ && indices_->size() == size) {
        std::vector<std::uint8_t> head = readHead(fs, path, head_.size());
        // Everything but the rewritten colours must be the first frame's.
        if (std::memcmp(head.data(), head_.data(), kBmpHeaderSize) == 0 &&
            std::memcmp(head.data() + rewritten_, head_.data() + rewritten_,
                        head_.size() - rewritten_) == 0)
            return throughTable(indices_, coloursOf(head, colours_));
    }
    return decodeFirst(fs, path, size, paletteSize);
}

QImage FramePictures::decodeFirst(FileServices& fs, const std::string& path, QSize size,
                                  int paletteSize) {
    indices_.reset();
    QImage scaled =
        decodePicture(fs, path).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.format() != QImage::Format_Indexed8 || paletteSize < 0 || paletteSize > 256)
        return scaled;
    const int colours = scaled.colorCount();
    const std::size_t rewritten = kPaletteOffset + 4 * static_cast<std::size_t>(paletteSize);
    const std::size_t tableEnd = kPaletteOffset + 4 * static_cast<std::size_t>(colours);
    std::vector<std::uint8_t> head;
    try {
        head = readHead(fs, path, std::max(rewritten, tableEnd));
    } catch (const FileError&) {
        return scaled;
    }
    BmpHeader::Bytes bytes{};
    std::copy(head.begin(), head.begin() + kBmpHeaderSize, bytes.begin());
    const BmpHeader header = BmpHeader::fromBytes(bytes);
    // Shared only where the frames' pixels lie beyond the bytes a frame rewrites and the table
    // read here is the one the decoder used.
    const bool shareable = header.biSize == 40 && header.biBitCount <= 8 && header.bfOffBits >= 0 &&
                           static_cast<std::size_t>(header.bfOffBits) >= head.size() &&
                           coloursOf(head, colours) == scaled.colorTable();
    if (!shareable) return scaled;
    indices_ = std::make_shared<const QImage>(scaled);
    head_ = std::move(head);
    colours_ = colours;
    rewritten_ = rewritten;
    return throughTable(indices_, scaled.colorTable());
}

} // namespace tavirel
