/*
 * Checks that writing a whole file creates it, replaces it, and on refusal leaves the old bytes,
 * each step relying on the file the previous one left.
 */
#include "FileError.h"
#include "TempSystem.h"

#include <gtest/gtest.h>

namespace tavirel::test {
namespace {

TEST(WholeFileTest, WritesReplacesAndRefusesReadOnlyFilesLeavingThemWhole) {
    TempSystem world;
    const fs::path c = world.drive('C');
    PosixFileServices& files = world.files();
    const std::vector<std::uint8_t> first{'B', 'M', 0, 1, 2, 0xFF};
    files.WriteWholeFile("C:\\new.bmp", first);
    EXPECT_EQ(TempSystem::readBytes(c / "new.bmp"), first);

    // An existing file is found ignoring case and replaced whole.
    const std::vector<std::uint8_t> second(70000, 0x5A);
    files.WriteWholeFile("C:\\NEW.BMP", second);
    EXPECT_EQ(TempSystem::readBytes(c / "new.bmp"), second);
    EXPECT_FALSE(fs::exists(c / "NEW.BMP"));

    TempSystem::setReadOnly(c / "new.bmp");
    try {
        files.WriteWholeFile("C:\\new.bmp", first);
        // Reached only when the write did not throw; it records the failure and lets the later
        // checks run.
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), 75);
    }
    EXPECT_EQ(TempSystem::readBytes(c / "new.bmp"), second);
    // A missing folder is an error too, not created on the way.
    EXPECT_THROW(files.WriteWholeFile("C:\\NO\\SUCH\\x.bmp", first), FileError);
    // No temporary is left beside the file.
    int entries = 0;
    // The one entry expected is new.bmp.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(c)) ++entries;
    EXPECT_EQ(entries, 1);
}

} // namespace
} // namespace tavirel::test
