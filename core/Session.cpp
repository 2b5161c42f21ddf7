#include "core/Session.h"

#include "bitmap/BmpFile.h"
#include "core/MainWindowPort.h"
#include "core/Settings.h"
#include "files/Checked.h"
#include "files/FileServices.h"

namespace tavirel {

Session::Session(FileServices& fs, PictureWidth decodedWidth)
    : fs_(fs), decodedWidth_(std::move(decodedWidth)) {}

bool Session::hasInstallation() const {
    return tavirel::hasInstallation(m_);
}

void Session::open(MainWindowPort* window, char target) {
    window_ = window;
    ignoringFailure([&] { fs_.MakeCurrent(fs_.ProgramDirectory()); });
    const bool fromSettings = LoadData(fs_, m_, assignments_);
    rememberedWindows_ = m_.WindowsDirectory;
    // The root and the Windows folder of one installation. Where none is found (the system's
    // own Windows folder is a Windows 10 one, say), the window asks for the Windows 95 disk;
    // without one the window only browses.
    InstallationClues clues{m_.WindowsDirectory, fromSettings, target};
    installation_ = findInstallation(fs_, clues);
    if (!installation_.found() && target == 0 && window_) {
        clues.target = window_->askForWindowsDisk();
        if (clues.target != 0) installation_ = findInstallation(fs_, clues);
    }
    useInstallation(m_, installation_);
    installedWidth_ = 640;
    formatKnown_ = false;
    if (hasInstallation()) {
        // A wait or shutdown logo that cannot be decoded leaves the width at 640.
        ignoringFailure([&] {
            if (const auto width = installedLogoWidth(fs_, m_, decodedWidth_))
                installedWidth_ = *width;
        });
        formatKnown_ = isPresent(fs_, m_.WindowsDirectory + "logow.sys") ||
                       isPresent(fs_, m_.WindowsDirectory + "logos.sys");
    }
    startLogoCopyPending_ = hasInstallation();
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
            report.failures.push_back({slot, e.code(), e});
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
    session_.fs_.beginChange();
    session_.takePendingStartLogoCopy();
}

Change::~Change() {
    session_.fs_.endChange();
}

} // namespace tavirel
