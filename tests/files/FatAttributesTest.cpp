/*
 * Checks the translation between raw FAT or NTFS attribute words and the program's `Attr` bits,
 * first as pure calculation, then through the calls that read and write a real file. The second
 * test needs the temporary directory to lie on a file system that offers neither kind of
 * attribute.
 */
#include "files/posix/FatAttributes.h"
#include "files/FileServices.h"
#include "tests/support/TempSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tavirel::test {
namespace {

TEST(FatAttributesTest, DecodesTheDosBitsOfFatAndNtfsWords) {
    // clang-format off
    const std::pair<std::uint32_t, unsigned> cases[] = {
        {0x00,    0},
        {0x01,    Attr::ReadOnly},
        {0x06,    Attr::Hidden | Attr::System},
        {0x10,    Attr::Directory},
        {0x20,    Attr::Archive},
        {0x27,    Attr::ReadOnly | Attr::Hidden | Attr::System | Attr::Archive},
        {0x08,    0},                                  // volume label: not ours
        {0x0800 | 0x2000 | 0x02, Attr::Hidden},         // NTFS compressed, not indexed
    };
    // clang-format on
    for (const auto& [raw, bits] : cases) EXPECT_EQ(decodeDosAttributes(raw), bits) << raw;
    // Writing replaces our bits and keeps the rest, but never the directory bit.
    EXPECT_EQ(encodeDosAttributes(0x0800 | 0x27, 0), 0x0800u);
    // The directory bit already in the raw word survives: 0x10 with Hidden (0x02) gives 0x12.
    EXPECT_EQ(encodeDosAttributes(0x10, Attr::Hidden), 0x12u);
    // A directory bit asked for is dropped, leaving only ReadOnly.
    EXPECT_EQ(encodeDosAttributes(0x00, Attr::Directory | Attr::ReadOnly), 0x01u);
    // ntfs-3g's value is four bytes, big-endian.
    const auto bytes = ntfsAttribBytes(0x00002026);
    // The length is given because the value begins with zero bytes, which would end a C string at
    // once.
    EXPECT_EQ(std::string(bytes.data(), 4), std::string("\x00\x00\x20\x26", 4));
    EXPECT_EQ(ntfsAttribFromBytes(bytes.data(), 4), 0x2026u);
    // Three bytes are refused, not read as a smaller number.
    EXPECT_EQ(ntfsAttribFromBytes(bytes.data(), 3), std::nullopt);
}

// Missing support is reported by an empty optional or false, so callers must check the result.
TEST(FatAttributesTest, SaysNothingOnAFileSystemWithoutThem) {
    TempSystem world;
    const fs::path file = TempSystem::writeText(world.root() / "a.bmp", "a");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(readFatAttributes(fd), std::nullopt);
    EXPECT_FALSE(writeFatAttributes(fd, Attr::Hidden));
    ::close(fd);
    EXPECT_EQ(readNtfsAttributes(file.string()), std::nullopt);
    EXPECT_FALSE(writeNtfsAttributes(file.string(), Attr::Hidden));
}

} // namespace
} // namespace tavirel::test
