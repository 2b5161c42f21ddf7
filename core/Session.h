#pragma once

#include "bitmap/BmpHeader.h"
#include "core/Installation.h"
#include "core/LogoFiles.h"
#include "core/Module1.h"
#include "core/Restore.h"
#include "files/FileError.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavirel {

class FileServices;
class SessionPort;

// What a run of the program knows, and the changes it makes to the Windows 95 disk: the one
// installation of the run and its logo format, the settings (Module1), the three screens'
// assignments, and the start logo's copy that waits for the first change. The window and the
// command line are two faces of one session: each opens it once, asks its use cases for the
// changes the user wants, and words their reports in its own language. Nothing else writes to
// the installation; every use case that writes is one Change.
class Session {
public:
    // `decodedWidth`: how wide a picture is that no logo header vouches for (the installed
    // format of a wait logo that is not a logo of either format).
    explicit Session(FileServices& fs, PictureWidth decodedWidth = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Makes a folder or a disk image (host path) drive `letter` for this run; throws FileError
    // when it cannot be used.
    using DiskMapper = std::function<void(char letter, const std::string& hostPath)>;
    // How the disk the user chose at an earlier start is made a drive again.
    void setDiskMapper(DiskMapper mapDisk) { mapDisk_ = std::move(mapDisk); }

    // The start-up: the program's folder becomes the current directory (Tavirel.ini lies
    // there), the settings are read, the disk the user chose at an earlier start is made a drive
    // again, and the installation is found (on the drive `target` names; where none is found the
    // face is asked for the Windows 95 disk), and its format. A remembered disk that is gone is
    // told the user once. A remembered assignment whose file is not there any more is dropped.
    // Nothing is written; the start logo's copy is pending from here on.
    void open(SessionPort* face = nullptr, char target = 0);
    // The user chose another Windows 95 disk (drive `letter`, found again as `remembered`
    // says): it is the installation from now on, remembered at the next apply.
    bool useDisk(char letter, const std::string& remembered);
    // The start-up's copy of the start logo, once the window shows its first folder: made now
    // on a folder drive; on a disk image, which an emulator may have open, with the first
    // change the user asks for.
    void keepStartLogo();

    FileServices& files() { return fs_; }
    Module1& m() { return m_; }
    const Module1& m() const { return m_; }
    const Installation& installation() const { return installation_; }
    bool hasInstallation() const;
    // The Windows folder the settings (or the system) named before the search.
    const std::string& rememberedWindowsDirectory() const { return rememberedWindows_; }
    // The width of the installed logo format: 640 where no wait or shutdown logo tells it.
    std::int16_t installedWidth() const { return installedWidth_; }
    // Whether a wait or shutdown logo is there to tell the format.
    bool formatKnown() const { return formatKnown_; }
    // The folder the browser opens with: the remembered one, or the program's where it is gone;
    // on a disk the user has just chosen, the disk's own (its LOGOS folder, else its root).
    std::string firstDirectory();

    // The bitmap each screen is to get at the next apply, or empty.
    const std::array<std::string, kSlotCount>& assignments() const { return assignments_; }
    void assign(int slot, const std::string& path);

    struct ApplyReport {
        bool noInstallation = false;
        std::vector<InstallFailure> failures;
        std::optional<FileError> settingsNotSaved;
        bool done() const { return !noInstallation && failures.empty() && !settingsNotSaved; }
    };
    // Apply: each assigned bitmap over its screen's logo, then the settings, in one change;
    // `currentDir` is remembered as the folder last browsed.
    ApplyReport apply(const std::string& currentDir);

    struct RestoreReport {
        std::vector<int> restored;                 // the screens that went back
        std::vector<InstallFailure> failures;      // those that could not, and why
        std::optional<FileError> settingsNotSaved; // they went back; Tavirel.ini did not
    };
    // 「元に戻す」 for each screen as its kind says, then the settings, in one change. A screen
    // that went back is assigned nothing, so that the next apply does not undo it.
    RestoreReport restore(const std::vector<std::pair<int, RestoreKind>>& screens);

    // The animation count written back into `file`'s header, in one change. A read-only file
    // fails with 75: the face may ask, then clearReadOnly and try again.
    void setCount(const std::string& file, const BmpHeader& header);
    // Every open file is closed and `file`'s attributes made normal, in one change.
    void clearReadOnly(const std::string& file);

    // Writes files the user asked for (a logo made from a picture, frames, a GIF) whole, each
    // replacing what was there, in one change.
    struct NewFile {
        std::string path;
        const std::vector<std::uint8_t>* bytes;
    };
    void saveFiles(const std::vector<NewFile>& files);

private:
    friend class Change;
    void takePendingStartLogoCopy();
    char openRememberedDisk(SessionPort* face);
    void tellGone(SessionPort* face, const std::string& disk, const std::string& cause);
    void findFormat();
    void dropMissingAssignments();

    FileServices& fs_;
    PictureWidth decodedWidth_;
    DiskMapper mapDisk_;
    SessionPort* face_ = nullptr; // the face it was opened under, told of its changes
    int changeDepth_ = 0;
    bool diskChosenNow_ = false;
    Module1 m_;
    Installation installation_;
    std::string rememberedWindows_;
    std::int16_t installedWidth_ = 640;
    bool formatKnown_ = false;
    std::array<std::string, kSlotCount> assignments_;
    bool startLogoCopyPending_ = false;
};

// One change the user asked for: the disk image is held (and locked) from its first use to the
// end of the change, and the start logo's copy that the start-up left for later is taken
// first, inside it. Changes nest; the outermost one counts.
class Change {
public:
    explicit Change(Session& session);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

private:
    Session& session_;
};

} // namespace tavirel
