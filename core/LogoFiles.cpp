#include "core/LogoFiles.h"

#include "bitmap/LogoWidth.h"
#include "core/Installation.h"
#include "core/KeptOriginals.h"
#include "files/Checked.h"
#include "files/DosPath.h"
#include "files/FileServices.h"

namespace tavirel {

std::string FindLogoSys(FileServices& fs) {
    const std::vector<char> drives = startLogoDrives(fs);
    return drives.empty() ? std::string() : std::string{drives.front(), ':', '\\'};
}

std::optional<std::int16_t> installedLogoWidth(FileServices& fs, const Module1& m,
                                               const PictureWidth& decodedWidth) {
    std::string name = "logow.sys";
    if (!isPresent(fs, m.WindowsDirectory + name)) name = "logos.sys";
    const std::string path = m.WindowsDirectory + name;
    if (!isPresent(fs, path)) return std::nullopt;
    // A whole logo of the format is measured by its header: decoding it would give the same
    // width.
    if (const std::optional<std::int32_t> width = logoWidthFromHeader(fs, path))
        return toInt16(*width);
    if (!decodedWidth) throw FileError(ErrCode::InvalidPicture, path);
    return toInt16(decodedWidth(path));
}

void backupStartLogo(FileServices& fs, const Module1& m) {
    // The copy is the user's only way back to the original: a file of that name, whatever its
    // attributes, is never replaced, and a start logo that this program wrote where there was
    // none is never taken for the original.
    if (isPresent(fs, m.RootDirectory + "logo.sys") && originalOf(fs, m, 0) == Original::Unknown)
        keepOriginal(fs, m, 0);
}

std::vector<InstallFailure> InstallLogos(FileServices& fs, Module1& m,
                                         const std::string& currentDir,
                                         const std::array<std::string, kSlotCount>& assignments) {
    m.RecentDirectory = currentDir;
    std::vector<InstallFailure> failures;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::string target = logoTarget(m, slot);
        const std::string& assignment = assignments[static_cast<std::size_t>(slot)];
        // Nothing assigned: the installed logo, if any, stays as it is.
        if (assignment.empty()) continue;
        try {
            // What was there before this program first wrote the logo file is kept first; a
            // slot whose original cannot be kept is not written.
            keepOriginal(fs, m, slot);
            fs.FileCopy(assignment, target);
            m.BmpFiles[static_cast<std::size_t>(slot)] = assignment;
        } catch (const FileError& e) {
            // The file the user knows: the bitmap where it is the one that failed, else the
            // screen's logo file (its copy, the note of its original, its drive are its own).
            const bool source = equalsIgnoringCase(e.path(), assignment);
            failures.push_back({slot, e.code(), e, source ? assignment : target});
        }
    }
    return failures;
}

std::string installFailureText(const std::vector<InstallFailure>& failures,
                               const Translate& language) {
    std::string text = language(TAVIREL_TEXT("core", "次の画面のロゴを変更できませんでした。"));
    const std::string perScreen = language(TAVIREL_TEXT("core", "%1: %3（ErrCode=%2)"));
    for (const InstallFailure& failure : failures) {
        const char* screen = kSlots[static_cast<std::size_t>(failure.slot)].screenName;
        text += '\n';
        text += fillIn(perScreen, {language(screen), std::to_string(failure.code), failure.file});
        // Why, where the failure knows: the disk in use by another program, a broken file.
        const std::string cause = failure.error.causeText(language);
        if (!cause.empty()) text += "\n" + cause;
    }
    return text;
}

} // namespace tavirel
