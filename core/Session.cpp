#include "core/Session.h"

#include "bitmap/BmpFile.h"
#include "core/AppInfo.h"
#include "core/SessionPort.h"
#include "core/Settings.h"
#include "files/Ascii.h"
#include "files/Checked.h"
#include "files/DosPath.h"
#include "files/FileServices.h"
#include "files/Wording.h"

#include <algorithm>

namespace tavirel {

namespace {
constexpr const char* kRememberedDiskGone =
    TAVIREL_TEXT("core", "前回選んだ Windows 95 のディスク %1 が見つかりません。");
} // namespace

Session::Session(FileServices& fs, PictureWidth decodedWidth)
    : fs_(fs), decodedWidth_(std::move(decodedWidth)) {}

bool Session::hasInstallation() const {
    return tavirel::hasInstallation(m_);
}

void Session::open(SessionPort* face, char target) {
    face_ = face;
    ignoringFailure([&] { fs_.MakeCurrent(fs_.ProgramDirectory()); });
    const bool fromSettings = LoadData(fs_, m_, assignments_);
    rememberedWindows_ = m_.WindowsDirectory;
    const char remembered = openRememberedDisk(face);
    // The root and the Windows folder of one installation. Where none is found (the system's
    // own Windows folder is a Windows 10 one, say), the face asks for the Windows 95 disk;
    // without one the window only browses.
    InstallationClues clues{m_.WindowsDirectory, fromSettings, target, remembered};
    installation_ = findInstallation(fs_, clues);
    diskChosenNow_ = false;
    if (!installation_.found() && target == 0 && face) {
        std::string chosen;
        clues.target = face->askForWindowsDisk(chosen);
        if (clues.target != 0) installation_ = findInstallation(fs_, clues);
        if (installation_.found()) {
            m_.windowsDisk = chosen;
            diskChosenNow_ = true;
        }
    }
    useInstallation(m_, installation_);
    findFormat();
    dropMissingAssignments();
    startLogoCopyPending_ = hasInstallation();
}

bool Session::useDisk(char letter, const std::string& remembered) {
    InstallationClues clues{m_.WindowsDirectory, false, letter, 0};
    Installation found = findInstallation(fs_, clues);
    if (!found.found()) return false;
    installation_ = std::move(found);
    useInstallation(m_, installation_);
    findFormat();
    m_.windowsDisk = remembered;
    diskChosenNow_ = true;
    startLogoCopyPending_ = true;
    return true;
}

void Session::findFormat() {
    installedWidth_ = 640;
    formatKnown_ = false;
    if (!hasInstallation()) return;
    // A wait or shutdown logo that cannot be decoded leaves the width at 640.
    ignoringFailure([&] {
        if (const auto width = installedLogoWidth(fs_, m_, decodedWidth_)) installedWidth_ = *width;
    });
    formatKnown_ = isPresent(fs_, m_.WindowsDirectory + "logow.sys") ||
                   isPresent(fs_, m_.WindowsDirectory + "logos.sys");
}

// The disk chosen at an earlier start: a drive that is there, or a folder or an image made the
// same drive again where its letter is free (a drive given for this run keeps its letter).
char Session::openRememberedDisk(SessionPort* face) {
    const std::string& text = m_.windowsDisk;
    if (text.size() < 2 || (text[1] != ':' && text[1] != '=')) return 0;
    const char letter = upperAscii(text[0]);
    if (letter < 'A' || letter > 'Z') return 0;
    const std::string hostPath = text[1] == '=' ? text.substr(2) : std::string();
    const std::vector<DriveInfo> drives = fs_.Drives();
    const auto drive = std::find_if(drives.begin(), drives.end(),
                                    [&](const DriveInfo& d) { return d.letter == letter; });
    // Where making it a drive fails for another reason than its being gone (the disk in use,
    // a format that cannot be read), that reason is told too.
    std::string cause;
    if (!hostPath.empty() && drive == drives.end()) {
        if (!mapDisk_) return 0;
        try {
            mapDisk_(letter, hostPath);
        } catch (const FileError& e) {
            if (e.code() != ErrCode::FileNotFound && e.code() != ErrCode::PathNotFound)
                cause = e.causeText([&](const char* japanese) {
                    return face ? face->translate(japanese) : std::string(japanese);
                });
            tellGone(face, hostPath, cause);
            return 0;
        }
    } else if (!hostPath.empty() && drive->target != hostPath) {
        return 0; // the letter is another disk's for this run
    }
    if (holdsWindows9x(fs_, letter)) return letter;
    tellGone(face, hostPath.empty() ? std::string{letter, ':'} : hostPath, cause);
    return 0;
}

void Session::tellGone(SessionPort* face, const std::string& disk, const std::string& cause) {
    if (!face) return;
    std::string told = fillIn(face->translate(kRememberedDiskGone), {disk});
    if (!cause.empty()) told += "\n" + cause;
    face->ShowMessage(told, kAppTitle);
}

namespace {

// Whether a remembered file is known not to be there any more: its drive is gone (a letter that
// moved), or its folder, or its drive, reads without it. A drive that cannot be read now (an
// emulator holds the image, a drive without its medium) tells nothing.
bool knownToBeGone(FileServices& fs, const std::string& path) {
    if (path.size() < 3 || path[1] != ':') return true;
    if (fs.FindFirstFileA(path) > -1) return false;
    const char letter = upperAscii(path[0]);
    const std::string root{letter, ':', '\\'};
    if (fs.IsDirectory(path.substr(0, path.rfind('\\') + 1)) || fs.IsDirectory(root)) return true;
    const std::vector<DriveInfo> drives = fs.Drives();
    return std::none_of(drives.begin(), drives.end(),
                        [&](const DriveInfo& d) { return d.letter == letter; });
}

} // namespace

// A remembered assignment whose file is gone would fail at every apply: the slot starts empty,
// and the settings no longer name it once they are written.
void Session::dropMissingAssignments() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        std::string& file = assignments_[static_cast<std::size_t>(slot)];
        if (file.empty() || !knownToBeGone(fs_, file)) continue;
        if (m_.BmpFiles[static_cast<std::size_t>(slot)] == file)
            m_.BmpFiles[static_cast<std::size_t>(slot)].clear();
        file.clear();
    }
}

void Session::keepStartLogo() {
    if (!startLogoCopyPending_ || fs_.isDiskImage(m_.RootDirectory.front())) return;
    const Change change(*this);
}

void Session::takePendingStartLogoCopy() {
    if (!startLogoCopyPending_) return;
    startLogoCopyPending_ = false;
    ignoringFailure([&] { backupStartLogo(fs_, m_); });
}

std::string Session::firstDirectory() {
    if (diskChosenNow_) {
        const std::string& root = m_.RootDirectory;
        const std::string& recent = m_.RecentDirectory;
        if (recent.size() >= root.size() &&
            equalsIgnoringCase(recent.substr(0, root.size()), root) && fs_.IsDirectory(recent))
            return recent;
        if (fs_.IsDirectory(root + "LOGOS\\")) return root + "LOGOS\\";
        return root;
    }
    // A remembered directory that is gone (a removed disk, a deleted folder) gives way to the
    // program's own directory.
    if (fs_.IsDirectory(m_.RecentDirectory)) return m_.RecentDirectory;
    return fs_.ProgramDirectory();
}

void Session::assign(int slot, const std::string& path) {
    if (slot >= 0 && slot < kSlotCount) assignments_[static_cast<std::size_t>(slot)] = path;
}

Session::ApplyReport Session::apply(const std::string& currentDir) {
    ApplyReport report;
    if (!hasInstallation()) {
        report.noInstallation = true;
        return report;
    }
    const Change change(*this);
    report.failures = InstallLogos(fs_, m_, currentDir, assignments_);
    try {
        SaveData(fs_, m_);
    } catch (const FileError& e) {
        report.settingsNotSaved = e;
    }
    return report;
}

Session::RestoreReport Session::restore(const std::vector<std::pair<int, RestoreKind>>& screens) {
    RestoreReport report;
    const Change change(*this);
    for (const auto& [slot, kind] : screens) {
        if (kind == RestoreKind::None) continue;
        try {
            restoreLogoFile(fs_, m_, slot, kind);
        } catch (const FileError& e) {
            report.failures.push_back({slot, e.code(), e, logoTarget(m_, slot)});
            continue;
        }
        report.restored.push_back(slot);
        assign(slot, {});
    }
    if (report.restored.empty()) return report;
    try {
        SaveData(fs_, m_);
    } catch (const FileError& e) {
        report.settingsNotSaved = e;
    }
    return report;
}

void Session::setCount(const std::string& file, const BmpHeader& header) {
    const Change change(*this);
    PutBmpInfo(fs_, file, header);
}

void Session::clearReadOnly(const std::string& file) {
    const Change change(*this);
    fs_.CloseAll();
    fs_.SetAttrNormal(file);
}

void Session::saveFiles(const std::vector<NewFile>& files) {
    // A save that cannot happen for want of its folder writes nothing, the copy of the start
    // logo neither.
    for (const NewFile& file : files) {
        const std::string full = fs_.FullPath(file.path);
        if (!fs_.IsDirectory(full.substr(0, full.rfind('\\') + 1)))
            throw FileError(ErrCode::PathNotFound, file.path);
    }
    const Change change(*this);
    for (const NewFile& file : files) fs_.writeWholeFile(file.path, *file.bytes);
}

Change::Change(Session& session) : session_(session) {
    if (session_.changeDepth_++ == 0 && session_.face_) session_.face_->showBusy(true);
    session_.fs_.beginChange();
    session_.takePendingStartLogoCopy();
}

Change::~Change() {
    session_.fs_.endChange();
    if (--session_.changeDepth_ == 0 && session_.face_) session_.face_->showBusy(false);
}

} // namespace tavirel
