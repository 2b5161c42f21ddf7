/*
 * Sends file work for a drive letter to the disk image behind it, or else to the host's file
 * services. images_ owns the opened image drives; mappedImages_ and mappedFolders_ record what
 * mapDrive set, and seenImages_ which file a drives/ entry led to when it was last opened.
 * imageDrive brings these together and is where the other methods ask for a drive. Nested changes
 * and holds are counted in uses_, which the image drives share, and the drives are told when the
 * outermost one ends.
 */
#include "files/DriveRouter.h"

#include "files/Ascii.h"
#include "files/FileError.h"
#include "files/Wording.h"

#include <algorithm>

#ifdef _WIN32
#include "files/win32/Win32ImageHost.h"
#else
#include "files/posix/PosixImageHost.h"
#endif

namespace tavirel {

namespace {

std::unique_ptr<ImageHost> systemImages(SystemFileServices& host,
                                        [[maybe_unused]] const std::string& programHostDir) {
#ifdef _WIN32
    return std::make_unique<Win32ImageHost>(host);
#else
    return std::make_unique<PosixImageHost>(host, programHostDir + "/drives");
#endif
}

[[noreturn]] void sameImage(const std::string& image, char other) {
    throw FileError(ErrCode::DeviceUnavailable, image,
                    TAVIREL_TEXT("core", "%1 はドライブ %2: と同じディスクイメージです。"
                                         "1 つのイメージを 2 つのドライブにはできません。"),
                    {image, std::string{other}});
}

} // namespace

std::string defaultProgramFolder() {
#ifdef _WIN32
    return Win32FileServices::executableDirectory();
#else
    return posix::programFolder();
#endif
}

DriveRouter::DriveRouter(FileServices& host, ImageHost& images)
    : host_(host), imageHost_(images), current_(host.ProgramDirectory().front()) {}

// ownImageHost_ has to be set before imageHost_, which refers to the object it holds.
DriveRouter::DriveRouter(SystemFileServices& host, std::string programHostDir)
    : ownImageHost_(systemImages(host, programHostDir)), host_(host), imageHost_(*ownImageHost_),
      current_(host.ProgramDirectory().front()) {}

DriveRouter::~DriveRouter() = default;

// Images are compared by identity, not by path, so two names for one file are caught. A clash
// throws before the new drive is handed over.
std::unique_ptr<ImageDrive> DriveRouter::makeDrive(const std::string& image, char letter) {
    auto drive = std::make_unique<ImageDrive>(image, imageHost_, uses_);
    // Two drives on one file would each write it as if it were theirs alone.
    for (const auto& [other, known] : images_)
        if (other != letter && known && known->identity() == drive->identity())
            sameImage(image, other);
    // A mapped letter is also checked against drives/ entries that were not opened yet. Letters
    // set by mapDrive are skipped, since their mapping hides the entry. mapDrive must therefore
    // record the letter in mappedImages_ before it calls this.
    if (!mappedImages_.count(letter)) return drive;
    for (char other = 'A'; other <= 'Z'; ++other) {
        if (other == letter || mappedImages_.count(other) || mappedFolders_.count(other)) continue;
        const ImageHost::DriveImage entry = imageHost_.imageEntry(other);
        if (!entry.path.empty() && std::pair(entry.device, entry.file) == drive->identity())
            sameImage(image, other);
    }
    return drive;
}

void DriveRouter::mapDrive(char letter, const std::string& hostPath) {
    letter = upperAscii(letter);
    // The program's folder keeps its settings and frame files: behind another disk they would
    // be looked for, and written, on that disk.
    const std::string programDir = host_.ProgramDirectory();
    if (!programDir.empty() && programDir.front() == letter)
        throw FileError(ErrCode::DeviceUnavailable, hostPath,
                        TAVIREL_TEXT("core", "%1: は Tavirel のフォルダー %2 のドライブなので、"
                                             "別のドライブ文字にしてください。"),
                        {std::string{letter}, programDir});
    int error = 0;
    switch (imageHost_.kindOf(hostPath, error)) {
    case ImageHost::Kind::Missing:
        throw FileError(error, hostPath,
                        TAVIREL_TEXT("core", "%1: そのようなフォルダーもファイルもありません。"),
                        {hostPath});
    case ImageHost::Kind::Folder:
        // The image host goes first: if it throws, the letter's earlier image is still in place.
        imageHost_.mapFolder(letter, imageHost_.canonical(hostPath));
        mappedFolders_[letter] = true;
        mappedImages_.erase(letter);
        images_.erase(letter);
        return;
    case ImageHost::Kind::Other:
        throw FileError(ErrCode::DeviceUnavailable, hostPath,
                        TAVIREL_TEXT("core", "%1: フォルダーでもディスクイメージのファイルでも"
                                             "ありません。"),
                        {hostPath});
    case ImageHost::Kind::File:
        break;
    }
    const std::string real = imageHost_.canonical(hostPath);
    const auto before = mappedImages_.find(letter);
    const std::optional<std::string> was =
        before == mappedImages_.end() ? std::nullopt : std::optional(before->second);
    mappedImages_[letter] = real; // so that the drives/ entries count as other drives
    try {
        // makeDrive runs before the assignment, so when it throws images_ still holds the earlier
        // drive, and putting back the path in mappedImages_ restores the old mapping.
        images_[letter] = makeDrive(real, letter);
    } catch (...) {
        if (was) {
            mappedImages_[letter] = *was;
        } else {
            mappedImages_.erase(letter);
        }
        throw;
    }
    // Dropped after success, so a failed attempt leaves a mapped folder in force.
    mappedFolders_.erase(letter);
}

// A mapped folder wins over a mapped image, and both over a drives/ entry; nullptr means the host
// serves the letter. images_ keeps ownership, so the pointer is good until the letter's drive is
// replaced or erased.
ImageDrive* DriveRouter::imageDrive(char letter) {
    if (mappedFolders_.count(letter)) return nullptr;
    if (mappedImages_.count(letter)) return images_[letter].get();
    // The drives/ entry is looked at on every call (the user may relink it), but only a new
    // file is probed again.
    const ImageHost::DriveImage entry = imageHost_.imageEntry(letter);
    if (entry.path.empty()) {
        images_.erase(letter);
        seenImages_.erase(letter);
        return nullptr;
    }
    auto& known = images_[letter];
    const auto same = seenImages_.find(letter);
    if (known && same != seenImages_.end() && same->second.first == entry.device &&
        same->second.second == entry.file)
        return known.get();
    // The old drive is let go before the new file is opened. If makeDrive throws, known stays null
    // and nothing is recorded as seen, so the next call tries again.
    known.reset();
    seenImages_.erase(letter);
    known = makeDrive(entry.path, letter);
    seenImages_[letter] = {entry.device, entry.file};
    return known.get();
}

std::vector<std::string>
DriveRouter::unusableImages(const std::function<std::string(const char*)>& translate) {
    std::vector<std::string> problems;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        try {
            // Called for its failure alone: a letter that throws becomes one line of text and the
            // search goes on.
            imageDrive(letter);
        } catch (const FileError& e) {
            const std::string cause = translate ? e.causeText(translate) : e.causeText();
            problems.push_back(std::string{letter, ':', ' '} + (cause.empty() ? e.what() : cause));
        }
    }
    return problems;
}

// Callers run this before they raise a depth, so a nested change or hold draws on the wait that is
// left and does not refill it.
void DriveRouter::beginScope() {
    // The first change or hold of a run of them may wait once for another program's lock.
    if (!uses_.scoped()) uses_.waitLeft = ImageUses::kLockWait;
}

void DriveRouter::endScope() {
    if (uses_.scoped()) return;
    for (auto& [letter, drive] : images_)
        if (drive) drive->endScope();
}

void DriveRouter::beginChange() {
    beginScope();
    ++uses_.changeDepth;
    host_.beginChange();
}

void DriveRouter::endChange() {
    host_.endChange();
    // With two changes open the first end lowers the depth to 1 and returns; the second reaches 0
    // and ends the change on the image drives. A call at depth 0 does not count below it.
    if (uses_.changeDepth == 0 || --uses_.changeDepth > 0) return;
    for (auto& [letter, drive] : images_)
        if (drive) drive->endChange();
    endScope();
}

DriveRouter::HeldImages::HeldImages(DriveRouter& router) : router_(router) {
    router_.beginScope();
    ++router_.uses_.holdDepth;
}

DriveRouter::HeldImages::~HeldImages() {
    // The depth has to drop first, because endScope does nothing while uses_ still counts as
    // scoped.
    --router_.uses_.holdDepth;
    router_.endScope();
}

DosPath DriveRouter::full(const std::string& text) {
    return current_.full(text);
}

FileStore& DriveRouter::storeOf(char letter) {
    // An image that cannot be used throws here, so the call does not fall through to the host's
    // folder for that letter.
    if (ImageDrive* image = imageDrive(letter)) return *image;
    return host_.storeOf(letter);
}

std::string DriveRouter::ProgramDirectory() {
    return host_.ProgramDirectory();
}

// The router keeps its own current directories; host_ is not told of the change.
void DriveRouter::MakeCurrent(const std::string& dir) {
    const DosPath path = full(dir);
    if (!IsDirectory(path.text())) throw FileError(ErrCode::PathNotFound, dir);
    current_.makeCurrent(path);
}

std::string DriveRouter::CurrentDirectory(char drive) {
    return current_.of(drive);
}

void DriveRouter::CloseAll() {
    host_.CloseAll();
}

std::size_t DriveRouter::GetWindowsDirectoryA(std::string& buffer, std::size_t bufferChars) {
    return host_.GetWindowsDirectoryA(buffer, bufferChars);
}

// Letters mapped to an image are left out of the host's list and added from mappedImages_, so they
// appear once, even where the host does not list them.
std::vector<DriveInfo> DriveRouter::Drives() {
    std::vector<DriveInfo> drives;
    for (DriveInfo d : host_.Drives()) {
        if (mappedImages_.count(d.letter)) continue;
        try {
            if (ImageDrive* image = imageDrive(d.letter)) {
                d.ready = true;
                d.label = image->label();
                d.target = image->imageHost();
            }
        } catch (const FileError&) {
            d.ready = false; // an image that cannot be used is a drive that is not ready
            d.label.clear();
        }
        drives.push_back(std::move(d));
    }
    // A drive mapped to an image shows the label of its volume, its file beside it.
    for (const auto& [letter, image] : mappedImages_) {
        DriveInfo d{letter, image, true, {}};
        try {
            d.label = images_[letter]->label();
        } catch (const FileError&) {
            d.ready = false;
        }
        drives.push_back(std::move(d));
    }
    // The mapped drives were appended last, so the list is put back in letter order.
    std::sort(drives.begin(), drives.end(),
              [](const DriveInfo& a, const DriveInfo& b) { return a.letter < b.letter; });
    return drives;
}

bool DriveRouter::isDiskImage(char drive) {
    // The maps are keyed by capital letters, and imageDrive takes its letter as it comes.
    drive = upperAscii(drive);
    try {
        return imageDrive(drive) != nullptr;
    } catch (const FileError&) {
        return true; // an image that cannot be used now is an image all the same
    }
}

} // namespace tavirel
