/*
 * Sends file operations on DOS paths either to a disk image or to the host's folders, depending on
 * the drive letter. A path is first completed against current_, then imageDrive is asked for its
 * drive: a pointer means the image does the work, null means host_ does. Letters set with mapDrive
 * take precedence over entries in the drives folder. Opened images are kept in images_, while
 * mappedFolders_, mappedImages_ and seenImages_ record where a letter's answer comes from, so a
 * change to one of these maps has to keep the others in step.
 */
#include "core/DriveRouter.h"

#include "core/FileError.h"
#include "core/TextLines.h"
#include "core/image/ImageError.h"
#include "core/posix/HostWrite.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirel {

namespace {

// Resolves links and relative parts; a path that cannot be resolved comes back unchanged instead
// of failing.
std::string realPath(const std::string& path) {
    std::array<char, PATH_MAX> buffer{};
    return ::realpath(path.c_str(), buffer.data()) ? std::string(buffer.data()) : path;
}

} // namespace

// The first character of the program directory, its drive letter, is what current_ starts from, so
// that directory must not be empty.
DriveRouter::DriveRouter(PosixFileServices& host, std::string programHostDir)
    : host_(host), drivesDir_(std::move(programHostDir) + "/drives"),
      current_(host.ProgramDirectory().front()) {}

// Gives a letter to a host folder or an image file, replacing what it stood for before. The maps
// are keyed by capital letters, so a small one is raised first. A letter is in at most one of
// mappedFolders_ and mappedImages_, which is why each branch erases the other's entry.
void DriveRouter::mapDrive(char letter, const std::string& hostPath) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0)
        throw ImageError(codeFromErrno(errno), hostPath, hostPath + ": no such folder or file");
    const std::string real = realPath(hostPath);
    if (S_ISDIR(st.st_mode)) {
        host_.mapDrive(letter, real);
        mappedFolders_[letter] = true;
        mappedImages_.erase(letter);
        images_.erase(letter);
        return;
    }
    if (!S_ISREG(st.st_mode))
        throw ImageError(ErrCode::DeviceUnavailable, hostPath,
                         hostPath + ": neither a folder nor a disk image file");
    // The image is constructed before the maps are touched, so if that throws, the letter keeps
    // its earlier mapping.
    images_[letter] = std::make_unique<ImageDrive>(real);
    mappedImages_[letter] = real;
    mappedFolders_.erase(letter);
}

// Finds the image behind a capital drive letter, or null when the host services should handle it;
// throws when an image file is there but cannot be opened as one. The router keeps ownership, and
// a later call for the same letter may destroy the object if its entry has changed, so callers
// should not store the pointer.
ImageDrive* DriveRouter::imageDrive(char letter) {
    if (mappedFolders_.count(letter)) return nullptr;
    if (mappedImages_.count(letter)) return images_[letter].get();
    // The drives/ entry, named by its letter in either case, as the host services look. It is
    // looked at on every call (the user may relink it), but only a new file is probed again.
    for (const char c : {static_cast<char>(letter - 'A' + 'a'), letter}) {
        const std::string entry = drivesDir_ + "/" + std::string(1, c);
        struct stat st {};
        if (::stat(entry.c_str(), &st) != 0) {
            if (::lstat(entry.c_str(), &st) == 0) break; // a link to nothing: not ready
            continue;
        }
        // A folder under this name belongs to the host services; leaving the loop also drops any
        // image remembered for the letter.
        if (!S_ISREG(st.st_mode)) break;
        auto& known = images_[letter];
        // Device and inode identify the file, so a link turned to another file is noticed, while a
        // file changed in place keeps its ImageDrive.
        const auto same = seenImages_.find(letter);
        if (known && same != seenImages_.end() && same->second.first == st.st_dev &&
            same->second.second == st.st_ino)
            return known.get();
        // Emptied first, so that if the construction throws, a null pointer stays behind and the
        // next call tries the file again instead of returning the old image.
        known.reset();
        known = std::make_unique<ImageDrive>(realPath(entry));
        seenImages_[letter] = {st.st_dev, st.st_ino};
        return known.get();
    }
    images_.erase(letter);
    seenImages_.erase(letter);
    return nullptr;
}

// Probes each letter from A to Z just for the exception it may raise. Images that open stay cached
// for later calls.
std::vector<std::string> DriveRouter::unusableImages() {
    std::vector<std::string> problems;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        try {
            imageDrive(letter);
        } catch (const FileError& e) {
            problems.push_back(std::string{letter, ':', ' '} + e.what());
        }
    }
    return problems;
}

DosPath DriveRouter::full(const std::string& text) const {
    return current_.full(text);
}

// Reads a whole file into memory from either side, which lets FileCopy treat its source alike
// whether it lies in an image or on the host.
std::string DriveRouter::readWhole(const DosPath& path) {
    if (ImageDrive* image = imageDrive(path.drive)) return image->readAll(path);
    const auto file = host_.OpenForRead(path.text());
    std::string data(static_cast<std::size_t>(file->size()), '\0');
    file->readAt(0, data.data(), data.size());
    return data;
}

std::string DriveRouter::ProgramDirectory() {
    return host_.ProgramDirectory();
}

// IsDirectory answers false for a drive that fails as well, so an unusable image is also reported
// as path not found, under the name the caller gave. The current directory changes only after the
// check.
void DriveRouter::MakeCurrent(const std::string& dir) {
    const DosPath path = full(dir);
    if (!IsDirectory(path.text())) throw FileError(ErrCode::PathNotFound, dir);
    current_.makeCurrent(path);
}

std::string DriveRouter::CurrentDirectory(char drive) {
    return current_.of(drive);
}

std::vector<std::string> DriveRouter::Dir(const std::string& pattern) {
    const DosPath path = full(pattern);
    if (ImageDrive* image = imageDrive(path.drive)) return image->Dir(path);
    return host_.Dir(path.text());
}

std::vector<FileHead> DriveRouter::ListHeads(const std::string& dir, const std::string& pattern,
                                             std::size_t headBytes, const std::string& skipPrefix,
                                             const HeadFilter& wanted) {
    const DosPath p = full(dir);
    // An image reads its folder in one batch already; a host folder has a faster way.
    if (imageDrive(p.drive))
        return FileServices::ListHeads(dir, pattern, headBytes, skipPrefix, wanted);
    return host_.ListHeads(withBackslash(p.text()), pattern, headBytes, skipPrefix, wanted);
}

// Two host paths are left to the host services. Once an image is involved, the content passes
// through memory as a whole, even within one image, and is then written to the image or to the
// host path of the target; mode goes along only to a host target.
void DriveRouter::FileCopy(const std::string& source, const std::string& target, CopyMode mode) {
    const DosPath from = full(source);
    const DosPath to = full(target);
    ImageDrive* fromImage = imageDrive(from.drive);
    ImageDrive* toImage = imageDrive(to.drive);
    if (!fromImage && !toImage) return host_.FileCopy(from.text(), to.text(), mode);
    const std::string data = readWhole(from);
    if (toImage) return toImage->replace(to, data);
    writeHostFile(host_.hostPath(to.text()), data, mode, to.text());
}

void DriveRouter::Kill(const std::string& path) {
    const DosPath p = full(path);
    if (ImageDrive* image = imageDrive(p.drive)) return image->kill(p);
    host_.Kill(p.text());
}

unsigned DriveRouter::GetAttr(const std::string& path) {
    const DosPath p = full(path);
    if (ImageDrive* image = imageDrive(p.drive)) return image->getAttr(p);
    return host_.GetAttr(p.text());
}

void DriveRouter::SetAttrNormal(const std::string& path) {
    const DosPath p = full(path);
    if (ImageDrive* image = imageDrive(p.drive)) return image->setAttrNormal(p);
    host_.SetAttrNormal(p.text());
}

std::unique_ptr<BinaryFile> DriveRouter::OpenForRead(const std::string& path) {
    const DosPath p = full(path);
    if (ImageDrive* image = imageDrive(p.drive)) return image->openForRead(p);
    return host_.OpenForRead(p.text());
}

std::unique_ptr<BinaryFile> DriveRouter::OpenForWrite(const std::string& path) {
    const DosPath p = full(path);
    if (ImageDrive* image = imageDrive(p.drive)) return image->openForWrite(p);
    return host_.OpenForWrite(p.text());
}

std::vector<std::string> DriveRouter::ReadTextLines(const std::string& path) {
    const DosPath p = full(path);
    if (ImageDrive* image = imageDrive(p.drive)) return splitLines(image->readAll(p));
    return host_.ReadTextLines(p.text());
}

void DriveRouter::WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    const DosPath p = full(path);
    ImageDrive* image = imageDrive(p.drive);
    if (!image) return host_.WriteTextLines(p.text(), lines);
    std::string data;
    // Every line gets its line end, the last one too: "a" and "b" become 6 bytes, and an empty
    // list leaves an empty file.
    for (const std::string& line : lines) data += line + "\r\n";
    image->replace(p, data);
}

void DriveRouter::WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const DosPath p = full(path);
    ImageDrive* image = imageDrive(p.drive);
    if (!image) return host_.WriteWholeFile(p.text(), bytes);
    // Built from a range, not from a C string, so zero bytes are kept.
    image->replace(p, std::string(bytes.begin(), bytes.end()));
}

void DriveRouter::CloseAll() {
    host_.CloseAll();
}

std::size_t DriveRouter::GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) {
    return host_.GetWindowsDirectoryA(buffer, bufferChars);
}

// For an image the answer is 1 or -1 and only files count, so a folder gives -1. A failure to
// reach the drive also reads as not found.
std::int32_t DriveRouter::FindFirstFileA(const std::string& path) {
    try {
        const DosPath p = full(path);
        if (ImageDrive* image = imageDrive(p.drive)) return image->isFile(p) ? 1 : -1;
        return host_.FindFirstFileA(p.text());
    } catch (const FileError&) {
        return -1;
    }
}

std::vector<DriveInfo> DriveRouter::Drives() {
    std::vector<DriveInfo> drives;
    for (DriveInfo d : host_.Drives()) {
        // Mapped images are added below with their own label; without this skip a letter that the
        // host lists as well would appear twice.
        if (mappedImages_.count(d.letter)) continue;
        try {
            // When no image stands behind the letter, the readiness reported by the host is kept.
            if (ImageDrive* image = imageDrive(d.letter)) d.ready = image != nullptr;
        } catch (const FileError&) {
            d.ready = false; // an image that cannot be used is a drive that is not ready
        }
        drives.push_back(std::move(d));
    }
    // An image drive is labelled by the image's file name.
    for (const auto& [letter, image] : mappedImages_)
        drives.push_back({letter, image, true, image.substr(image.find_last_of('/') + 1)});
    // The mapped images were appended at the end, so the list has to be put back in letter order.
    std::sort(drives.begin(), drives.end(),
              [](const DriveInfo& a, const DriveInfo& b) { return a.letter < b.letter; });
    return drives;
}

std::vector<std::string> DriveRouter::SubDirectories(const std::string& dir) {
    const DosPath p = full(dir);
    if (ImageDrive* image = imageDrive(p.drive)) return image->subDirectories(p);
    return host_.SubDirectories(p.text());
}

// Any FileError, such as one from an image that cannot be opened, becomes false, so callers can
// test a path without catching anything.
bool DriveRouter::IsDirectory(const std::string& path) {
    try {
        const DosPath p = full(path);
        if (ImageDrive* image = imageDrive(p.drive)) return image->isDirectory(p);
        return host_.IsDirectory(p.text());
    } catch (const FileError&) {
        return false;
    }
}

// Raises a small letter first, because imageDrive looks its maps up by capitals and derives the
// small entry name from them.
bool DriveRouter::isDiskImage(char drive) {
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    try {
        return imageDrive(drive) != nullptr;
    } catch (const FileError&) {
        return true; // an image that cannot be used now is an image all the same
    }
}

// The router keeps the current drive and directories, so it completes every path itself.
std::string DriveRouter::FullPath(const std::string& path) {
    return full(path).text();
}

} // namespace tavirel
