// The program killed before each of its writes into a dynamic VDI or VHD, during an install
// that allocates blocks (strace's fault injection stops it at the write's entry): the file is
// a sound image after every kill (qemu-img check clean or with leaked blocks only, for VHD the
// test's own reading of its structure), the logo is the old one or the new one whole, and the
// program writes on over what the kill left.
#include "tests/support/EmulatorDisks.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kWrites = "pwrite64,pwritev,pwritev2";

class SparseKillTest : public ::testing::TestWithParam<const disks::Format*> {
protected:
    SparseKillTest() {
        old = TempSystem::bitmap(world.root() / "old.bmp", marked(0x112233));
        fresh = TempSystem::bitmap(world.root() / "fresh.bmp", marked(0x445566));
    }

    // The install, under `strace` with `options`; its exit status.
    int install(const fs::path& image, const std::vector<std::string>& options) const {
        std::vector<std::string> argv{"strace", "-f", "-qq"};
        argv.insert(argv.end(), options.begin(), options.end());
        // LeakSanitizer cannot look for leaks under ptrace: a sanitized program is traced
        // without it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        argv.emplace_back("env");
        argv.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
        for (const std::string& a :
             {program.path().string(), "--drive=C=" + image.string(), std::string("install"),
              std::string("--start"), std::string("C:\\LOGOS\\NEW.BMP")})
            argv.push_back(a);
        int status = 0;
        std::string errors;
        images::run(argv, {}, &status, false, &errors);
        return status;
    }

    TempSystem world;
    const WorldProgram program{world, TAVIREL_PROGRAM};
    fs::path old, fresh;
};

TEST_P(SparseKillTest, AKillBeforeAnyWriteLeavesASoundImageAndAWholeLogo) {
    const disks::Format& format = *GetParam();
    const disks::WindowsDisk disk = disks::windowsDisk(world.root() / "made.raw", old, fresh);
    const fs::path made = world.root() / "made.img";
    disks::convert(disk.raw, made, format);
    const fs::path image = world.root() / "win95.img";
    const Bytes oldBytes = TempSystem::readBytes(old), freshBytes = TempSystem::readBytes(fresh);

    // The writes of one install, each with its length and offset.
    fs::copy_file(made, image, fs::copy_options::overwrite_existing);
    const fs::path log = world.root() / "writes.log";
    ASSERT_EQ(install(image, {"-o", log.string(), "-e", std::string("trace=") + kWrites}), 0);
    std::vector<std::string> writes;
    {
        std::ifstream in(log);
        const std::regex call(R"(pwrite(?:64|v2?)\(\d+, .*, (\d+), (\d+)\))");
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, call))
                writes.push_back(m[1].str() + " bytes at " + m[2].str());
    }
    ASSERT_GE(writes.size(), 8u) << "an install writes the data, the FAT and the entries";
    const auto grown = fs::file_size(image);
    ASSERT_GT(grown, fs::file_size(made)) << "the install allocated blocks";

    std::printf("%s: %zu writes in an install (the file grows from %ju to %ju bytes)\n",
                format.name, writes.size(), static_cast<std::uintmax_t>(fs::file_size(made)),
                static_cast<std::uintmax_t>(grown));
    const fs::path back = world.root() / "back.raw";
    for (std::size_t n = 1; n <= writes.size(); ++n) {
        SCOPED_TRACE("killed before write " + std::to_string(n) + ", " + writes[n - 1]);
        fs::copy_file(made, image, fs::copy_options::overwrite_existing);
        const int killed =
            install(image, {"-o", "/dev/null", "-e", std::string("trace=") + kWrites, "-e",
                            std::string("inject=") + kWrites +
                                ":error=EIO:signal=KILL:when=" + std::to_string(n)});
        ASSERT_NE(killed, 0);
        std::string report;
        const int checked = disks::check(image, format, &report);
        // qemu-img checks no VHD: the test reads its structure itself.
        const std::string faults =
            &format == &disks::kDynamicVhd ? disks::vhdFaults(image) : std::string();
        if (&format == &disks::kDynamicVhd) {
            EXPECT_EQ(faults, "");
        } else {
            EXPECT_TRUE(checked == 0 || checked == 3) << report;
        }
        fs::remove(back);
        disks::toRaw(image, format, back);
        const Bytes logo = images::readOut(back, disk.at, "/LOGO.SYS");
        ASSERT_TRUE(logo == oldBytes || logo == freshBytes) << "a mixed logo";
        const std::string listing = images::listing(back, disk.at, "/");
        if (listing.find("logo.bmp") != std::string::npos) {
            EXPECT_TRUE(images::readOut(back, disk.at, "/logo.bmp") == oldBytes);
        }
        EXPECT_TRUE(images::readOut(back, disk.at, "/WINDOWS/LOGOW.SYS") == oldBytes);
        EXPECT_TRUE(images::readOut(back, disk.at, "/LOGOS/NEW.BMP") == freshBytes);
        EXPECT_TRUE(images::readOut(back, disk.at, "/FILLER.BIN") == disk.filler);
        const images::Check fat = images::fsck(back, disk.at, &report);
        EXPECT_NE(fat, images::Check::Damaged) << report;
        const char* what = logo == oldBytes ? "old" : "new";
        const std::string check = &format == &disks::kDynamicVhd
                                      ? (faults.empty() ? "VHD structure sound" : "VHD: " + faults)
                                  : checked == 0 ? "qemu-img check clean"
                                  : checked == 3 ? "qemu-img check: leaked blocks only"
                                                 : "qemu-img check: " + std::to_string(checked);
        std::printf("  kill before write %2zu (%s): LOGO.SYS %s whole, %s, fsck.vfat %s\n", n,
                    writes[n - 1].c_str(), what, check.c_str(),
                    fat == images::Check::Clean ? "clean" : "lost clusters only");

        // The program carries on over what the kill left.
        EXPECT_EQ(install(image, {"-o", "/dev/null"}), 0);
        fs::remove(back);
        disks::toRaw(image, format, back);
        EXPECT_TRUE(images::readOut(back, disk.at, "/LOGO.SYS") == freshBytes);
        EXPECT_TRUE(images::readOut(back, disk.at, "/logo.bmp") == oldBytes);
        if (&format == &disks::kDynamicVhd) {
            EXPECT_EQ(disks::vhdFaults(image), "");
        } else {
            const int again = disks::check(image, format, &report);
            EXPECT_TRUE(again == 0 || again == 3) << report;
        }
        EXPECT_NE(images::fsck(back, disk.at, &report), images::Check::Damaged) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SparseKillTest,
                         ::testing::Values(&disks::kDynamicVdi, &disks::kDynamicVhd),
                         [](const auto& kind) {
                             return std::string(kind.param->qemu) == "vdi" ? "DynamicVdi"
                                                                           : "DynamicVhd";
                         });

} // namespace
} // namespace tavirel::test
