// A power cut before any single write of a change: for each change the program makes to a disk
// image, the program is stopped before its first write, then before its second, and so on to
// its last, each time on a fresh copy of the image. After each stop, fsck.vfat -n finds nothing
// but clusters that no file owns, mtools reads every file, and each logo is the old one or the
// new one whole.
#include "files/DriveRouter.h"
#include "files/posix/PosixImageHost.h"
#include "tests/support/DiskImages.h"
#include "tests/support/TempSystem.h"
#include "tests/support/WatchedImages.h"

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes content(std::size_t n, std::uint8_t seed) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 7 + seed + i / 509);
    return out;
}

// A logo of a full logo's size, so that its copy takes many clusters.
constexpr std::size_t kLogo = 129078;

// What a file of the image may hold after a stop: one of these, or (nullopt) no file at all.
struct Expect {
    std::string path; // in the image, as mtools names it
    std::vector<std::optional<Bytes>> allowed;
};

// Everything a case needs: the image with its files, and the change.
struct Prepared {
    fs::path image;
    std::uint64_t at = 0;
    std::vector<Expect> expect;
};

struct KillCase {
    const char* name;
    // Makes the image in `dir` with mtools (and, where a case says so, with the program),
    // sources for the change in `host` (drive D:), and says what each file may hold.
    std::function<Prepared(const fs::path& dir, const fs::path& host, TempSystem& world)> make;
    // The change, through the router, with the image as C: and the sources on D:.
    std::function<void(DriveRouter& files)> change;
};

std::optional<Bytes> readIfThere(const fs::path& image, std::uint64_t at, const std::string& path) {
    int status = 0;
    // A file that is not there is no failure here: mtools need not say so.
    const std::string bytes =
        images::run({"sh", "-c", "exec mtype \"$@\" 2>/dev/null", "mtype", "-i",
                     images::hostName(image) + "@@" + std::to_string(at), "::" + path},
                    {}, &status, true);
    if (status != 0) return std::nullopt;
    return Bytes(bytes.begin(), bytes.end());
}

fs::path put(const fs::path& host, const std::string& name, const Bytes& bytes) {
    return TempSystem::writeBytes(host / name, bytes);
}

// A folder whose last cluster is full: "." and ".." and `files` short-named files of one
// cluster's worth of entries (512-byte clusters hold 16).
std::vector<Expect> fillFolder(const fs::path& image, std::uint64_t at, const fs::path& host,
                               const std::string& folder, int files) {
    std::vector<Expect> out;
    for (int i = 0; i < files; ++i) {
        const std::string name = "FILE" + std::to_string(10 + i) + ".TXT";
        const Bytes bytes =
            content(100 + static_cast<std::size_t>(i), static_cast<std::uint8_t>(i));
        images::copyIn(image, at, put(host, name, bytes), folder + "/" + name);
        out.push_back({folder + "/" + name, {bytes}});
    }
    return out;
}

// The kept copy of a logo and its replacement: what an install does for one screen.
void installOne(DriveRouter& files, const std::string& logo, const std::string& copy,
                const std::string& source) {
    files.FileCopy("C:\\" + logo, "C:\\" + copy, CopyMode::NoReplace);
    files.FileCopy("D:\\" + source, "C:\\" + logo);
}

// A folder grows by a cluster for the kept copy of its logo: FAT12 and FAT16 subfolders, the
// FAT32 root and a FAT32 subfolder, all of 512-byte clusters.
Prepared fullFolder(const fs::path& image, std::uint64_t at, const fs::path& host,
                    const std::string& folder, int others) {
    Prepared s{image, at, {}};
    if (!folder.empty()) images::makeDir(image, at, folder);
    s.expect = fillFolder(image, at, host, folder, others);
    const Bytes old = content(kLogo, 1), fresh = content(kLogo, 2);
    images::copyIn(image, at, put(host, "old.bmp", old), folder + "/LOGO.SYS");
    put(host, "new.bmp", fresh);
    s.expect.push_back({folder + "/LOGO.SYS", {old, fresh}});
    s.expect.push_back({folder + "/logo.bmp", {std::nullopt, old}});
    return s;
}

// clang-format off
const KillCase kCases[] = {
    {"a FAT12 subfolder grows",
     [](const fs::path& d, const fs::path& h, TempSystem&) {
         return fullFolder(images::floppy(d / "a.img"), 0, h, "/WINDOWS", 13); },
     [](DriveRouter& f) { installOne(f, "WINDOWS\\LOGO.SYS", "WINDOWS\\logo.bmp", "new.bmp"); }},
    {"a FAT16 subfolder grows",
     [](const fs::path& d, const fs::path& h, TempSystem&) {
         return fullFolder(images::volume(d / "v.img", 16, 16 * 1024, {"-s", "1"}), 0, h,
                           "/WINDOWS", 13); },
     [](DriveRouter& f) { installOne(f, "WINDOWS\\LOGO.SYS", "WINDOWS\\logo.bmp", "new.bmp"); }},
    {"the FAT32 root grows",
     [](const fs::path& d, const fs::path& h, TempSystem&) {
         return fullFolder(images::volume(d / "v.img", 32, 34 * 1024, {"-s", "1"}), 0, h, "",
                           15); },
     [](DriveRouter& f) { installOne(f, "LOGO.SYS", "logo.bmp", "new.bmp"); }},
    {"a FAT32 subfolder grows",
     [](const fs::path& d, const fs::path& h, TempSystem&) {
         return fullFolder(images::volume(d / "v.img", 32, 34 * 1024, {"-s", "1"}), 0, h,
                           "/WINDOWS", 13); },
     [](DriveRouter& f) { installOne(f, "WINDOWS\\LOGO.SYS", "WINDOWS\\logo.bmp", "new.bmp"); }},
    {"a long name where the next free entry is a sector's last but one",
     [](const fs::path& d, const fs::path& h, TempSystem&) {
         Prepared s{images::volume(d / "v.img", 16, 16 * 1024), 0, {}};
         s.expect = fillFolder(s.image, 0, h, "", 14);
         put(h, "new.bmp", content(kLogo, 3));
         s.expect.push_back({"/The start screen before Tavirel.bmp",
                             {std::nullopt, content(kLogo, 3)}});
         return s; },
     [](DriveRouter& f) { f.FileCopy("D:\\new.bmp", "C:\\The start screen before Tavirel.bmp"); }},
    {"the removal of a start logo",
     [](const fs::path& d, const fs::path& h, TempSystem& world) {
         Prepared s{images::volume(d / "v.img", 32, 34 * 1024), 0, {}};
         s.expect = fillFolder(s.image, 0, h, "", 3);
         // Written by an earlier install, as the program names it.
         DriveRouter files(world.files(), world.program().string());
         files.mapDrive('C', s.image.string());
         files.writeWholeFile("C:\\logo.sys", content(kLogo, 4));
         s.expect.push_back({"/logo.sys", {content(kLogo, 4), std::nullopt}});
         return s; },
     [](DriveRouter& f) { f.SetAttrNormal("C:\\logo.sys"); f.Kill("C:\\logo.sys"); }},
    {"an install of all three screens",
     [](const fs::path& d, const fs::path& h, TempSystem&) {
         Prepared s{images::mbrDisk(d / "c.img", 16, 40), images::kPartitionOffset, {}};
         images::makeDir(s.image, s.at, "/WINDOWS");
         const char* logos[] = {"/LOGO.SYS", "/WINDOWS/LOGOW.SYS", "/WINDOWS/LOGOS.SYS"};
         const char* copies[] = {"/logo.bmp", "/WINDOWS/logow.bmp", "/WINDOWS/logos.bmp"};
         for (int i = 0; i < 3; ++i) {
             const Bytes old = content(kLogo, static_cast<std::uint8_t>(10 + i));
             const Bytes fresh = content(kLogo, static_cast<std::uint8_t>(20 + i));
             images::copyIn(s.image, s.at, put(h, "old" + std::to_string(i), old), logos[i]);
             put(h, "new" + std::to_string(i) + ".bmp", fresh);
             s.expect.push_back({logos[i], {old, fresh}});
             s.expect.push_back({copies[i], {std::nullopt, old}});
         }
         return s; },
     [](DriveRouter& f) {
         installOne(f, "LOGO.SYS", "logo.bmp", "new0.bmp");
         installOne(f, "WINDOWS\\LOGOW.SYS", "WINDOWS\\logow.bmp", "new1.bmp");
         installOne(f, "WINDOWS\\LOGOS.SYS", "WINDOWS\\logos.bmp", "new2.bmp"); }},
    {"a restore from the kept copy",
     [](const fs::path& d, const fs::path& h, TempSystem&) {
         Prepared s{images::volume(d / "v.img", 32, 40 * 1024), 0, {}};
         images::makeDir(s.image, 0, "/WINDOWS");
         const Bytes kept = content(kLogo, 30), installed = content(70000, 31);
         images::copyIn(s.image, 0, put(h, "kept", kept), "/WINDOWS/logow.bmp");
         images::copyIn(s.image, 0, put(h, "installed", installed), "/WINDOWS/LOGOW.SYS");
         s.expect.push_back({"/WINDOWS/LOGOW.SYS", {installed, kept}});
         s.expect.push_back({"/WINDOWS/logow.bmp", {kept}});
         return s; },
     [](DriveRouter& f) { f.FileCopy("C:\\WINDOWS\\logow.bmp", "C:\\WINDOWS\\LOGOW.SYS"); }},
};
// clang-format on

struct Tally {
    int points = 0, clean = 0, lost = 0, damaged = 0;
};

// Runs the change on `image` in a child that is stopped before write `stopAt` (none: -1);
// returns how many writes the change made when it ran to its end.
int runChange(TempSystem& world, const fs::path& image, const KillCase& c, int stopAt) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        try {
            PosixImageHost real(world.files(), (world.program() / "drives").string());
            WatchedImages watched(real);
            watched.beforeWrite = [stopAt](int index) {
                if (index == stopAt) ::raise(SIGKILL);
            };
            DriveRouter files(world.files(), watched);
            files.mapDrive('C', image.string());
            {
                ChangeScope scope(files);
                c.change(files);
            }
            code = watched.writes < 200 ? watched.writes : 200;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", c.name, e.what());
            code = 255;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (stopAt >= 0) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? -2 : -1;
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// What a stop left: fsck's verdict, and every file readable as one of its allowed states.
images::Check checkAfter(const Prepared& s, const std::string& when) {
    std::string report;
    const images::Check check = images::fsck(s.image, s.at, &report);
    EXPECT_NE(check, images::Check::Damaged) << when << ":\n" << report;
    for (const Expect& e : s.expect) {
        const std::optional<Bytes> got = readIfThere(s.image, s.at, e.path);
        const bool allowed = std::find(e.allowed.begin(), e.allowed.end(), got) != e.allowed.end();
        EXPECT_TRUE(allowed) << when << ": " << e.path << " is "
                             << (got ? std::to_string(got->size()) +
                                           " bytes of no state it may have"
                                     : std::string("not there"));
    }
    return check;
}

TEST(KillPointTest, AStopBeforeAnyWriteLeavesTheOldOrTheNewState) {
    Tally all;
    for (const KillCase& c : kCases) {
        TempSystem world;
        const fs::path host = world.drive('D');
        const Prepared s = c.make(world.root(), host, world);
        const fs::path pristine = world.root() / "pristine.img";
        fs::copy_file(s.image, pristine);
        // The whole change, to learn its writes, and what it leaves: the new state, clean.
        const int writes = runChange(world, s.image, c, -1);
        ASSERT_GT(writes, 0) << c.name;
        ASSERT_LT(writes, 200) << c.name;
        std::string report;
        EXPECT_TRUE(images::fsckClean(s.image, s.at, &report)) << c.name << ":\n" << report;
        checkAfter(s, std::string(c.name) + ", run to its end");
        Tally t;
        for (int stop = 0; stop < writes; ++stop) {
            fs::copy_file(pristine, s.image, fs::copy_options::overwrite_existing);
            ASSERT_EQ(runChange(world, s.image, c, stop), -2) << c.name << ": not stopped";
            const std::string when =
                std::string(c.name) + ", stopped before write " + std::to_string(stop + 1);
            switch (checkAfter(s, when)) {
            case images::Check::Clean:
                ++t.clean;
                break;
            case images::Check::LostClustersOnly:
                ++t.lost;
                break;
            case images::Check::Damaged:
                ++t.damaged;
                break;
            }
            ++t.points;
        }
        std::printf("%-66s %3d points: %3d clean, %3d lost clusters only, %d damaged\n", c.name,
                    t.points, t.clean, t.lost, t.damaged);
        all.points += t.points;
        all.clean += t.clean;
        all.lost += t.lost;
        all.damaged += t.damaged;
    }
    std::printf("%-66s %3d points: %3d clean, %3d lost clusters only, %d damaged\n", "all",
                all.points, all.clean, all.lost, all.damaged);
    EXPECT_EQ(all.damaged, 0);
}

} // namespace
} // namespace tavirel::test
