// The tree that `cmake --install` makes, in a temporary prefix: every file in its place, the
// program run from there keeping its drives/ and Tavirel.ini in the user's configuration
// folder, and the installed bash completion offering what the installed program has.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tavirel::test {
namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// `text` with every run of blanks one space, as man's justified lines are compared.
std::string squeezed(const std::string& text) {
    std::string out;
    for (const char ch : text)
        if (ch != ' ' || out.empty() || out.back() != ' ') out += ch;
    return out;
}

// A PNG's width and height, from its IHDR chunk.
std::pair<int, int> pngSize(const fs::path& png) {
    const std::vector<std::uint8_t> head = TempSystem::readBytes(png, 24);
    if (head.size() < 24 || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
    const auto word = [&](std::size_t at) {
        return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
    };
    return {word(16), word(20)};
}

class InstalledTreeTest : public ::testing::Test {
protected:
    InstalledTreeTest()
        : prefix(world.root() / "prefix"), home(world.root() / "home"),
          installed(runProgram(TAVIREL_CMAKE, {"--install", TAVIREL_BUILD_DIR, "--prefix",
                                               QString::fromStdString(prefix.string())})) {
        fs::create_directory(home);
        c = world.drive('C');
        TempSystem::bitmap(c / "LOGO.SYS", logoBitmap(320));
        TempSystem::bitmap(c / "WINDOWS" / "LOGOW.SYS", logoBitmap(320, 100));
        TempSystem::bitmap(c / "WINDOWS" / "LOGOS.SYS", logoBitmap(320, 200));
        TempSystem::bitmap(c / "LOGOS" / "a.bmp", logoBitmap(320, 250));
    }

    QString program() const {
        return QString::fromStdString((prefix / "bin" / "tavirel").string());
    }
    std::map<QString, QString> userEnvironment() const {
        return {{"HOME", QString::fromStdString(home.string())}, {"XDG_CONFIG_HOME", QString()}};
    }

    TempSystem world;
    fs::path prefix, home, c;
    ProgramRun installed;
};

TEST_F(InstalledTreeTest, PutsEveryFileInItsPlace) {
    ASSERT_EQ(installed.code, 0) << installed.out << installed.err;
    for (const char* file :
         {"bin/tavirel", "share/applications/tavirel.desktop",
          "share/metainfo/io.github.tavirel.tavirel.metainfo.xml", "share/man/man1/tavirel.1.gz",
          "share/bash-completion/completions/tavirel", "share/doc/tavirel/copyright",
          "share/doc/tavirel/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    EXPECT_EQ(fs::status(prefix / "bin" / "tavirel").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);

    // Each icon is as big as its folder says, at the sizes desktops look for.
    std::set<int> sizes;
    for (const auto& folder : fs::directory_iterator(prefix / "share/icons/hicolor")) {
        const std::string name = folder.path().filename().string();
        const int size = std::stoi(name);
        ASSERT_EQ(name, std::to_string(size) + "x" + std::to_string(size));
        EXPECT_EQ(pngSize(folder.path() / "apps" / "tavirel.png"), std::make_pair(size, size))
            << name;
        sizes.insert(size);
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.count(size)) << size;

    // The compressed manual page reads as man reads it.
    const ProgramRun man = runProgram(
        "man", {"-l", QString::fromStdString((prefix / "share/man/man1/tavirel.1.gz").string())},
        {{"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(man.code, 0) << man.err;
    EXPECT_TRUE(has(squeezed(man.out), "tavirel - replace the start, wait and shutdown logos"))
        << man.out;
}

// Installed into a bin folder, the program keeps its drives/, Tavirel.ini and frames in the
// user's configuration folder, made on its first start; nothing lands beside it.
TEST_F(InstalledTreeTest, TheProgramKeepsItsFilesInTheUsersConfigurationFolder) {
    ASSERT_EQ(installed.code, 0) << installed.out << installed.err;
    struct Case {
        const char* name;
        std::map<QString, QString> env;
        fs::path folder;
    };
    const QString root = QString::fromStdString(world.root().string());
    const std::vector<Case> cases{
        {"XDG_CONFIG_HOME", {{"XDG_CONFIG_HOME", root + "/config"}}, world.root() / "config"},
        {"HOME alone", {}, home / ".config"},
        {"a relative XDG_CONFIG_HOME", {{"XDG_CONFIG_HOME", "config"}}, home / ".config"},
    };
    const std::vector<std::uint8_t> chosen = TempSystem::readBytes(c / "LOGOS" / "a.bmp");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(home / ".config");
        std::map<QString, QString> env = userEnvironment();
        for (const auto& [name, value] : k.env) env[name] = value;
        const fs::path folder = k.folder / "tavirel";

        const ProgramRun version = runProgram(program(), {"--version"}, env);
        EXPECT_EQ(version.code, 0) << version.err;
        EXPECT_EQ(version.out, "tavirel " TAVIREL_VERSION "\n");
        ASSERT_TRUE(fs::is_directory(folder));
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        // A drive from the configuration folder's drives/, with no --drive.
        fs::create_directory(folder / "drives");
        fs::create_directory_symlink(c, folder / "drives" / "c");
        const ProgramRun info = runProgram(program(), {"info", "C:\\LOGO.SYS"}, env);
        EXPECT_EQ(info.code, 0) << info.err;
        EXPECT_TRUE(has(info.out, "C:\\LOGO.SYS: ")) << info.out;
        EXPECT_TRUE(has(info.out, "320x400x8 logo")) << info.out;

        TempSystem::bitmap(c / "LOGO.SYS", logoBitmap(320));
        const ProgramRun install =
            runProgram(program(), {"install", "--start", "C:\\LOGOS\\a.bmp"}, env);
        EXPECT_EQ(install.code, 0) << install.err;
        EXPECT_EQ(TempSystem::readBytes(c / "LOGO.SYS"), chosen);
        EXPECT_TRUE(has(TempSystem::readText(folder / "Tavirel.ini"),
                        "StartBmpFile = C:\\LOGOS\\a.bmp\r\n"));
        fs::remove_all(folder);
    }
    // The program's own folder holds nothing but the program.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(prefix / "bin"))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"tavirel"});
}

// The words bash hands a completion function for `line`: split at blanks, and at the
// characters of COMP_WORDBREAKS that the lines here hold ('=' and ':'), a run of them a word.
std::vector<std::string> bashWords(const std::string& line) {
    std::vector<std::string> words{""};
    bool breaking = false;
    for (const char ch : line) {
        if (ch == ' ') {
            if (!words.back().empty()) words.emplace_back();
            breaking = false;
            continue;
        }
        const bool breaker = ch == '=' || ch == ':';
        if (!words.back().empty() && breaker != breaking) words.emplace_back();
        words.back() += ch;
        breaking = breaker;
    }
    return words;
}

TEST_F(InstalledTreeTest, TheBashCompletionOffersCommandsOptionsDrivesAndFiles) {
    ASSERT_EQ(installed.code, 0) << installed.out << installed.err;
    const std::string files = world.root().string() + "/files/";
    fs::create_directories(files + "my disks");
    fs::create_directories(files + "plain");
    TempSystem::writeText(files + "win95.img", "");
    TempSystem::writeText(files + "picture.png", "");

    std::map<QString, QString> env = userEnvironment();
    env["PATH"] =
        QString::fromStdString((prefix / "bin").string()) + ":" + qEnvironmentVariable("PATH");
    const auto complete = [&](const std::string& line, std::string* options = nullptr) {
        // compopt works only while bash completes a word at the prompt: here it notes what
        // it was asked.
        const QString script =
            ". /usr/share/bash-completion/bash_completion\n"
            ". \"$1\"\n"
            "compopt() { printf '%s\\n' \"$*\" >&2; }\n"
            "COMP_LINE=$2\n"
            "COMP_POINT=${#COMP_LINE}\n"
            "shift 2\n"
            "COMP_WORDS=(\"$@\")\n"
            "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
            "_tavirel tavirel \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
            "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        QStringList args{
            "-c", script, "bash",
            QString::fromStdString((prefix / "share/bash-completion/completions/tavirel").string()),
            QString::fromStdString(line)};
        for (const std::string& w : bashWords(line)) args << QString::fromStdString(w);
        const ProgramRun run = runProgram("bash", args, env);
        EXPECT_EQ(run.code, 0) << line << ": " << run.err;
        if (options) *options = run.err;
        std::set<std::string> offered;
        std::istringstream lines(run.out);
        for (std::string word; std::getline(lines, word);)
            if (!word.empty()) offered.insert(word);
        return offered;
    };
    const auto longOptions = [&](const QStringList& args) {
        std::set<std::string> options;
        for (const std::string& o : helpOptions(runProgram(program(), args, env).out))
            if (o.rfind("--", 0) == 0) options.insert(o);
        return options;
    };
    using Words = std::set<std::string>;
    // The line as bash leaves it after the one reply: in place of the part of the last word
    // after its last '=' or ':'.
    const auto finished = [&](const std::string& line) {
        const Words offered = complete(line);
        EXPECT_EQ(offered.size(), 1u) << line;
        if (offered.size() != 1) return std::string();
        return line.substr(0, line.size() - bashWords(line).back().size()) + *offered.begin();
    };

    // Commands and options come from the program's own help; Qt's --help-all is not offered.
    const Words commands = helpCommands(runProgram(program(), {"--help"}, env).out);
    Words options = longOptions({"--help"}), infoOptions = longOptions({"info", "--help"});
    ASSERT_TRUE(commands.count("info") && options.count("--drive") && infoOptions.count("--json"));
    ASSERT_EQ(options.erase("--help-all") + infoOptions.erase("--help-all"), 2u);
    EXPECT_EQ(complete("tavirel "), commands);
    EXPECT_EQ(complete("tavirel in"), (Words{"info", "install"}));
    EXPECT_EQ(complete("tavirel --"), options);
    EXPECT_EQ(complete("tavirel info --"), infoOptions);
    EXPECT_EQ(complete("tavirel --help"), (Words{"--help"}));
    EXPECT_EQ(complete("tavirel simulate --he"), (Words{"--help"}));
    EXPECT_EQ(complete("tavirel --drive C=/x info --j"), (Words{"--json"}));

    // The values an option's help lists, after it or joined to it, and the languages.
    EXPECT_EQ(complete("tavirel convert --format "), (Words{"320", "640"}));
    EXPECT_EQ(complete("tavirel convert a.png b.bmp --fit l"), (Words{"letterbox"}));
    EXPECT_EQ(complete("tavirel simulate C:\\LOGO.SYS --screen "),
              (Words{"start", "wait", "shutdown"}));
    EXPECT_EQ(complete("tavirel --drive C=/x simulate a.bmp --screen s"),
              (Words{"start", "shutdown"}));
    EXPECT_EQ(finished("tavirel simulate a.bmp --screen=w"),
              "tavirel simulate a.bmp --screen=wait");
    EXPECT_EQ(finished("tavirel convert a.png b.bmp --fit=f"),
              "tavirel convert a.png b.bmp --fit=fill");
    EXPECT_EQ(complete("tavirel --lang "), (Words{"ja", "en"}));
    EXPECT_EQ(finished("tavirel --lang=e"), "tavirel --lang=en");

    // The Windows 95 disk's drive: a letter and a colon.
    const Words targets = complete("tavirel --target ");
    EXPECT_EQ(targets.size(), 26u);
    EXPECT_TRUE(targets.count("A:") && targets.count("E:") && targets.count("Z:"));
    EXPECT_EQ(finished("tavirel install --target e"), "tavirel install --target E:");
    EXPECT_EQ(finished("tavirel restore --all --target=e"), "tavirel restore --all --target=E:");

    // A drive letter, then a folder or an image on this computer.
    std::string asked;
    const Words letters = complete("tavirel --drive ", &asked);
    EXPECT_EQ(letters.size(), 26u);
    EXPECT_TRUE(letters.count("A=") && letters.count("C=") && letters.count("Z="));
    EXPECT_TRUE(has(asked, "-o nospace")) << asked;
    EXPECT_EQ(complete("tavirel --drive d"), (Words{"D="}));
    EXPECT_EQ(finished("tavirel --drive=d"), "tavirel --drive=D=");
    // After "C=" bash completes the path alone.
    EXPECT_EQ(complete("tavirel --drive C=" + files),
              (Words{files + "my\\ disks/", files + "plain/", files + "picture.png ",
                     files + "win95.img "}));
    EXPECT_EQ(finished("tavirel --drive C=" + files + "w"),
              "tavirel --drive C=" + files + "win95.img ");
    EXPECT_EQ(finished("tavirel --drive=C=" + files + "w"),
              "tavirel --drive=C=" + files + "win95.img ");

    // convert's picture is a file here; DOS paths and numbers are not completed.
    EXPECT_EQ(complete("tavirel convert " + files + "pic"), (Words{files + "picture.png"}));
    EXPECT_EQ(complete("tavirel --drive C=/x convert --band 8 " + files + "pic"),
              (Words{files + "picture.png"}));
    EXPECT_EQ(complete("tavirel convert " + files + "picture.png " + files), Words{});
    EXPECT_EQ(complete("tavirel info C:\\LO"), Words{});
    // The value of any option that takes one, as its command's help shows them.
    EXPECT_EQ(complete("tavirel install --start "), Words{});
    EXPECT_EQ(complete("tavirel frames --out " + files), Words{});
}

} // namespace
} // namespace tavirel::test
