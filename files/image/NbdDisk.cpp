// qcow2, VMDK and VHDX through QEMU's block layer: qemu-nbd serves the image, libnbd reads and
// writes it.
#include "files/image/NbdDisk.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/image/CopyName.h"
#include "files/image/QemuImage.h"
#include "files/image/QemuNbd.h"
#include "files/image/VirtualDisk.h"

#include <algorithm>
#include <cstring>
#include <libnbd.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace tavirel {

namespace {

// clang-format off
const char* const kNoServer = TAVIREL_TEXT("core",
    "%1: %2 のイメージを読み書きするには QEMU の qemu-nbd が要ります。qemu-utils のパッケージを"
    "入れてください（sudo apt install qemu-utils）。または qemu-img convert -O raw \"%1\" \"%3\" "
    "で raw のイメージにしてから使ってください。");
const char* const kServerFailed = TAVIREL_TEXT("core",
    "%1: qemu-nbd が %2 のイメージを開けませんでした: %3");
const char* const kTransferFailed = TAVIREL_TEXT("core",
    "%1: qemu-nbd を通した読み書きに失敗しました: %2");
// clang-format on

// QEMU's name of the format, as its block layer's driver.
const char* driverOf(DiskFormat format) {
    return format == DiskFormat::Qcow2 ? "qcow2" : format == DiskFormat::Vmdk ? "vmdk" : "vhdx";
}

// The last line qemu-nbd wrote that says something (its own message, without the program's
// name before it).
std::string reasonIn(const std::string& said, const std::string& fallback) {
    std::string best;
    std::size_t from = 0;
    while (from < said.size()) {
        const std::size_t end = std::min(said.find('\n', from), said.size());
        std::string line = said.substr(from, end - from);
        from = end + 1;
        if (line.rfind("qemu-nbd: ", 0) == 0) line.erase(0, 10);
        // "Failed to blk_new_open 'driver=...': L1 entry size is invalid": the reason alone.
        if (line.rfind("Failed to blk_new_open '", 0) == 0 && line.find("': ") != std::string::npos)
            line.erase(0, line.find("': ") + 3);
        if (!line.empty() && best.empty()) best = line;
    }
    return best.empty() ? fallback : best;
}

bool lockRefused(const std::string& said) {
    return said.find("Failed to get") != std::string::npos &&
           said.find("lock") != std::string::npos;
}

class NbdDisk final : public VirtualDisk {
public:
    NbdDisk(ImageHost& host, std::unique_ptr<ImageFile> file, std::string path, DiskFormat format,
            QemuImage image, std::string program)
        : host_(host), file_(std::move(file)), path_(std::move(path)), format_(format),
          image_(std::move(image)), program_(std::move(program)) {}
    ~NbdDisk() override { stop(); }
    NbdDisk(const NbdDisk&) = delete;
    NbdDisk& operator=(const NbdDisk&) = delete;

    DiskFormat format() const override { return format_; }
    bool writable() const override { return file_->writable(); }

    std::uint64_t size() const override {
        ready();
        return size_;
    }

    void read(std::uint64_t offset, void* out, std::size_t n) override {
        check(offset, n);
        auto* p = static_cast<std::uint8_t*>(out);
        const std::uint64_t lo = offset / align_ * align_;
        const std::uint64_t hi = (offset + n + align_ - 1) / align_ * align_;
        if (lo == offset && hi == offset + n) {
            transfer(p, offset, n, false);
            return;
        }
        // Where QEMU's driver reads only whole sectors (VHDX), whole ones are read.
        std::vector<std::uint8_t> whole(static_cast<std::size_t>(hi - lo));
        transfer(whole.data(), lo, whole.size(), false);
        std::memcpy(p, whole.data() + (offset - lo), n);
    }

    void write(std::uint64_t offset, const void* data, std::size_t n) override {
        check(offset, n);
        if (readOnly_) throw FileError(ErrCode::PermissionDenied, path_);
        const auto* p = static_cast<const std::uint8_t*>(data);
        const std::uint64_t lo = offset / align_ * align_;
        const std::uint64_t hi = (offset + n + align_ - 1) / align_ * align_;
        if (lo == offset && hi == offset + n) {
            transfer(const_cast<std::uint8_t*>(p), offset, n, true);
            return;
        }
        // The sectors around the bytes are read and written back whole, in one write.
        std::vector<std::uint8_t> whole(static_cast<std::size_t>(hi - lo));
        transfer(whole.data(), lo, align_, false);
        if (hi - lo > align_)
            transfer(whole.data() + (hi - lo - align_), hi - align_, align_, false);
        std::memcpy(whole.data() + (offset - lo), p, n);
        transfer(whole.data(), lo, whole.size(), true);
    }

    // QEMU writes what it holds (and its own metadata) and syncs the files.
    void flush() override {
        ready();
        if (!readOnly_ && nbd_flush(nbd_, 0) == -1) fail();
    }

    // QEMU's lock is the image's lock: qemu-nbd takes it when it opens the image (a shared one
    // read-only), and gives it up when it ends.
    bool tryLock(Lock lock) override {
        const bool readOnly = lock == Lock::Shared || !file_->writable();
        if (nbd_ && (!readOnly_ || readOnly)) return true;
        stop();
        failure_.reset();
        try {
            return start(readOnly);
        } catch (const FileError& e) {
            // Where the drive handles a failed use: at the disk's first read.
            failure_ = e;
        }
        return true;
    }

    // Our own qemu-nbd has the image open for writing; QEMU's lock, which it holds, keeps out
    // every other program that writes these formats (they are QEMU's and the emulators').
    std::optional<Writer> otherWriter() override { return std::nullopt; }

    // The image's files, all of them: a split VMDK is written in its extents.
    FileStamp stamp() override {
        FileStamp s = file_->stamp();
        for (const std::string& extent : image_.extents) {
            const FileStamp e = host_.open(extent, false)->stamp();
            s.size += e.size;
            s.modified = std::max(s.modified, e.modified);
            s.changed = std::max(s.changed, e.changed);
        }
        return s;
    }

private:
    // qemu-nbd's largest request is 32 MiB.
    static constexpr std::size_t kMostRequest = 16u << 20;

    // Requests of at most kMostRequest bytes each.
    void transfer(std::uint8_t* p, std::uint64_t offset, std::size_t n, bool out) {
        for (std::size_t done = 0; done < n;) {
            const std::size_t piece = std::min(n - done, kMostRequest);
            const int r = out ? nbd_pwrite(nbd_, p + done, piece, offset + done, 0)
                              : nbd_pread(nbd_, p + done, piece, offset + done, 0);
            if (r == -1) fail();
            done += piece;
        }
    }

    bool start(bool readOnly) {
        const std::string options = std::string("driver=") + driverOf(format_) +
                                    ",file.driver=file,file.filename=" + qemuOptionValue(path_);
        int socket = -1;
        auto server = std::make_unique<QemuNbd>(program_, options, readOnly, socket);
        nbd_handle* nbd = nbd_create();
        if (!nbd) {
            ::close(socket);
            throw FileError(ErrCode::OutOfMemory, path_);
        }
        // The handle owns the socket from here on, and closes it with itself.
        if (nbd_connect_socket(nbd, socket) == -1) {
            const std::string why = nbd_get_error() ? nbd_get_error() : "";
            nbd_close(nbd);
            const std::string said = server->finish();
            if (lockRefused(said)) return false;
            throw FileError(ErrCode::DiskNotReady, path_, kServerFailed,
                            {path_, diskFormatName(format_), reasonIn(said, why)});
        }
        const std::int64_t size = nbd_get_size(nbd);
        if (size < 0) {
            const std::string why = nbd_get_error() ? nbd_get_error() : "";
            nbd_close(nbd);
            throw FileError(ErrCode::DeviceIO, path_, kTransferFailed, {path_, why});
        }
        // The smallest request the driver takes whole (512 for VHDX); 1 where none is named.
        const std::int64_t align = nbd_get_block_size(nbd, LIBNBD_SIZE_MINIMUM);
        align_ = align > 0 && align <= 65536 ? static_cast<std::uint64_t>(align) : 1;
        nbd_ = nbd;
        server_ = std::move(server);
        readOnly_ = readOnly;
        size_ = static_cast<std::uint64_t>(size);
        return true;
    }

    // Ends the connection, which ends qemu-nbd; waits for it, so that its lock is gone too.
    void stop() noexcept {
        if (nbd_) {
            if (!readOnly_) nbd_flush(nbd_, 0);
            nbd_shutdown(nbd_, 0);
            nbd_close(nbd_);
            nbd_ = nullptr;
        }
        if (server_) {
            server_->finish();
            server_.reset();
        }
    }

    void ready() const {
        if (failure_) throw *failure_;
        if (!nbd_) throw FileError(ErrCode::Internal, path_); // read before it was locked
    }

    void check(std::uint64_t offset, std::size_t n) const {
        ready();
        if (offset > size_ || n > size_ - offset) throw FileError(ErrCode::DeviceIO, path_);
    }

    [[noreturn]] void fail() const {
        const int err = nbd_get_errno();
        const char* why = nbd_get_error();
        throw FileError(err ? codeFromErrno(err) : ErrCode::DeviceIO, path_, kTransferFailed,
                        {path_, why ? why : ""});
    }

    ImageHost& host_;
    std::unique_ptr<ImageFile> file_; // for its stamp; QEMU opens the image itself
    std::string path_;
    DiskFormat format_;
    QemuImage image_;
    std::string program_;
    nbd_handle* nbd_ = nullptr;
    std::unique_ptr<QemuNbd> server_;
    bool readOnly_ = true;
    std::uint64_t size_ = 0;
    std::uint64_t align_ = 1;
    std::optional<FileError> failure_;
};

} // namespace

bool nbdBuiltIn() {
    return true;
}

std::unique_ptr<ImageFile> openNbdDisk(ImageHost& host, std::unique_ptr<ImageFile> file,
                                       const std::string& path, DiskFormat format) {
    QemuImage image = inspectQemuImage(*file, path, format);
    std::string program = QemuNbd::find();
    if (program.empty())
        throw FileError(ErrCode::DiskNotReady, path, kNoServer,
                        {path, diskFormatName(format), copyNameFor(host, path, ".img")});
    return std::make_unique<NbdDisk>(host, std::move(file), path, format, std::move(image),
                                     std::move(program));
}

} // namespace tavirel
