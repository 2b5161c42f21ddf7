#include "pictures/DrivePictures.h"

#include "files/FileError.h"
#include "files/FileServices.h"
#include "pictures/PictureReader.h"

#include <QIODevice>
#include <algorithm>
#include <memory>

namespace tavirel {

namespace {

// A file of the file services as a device Qt's image reader can read from: the reader takes
// only the bytes it needs, and the file is found by its bytes whatever its name.
class BinaryFileDevice : public QIODevice {
public:
    explicit BinaryFileDevice(std::unique_ptr<BinaryFile> file) : file_(std::move(file)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(file_->size()); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 left = size() - pos();
        const qint64 n = std::min(maxSize, left);
        if (n <= 0) return n < 0 ? -1 : 0;
        try {
            file_->readAt(static_cast<std::uint64_t>(pos()), data, static_cast<std::size_t>(n));
        } catch (const FileError&) {
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<BinaryFile> file_;
};

} // namespace

QImage decodePicture(FileServices& fs, const std::string& path) {
    BinaryFileDevice device(fs.OpenForRead(path));
    return readPicture(device, path);
}

std::function<std::int32_t(const std::string& path)> decodedWidth(FileServices& fs) {
    return [&fs](const std::string& path) { return decodePicture(fs, path).width(); };
}

} // namespace tavirel
