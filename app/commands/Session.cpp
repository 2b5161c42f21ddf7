#include "app/commands/Session.h"

#include "app/commands/CommandSupport.h"
#include "core/LogoFiles.h"
#include "core/LogoFormat.h"
#include "core/Settings.h"
#include "files/Checked.h"
#include "files/FileError.h"
#include "files/FileServices.h"

#include <cstdio>

namespace tavirel {

// The steps of the window's Form_Load that find facts; the slot previews and the directory
// lists have no place here, and the start logo's copy is made by the commands that change the
// installation. Where there is no Windows 95 disk the command line asks nothing: it says so.
Session::Session(FileServices& files, char targetDrive)
    : fs(files), target(targetDrive), window(files) {
    ignoringFailure([&] { fs.MakeCurrent(fs.ProgramDirectory()); });
    form.LogoWidth = 640;
    const bool fromSettings = LoadData(fs, m, window);
    rememberedWindowsDirectory = m.WindowsDirectory;
    installation = findInstallation(fs, {rememberedWindowsDirectory, fromSettings, target});
    useInstallation(m, installation);
    if (installation.found()) {
        ignoringFailure([&] { detectLogoWidth(fs, m, form, window); });
        formatKnown = isPresent(fs, m.WindowsDirectory + "logow.sys") ||
                      isPresent(fs, m.WindowsDirectory + "logos.sys");
    }
    form.SystemLogoWidth = form.LogoWidth;
    window.SetPaletteSize(LogoFormat::paletteSizeFor(form.LogoWidth, window.PaletteSize()));
    form.CurrentDir = m.RecentDirectory;
}

int Session::needInstallation(const CommandArguments& args, bool required) const {
    const std::string name = "tavirel " + args.name();
    if (target == 0 && installation.startLogoDrives.size() > 1) {
        std::fprintf(stderr,
                     "%s: %s each hold LOGO.SYS: name the Windows 95 disk to use with "
                     "--target, as --target %c:\n",
                     name.c_str(), driveList(installation.startLogoDrives).c_str(),
                     installation.startLogoDrives.front());
        return kExitUsage;
    }
    if (installation.found()) return -1;
    if (target != 0)
        return args.failure(std::string{target, ':', '\\'}, ErrCode::PathNotFound,
                            "holds no Windows 95 (no LOGO.SYS, no MSDOS.SYS with [Paths], no "
                            "folder with LOGOW.SYS or LOGOS.SYS)");
    if (!required) return -1;
    return args.failure(rememberedWindowsDirectory, ErrCode::PathNotFound,
                        "not a Windows 95 folder, and no drive from A: to J: holds LOGO.SYS: "
                        "give the Windows 95 disk with --drive LETTER=PATH (and --target "
                        "LETTER: where it holds no LOGO.SYS)");
}

} // namespace tavirel
