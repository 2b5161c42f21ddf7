#include "app/commands/CommandSession.h"

#include "app/commands/CommandSupport.h"
#include "core/SessionPort.h"
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "pictures/DrivePictures.h"

#include <algorithm>
#include <cstdio>

namespace tavirel {

namespace {

// The command line asks nothing; what the session tells, it tells on stderr, in English.
class CommandLinePort final : public SessionPort {
public:
    explicit CommandLinePort(std::string name) : name_(std::move(name)) {}
    std::string translate(const char* japanese) const override { return inEnglish(japanese); }
    // One line, as every line of the command line: the message's lines follow one another.
    void ShowMessage(const std::string& text, const std::string&) override {
        std::string line = text;
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::fprintf(stderr, "tavirel %s: note: %s\n", name_.c_str(), line.c_str());
    }

private:
    std::string name_;
};

} // namespace

CommandSession::CommandSession(DriveRouter& files, const CommandArguments& args)
    : Session(files, decodedWidth(files)), args_(args) {
    // The disk chosen in the window is made a drive again, as the window does.
    setDiskMapper(
        [&files](char letter, const std::string& hostPath) { files.mapDrive(letter, hostPath); });
    port_ = std::make_unique<CommandLinePort>(args.name());
    open(port_.get(), args.target());
}

int CommandSession::needInstallation(bool required) const {
    const std::string name = "tavirel " + args_.name();
    const Installation& found = installation();
    if (args_.target() == 0 && found.startLogoDrives.size() > 1) {
        std::fprintf(stderr,
                     "%s: %s each hold LOGO.SYS: name the Windows 95 disk to use with "
                     "--target, as --target %c:\n",
                     name.c_str(), driveList(found.startLogoDrives).c_str(),
                     found.startLogoDrives.front());
        return kExitUsage;
    }
    if (found.found()) return -1;
    if (args_.target() != 0)
        return args_.failure(std::string{args_.target(), ':', '\\'}, ErrCode::PathNotFound,
                             "holds no Windows 95 (no LOGO.SYS, no MSDOS.SYS with [Paths], no "
                             "folder with LOGOW.SYS or LOGOS.SYS)");
    if (!required) return -1;
    return args_.failure(rememberedWindowsDirectory(), ErrCode::PathNotFound,
                         "not a Windows 95 folder, and no drive from A: to J: holds a Windows 95: "
                         "give the Windows 95 disk with --drive LETTER=PATH");
}

} // namespace tavirel
