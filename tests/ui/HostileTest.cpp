// Directories a user's disk may really hold: nodes that are not files, links to nothing, huge
// and strangely named files, and very many of them. The listing never hangs and opens only
// regular files; names that are not UTF-8 go through with their bytes unchanged.
#include "tests/ui/UiFixture.h"

#include <QStringDecoder>
#include <chrono>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace tavirel::test {
namespace {

// The names of the folder that were opened while it was watched.
class OpenWatch {
public:
    explicit OpenWatch(const fs::path& dir) : fd_(::inotify_init1(IN_NONBLOCK)) {
        ::inotify_add_watch(fd_, dir.c_str(), IN_OPEN);
    }
    ~OpenWatch() { ::close(fd_); }
    std::vector<std::string> opened() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len) names.emplace_back(event->name);
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd_;
};

class HostileTest : public UiTest {};

TEST_F(HostileTest, NodesThatAreNotFilesAreNeitherListedNorOpened) {
    installLogos(640);
    const fs::path dir = c / "LOGOS";
    world.bitmap(dir / "a.bmp", logoBitmap(640));
    ASSERT_EQ(::mkfifo((dir / "fifo.bmp").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "sock.bmp").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const bool device =
        ::mknod((dir / "dev.bmp").c_str(), S_IFCHR | 0644, ::makedev(1, 3)) == 0; // as /dev/null
    fs::create_directories(dir / "x.bmp");
    fs::create_symlink(dir / "nowhere.bmp", dir / "y.bmp");
    {
        // A 4 GB sparse file whose header fits: it is listed, and only its header is read.
        auto bytes = encodeBitmap(logoBitmap(640));
        world.writeBytes(dir / "big.bmp", bytes);
        fs::resize_file(dir / "big.bmp", std::uintmax_t{4} << 30);
    }
    settings("C:\\LOGOS\\");
    OpenWatch watch(dir);
    const auto begun = std::chrono::steady_clock::now();
    start();
    std::vector<std::string> shown = listed();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"a.bmp", "big.bmp"}));
    select("big.bmp");
    EXPECT_EQ(window->state().SelectedFile, "C:\\LOGOS\\big.bmp");
    EXPECT_TRUE(shows("imgBMP_0"));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));
    for (const std::string& name : watch.opened())
        EXPECT_TRUE(name == "a.bmp" || name == "big.bmp") << name << " was opened";
    EXPECT_TRUE(device || ::geteuid() != 0) << "root could not make a device node";
    ::close(sock);
}

TEST_F(HostileTest, NamesThatAreNotUtf8KeepTheirBytes) {
    installLogos(640);
    const std::string sjis =
        "\x83\x8D\x83\x53.bmp"; // "ロゴ.bmp" in Shift-JIS, as a FAT disk gives it
    const fs::path file = world.bitmap(c / "LOGOS" / sjis, logoBitmap(640, 0));
    settings("C:\\LOGOS\\");
    start();
    ASSERT_EQ(files()->count(), 1);
    const QString text = files()->item(0)->text();
    // Shown decoded where Qt has the Shift-JIS decoder; the bytes go through either way.
    if (QStringDecoder("Shift_JIS").isValid()) {
        EXPECT_EQ(text, QStringLiteral("ロゴ.bmp"));
    } else {
        EXPECT_TRUE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
    }
    files()->setCurrentRow(0);
    EXPECT_EQ(window->state().SelectedFile, "C:\\LOGOS\\" + sjis);
    click("cmdSET_0");
    EXPECT_EQ(assigned(0), "C:\\LOGOS\\" + sjis);
    click("cmdOK");
    EXPECT_EQ(TempSystem::readBytes(c / "LOGO.SYS"), TempSystem::readBytes(file));
    EXPECT_NE(TempSystem::readText(world.program() / "Tavirel.ini")
                  .find("StartBmpFile = C:\\LOGOS\\" + sjis + "\r\n"),
              std::string::npos);
}

TEST_F(HostileTest, FiftyThousandFilesAreListedWithoutHanging) {
    installLogos(640);
    const fs::path dir = c / "MANY";
    fs::create_directories(dir);
    for (int i = 0; i < 50000; ++i) {
        const std::string name = (i % 5000 == 0 ? "logo" : "f") + std::to_string(i) + ".bmp";
        if (i % 5000 == 0) {
            world.bitmap(dir / name, logoBitmap(640));
        } else {
            const int fd = ::open((dir / name).c_str(), O_CREAT | O_WRONLY, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "BM", 2), 2);
            ::close(fd);
        }
    }
    settings("C:\\MANY\\");
    const auto begun = std::chrono::steady_clock::now();
    start();
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_EQ(files()->count(), 10);
    EXPECT_LT(took, std::chrono::seconds(20));
}

} // namespace
} // namespace tavirel::test
