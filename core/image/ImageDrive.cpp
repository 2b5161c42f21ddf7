/*
 * Carries out DOS-style file operations on a FAT disk image by running mtools programs, and keeps
 * folder listings, file heads and whole contents in memory between calls. An operation on a path
 * first compares the image's stat with the last one seen and forgets what it holds when they
 * differ. Then folder and find resolve the path; what they return points into the cache and lasts
 * only until dropAll. Reads use a cached head or the output of mtype. Changes look for another
 * program's lock, work out the mtools names, drop the caches and only then start the program that
 * writes.
 */
#include "core/image/ImageDrive.h"

#include "core/FileError.h"
#include "core/image/ImageError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace tavirel {

namespace {

// A listing reads the header and colour table of each logo (54 + 1024 bytes); this much of
// every file in a folder is read with the folder.
constexpr std::size_t kHeadBytes = 4096;

// Changes ASCII letters only: "a" (97) becomes "A" (65), while bytes from 0x80 up, as in UTF-8
// names, pass through untouched.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// The root is its own parent: for an empty list nothing is taken off the end, so the result is
// empty too.
std::vector<std::string> parentOf(const std::vector<std::string>& components) {
    return {components.begin(), components.end() - (components.empty() ? 0 : 1)};
}

// Size and modification time, down to the nanosecond, reveal a write in place; inode and device
// reveal that another file has taken the name.
bool sameStat(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// A file open for reading, which starts with the head its folder supplied and fetches the whole
// content only when a read goes beyond that. It keeps a reference to the drive, so the drive must
// outlive it.
class ImageReadFile final : public BinaryFile {
public:
    ImageReadFile(ImageDrive& drive, DosPath path, std::uint64_t size, std::string head)
        : drive_(drive), path_(std::move(path)), size_(size), head_(std::move(head)) {}

    void readAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        auto* out = static_cast<char*>(buffer);
        // Clearing the buffer first lets a read past the end succeed with zeros: 20 bytes at
        // offset 90 of a 100-byte file give 10 bytes of data and 10 zeros.
        std::memset(out, 0, n);
        if (offset >= size_) return;
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
        // Most reads of a listing fall inside the head read with the folder.
        if (offset + count > head_.size()) {
            // With a head of 4096 bytes, 20 bytes at offset 4090 end at 4110 and come here. The
            // content is kept, so further reads outside the head start no program.
            if (whole_.empty()) whole_ = drive_.readAll(path_);
            // The file may have changed since it was opened: never read past what was read.
            if (offset < whole_.size())
                std::memcpy(out, whole_.data() + offset,
                            std::min<std::size_t>(count, whole_.size() - offset));
            return;
        }
        std::memcpy(out, head_.data() + offset, count);
    }
    void writeAt(std::uint64_t, const void*, std::size_t) override {
        throw FileError(ErrCode::PathFileAccess, path_.text());
    }
    std::uint64_t size() const override { return size_; }

private:
    ImageDrive& drive_;
    DosPath path_;
    std::uint64_t size_;
    std::string head_;
    std::string whole_;
};

// The header write-back patches a few bytes: the file is read whole, patched, and written
// back whole through the same replace as every other write.
class ImageWriteFile final : public BinaryFile {
public:
    ImageWriteFile(ImageDrive& drive, DosPath path, std::string data)
        : drive_(drive), path_(std::move(path)), data_(std::move(data)) {}

    void readAt(std::uint64_t offset, void* buffer, std::size_t n) override {
        auto* out = static_cast<char*>(buffer);
        std::memset(out, 0, n);
        if (offset >= data_.size()) return;
        std::memcpy(out, data_.data() + offset,
                    static_cast<std::size_t>(std::min<std::uint64_t>(n, data_.size() - offset)));
    }
    void writeAt(std::uint64_t offset, const void* buffer, std::size_t n) override {
        // A write never makes the file longer: 4 bytes at offset 98 of a 100-byte file patch the
        // last 2, and a write that starts at or after the end changes nothing.
        if (offset >= data_.size()) return;
        // The patch goes into a copy, and data_ takes it over only once replace has returned. If
        // replace throws, later reads of this object still give the old bytes.
        std::string patched = data_;
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(n, data_.size() - offset));
        std::memcpy(patched.data() + offset, buffer, count);
        drive_.replace(path_, patched);
        data_ = std::move(patched);
    }
    std::uint64_t size() const override { return data_.size(); }

private:
    ImageDrive& drive_;
    DosPath path_;
    std::string data_;
};

} // namespace

// The probe has to run before mtools_ is built, which needs the volume's offset inside the image.
// The stat taken here is what the first dropIfChanged compares with.
ImageDrive::ImageDrive(std::string imageHost)
    : imageHost_(std::move(imageHost)), volume_(probeImage(imageHost_)),
      mtools_(imageHost_, volume_.offset) {
    ::stat(imageHost_.c_str(), &seen_);
}

// Each name ends in a backslash, so {"Windows", "Logos"} gives "WINDOWS\LOGOS\" and the root gives
// the empty key. Spellings that differ only in ASCII case share one cache entry.
ImageDrive::Key ImageDrive::keyOf(const std::vector<std::string>& components) {
    Key key;
    for (const std::string& c : components) key += upper(c) + '\\';
    return key;
}

// Ends the life of every Folder reference and ImageEntry pointer handed out before, so callers
// copy the names they still need first.
void ImageDrive::dropAll() {
    folders_.clear();
    contents_.clear();
}

// The drive's own writes alter the stat as well, so the first call after one drops the caches
// again and remembers the new state. An image that is gone leaves nothing cached and throws.
void ImageDrive::dropIfChanged() {
    struct stat now {};
    if (::stat(imageHost_.c_str(), &now) != 0) {
        dropAll();
        throw FileError(ErrCode::DiskNotReady, imageHost_);
    }
    if (!sameStat(now, seen_)) dropAll();
    seen_ = now;
}

void ImageDrive::fail(const Mtools::Result& r, const std::string& program,
                      const std::string& what) const {
    std::string why = r.err;
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    // The code is chosen from the text the program printed. Without either phrase it stays a
    // device error, and "full" wins over "not found" because it is tested last.
    int code = ErrCode::DeviceIO;
    if (why.find("not found") != std::string::npos) code = ErrCode::FileNotFound;
    if (why.find("full") != std::string::npos) code = ErrCode::DiskFull;
    throw ImageError(code, what,
                     what + " in " + imageHost_ + ": " + program + " failed" +
                         (why.empty() ? "" : ": " + why));
}

// Builds a path such as "::/WINDOWS/LOGOS" from the listings already held and starts no program
// itself. The result can therefore change once a parent has been listed, which is why folder calls
// it a second time.
std::string ImageDrive::mtoolsPath(const std::vector<std::string>& components) {
    std::string out = "::";
    std::vector<std::string> dir;
    for (const std::string& c : components) {
        // The name as the folder listed it, when it is known; else the text as given.
        const auto it = folders_.find(keyOf(dir));
        std::string name = mtoolsText(c);
        if (it != folders_.end()) {
            for (const ImageEntry& e : it->second.entries)
                if (e.name == c || equalsIgnoringCase(e.name, c)) {
                    name = e.mtoolsName;
                    break;
                }
        }
        out += "/" + name;
        dir.push_back(c);
    }
    return components.empty() ? "::/" : out;
}

namespace {
// What lists a folder: names and attributes, sizes and kinds, and the cluster chains, which
// come along because a listing reads the head of every file next.
std::vector<Mtools::Command> folderCommands(const std::string& path) {
    // The order of the three commands matters: readFolder picks their results by position, and
    // folder steps through its batch in threes.
    const std::string all = path == "::/" ? "::/*" : path + "/*";
    return {{"mattrib", {all}}, {"mdir", {"-a", path}}, {"mshowfat", {all}}};
}
} // namespace

ImageDrive::Folder ImageDrive::readFolder(const Mtools::Result* results,
                                          const std::string& path) const {
    // A failed mdir means the folder could not be read. A failed mshowfat only leaves the entries
    // without chains, so readHeads passes them over and their content comes through mtype.
    if (results[1].status != 0) fail(results[1], "mdir", path);
    Folder f;
    f.exists = true;
    f.entries = parseFolder(results[0].out, results[1].out);
    if (results[2].status == 0) addChains(f.entries, results[2].out);
    return f;
}

ImageDrive::Folder ImageDrive::readFolder(const std::string& path) const {
    return readFolder(mtools_.runAll(folderCommands(path)).data(), path);
}

// Returns the cached listing, or reads it together with its unknown parents. A folder that is not
// there is cached too, without entries, so a caller that must tell it from an empty folder has to
// test exists.
ImageDrive::Folder& ImageDrive::folder(const std::vector<std::string>& components) {
    const Key key = keyOf(components);
    if (const auto it = folders_.find(key); it != folders_.end()) return it->second;
    // Every folder on the way down that is not known yet is read in one batch. A folder exists
    // only when its parent lists it as one, but waiting for the parent's listing before
    // starting the folder's own would cost a second round of mtools programs.
    std::vector<std::vector<std::string>> levels; // the unknown ones, the highest first
    // Walks from the full path up towards the root. For WINDOWS\LOGOS with only the root cached, n
    // is 2, then 1, and the loop breaks at 0, leaving WINDOWS and WINDOWS\LOGOS in levels.
    for (std::size_t n = components.size() + 1; n-- > 0;) {
        std::vector<std::string> level(components.begin(),
                                       components.begin() + static_cast<std::ptrdiff_t>(n));
        if (folders_.count(keyOf(level))) break;
        levels.insert(levels.begin(), std::move(level));
    }
    std::vector<std::string> guessed;
    std::vector<Mtools::Command> batch;
    for (const std::vector<std::string>& level : levels) {
        guessed.push_back(mtoolsPath(level));
        for (Mtools::Command& command : folderCommands(guessed.back()))
            batch.push_back(std::move(command));
    }
    // Six commands in that example. No status is judged yet, because a guessed path may fail
    // simply for want of such a folder.
    const std::vector<Mtools::Result> results = mtools_.runAll(batch);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::vector<std::string>& level = levels[i];
        Folder f;
        // The parent is known by now, so this starts no program.
        const ImageEntry* self = level.empty() ? nullptr : find(level);
        if (level.empty() || (self && (self->attributes & Attr::Directory))) {
            // A name that mtools knows by another one (its short name) is asked for again.
            const std::string path = mtoolsPath(level);
            // The results of level i begin at 3 * i, so WINDOWS\LOGOS, with i = 1, uses numbers 3
            // to 5.
            f = path == guessed[i] ? readFolder(&results[3 * i], path) : readFolder(path);
        }
        // Has to be stored before the next round, in which find looks this level up as the parent.
        folders_.emplace(keyOf(level), std::move(f));
    }
    return folders_.at(key);
}

// The root has no entry of its own and gives null just like a missing name, so operations that
// accept the root test for it before they call this.
const ImageEntry* ImageDrive::find(const std::vector<std::string>& components) {
    if (components.empty()) return nullptr;
    Folder& parent = folder(parentOf(components));
    const std::string& name = components.back();
    // The exact bytes first, then the one name that matches ignoring case, as FAT does.
    for (const ImageEntry& e : parent.entries)
        if (e.name == name) return &e;
    for (const ImageEntry& e : parent.entries)
        if (equalsIgnoringCase(e.name, name)) return &e;
    return nullptr;
}

// The last component is the wildcard and the rest is the folder. A folder that is not there gives
// an empty list, not an error; read-only files are listed, hidden and system ones are not.
std::vector<std::string> ImageDrive::Dir(const DosPath& pattern) {
    dropIfChanged();
    if (pattern.components.empty()) return {};
    const Folder& f = folder(parentOf(pattern.components));
    std::vector<std::string> names;
    constexpr unsigned kNotNormal = Attr::Hidden | Attr::System | Attr::Directory;
    for (const ImageEntry& e : f.entries)
        if (!(e.attributes & kNotNormal) && matchesWildcard(pattern.components.back(), e.name))
            names.push_back(e.name);
    return names;
}

// Keeps three failures apart: the folder is missing, the file is missing in a folder that exists,
// or the name belongs to a folder. The reference it returns is valid until the caches are dropped.
const ImageEntry& ImageDrive::regularFile(const DosPath& path) {
    dropIfChanged();
    const ImageEntry* e = find(path.components);
    if (!e) {
        if (!path.components.empty() && !folder(parentOf(path.components)).exists)
            throw FileError(ErrCode::PathNotFound, path.text());
        throw FileError(ErrCode::FileNotFound, path.text());
    }
    if (e->attributes & Attr::Directory) throw FileError(ErrCode::PathFileAccess, path.text());
    return *e;
}

void ImageDrive::readHeads(Folder& f) {
    // Set before the image is opened, so that a failure is not repeated for each file of the
    // folder; reads then go through readAll until the caches are dropped.
    f.headsRead = true;
    const int fd = ::open(imageHost_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    const std::uint64_t cluster = volume_.clusterBytes();
    for (const ImageEntry& e : f.entries) {
        if ((e.attributes & Attr::Directory) || e.chain.empty() || cluster == 0) continue;
        // A file shorter than kHeadBytes gets a head of its own size, which then holds all of it.
        std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(e.size, kHeadBytes)),
                         '\0');
        std::size_t done = 0;
        bool ok = true;
        for (const auto& [first, last] : e.chain) {
            for (std::uint64_t c = first; c <= last && done < head.size() && ok; ++c) {
                const std::size_t n =
                    static_cast<std::size_t>(std::min<std::uint64_t>(cluster, head.size() - done));
                // FAT numbers its data clusters from 2, so cluster 2 lies at dataOffset. With
                // clusters of 2048 bytes, cluster 5 lies 3 * 2048 = 6144 bytes further on, and a
                // full head takes two clusters.
                const auto at = static_cast<off_t>(volume_.dataOffset + (c - 2) * cluster);
                ok = c >= 2 && ::pread(fd, head.data() + done, n, at) == static_cast<ssize_t>(n);
                done += n;
            }
            if (done >= head.size() || !ok) break;
        }
        // Only a complete head is stored. After a short read, or a chain that ends too early, the
        // file has none and its first read fetches the whole content.
        if (ok && done >= head.size()) f.heads[e.name] = std::move(head);
    }
    ::close(fd);
}

std::string ImageDrive::readAll(const DosPath& path) {
    // Comes before the look into contents_, because it drops the contents of an image that has
    // changed.
    const ImageEntry& e = regularFile(path);
    const Key key = keyOf(path.components);
    if (const auto it = contents_.find(key); it != contents_.end()) return *it->second;
    const auto r = mtools_.run({"mtype", {mtoolsPath(path.components)}});
    if (r.status != 0) fail(r, "mtype", path.text());
    // Output of another length than the listing gives is an error and is not cached, so truncated
    // content never reaches a caller.
    if (r.out.size() != e.size)
        throw ImageError(ErrCode::DeviceIO, path.text(),
                         path.text() + " in " + imageHost_ + ": mtype gave " +
                             std::to_string(r.out.size()) + " of " + std::to_string(e.size) +
                             " bytes");
    contents_[key] = std::make_shared<const std::string>(r.out);
    return r.out;
}

std::unique_ptr<BinaryFile> ImageDrive::openForRead(const DosPath& path) {
    const ImageEntry& e = regularFile(path);
    const std::uint64_t size = e.size;
    Folder& f = folder(parentOf(path.components));
    // The first open in a folder reads the heads of its files in one go; later opens only look
    // them up.
    if (!f.headsRead) readHeads(f);
    std::string head;
    const ImageEntry* again = find(path.components);
    if (again) {
        const auto it = f.heads.find(again->name);
        if (it != f.heads.end()) head = it->second;
    }
    return std::make_unique<ImageReadFile>(*this, path, size, std::move(head));
}

std::unique_ptr<BinaryFile> ImageDrive::openForWrite(const DosPath& path) {
    const ImageEntry& e = regularFile(path);
    // Refuses a read-only file at the open already, before its content is read; replace tests the
    // attribute again at each write.
    if (e.attributes & Attr::ReadOnly) throw FileError(ErrCode::PathFileAccess, path.text());
    return std::make_unique<ImageWriteFile>(*this, path, readAll(path));
}

void ImageDrive::checkNotInUse() const {
    const int fd = ::open(imageHost_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throwErrno(imageHost_);
    // This only asks about locks and sets none. The zeroed l_len reaches to the end of the file
    // whatever its size, and open file description locks require l_pid to be zero. The kernel puts
    // F_UNLCK into l_type when nothing conflicts.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // A write lock on the whole file conflicts with any lock another open file holds on it.
    const int rc = ::fcntl(fd, F_OFD_GETLK, &lock);
    ::close(fd);
    if (rc == 0 && lock.l_type != F_UNLCK)
        throw ImageError(ErrCode::PermissionDenied, imageHost_,
                         imageHost_ +
                             " is in use by another program (an emulator holds a lock on it); "
                             "shut the emulator down before changing its disk");
}

// Stages the data in a host file, copies that into the image under a temporary name and moves it
// over the target, so a failed copy leaves the old file as it was. Checks and names come before
// dropAll, since old and f point into the cache.
void ImageDrive::replace(const DosPath& path, const std::string& data) {
    dropIfChanged();
    checkNotInUse();
    if (path.components.empty()) throw FileError(ErrCode::PathFileAccess, path.text());
    const auto dir = parentOf(path.components);
    Folder& f = folder(dir);
    if (!f.exists) throw FileError(ErrCode::PathNotFound, path.text());
    const ImageEntry* old = find(path.components);
    // Windows refuses to replace a read-only, hidden or system file, or a folder; mtools
    // would not, so it is checked here.
    if (old && (old->attributes & (Attr::ReadOnly | Attr::Hidden | Attr::System | Attr::Directory)))
        throw FileError(ErrCode::PathFileAccess, path.text());
    // mtools makes every name anew when it writes, and cannot make a short name in code page
    // 932 (it would become a long name of other characters), so such a file is left alone.
    const auto nonAscii = [](const std::string& name) {
        return std::any_of(name.begin(), name.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    if ((old && old->shortOnly && nonAscii(old->name)) || (!old && !isUtf8(path.components.back())))
        throw ImageError(old ? ErrCode::PathFileAccess : ErrCode::BadFileName, path.text(),
                         path.text() + " in " + imageHost_ +
                             ": a short name in code page 932 cannot be written through mtools; "
                             "give the file a long name on Windows first");
    // In a new name mtools would take such a character for a wildcard and not for part of the
    // name.
    if (!old && hasPatternCharacter(path.components.back()))
        throw FileError(ErrCode::BadFileName, path.text());
    // An existing file is addressed by the name from its listing, not by the caller's spelling,
    // which may differ in case.
    const std::string target = old ? old->mtoolsName : mtoolsText(path.components.back());
    std::string temp;
    for (int n = 0; temp.empty(); ++n) {
        char name[24];
        // Gives ~TVR0000.TMP, then ~TVR0001.TMP if that is taken, and so on in hexadecimal. The
        // name fits the 8.3 form, and the search ends because the folder's entries are finite.
        std::snprintf(name, sizeof name, "~TVR%04X.TMP", n);
        bool taken = false;
        for (const ImageEntry& e : f.entries) taken = taken || equalsIgnoringCase(e.name, name);
        if (!taken) temp = name;
    }
    const std::string folderPath = mtoolsPath(dir);
    const std::string prefix = folderPath == "::/" ? "::/" : folderPath + "/";
    const std::string staged = mtools_.workDir() + "/staged";
    {
        // The inner block closes the stream before mcopy reads the file.
        std::ofstream out(staged, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out.flush()) throw FileError(ErrCode::DeviceIO, staged);
    }
    // Done before the first command, because even one that fails may have altered the folder.
    dropAll();
    const auto copied = mtools_.run({"mcopy", {"-D", "o", staged, prefix + temp}});
    ::unlink(staged.c_str());
    // The result of mdel is ignored, so the user hears of the failure that led here and not of one
    // in the tidying up.
    const auto cleanUp = [&] { mtools_.run({"mdel", {prefix + temp}}); };
    if (copied.status != 0) {
        cleanUp();
        fail(copied, "mcopy", path.text());
    }
    // "-D o" makes mtools overwrite on a name clash where it would otherwise ask, and no one is
    // there to answer.
    const auto moved = mtools_.run({"mmove", {"-D", "o", prefix + temp, prefix + target}});
    if (moved.status != 0) {
        cleanUp();
        fail(moved, "mmove", path.text());
    }
}

void ImageDrive::kill(const DosPath& path) {
    dropIfChanged();
    const ImageEntry* e = find(path.components);
    // Kill does not see hidden or system files, as on Windows.
    if (!e || (e->attributes & (Attr::Hidden | Attr::System)))
        throw FileError(ErrCode::FileNotFound, path.text());
    if (e->attributes & (Attr::Directory | Attr::ReadOnly))
        throw FileError(ErrCode::PathFileAccess, path.text());
    checkNotInUse();
    // Worked out while the listings are still held; after dropAll the name known to mtools could
    // not be looked up.
    const std::string target = mtoolsPath(path.components);
    dropAll();
    const auto r = mtools_.run({"mdel", {target}});
    if (r.status != 0) fail(r, "mdel", path.text());
}

unsigned ImageDrive::getAttr(const DosPath& path) {
    dropIfChanged();
    // No listing contains the root, so it is answered here and not reported as missing.
    if (path.components.empty()) return Attr::Directory;
    const ImageEntry* e = find(path.components);
    if (!e) throw FileError(ErrCode::FileNotFound, path.text());
    return e->attributes;
}

// Read-only, hidden and system files are accepted here, as clearing those attributes is the
// purpose; afterwards replace and kill no longer refuse the file for them.
void ImageDrive::setAttrNormal(const DosPath& path) {
    dropIfChanged();
    if (!find(path.components)) throw FileError(ErrCode::FileNotFound, path.text());
    checkNotInUse();
    const std::string target = mtoolsPath(path.components);
    dropAll();
    const auto r = mtools_.run({"mattrib", {"-a", "-r", "-s", "-h", target}});
    if (r.status != 0) fail(r, "mattrib", path.text());
}

// A missing file or folder on the way is a plain false, but a missing image still throws, from
// dropIfChanged. The same holds for isDirectory.
bool ImageDrive::isFile(const DosPath& path) {
    dropIfChanged();
    const ImageEntry* e = find(path.components);
    return e && !(e->attributes & Attr::Directory);
}

bool ImageDrive::isDirectory(const DosPath& path) {
    dropIfChanged();
    if (path.components.empty()) return true;
    const ImageEntry* e = find(path.components);
    return e && (e->attributes & Attr::Directory);
}

std::vector<std::string> ImageDrive::subDirectories(const DosPath& path) {
    dropIfChanged();
    const Folder& f = folder(path.components);
    // Unlike Dir, this reports a folder that is not there, so an empty list means that it has no
    // visible subfolders.
    if (!f.exists) throw FileError(ErrCode::PathNotFound, path.text());
    std::vector<std::string> names;
    for (const ImageEntry& e : f.entries)
        if ((e.attributes & Attr::Directory) && !(e.attributes & (Attr::Hidden | Attr::System)))
            names.push_back(e.name);
    // Compares upper-cased copies, so "logos" sorts before "Media" although lower-case letters
    // have the higher codes; the names returned keep their own spelling.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
    return names;
}

// Gives the caller a real file on the host with a copy of the content. Later changes in the image
// do not reach it, nor do changes to it reach the image.
std::string ImageDrive::hostFile(const DosPath& path) {
    const std::string data = readAll(path);
    // The counter gives each call a new name, so a path returned earlier is not overwritten by a
    // later call.
    const std::string host = mtools_.workDir() + "/file-" + std::to_string(hostFiles_++);
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) throw FileError(ErrCode::DeviceIO, path.text());
    return host;
}

} // namespace tavirel
