/*
 * Wraps each opened image file in one that forwards its calls and counts writes and flushes on the
 * host, so the numbering runs on across files.
 */
#include "tests/support/WatchedImages.h"

namespace tavirel::test {

namespace {

class WatchedFile final : public ImageFile {
public:
    WatchedFile(std::unique_ptr<ImageFile> real, WatchedImages& host)
        : real_(std::move(real)), host_(host) {}

    std::uint64_t size() const override { return real_->size(); }
    void read(std::uint64_t offset, void* out, std::size_t n) override {
        real_->read(offset, out, n);
    }
    void write(std::uint64_t offset, const void* data, std::size_t n) override {
        // The number is taken before the hook runs: if the hook throws, the write is counted but
        // its bytes never reach the file.
        const int index = host_.writes++;
        if (host_.beforeWrite) host_.beforeWrite(index);
        real_->write(offset, data, n);
    }
    void flush() override {
        ++host_.flushes;
        real_->flush();
    }
    bool writable() const override { return real_->writable(); }
    bool tryLock(Lock lock) override { return real_->tryLock(lock); }
    FileStamp stamp() override { return real_->stamp(); }
    std::optional<Writer> otherWriter() override { return real_->otherWriter(); }

private:
    std::unique_ptr<ImageFile> real_;
    // Not owned: the host must outlive the files it opened.
    WatchedImages& host_;
};

} // namespace

std::unique_ptr<ImageFile> WatchedImages::open(const std::string& path, bool write) {
    // Counted first, so an open that throws counts too.
    ++opens;
    return std::make_unique<WatchedFile>(real_.open(path, write), *this);
}

} // namespace tavirel::test
