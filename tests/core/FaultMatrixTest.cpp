// Every operation that writes, under every fault the user can cause: the program goes on, the
// user sees what the operation promises (or its caller is told), and every file that
// existed before is byte for byte what it was or wholly its new content, never a mix.
#include "bitmap/BmpFile.h"
#include "bitmap/FrameBuilder.h"
#include "core/Lifecycle.h"
#include "core/LogoFiles.h"
#include "core/Module1.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "files/FileError.h"
#include "tests/support/ErrorCode.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/NoFrameView.h"
#include "tests/support/TempSystem.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

#ifndef _WIN32
// A small tmpfs, filled up once the world on it has been written. Only root may mount it.
class FullDisk {
public:
    explicit FullDisk(const fs::path& at) : at_(at) {
        fs::create_directories(at);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    ~FullDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Takes every free block, so that any new allocation fails with ENOSPC.
    void fill() const {
        std::ofstream filler(at_ / "filler", std::ios::binary);
        const std::vector<char> block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }

private:
    fs::path at_;
    bool mounted_ = false;
};
#endif

// The world of one case: a drive with installed logos, a logo to install, settings.
struct World {
    explicit World(const fs::path& parent) : sys(parent) {
        c = sys.drive(letter);
        sys.bitmap(c / "LOGO.SYS", logoBitmap(640, 0));
        sys.bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(640, 0));
        sys.bitmap(c / "WINDOWS" / "LOGOS.SYS", logoBitmap(640, 0));
        auto picture = logoBitmap(640, 3);
        picture.colours[1] = 0x102030; // differs from the installed ones
        source = sys.bitmap(c / "LOGOS" / "new.bmp", picture);
        ini = sys.writeText(sys.program() / "Tavirel.ini",
                            onDriveOf(letter, "WindowsDirectory = C:\\WINDOWS\\\r\n"));
        files().MakeCurrent(files().ProgramDirectory());
        m.RootDirectory = dos();
        m.WindowsDirectory = dos("WINDOWS\\");
        form.CurrentDir = dos("LOGOS\\");
        window.lifecycle = &life;
        assign({dos("LOGOS\\new.bmp"), dos("LOGOS\\new.bmp"), ""});
    }
    void assign(const std::array<std::string, 3>& chosen) {
        for (int slot = 0; slot < 3; ++slot)
            session.assign(slot, chosen[static_cast<std::size_t>(slot)]);
    }
    SystemFileServices& files() { return sys.files(); }
    std::string dos(std::string_view rest = {}) const { return dosPath(letter, rest); }
    std::map<fs::path, Bytes> snapshot() const {
        std::map<fs::path, Bytes> all;
        for (const auto& e : fs::recursive_directory_iterator(sys.root()))
            if (e.is_regular_file() && e.path().filename() != "filler")
                all[e.path()] = TempSystem::readBytes(e.path());
        return all;
    }

    TempSystem sys;
    char letter = sys.freeLetter();
    fs::path c, source, ini;
    Session session{sys.files()};
    Module1& m = session.m();
    FormState form;
    FakeWindow window{sys.files(), form};
    Lifecycle life{session, form, window};
};

// What each operation does, and what its user sees: the messages, or the failure's code.
// clang-format off
const std::map<std::string, std::function<std::string(World&)>> kOperations{
    {"apply", [](World& w) {
         w.life.cmdOK_Click();
         std::string seen;
         for (const auto& message : w.window.messages) seen += message;
         return seen; }},
    {"save settings", [](World& w) {
         w.m.RecentDirectory = w.dos("LOGOS\\");
         return codeText([&] { SaveData(w.files(), w.m); }); }},
    {"header write-back", [](World& w) {
         return codeText([&] {
             BmpHeader h;
             GetBmpInfo(w.files(), w.dos("LOGOS\\new.bmp"), h);
             h.biClrImportant = 9;
             PutBmpInfo(w.files(), w.dos("LOGOS\\new.bmp"), h);
         }); }},
    {"frame build", [](World& w) {
         return codeText([&] {
             NoFrameView view;
             BmpHeader h;
             Palette p{};
             const std::string selected = w.dos("LOGOS\\new.bmp");
             FrameContext context{w.files(), w.m.AnimCountCopy, view, selected, 3, 16, h, p};
             BuildFrames(context);
         }); }},
    {"backup", [](World& w) { return codeText([&] { backupStartLogo(w.files(), w.m); }); }},
};
// clang-format on

struct FaultCase {
    const char* operation;
    const char* fault;
    std::function<void(World&)> arrange;
    std::string seen; // what the user sees
};

// A case is named by what it does and to what, not by a dump of its bytes.
void PrintTo(const FaultCase& k, std::ostream* out) {
    *out << k.operation << " / " << k.fault;
}

const std::string kDone = "LOGO変更|設定が完了しました。";
std::string cannotInstall(const std::string& screens) {
    return "LOGO変更|次の画面のロゴを変更できませんでした。" + screens;
}

const auto readOnly = [](const fs::path& p) { TempSystem::setReadOnly(p); };
const auto readOnlyDir = [](const fs::path& p) {
    fs::permissions(p, fs::perms::owner_write, fs::perm_options::remove);
};
const auto replaceWithDirectory = [](const fs::path& p) {
    fs::remove(p);
    fs::create_directories(p);
};
const auto danglingC = [](World& w) { w.sys.unplug(w.letter); };
#ifdef _WIN32
// Windows writes into a read-only folder: the attribute only marks it.
constexpr bool kWritesIntoReadOnlyFolders = true;
#else
// As root a read-only folder is still written, as Windows writes into one.
const bool kWritesIntoReadOnlyFolders = ::geteuid() == 0;
#endif
const std::string kWritableAsRoot = kWritesIntoReadOnlyFolders ? "ok" : "code 70";
// A drive whose folder went away is not ready; Wine shows it as no drive at all.
const std::string kNotReady = TempSystem::missingFolderIsNotReady() ? "71" : "68";

// clang-format off
const std::vector<FaultCase> kCases{
    {"apply", "read-only target",        [](World& w) { readOnly(w.c / "WINDOWS" / "LOGOW.SYS"); },
        cannotInstall("\nしばらくお待ち下さい: C:\\WINDOWS\\logow.sys（ErrCode=75)")},
    {"apply", "read-only directory",     [](World& w) { readOnlyDir(w.c / "WINDOWS"); },
        kWritesIntoReadOnlyFolders ? kDone : cannotInstall("\nしばらくお待ち下さい: C:\\WINDOWS\\logow.sys（ErrCode=70)")},
    {"apply", "missing source",          [](World& w) { fs::remove(w.source); },
        cannotInstall("\n起動時の画面: C:\\LOGOS\\new.bmp（ErrCode=53)\nしばらくお待ち下さい: C:\\LOGOS\\new.bmp（ErrCode=53)")},
    {"apply", "drive not ready",         danglingC,
        cannotInstall("\n起動時の画面: C:\\logo.sys（ErrCode=" + kNotReady + ")\nしばらくお待ち下さい: C:\\WINDOWS\\logow.sys（ErrCode=" + kNotReady + ")")},
    {"apply", "target is a directory",   [](World& w) { replaceWithDirectory(w.c / "LOGO.SYS"); },
        cannotInstall("\n起動時の画面: C:\\logo.sys（ErrCode=75)")},
    {"apply", "source deleted after assignment", [](World& w) {
         w.assign({"", w.dos("LOGOS\\new.bmp"), w.dos("LOGOS\\gone.bmp")}); },
        cannotInstall("\n電源を切る準備ができました: C:\\LOGOS\\gone.bmp（ErrCode=53)")},
    {"save settings", "read-only target",      [](World& w) { readOnly(w.ini); },                         "code 75"},
    {"save settings", "read-only directory",   [](World& w) { readOnlyDir(w.sys.program()); },            kWritableAsRoot},
    {"save settings", "target is a directory", [](World& w) { replaceWithDirectory(w.ini); },             "code 75"},
    {"header write-back", "read-only target",  [](World& w) { readOnly(w.source); },                      "code 75"},
    {"header write-back", "missing source",    [](World& w) { fs::remove(w.source); },                    "code 53"},
    {"header write-back", "drive not ready",   danglingC,                                                  "code " + kNotReady},
    {"header write-back", "target is a directory", [](World& w) { replaceWithDirectory(w.source); },      "code 75"},
    {"frame build", "read-only target",        [](World& w) { w.sys.writeText(w.sys.program() / "_Dmy2.bmp", "old frame");
                                                              readOnly(w.sys.program() / "_Dmy2.bmp"); }, "code 75"},
    {"frame build", "read-only directory",     [](World& w) { readOnlyDir(w.sys.program()); },            kWritableAsRoot},
    {"frame build", "missing source",          [](World& w) { fs::remove(w.source); },                    "code 53"},
    {"frame build", "drive not ready",         danglingC,                                                  "code " + kNotReady},
    {"frame build", "target is a directory",   [](World& w) { replaceWithDirectory(w.sys.program() / "_Dmy0.bmp"); }, "code 75"},
    {"backup", "read-only directory",          [](World& w) { readOnlyDir(w.c); },                        kWritableAsRoot},
    {"backup", "target is a directory",        [](World& w) { replaceWithDirectory(w.c / "logo.bmp"); },  "code 75"},
    {"backup", "drive not ready",              danglingC,                                                  "ok"},
};
// clang-format on

// A file may only be what it was, or wholly what the operation writes into it.
void expectWholeOrUntouched(World& w, const std::map<fs::path, Bytes>& before,
                            const std::string& label) {
    const auto after = w.snapshot();
    const Bytes installed =
        fs::is_regular_file(w.source) ? TempSystem::readBytes(w.source) : Bytes{};
    for (const auto& [path, old] : before) {
        const auto now = after.find(path);
        if (now == after.end()) continue; // frames and the backup may be replaced or gone
        if (now->second == old) continue;
        const bool logo = path.filename() == "LOGO.SYS" || path.filename() == "LOGOW.SYS" ||
                          path.filename() == "LOGOS.SYS";
        const bool frame = path.filename().string().rfind("_Dmy", 0) == 0;
        if (logo) {
            EXPECT_EQ(now->second, installed) << label << ": " << path;
        } else if (path == w.ini) {
            EXPECT_EQ(TempSystem::readText(path).rfind("RootDirectory = " + w.dos() + "\r\n", 0),
                      0u)
                << label;
        } else if (path == w.source) {
            Bytes header = old; // the count written, nothing else
            header[50] = 9;
            EXPECT_EQ(now->second, header) << label;
        } else {
            EXPECT_TRUE(frame) << label << ": " << path << " changed";
        }
    }
    for (const auto& [path, bytes] : after)
        EXPECT_EQ(path.filename().string().find(".~tavirel"), std::string::npos)
            << label << ": left " << path;
}

class FaultMatrixTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrixTest, GoesOnAndLosesNothing) {
    const FaultCase& k = GetParam();
    TempSystem outer;
    World w(outer.root());
    k.arrange(w);
    const auto before = w.snapshot();
    const std::string seen = kOperations.at(k.operation)(w);
    // The table names the world's drive C:.
    EXPECT_EQ(seen, onDriveOf(w.letter, k.seen));
    expectWholeOrUntouched(w, before, std::string(k.operation) + " / " + k.fault);
}

std::string caseName(const ::testing::TestParamInfo<FaultCase>& param) {
    std::string name = std::string(param.param.operation) + "_" + param.param.fault;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(kCases), caseName);

// A full disk: nothing new fits, so every copy fails and the old files stay as they were.
TEST(FaultMatrixFullDisk, EveryWriteFailsWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "a small full disk is made with a Linux tmpfs";
#else
    TempSystem outer;
    FullDisk disk(outer.root() / "full");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    for (const auto& [operation, run] : kOperations) {
        SCOPED_TRACE(operation);
        World w(outer.root() / "full");
        const auto before = w.snapshot();
        disk.fill();
        const std::map<std::string, std::string> expected{
            {"apply",
             cannotInstall(
                 onDriveOf(w.letter,
                           "\n起動時の画面: C:\\logo.sys（ErrCode=61)\nしばらくお待ち下さい: "
                           "C:\\WINDOWS\\logow.sys（ErrCode=61)\n設定ファイル ") +
                 w.files().ProgramDirectory() +
                 "Tavirel.ini に書き込めませんでした（ErrCode=61)。")},
            {"save settings", "code 61"},
            {"frame build", "code 61"},
            {"backup", "code 61"},
            {"header write-back", "ok"}, // rewritten in place: it needs no new space
        };
        EXPECT_EQ(run(w), expected.at(operation));
        expectWholeOrUntouched(w, before, operation);
        fs::remove(outer.root() / "full" / "filler");
    }
#endif
}

} // namespace
} // namespace tavirel::test
