/*
 * Writes whole files by DOS path, then reads the host folder behind drive C, so each result is
 * judged by the bytes on disk. The first test takes one file through creation, replacement and a
 * refusal, each step relying on what the last one left. The second mounts a small tmpfs over the
 * drive's folder so that space runs out.
 */
#include "files/FileError.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tavirel::test {
namespace {

TEST(WholeFileTest, WritesReplacesAndRefusesReadOnlyFilesLeavingThemWhole) {
    TempSystem world;
    const fs::path c = world.drive('C');
    PosixFileServices& files = world.files();
    const std::vector<std::uint8_t> first{'B', 'M', 0, 1, 2, 0xFF};
    files.writeWholeFile("C:\\new.bmp", first);
    EXPECT_EQ(TempSystem::readBytes(c / "new.bmp"), first);

    // An existing file is found ignoring case and replaced whole.
    const std::vector<std::uint8_t> second(70000, 0x5A);
    files.writeWholeFile("C:\\NEW.BMP", second);
    EXPECT_EQ(TempSystem::readBytes(c / "new.bmp"), second);
    EXPECT_FALSE(fs::exists(c / "NEW.BMP"));

    TempSystem::setReadOnly(c / "new.bmp");
    try {
        files.writeWholeFile("C:\\new.bmp", first);
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), 75);
    }
    EXPECT_EQ(TempSystem::readBytes(c / "new.bmp"), second);
    EXPECT_THROW(files.writeWholeFile("C:\\NO\\SUCH\\x.bmp", first), FileError);
    // No temporary is left beside the file.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(c)) ++entries;
    EXPECT_EQ(entries, 1);
}

// A full disk: the new logo does not fit, and the old one stays whole, with nothing beside it.
TEST(WholeFileTest, AFullDiskLeavesTheOldFileWhole) {
    TempSystem world;
    const fs::path c = world.drive('C');
    if (::geteuid() != 0 || ::mount("tmpfs", c.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "a small disk needs root";
    // Declared after `world`, so it is destroyed first and the tmpfs is detached before the
    // temporary system goes. The skip above returns before this point, so nothing is unmounted
    // unless the mount succeeded.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{c};
    PosixFileServices& files = world.files();
    const std::vector<std::uint8_t> old(100000, 0x11);
    files.writeWholeFile("C:\\logo.bmp", old);
    try {
        // The disk holds 262144 bytes: 200000 would fit alone, but not beside the old 100000, so
        // the write fails only while the old content still takes up its space.
        files.writeWholeFile("C:\\logo.bmp", std::vector<std::uint8_t>(200000, 0x22));
        ADD_FAILURE() << "200 kB fitted beside 100 kB on a 256 kB disk";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), 61);
    }
    EXPECT_EQ(TempSystem::readBytes(c / "logo.bmp"), old);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(c)) ++entries;
    EXPECT_EQ(entries, 1);
}

} // namespace
} // namespace tavirel::test
