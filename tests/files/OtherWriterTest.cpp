// Never beside another writer: a program that has the image open for writing without any lock
// (as 86Box, PCem, DOSBox and Bochs open their disks) refuses a change, named where the system
// can tell; one that writes the image in the middle of a change, between what the change read
// and its switch, refuses it before the switch, and nothing it wrote is lost. And one image is
// never two drives.
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "files/fat/FatVolume.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FileStorage.h"
#include "tests/support/TempSystem.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes content(std::size_t n, std::uint8_t seed) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 5 + seed);
    return out;
}

// The code and the cause of the failure of `f`, or "" when it went through.
std::string failure(const std::function<void()>& f) {
    try {
        f();
    } catch (const FileError& e) {
        return std::to_string(e.code()) + " " + e.causeText();
    }
    return "";
}

class OtherWriterTest : public ::testing::Test {
protected:
    TempSystem world;
    char source = world.freeLetter();
    fs::path host = world.drive(source);
    // The image's letters: no drives of the world's.
    char c = world.freeLetter(static_cast<char>(source + 1));
    char d = world.freeLetter(static_cast<char>(c + 1));
    fs::path image = images::volume(world.root() / "win95.img", 16, 16 * 1024);

    void SetUp() override {
        images::copyIn(image, 0, TempSystem::writeBytes(host / "old.bmp", content(5000, 1)),
                       "/LOGO.SYS");
        TempSystem::writeBytes(host / "new.bmp", content(7000, 2));
    }
};

#ifndef _WIN32
// Another program, holding the image open on a descriptor of its own (as `sleep` with the
// image on descriptor 3 does), started the way an emulator would be.
class OpenElsewhere {
public:
    OpenElsewhere(const fs::path& image, bool forWriting) {
        const std::string line =
            std::string("exec sleep 60 3") + (forWriting ? "<>" : "<") + "\"$0\"";
        std::vector<std::string> args{"sh", "-c", line, image.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, argv.data(), environ);
        // Until it has the file open, and is sleep (the shell opens it, then becomes sleep).
        const std::string proc = "/proc/" + std::to_string(pid_);
        const auto ready = [&] {
            std::error_code ec;
            if (!fs::exists(proc + "/fd/3", ec) || !fs::equivalent(proc + "/fd/3", image, ec))
                return false;
            std::ifstream comm(proc + "/comm");
            std::string name;
            std::getline(comm, name);
            return name == "sleep";
        };
        for (int i = 0; i < 2500 && !ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~OpenElsewhere() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    OpenElsewhere(const OpenElsewhere&) = delete;
    OpenElsewhere& operator=(const OpenElsewhere&) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

TEST_F(OtherWriterTest, AProgramWithTheImageOpenForWritingIsNamedAndRefusesTheChange) {
    DriveRouter files(world.files(), world.program().string());
    files.mapDrive(c, image.string());
    const auto before = TempSystem::readBytes(image);
    {
        const OpenElsewhere emulator(image, true);
        const std::string said =
            failure([&] { files.FileCopy(dosPath(source, "new.bmp"), dosPath(c, "LOGO.SYS")); });
        EXPECT_EQ(said, "70 " + image.string() + " は sleep（プロセス " +
                            std::to_string(emulator.pid()) +
                            "）が書き込み用に開いています。先に sleep を終了してください。");
        EXPECT_NE(failure([&] { files.Kill(dosPath(c, "LOGO.SYS")); }), "");
        EXPECT_TRUE(TempSystem::readBytes(image) == before) << "not a byte written";
        EXPECT_EQ(files.ReadTextLines(dosPath(c, "LOGO.SYS")).empty(), false) << "reading goes on";
    }
    {
        // One that only reads it is no writer.
        const OpenElsewhere reader(image, false);
        EXPECT_EQ(
            failure([&] { files.FileCopy(dosPath(source, "new.bmp"), dosPath(c, "LOGO.SYS")); }),
            "");
    }
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), content(7000, 2));
    EXPECT_TRUE(images::fsckClean(image, 0));
}
#else
// Windows keeps a writer out by the share mode: an emulator's handle open for writing (here
// the test's own) refuses the change, one open for reading does not.
TEST_F(OtherWriterTest, AProgramWithTheImageOpenForWritingRefusesTheChange) {
    DriveRouter files(world.files(), world.program().string());
    files.mapDrive(c, image.string());
    const auto before = TempSystem::readBytes(image);
    const auto openAs = [&](DWORD access) {
        return ::CreateFileW(image.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    };
    HANDLE emulator = openAs(GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(emulator, INVALID_HANDLE_VALUE);
    const std::string said =
        failure([&] { files.FileCopy(dosPath(source, "new.bmp"), dosPath(c, "LOGO.SYS")); });
    EXPECT_EQ(said, "70 " + image.string() +
                        " は他のプログラムが使っています。先にエミュレーターを終了してください。");
    EXPECT_TRUE(TempSystem::readBytes(image) == before) << "not a byte written";
    ::CloseHandle(emulator);
    HANDLE reader = openAs(GENERIC_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(failure([&] { files.FileCopy(dosPath(source, "new.bmp"), dosPath(c, "LOGO.SYS")); }),
              "");
    ::CloseHandle(reader);
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), content(7000, 2));
    EXPECT_TRUE(images::fsckClean(image, 0));
}
#endif

// Another program writes a file into the image at the moment a change checks before its first
// write, or before its switch (mtools, called from the check the host makes there).
TEST_F(OtherWriterTest, ASectorWrittenBetweenTheReadAndTheSwitchRefusesTheChange) {
    const fs::path pristine = world.root() / "pristine.img";
    fs::copy_file(image, pristine);
    for (const int at : {1, 2}) {
        fs::remove(image); // (mingw's copy_file cannot overwrite)
        fs::copy_file(pristine, image);
        std::string afterOther;
        std::string said;
        {
            FileStorage file(image);
            fat::FatVolume volume(file, image.string());
            int checks = 0;
            volume.setWriterCheck([&] {
                if (++checks != at) return;
                images::copyIn(image, 0, TempSystem::writeBytes(host / "other", content(3000, 3)),
                               "/OTHER.TXT");
                afterOther =
                    images::bytesAt(image, 0, static_cast<std::size_t>(fs::file_size(image)));
            });
            const DosPath path =
                parseDosPath("C:\\LOGO.SYS", 'C', [](char) { return std::vector<std::string>{}; });
            const Bytes fresh = content(9000, 4);
            said = failure([&] {
                volume.replace(path, {reinterpret_cast<const char*>(fresh.data()), fresh.size()},
                               fat::FatAttr::Archive, fat::DosTime{});
            });
            EXPECT_EQ(checks, at) << "stopped at the check where the other program wrote";
        }
        const std::string when = at == 1 ? "before the first write" : "before the switch";
        EXPECT_EQ(said,
                  "70 " + image.string() +
                      " はこの変更の途中で他のプログラムに書き換えられたので、変更をやめました"
                      "（他のプログラムが書いたものはそのままです）。先にエミュレーターを"
                      "終了してください。")
            << when;
        EXPECT_EQ(images::readOut(image, 0, "/OTHER.TXT"), content(3000, 3)) << when;
        EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), content(5000, 1)) << when;
        std::string report;
        const images::Check check = images::fsck(image, 0, &report);
        if (at == 1) {
            EXPECT_EQ(images::bytesAt(image, 0, afterOther.size()), afterOther)
                << "nothing written after the other program";
            EXPECT_EQ(check, images::Check::Clean) << report;
        } else {
            // The new content went into clusters no file owns now.
            EXPECT_EQ(check, images::Check::LostClustersOnly) << report;
        }
    }
}

// The same file as two drives, by the same path, a link and a hard link: the second is refused
// before anything is written.
TEST_F(OtherWriterTest, OneImageIsNeverTwoDrives) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> other;
    };
    // clang-format off
    const std::vector<Case> cases{
        {"the same path", [](const fs::path& i) { return i; }},
        {"a hard link",   [](const fs::path& i) {
                              const fs::path l = i.parent_path() / "hard.img";
                              if (!fs::exists(l)) fs::create_hard_link(i, l);
                              return l; }},
#ifndef _WIN32
        {"a link",        [](const fs::path& i) {
                              const fs::path l = i.parent_path() / "link.img";
                              if (!fs::exists(l)) fs::create_symlink(i, l);
                              return l; }},
#endif
    };
    // clang-format on
    const auto before = TempSystem::readBytes(image);
    for (const Case& kind : cases) {
        DriveRouter files(world.files(), world.program().string());
        files.mapDrive(c, image.string());
        const fs::path other = kind.other(image);
        const std::string said = failure([&] { files.mapDrive(d, other.string()); });
        EXPECT_EQ(said.rfind("68 ", 0), 0u) << kind.name << ": " << said;
        EXPECT_NE(said.find(std::string("はドライブ ") + c + ": と同じディスクイメージです。"),
                  std::string::npos)
            << kind.name << ": " << said;
        EXPECT_NE(
            failure([&] { files.FileCopy(dosPath(source, "new.bmp"), dosPath(d, "LOGO.SYS")); }),
            "")
            << kind.name;
        EXPECT_TRUE(TempSystem::readBytes(image) == before) << kind.name << ": not a byte written";
        // The first drive stays what it was.
        EXPECT_FALSE(files.ReadTextLines(dosPath(c, "LOGO.SYS")).empty()) << kind.name;
    }
#ifndef _WIN32
    // Two drives/ entries that lead to one file: the drive found second is not ready, and says
    // why; the first is used as ever.
    fs::create_symlink(image, world.program() / "drives" / "t");
    fs::create_symlink(world.root() / "hard.img", world.program() / "drives" / "u");
    DriveRouter files(world.files(), world.program().string());
    EXPECT_TRUE(files.isDiskImage('T'));
    const std::vector<std::string> unusable = files.unusableImages();
    ASSERT_EQ(unusable.size(), 1u);
    EXPECT_EQ(unusable.front().rfind("U: ", 0), 0u) << unusable.front();
    EXPECT_NE(unusable.front().find("はドライブ T: と同じディスクイメージです。"),
              std::string::npos)
        << unusable.front();
    EXPECT_NE(failure([&] { files.FileCopy(dosPath(source, "new.bmp"), "U:\\LOGO.SYS"); }), "");
    EXPECT_TRUE(TempSystem::readBytes(image) == before) << "not a byte written";
    files.FileCopy(dosPath(source, "new.bmp"), "T:\\LOGO.SYS");
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), content(7000, 2));
#endif
}

} // namespace
} // namespace tavirel::test
