/*
 * Serves DOS file operations on the FAT volume inside a disk image that other programs may also
 * open. An operation makes a Hold, whose constructor calls acquire (open, lock, refresh) and whose
 * destructor calls release; nested Holds are counted in depth_ and share one lock. The parsed
 * volume outlives the open file and is used again while the image's stamp is unchanged. uses_
 * carries the state of a surrounding change or scope, during which file and lock stay until
 * endChange or endScope. A failed write drops the parsed volume, so the next use loads it anew.
 */
#include "files/image/ImageDrive.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/image/OpenDisk.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace tavirel {

namespace {

// How often a use looks again whether another program has let go of its lock.
constexpr auto kLockStep = std::chrono::milliseconds(10);
// A file written less than this before its time was taken may be written again within the same
// tick of the file system's clock, which its time would not show.
constexpr std::int64_t kRacyNanoseconds = 2'000'000'000;
// The head of a file read with it when it is opened: a logo's header and colour table.
constexpr std::size_t kOpenHead = 4096;

// getAttr masks with these, so other bits of the entry's attribute byte do not reach the caller.
constexpr unsigned kKnownBits =
    Attr::ReadOnly | Attr::Hidden | Attr::System | Attr::Directory | Attr::Archive;

// {"A", "B.BMP"} gives {"A"}. An empty list stays empty, since stepping back from its end would be
// undefined.
std::vector<std::string> parentOf(const std::vector<std::string>& components) {
    return {components.begin(), components.end() - (components.empty() ? 0 : 1)};
}

// Wall-clock time, because it is compared with the modification time of the image file.
std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Waits are measured on the steady clock, so that setting the system's time neither stretches nor
// cuts them.
class SystemLockClock final : public LockClock {
public:
    std::chrono::nanoseconds now() const override {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
    void sleep(std::chrono::nanoseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

[[noreturn]] void cannotWrite(const std::string& image) {
    throw FileError(ErrCode::PermissionDenied, image,
                    TAVIREL_TEXT("core", "%1 に書き込めません（書き込みの許されていない"
                                         "ファイルです）。"),
                    {image});
}

[[noreturn]] void inUse(const std::string& image) {
    throw FileError(ErrCode::PermissionDenied, image,
                    TAVIREL_TEXT("core", "%1 は他のプログラムが使っています。"
                                         "先にエミュレーターを終了してください。"),
                    {image});
}

// Keeps no lock between reads. What lies outside the head is read through the drive in a use of
// its own, with the snapshot to notice that the file was changed meanwhile. It refers to the
// drive, which must outlive it.
class ImageReadFile final : public BinaryFile {
public:
    ImageReadFile(ImageDrive& drive, DosPath path, ImageDrive::Snapshot snapshot, std::string head)
        : drive_(drive), path_(std::move(path)), snapshot_(snapshot), head_(std::move(head)) {}

    void readAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        auto* out = static_cast<char*>(buffer);
        // Zeros first, so that bytes past the end read as zeros: 20 bytes at offset 90 of a
        // 100-byte file give 10 from the file and 10 zeros.
        std::memset(out, 0, n);
        if (offset >= snapshot_.size) return;
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(n, snapshot_.size - offset));
        // Most reads of a listing fall inside the head read when the file was opened.
        if (offset + count <= head_.size()) {
            std::memcpy(out, head_.data() + offset, count);
            return;
        }
        const std::string got = drive_.readRange(path_, snapshot_, offset, count);
        std::memcpy(out, got.data(), std::min(got.size(), count));
    }
    void writeAt(std::uint64_t, const void*, std::size_t) override {
        throw FileError(ErrCode::PathFileAccess, path_.text());
    }
    std::uint64_t size() const override { return snapshot_.size; }

private:
    ImageDrive& drive_;
    DosPath path_;
    ImageDrive::Snapshot snapshot_;
    std::string head_;
};

// The header write-back patches a few bytes where they lie, each write a change of its own
// unless a change is open.
class ImageWriteFile final : public BinaryFile {
public:
    ImageWriteFile(ImageDrive& drive, DosPath path, ImageDrive::Snapshot snapshot)
        : drive_(drive), path_(std::move(path)), snapshot_(snapshot) {}

    void readAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        auto* out = static_cast<char*>(buffer);
        std::memset(out, 0, n);
        if (offset >= snapshot_.size) return;
        // The range may run past the file's end; the copy is held to what came back, and the rest
        // stays zero.
        const std::string got = drive_.readRange(path_, snapshot_, offset, n);
        std::memcpy(out, got.data(), std::min(got.size(), n));
    }
    void writeAt(std::uint64_t offset, const void* buffer, std::size_t n) override {
        // The write lock is taken in patch, not when the file is opened, so an open handle alone
        // does not keep other programs out.
        drive_.patch(path_, snapshot_, offset, buffer, n);
    }
    std::uint64_t size() const override { return snapshot_.size; }

private:
    ImageDrive& drive_;
    DosPath path_;
    ImageDrive::Snapshot snapshot_;
};

} // namespace

LockClock& systemLockClock() {
    static SystemLockClock clock;
    return clock;
}

ImageDrive::ImageDrive(std::string imageHost, ImageHost& host, ImageUses& uses)
    : imageHost_(std::move(imageHost)), host_(host), uses_(uses) {
    // Opens, locks and parses the image once, so that an unusable one fails here and not at the
    // first operation. Outside a scope the file is closed again when the probe ends, while the
    // parsed volume is kept.
    const Hold probe(*this, false);
}

ImageDrive::~ImageDrive() = default;

int ImageDrive::folderReads() const {
    // Counts of dropped volumes are added in dropAll, so the total does not fall back when the
    // image is loaded again.
    return folderReadsBefore_ + (fat_ ? fat_->folderReads() : 0);
}

std::size_t ImageDrive::fatBytesHeld() const {
    return fat_ ? fat_->fatBytesHeld() : 0;
}

// If acquire throws, the destructor does not run and release is not called. acquire therefore
// raises depth_ as its last step and cleans up after itself.
ImageDrive::Hold::Hold(ImageDrive& drive, bool write) : drive_(drive) {
    drive_.acquire(write);
}

ImageDrive::Hold::~Hold() {
    drive_.release();
}

// Forgets what was parsed but leaves the file and its lock, so a change can go on under the same
// lock. The read count must be taken before the volume goes.
void ImageDrive::dropAll() {
    if (fat_) folderReadsBefore_ += fat_->folderReads();
    fat_.reset();
    window_.reset();
    seen_.reset();
}

void ImageDrive::acquire(bool write) {
    // Within a change a read asks for the exclusive lock too, so that a later write need not raise
    // a shared lock midway.
    const bool inChange = uses_.changeDepth > 0;
    ImageFile::Lock need =
        (inChange || write) ? ImageFile::Lock::Exclusive : ImageFile::Lock::Shared;
    if (file_ && write && !file_->writable()) cannotWrite(imageHost_);
    // The lock at hand is enough if it is exclusive, if a shared one is wanted, or if the file is
    // not writable; a write to such a file was refused just above.
    if (file_ && held_ &&
        (*held_ == ImageFile::Lock::Exclusive || need == ImageFile::Lock::Shared ||
         !file_->writable())) {
        if (!fat_) refresh(); // dropped after a failed write earlier in the change
        ++depth_;
        return;
    }
    // Raising the lock would run refresh, which may drop the volume that the outer use still
    // refers to. At depth 0 nobody does, so a shared lock kept by a scope may be exchanged below.
    if (depth_ > 0) throw FileError(ErrCode::Internal, imageHost_); // a read use asks to write
    if (!file_) file_ = openDisk(host_, imageHost_, true);
    if (!file_->writable()) {
        if (write) cannotWrite(imageHost_);
        need = ImageFile::Lock::Shared; // a change that only reads a file it cannot write
    }
    lock(need);
    // release will not run for this use, so a failed load must close the file here, unless a scope
    // keeps it.
    try {
        refresh();
    } catch (...) {
        if (!uses_.scoped()) close();
        dropAll();
        throw;
    }
    ++depth_;
}

// Polls tryLock until it succeeds or the allowance is used up. In a scope the allowance is
// waitLeft, which its uses share; outside one, a use gets the full kLockWait.
void ImageDrive::lock(ImageFile::Lock need) {
    // One wait a change (or a command): what an earlier use of it waited is spent.
    const std::chrono::nanoseconds allowed = uses_.scoped() ? uses_.waitLeft : ImageUses::kLockWait;
    LockClock& clock = *uses_.clock;
    const std::chrono::nanoseconds start = clock.now();
    held_.reset(); // a conversion that fails holds nothing, nor one that throws
    while (!file_->tryLock(need)) {
        // Checked after a failed try, so even with nothing left to wait the lock is tried once.
        const std::chrono::nanoseconds waited = clock.now() - start;
        if (waited >= allowed) {
            if (uses_.scoped()) uses_.waitLeft = std::chrono::nanoseconds::zero();
            // Closed before the error is thrown, also in a scope, so that no file stays open
            // without a lock.
            close();
            inUse(imageHost_);
        }
        // The last sleep is cut to what remains: with 4 ms left it sleeps 4 and not 10, and one
        // more try follows.
        clock.sleep(std::min<std::chrono::nanoseconds>(kLockStep, allowed - waited));
    }
    // With 300 ms left and 120 spent here, later uses have 180. The min keeps the remainder from
    // going below zero when the wait ran over.
    if (uses_.scoped()) uses_.waitLeft -= std::min(uses_.waitLeft, clock.now() - start);
    held_ = need;
}

// Given to the volume as its writer check by refresh. It refuses by throwing, with the other
// program's name and process number in the message.
void ImageDrive::refuseBesideWriter() {
    const std::optional<ImageFile::Writer> other = file_ ? file_->otherWriter() : std::nullopt;
    if (!other) return;
    throw FileError(ErrCode::PermissionDenied, imageHost_,
                    TAVIREL_TEXT("core", "%1 は %2（プロセス %3）が書き込み用に開いています。"
                                         "先に %2 を終了してください。"),
                    {imageHost_, other->program, std::to_string(other->process)});
}

// Makes the volume match the file just locked: loads it anew if the image may have changed,
// otherwise joins the parsed one to the newly opened file.
void ImageDrive::refresh() {
    // Taken before the image is read, so that a change during the load shows as a different stamp
    // at the next use.
    const FileStamp now = file_->stamp();
    const std::int64_t takenAt = nowNanoseconds();
    // An equal stamp proves nothing while racy_ is set, as a second write within the same tick
    // would leave the time as it was.
    if (!fat_ || !seen_ || !(now == *seen_) || racy_) {
        dropAll();
        where_ = probeImage(*file_, imageHost_);
        window_ = std::make_unique<fat::Window>(*file_, where_.offset, where_.length, imageHost_);
        fat_ = std::make_unique<fat::FatVolume>(*window_, imageHost_);
        fat_->setWriterCheck([this] { refuseBesideWriter(); });
        ++volumeLoads_;
    } else {
        // The old window belonged to a file that may be closed by now. where_ is still right
        // because the stamp is the same, so the image need not be probed again.
        window_ = std::make_unique<fat::Window>(*file_, where_.offset, where_.length, imageHost_);
        fat_->attach(*window_);
    }
    seen_ = now;
    identity_ = {now.device, now.file};
    // Modified 1.5 s before the stamp was taken means loading again at the next refresh; 3 s
    // before means the stamp can be relied on. A time in the future gives a negative difference
    // and counts as racy too.
    racy_ = takenAt - now.modified < kRacyNanoseconds;
}

// Inner Holds just count down; the outermost one settles the stamp and, outside a scope, closes
// the file.
void ImageDrive::release() {
    if (--depth_ > 0) return;
    if (!file_) return;
    // What this program wrote is what it holds: the image's new time is its own.
    if (held_ == ImageFile::Lock::Exclusive && fat_) {
        // Without the new stamp the next use would take this program's own write for a foreign one
        // and load everything again. If the stamp cannot be read, the volume is dropped, which has
        // the same effect.
        try {
            seen_ = file_->stamp();
            racy_ = nowNanoseconds() - seen_->modified < kRacyNanoseconds;
        } catch (const FileError&) {
            dropAll();
        }
    }
    // A read outside a change is no part of the next change.
    if (uses_.changeDepth == 0 && fat_) fat_->forgetReads();
    if (uses_.scoped()) return; // the change or the hold keeps the file and its lock
    close();
}

// Gives up the file and its lock but keeps fat_, seen_ and where_, from which the next refresh can
// go on. The volume is detached because it outlives the window and the file it read through.
void ImageDrive::close() {
    window_.reset();
    if (fat_) fat_->detach();
    file_.reset();
    held_.reset();
}

// The end of an inner change leaves the file open as long as an outer change or hold still makes a
// scope.
void ImageDrive::endChange() {
    if (fat_) fat_->forgetReads();
    if (!uses_.scoped()) endScope();
}

void ImageDrive::endScope() {
    // A Hold may still be reading. In that case the file stays open, and its release closes it if
    // no scope is left by then.
    if (depth_ > 0 || !file_) return;
    if (fat_) fat_->forgetReads();
    close();
}

// Tells a missing folder (PathNotFound) from a missing file (FileNotFound) and refuses a folder.
// Use the returned entry within the current Hold: a later use may drop the volume it came from.
const fat::DirEntry& ImageDrive::regularFile(fat::FatVolume& volume, const DosPath& path) {
    const fat::DirEntry* e = volume.find(path);
    if (!e) {
        if (!path.components.empty() && !volume.folder(parentOf(path.components)))
            throw FileError(ErrCode::PathNotFound, path.text());
        throw FileError(ErrCode::FileNotFound, path.text());
    }
    if (e->isDirectory()) throw FileError(ErrCode::PathFileAccess, path.text());
    return *e;
}

// Between two calls on an open file the image may have been unlocked. A different first cluster or
// size means that the clusters read before are no longer this file's.
const fat::DirEntry& ImageDrive::sameFile(fat::FatVolume& volume, const DosPath& path,
                                          const Snapshot& snapshot) {
    const fat::DirEntry& e = regularFile(volume, path);
    if (e.firstCluster != snapshot.firstCluster || e.size != snapshot.size)
        throw FileError(
            ErrCode::DeviceIO, path.text(),
            TAVIREL_TEXT("core", "%1 が読み書きの途中で他のプログラムに変えられました。"),
            {path.text()});
    return e;
}

// A missing folder gives an empty list and no error, unlike subDirectories.
std::vector<std::string> ImageDrive::dir(const DosPath& pattern) {
    Hold hold(*this, false);
    if (pattern.components.empty()) return {};
    const fat::Directory* dir = hold.volume().folder(parentOf(pattern.components));
    std::vector<std::string> names;
    if (!dir) return names;
    // Read-only and archive files count as normal and are listed.
    constexpr unsigned kNotNormal = Attr::Hidden | Attr::System | Attr::Directory;
    for (const fat::DirEntry& e : dir->entries)
        if (e.nameable && !(e.attributes & kNotNormal) &&
            matchesWildcard(pattern.components.back(), e.name))
            names.push_back(e.name);
    return names;
}

std::vector<FileHead> ImageDrive::heads(const DosPath& dirPath, const std::string& pattern,
                                        std::size_t headBytes, const std::string& skipPrefix,
                                        const HeadFilter& wanted) {
    // The folder is read once and every head straight from its clusters, in one use.
    Hold hold(*this, false);
    fat::FatVolume& volume = hold.volume();
    const fat::Directory* dir = volume.folder(dirPath.components);
    std::vector<FileHead> heads;
    if (!dir) return heads;
    constexpr unsigned kNotNormal = Attr::Hidden | Attr::System | Attr::Directory;
    for (const fat::DirEntry& e : dir->entries) {
        if (!e.nameable || (e.attributes & kNotNormal) || !matchesWildcard(pattern, e.name))
            continue;
        // Tested before the head is fetched, so that skipped files cost no cluster reads.
        if (!skipPrefix.empty() && e.name.rfind(skipPrefix, 0) == 0) continue;
        std::optional<std::string> head = volume.head(e, headBytes);
        if (!head) continue; // a file that cannot be read is not offered
        // The head is filled up with zeros to headBytes, so the filter can look at fixed offsets
        // even in a shorter file.
        FileHead out{e.name, std::vector<std::uint8_t>(headBytes, 0)};
        std::memcpy(out.bytes.data(), head->data(), head->size());
        if (wanted && !wanted(out.bytes)) continue;
        heads.push_back(std::move(out));
    }
    return heads;
}

std::string ImageDrive::readAll(const DosPath& path) {
    Hold hold(*this, false);
    const fat::DirEntry& e = regularFile(hold.volume(), path);
    return hold.volume().read(path, e, 0, e.size);
}

std::unique_ptr<BinaryFile> ImageDrive::openForRead(const DosPath& path) {
    Hold hold(*this, false);
    const fat::DirEntry& e = regularFile(hold.volume(), path);
    const Snapshot snapshot{e.firstCluster, e.size};
    // Read in the same use as the snapshot, so both describe the same state. A file of up to 4096
    // bytes is then served from memory alone.
    std::string head = hold.volume().read(path, e, 0, kOpenHead);
    return std::make_unique<ImageReadFile>(*this, path, snapshot, std::move(head));
}

std::unique_ptr<BinaryFile> ImageDrive::openForWrite(const DosPath& path) {
    // A shared lock will do, as nothing is written yet. patch tests the read-only bit again, since
    // it may have been set after the file was opened.
    Hold hold(*this, false);
    const fat::DirEntry& e = regularFile(hold.volume(), path);
    if (e.attributes & Attr::ReadOnly) throw FileError(ErrCode::PathFileAccess, path.text());
    return std::make_unique<ImageWriteFile>(*this, path, Snapshot{e.firstCluster, e.size});
}

std::string ImageDrive::readRange(const DosPath& path, const Snapshot& snapshot,
                                  std::uint64_t offset, std::size_t n) {
    Hold hold(*this, false);
    const fat::DirEntry& e = sameFile(hold.volume(), path, snapshot);
    return hold.volume().read(path, e, offset, n);
}

void ImageDrive::patch(const DosPath& path, const Snapshot& snapshot, std::uint64_t offset,
                       const void* data, std::size_t n) {
    Hold hold(*this, true);
    const fat::DirEntry& e = sameFile(hold.volume(), path, snapshot);
    if (e.attributes & Attr::ReadOnly) throw FileError(ErrCode::PathFileAccess, path.text());
    try {
        hold.volume().patch(path, offset, data, n, fat::dosTimeNow());
    } catch (...) {
        dropAll(); // what is in memory may no longer be what is on the disk
        throw;
    }
}

// The refusals come before the try: nothing has been written at that point, so the parsed volume
// can stay. Once volume.replace has begun, a failure leaves its state in doubt and it is dropped.
void ImageDrive::replace(const DosPath& path, const std::string& data,
                         const std::optional<fat::DosTime>& written) {
    Hold hold(*this, true);
    fat::FatVolume& volume = hold.volume();
    if (path.components.empty()) throw FileError(ErrCode::PathFileAccess, path.text());
    if (!volume.folder(parentOf(path.components)))
        throw FileError(ErrCode::PathNotFound, path.text());
    // Windows refuses to replace a read-only, hidden or system file, or a folder.
    if (const fat::DirEntry* old = volume.find(path);
        old && (old->attributes & (Attr::ReadOnly | Attr::Hidden | Attr::System | Attr::Directory)))
        throw FileError(ErrCode::PathFileAccess, path.text());
    try {
        volume.replace(path, data, fat::FatAttr::Archive, fat::dosTimeNow(), written);
    } catch (...) {
        dropAll();
        throw;
    }
}

std::optional<fat::DosTime> ImageDrive::writeTime(const DosPath& path) {
    Hold hold(*this, false);
    return regularFile(hold.volume(), path).written;
}

// The outer write Hold covers both the check and the write, so the file cannot appear in between
// by a program that respects the lock. The Holds inside exists and replace only count up.
void ImageDrive::writeFile(const DosPath& path, const std::string& data, CopyMode mode,
                           const std::optional<fat::DosTime>& written) {
    Hold hold(*this, true);
    if (mode == CopyMode::NoReplace && exists(path))
        throw FileError(ErrCode::FileExists, path.text());
    replace(path, data, written);
}

void ImageDrive::copyWithin(const DosPath& source, const DosPath& target, CopyMode mode) {
    // Must come before the reads: a read Hold taken first could not be raised to a write one. Data
    // and time of the source are both fetched before the target is touched.
    Hold hold(*this, true);
    const std::string data = readAll(source);
    writeFile(target, data, mode, writeTime(source));
}

// The order of the tests decides the error: a file that is both hidden and read-only is reported
// as not found, not as an access error.
void ImageDrive::kill(const DosPath& path) {
    Hold hold(*this, true);
    const fat::DirEntry* e = hold.volume().find(path);
    // Kill does not see hidden or system files, as on Windows.
    if (!e || (e->attributes & (Attr::Hidden | Attr::System)))
        throw FileError(ErrCode::FileNotFound, path.text());
    if (e->attributes & (Attr::Directory | Attr::ReadOnly))
        throw FileError(ErrCode::PathFileAccess, path.text());
    try {
        hold.volume().remove(path);
    } catch (...) {
        dropAll();
        throw;
    }
}

// There are no checks ahead of the try, so a refusal thrown by the volume also drops what is in
// memory, and the next use loads it again.
void ImageDrive::makeFolder(const DosPath& path) {
    Hold hold(*this, true);
    try {
        hold.volume().makeFolder(path, fat::dosTimeNow());
    } catch (...) {
        dropAll();
        throw;
    }
}

unsigned ImageDrive::getAttr(const DosPath& path) {
    Hold hold(*this, false);
    // The root has no directory entry to look up.
    if (path.components.empty()) return Attr::Directory;
    const fat::DirEntry* e = hold.volume().find(path);
    if (!e) throw FileError(ErrCode::FileNotFound, path.text());
    return e->attributes & kKnownBits;
}

void ImageDrive::setAttrNormal(const DosPath& path) {
    Hold hold(*this, true);
    // Tested outside the try, so that a wrong path does not cost a reload.
    if (!hold.volume().find(path)) throw FileError(ErrCode::FileNotFound, path.text());
    try {
        // The directory bit is not among those cleared, so a folder stays a folder.
        hold.volume().clearAttributes(path, fat::FatAttr::ReadOnly | fat::FatAttr::Hidden |
                                                fat::FatAttr::System | fat::FatAttr::Archive);
    } catch (...) {
        dropAll();
        throw;
    }
}

// True for files alone: a folder of that name gives false, and so does a missing parent folder.
bool ImageDrive::exists(const DosPath& path) {
    Hold hold(*this, false);
    const fat::DirEntry* e = hold.volume().find(path);
    return e && !e->isDirectory();
}

bool ImageDrive::isDirectory(const DosPath& path) {
    Hold hold(*this, false);
    if (path.components.empty()) return true;
    const fat::DirEntry* e = hold.volume().find(path);
    return e && e->isDirectory();
}

std::vector<std::string> ImageDrive::subDirectories(const DosPath& path) {
    Hold hold(*this, false);
    const fat::Directory* dir = hold.volume().folder(path.components);
    if (!dir) throw FileError(ErrCode::PathNotFound, path.text());
    std::vector<std::string> names;
    for (const fat::DirEntry& e : dir->entries)
        if (e.nameable && e.isDirectory() && !(e.attributes & (Attr::Hidden | Attr::System)))
            names.push_back(e.name);
    // The entries come in the order of the folder on disk; comparing folded names sorts them
    // without changing the spelling that is returned.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return fat::foldLong(a) < fat::foldLong(b);
    });
    return names;
}

std::string ImageDrive::label() {
    Hold hold(*this, false);
    return hold.volume().label();
}

} // namespace tavirel
