#include "app/commands/Session.h"

#include "core/Checked.h"
#include "core/FileServices.h"
#include "core/LogoFiles.h"
#include "core/LogoFormat.h"
#include "core/Settings.h"

namespace tavirel {

// The steps of the window's Form_Load that find facts; the slot previews and the directory
// lists have no place here, and the start logo's copy is made by the commands that replace
// logos.
Session::Session(FileServices& files) : fs(files), window(files) {
    ignoringFailure([&] { fs.MakeCurrent(fs.ProgramDirectory()); });
    form.LogoWidth = 640;
    LoadData(fs, m, window);
    m.RootDirectory = FindLogoSys(fs);
    ignoringFailure([&] { DetectLogoWidth(fs, m, form, window); });
    form.SystemLogoWidth = form.LogoWidth;
    window.SetPaletteSize(LogoFormat::paletteSizeFor(form.LogoWidth, window.PaletteSize()));
    if (m.RootDirectory.empty()) m.RootDirectory = m.WindowsDirectory.substr(0, 3);
    form.CurrentDir = m.RecentDirectory;
}

} // namespace tavirel
