// One change, one lock: an image is locked from its first use in a change until the outermost
// change ends, so that another program (ours or an emulator) sees it in use; a lock that
// another program holds refuses the change, which then changes nothing.
#include "files/DriveRouter.h"
#include "files/FileError.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempSystem.h"
#include "tests/support/WatchedImages.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "files/win32/Win32ImageHost.h"
#include <windows.h>
#else
#include "files/posix/PosixImageHost.h"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tavirel::test {
namespace {

// A lock another program takes on the image, through a file of its own.
class ForeignLock {
public:
    enum Kind {
        Exclusive, // an OFD write lock and flock on Linux, LockFileEx on Windows
        Shared,    // their shared forms
#ifndef _WIN32
        FlockOnly, // flock alone, as some programs lock
        QemuStyle, // OFD read locks on a few bytes, as QEMU takes on a running machine's disk
#endif
    };

    ForeignLock(const fs::path& image, Kind kind) {
#ifdef _WIN32
        h_ = ::CreateFileW(image.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        OVERLAPPED o{};
        taken_ = h_ != INVALID_HANDLE_VALUE &&
                 ::LockFileEx(h_,
                              LOCKFILE_FAIL_IMMEDIATELY |
                                  (kind == Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0),
                              0, MAXDWORD, MAXDWORD, &o);
#else
        fd_ = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
        struct flock range {};
        range.l_type = kind == Exclusive ? F_WRLCK : F_RDLCK;
        range.l_whence = SEEK_SET;
        if (kind == QemuStyle) {
            range.l_start = 100;
            range.l_len = 2;
        }
        const bool ofd = kind == FlockOnly || ::fcntl(fd_, F_OFD_SETLK, &range) == 0;
        const bool flocked =
            kind == QemuStyle ||
            ::flock(fd_, (kind == Exclusive || kind == FlockOnly ? LOCK_EX : LOCK_SH) | LOCK_NB) ==
                0;
        taken_ = fd_ >= 0 && ofd && flocked;
#endif
    }
    ~ForeignLock() {
#ifdef _WIN32
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
#else
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;
    bool taken() const {
        return taken_;
    }

    // Whether another program could take an exclusive lock now.
    static bool free(const fs::path& image) {
        return ForeignLock(image, Exclusive).taken();
    }

private:
#ifdef _WIN32
    HANDLE h_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool taken_ = false;
};

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// The host's own image files, as the router makes them.
std::unique_ptr<ImageHost> systemImageHost(TempSystem& world) {
#ifdef _WIN32
    return std::make_unique<Win32ImageHost>(world.files());
#else
    return std::make_unique<PosixImageHost>(world.files(), (world.program() / "drives").string());
#endif
}

// Waits for another program's lock go by a clock of the test's: nothing waits out real time.
class ImageLockTest : public ::testing::Test {
protected:
    TempSystem world;
    char letter = world.freeLetter();
    fs::path image = images::floppy(world.root() / "win95.img");
    std::unique_ptr<ImageHost> real = systemImageHost(world);
    WatchedImages watched{*real};
    DriveRouter files{world.files(), watched};
    FakeClock clock;

    void SetUp() override {
        TempSystem::writeText(world.root() / "old", "old");
        images::copyIn(image, 0, world.root() / "old", "/LOGO.SYS");
        files.setLockClock(clock);
        files.mapDrive(letter, image.string());
    }
    std::string on(const std::string& rest) const { return dosPath(letter, rest); }
};

TEST_F(ImageLockTest, AChangeHoldsTheLockFromItsFirstUseToItsEnd) {
    EXPECT_TRUE(ForeignLock::free(image)) << "nothing is held outside a change";
    {
        ChangeScope change(files);
        EXPECT_TRUE(ForeignLock::free(image)) << "not before the image's first use";
        EXPECT_EQ(files.ReadTextLines(on("LOGO.SYS")), std::vector<std::string>{"old"});
        EXPECT_FALSE(ForeignLock::free(image)) << "held from the first use, a read";
        EXPECT_FALSE(ForeignLock(image, ForeignLock::Shared).taken()) << "readers wait too";
        {
            ChangeScope inner(files);
            files.WriteTextLines(on("LOGO.SYS"), {"new"});
        }
        EXPECT_FALSE(ForeignLock::free(image)) << "the outermost change counts";
        files.WriteTextLines(on("LOGO.BMP"), {"copy"});
        EXPECT_FALSE(ForeignLock::free(image));
    }
    EXPECT_TRUE(ForeignLock::free(image)) << "let go when the change ends";
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), bytesOf("new\r\n"));
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.BMP"), bytesOf("copy\r\n"));
    EXPECT_TRUE(images::fsckClean(image, 0));
    // An operation outside any change is a change of its own: locked, and let go.
    files.WriteTextLines(on("LOGO.SYS"), {"again"});
    EXPECT_TRUE(ForeignLock::free(image));
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), bytesOf("again\r\n"));
}

TEST_F(ImageLockTest, ALockAnotherProgramHoldsRefusesTheChangeWithItsReason) {
    struct Case {
        const char* what;
        ForeignLock::Kind kind;
        bool readable; // whether reading is still allowed beside it
    };
    // clang-format off
    const Case cases[] = {
        {"an exclusive lock", ForeignLock::Exclusive, false},
        {"a shared lock",     ForeignLock::Shared,    true},
#ifndef _WIN32
        {"flock alone",       ForeignLock::FlockOnly, false},
        {"QEMU's locks",      ForeignLock::QemuStyle, true},
#endif
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto before = TempSystem::readBytes(image);
        const ForeignLock other(image, c.kind);
        ASSERT_TRUE(other.taken()) << c.what;
        for (const bool inChange : {false, true}) {
            int code = 0;
            std::string cause;
            try {
                std::optional<ChangeScope> change;
                if (inChange) change.emplace(files);
                files.WriteTextLines(on("LOGO.SYS"), {"mine"});
            } catch (const FileError& e) {
                code = e.code();
                cause = e.causeText();
            }
            EXPECT_EQ(code, ErrCode::PermissionDenied) << c.what;
            EXPECT_NE(cause.find(image.string() + " は他のプログラムが使っています。"
                                                  "先にエミュレーターを終了してください。"),
                      std::string::npos)
                << c.what << ": " << cause;
        }
        EXPECT_TRUE(TempSystem::readBytes(image) == before) << c.what << ": nothing changed";
        int readCode = 0;
        try {
            EXPECT_EQ(files.ReadTextLines(on("LOGO.SYS")), std::vector<std::string>{"old"});
        } catch (const FileError& e) {
            readCode = e.code();
        }
        EXPECT_EQ(readCode, c.readable ? 0 : ErrCode::PermissionDenied) << c.what;
    }
    // Once the other program is done, the same change goes through.
    files.WriteTextLines(on("LOGO.SYS"), {"mine"});
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), bytesOf("mine\r\n"));
}

// An apply of all three screens on an image another program has locked: one wait for the
// whole change, then every step is refused at once.
TEST_F(ImageLockTest, AWholeApplyOnALockedImageIsRefusedWithinASecondAndAHalf) {
    TempSystem::writeText(world.root() / "logo", "logo");
    images::makeDir(image, 0, "/WINDOWS");
    images::copyIn(image, 0, world.root() / "logo", "/WINDOWS/LOGOW.SYS");
    images::copyIn(image, 0, world.root() / "logo", "/WINDOWS/LOGOS.SYS");
    const char source = world.freeLetter(static_cast<char>(letter + 1));
    TempSystem::writeText(world.drive(source) / "new.bmp", "new");
    const std::string picture = dosPath(source, "new.bmp");
    const auto before = TempSystem::readBytes(image);
    const ForeignLock other(image, ForeignLock::Exclusive);
    ASSERT_TRUE(other.taken());
    const auto start = clock.now();
    std::vector<int> codes;
    const auto step = [&](const std::function<void()>& f) {
        try {
            f();
            codes.push_back(0);
        } catch (const FileError& e) {
            codes.push_back(e.code());
        }
    };
    {
        // What an apply does: the start logo's copy, then each screen's copy and logo.
        ChangeScope change(files);
        step([&] { files.FileCopy(on("LOGO.SYS"), on("logo.bmp"), CopyMode::NoReplace); });
        for (const char* logo : {"LOGO.SYS", "WINDOWS\\LOGOW.SYS", "WINDOWS\\LOGOS.SYS"})
            step([&] { files.FileCopy(picture, on(logo)); });
        step([&] { files.WriteTextLines(on("WINDOWS\\TAVIREL.TXT"), {"notes"}); });
    }
    const auto took = clock.now() - start;
    std::printf("the whole apply refused after %lld ms on the test's clock\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_EQ(codes, std::vector<int>(5, ErrCode::PermissionDenied));
    EXPECT_LE(took, std::chrono::milliseconds(1500));
    EXPECT_GE(took, std::chrono::milliseconds(1000)) << "it waited for the other program once";
    EXPECT_TRUE(TempSystem::readBytes(image) == before) << "nothing written";
    // The next change waits anew.
    const auto again = clock.now();
    EXPECT_THROW(files.WriteTextLines(on("LOGO.SYS"), {"x"}), FileError);
    EXPECT_GE(clock.now() - again, std::chrono::milliseconds(1000));
}

// A command holds its images: each is opened and locked once, whatever it reads and changes.
TEST_F(ImageLockTest, ACommandOpensAndLocksTheImageOnce) {
    const int opened = watched.opens;
    {
        const DriveRouter::HeldImages held(files);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(files.ReadTextLines(on("LOGO.SYS")), std::vector<std::string>{"old"});
        EXPECT_FALSE(ForeignLock::free(image)) << "held between the uses";
        EXPECT_TRUE(ForeignLock(image, ForeignLock::Shared).taken()) << "for reading, others read";
        {
            ChangeScope change(files);
            files.WriteTextLines(on("LOGO.SYS"), {"new"});
        }
        EXPECT_FALSE(ForeignLock(image, ForeignLock::Shared).taken()) << "written: kept for it";
        EXPECT_EQ(files.ReadTextLines(on("LOGO.SYS")), std::vector<std::string>{"new"});
    }
    EXPECT_EQ(watched.opens - opened, 1);
    EXPECT_TRUE(ForeignLock::free(image)) << "let go when the command ends";
    EXPECT_EQ(images::readOut(image, 0, "/LOGO.SYS"), bytesOf("new\r\n"));
    EXPECT_TRUE(images::fsckClean(image, 0));
}

TEST_F(ImageLockTest, WhatAChangeReadsStaysValidForIt) {
    ImageDrive* drive = files.imageDrive(letter);
    ASSERT_NE(drive, nullptr);
    ChangeScope change(files);
    files.Dir(on("*.*"));
    const int loads = drive->volumeLoads();
    const int folders = drive->folderReads();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(files.ReadTextLines(on("LOGO.SYS")), std::vector<std::string>{"old"});
        EXPECT_EQ(files.Dir(on("*.SYS")), std::vector<std::string>{"LOGO.SYS"});
    }
    files.WriteTextLines(on("LOGO.BMP"), {"x"});
    EXPECT_EQ(files.Dir(on("LOGO.*")).size(), 2u);
    EXPECT_EQ(drive->volumeLoads(), loads) << "nothing read again within the change";
    EXPECT_EQ(drive->folderReads(), folders);
}

} // namespace
} // namespace tavirel::test
