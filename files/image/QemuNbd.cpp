/*
 * Runs qemu-nbd as a child process with one client socket already connected, and collects its exit
 * and its messages afterwards. The constructor builds sockets, output file, arguments and
 * environment first, then forks; the child only rearranges descriptors and signals before it
 * becomes qemu-nbd. The caller owns the client socket and has to close it before finish() or the
 * destructor, since that close is what lets the server end by itself. Otherwise the wait runs into
 * its time limit and signals follow.
 */
#include "files/image/QemuNbd.h"

#include "files/FileError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace tavirel {

namespace {

// How long qemu-nbd may take to end once its client has gone, before it is ended.
constexpr int kEndMilliseconds = 10000;
// How long it may take after SIGTERM before SIGKILL follows.
constexpr int kTermMilliseconds = 2000;

// Owns one descriptor, so that a throw halfway through the start closes what was opened. release()
// leaves -1 behind, which the destructor skips.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A folder of this program's own, mode 0700, removed with what is in it when the start is done.
class PrivateFolder {
public:
    PrivateFolder() {
        for (const std::string& base : bases()) {
            path_ = base + "/tavirel-nbd-XXXXXX";
            // A socket's name must fit sun_path.
            if (path_.size() + 3 >= sizeof(sockaddr_un{}.sun_path)) continue;
            // mkdtemp writes the chosen name over the X's in path_, so the socket and output names
            // follow from it. A base where it fails is passed over for the next.
            if (::mkdtemp(path_.data())) return;
        }
        throwErrno("tavirel-nbd");
    }
    ~PrivateFolder() { remove(); }
    // Nothing stays behind: what was made in it lives on in its open descriptors.
    void remove() {
        // An empty path marks the folder as removed, so the destructor does nothing after an
        // explicit remove().
        if (path_.empty()) return;
        ::unlink(socket().c_str());
        ::unlink(output().c_str());
        ::rmdir(path_.c_str());
        path_.clear();
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    std::string socket() const { return path_ + "/s"; }
    std::string output() const { return path_ + "/o"; }

private:
    static std::vector<std::string> bases() {
        std::vector<std::string> out;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
            out.emplace_back(runtime);
        std::error_code ec;
        const std::string temp = std::filesystem::temp_directory_path(ec).string();
        if (!ec && !temp.empty()) out.push_back(temp);
        out.emplace_back("/tmp");
        return out;
    }
    std::string path_;
};

// The path has to fit sun_path with its terminating null, as PrivateFolder sees to; no length is
// checked here.
sockaddr_un addressOf(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

// The number in decimal, without the library: the child may only make async-signal-safe calls.
void putNumber(char* out, long v) {
    // Digits come out lowest first and are copied back in reverse: 407 is stored as 7, 0, 4 and
    // written as "407". The value must not be negative.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0) *out++ = digits[--n];
    *out = '\0';
}

// True once the child has ended and been collected, or when there is no such child to wait for
// (ECHILD, which leaves `status` unset). After true the pid may belong to another process, so it
// must not be signalled.
bool waitForEnd(pid_t pid, int milliseconds, int& status) {
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno == ECHILD)) return true;
    // A descriptor that becomes readable when the process ends; polled where there is none.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
        } else {
            ::usleep(1000);
        }
        // `left` was taken before the wait, so a poll that times out goes round once more with no
        // time left, and the child gets a last look before the answer is false.
        const pid_t now = ::waitpid(pid, &status, WNOHANG);
        if (now == pid || (now < 0 && errno == ECHILD) || left <= 0) {
            if (pidfd >= 0) ::close(pidfd);
            return now == pid || (now < 0 && errno == ECHILD);
        }
    }
}

} // namespace

// For example, "/a,b.vmdk" becomes "/a,,b.vmdk", which QEMU reads as one value with a single
// comma.
std::string qemuOptionValue(const std::string& value) {
    std::string out;
    for (const char c : value) out += c == ',' ? std::string(",,") : std::string(1, c);
    return out;
}

std::string QemuNbd::find() {
    const char* path = std::getenv("PATH");
    std::string dirs =
        path && *path ? path : "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
    for (std::size_t from = 0; from <= dirs.size();) {
        // A last entry without a colon ends at the string's end: in "/a:/b" the first round takes
        // "/a" and sets `from` to 3, the second takes "/b" and sets it to 6, past the size of 5.
        const std::size_t colon = std::min(dirs.find(':', from), dirs.size());
        const std::string dir = dirs.substr(from, colon - from);
        from = colon + 1;
        if (dir.empty() || dir[0] != '/') continue; // never one named from the current folder
        const std::string program = dir + "/qemu-nbd";
        // A folder can pass the X_OK test too, hence the check for a regular file.
        struct stat st {};
        if (::stat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(program.c_str(), X_OK) == 0)
            return program;
    }
    return {};
}

QemuNbd::QemuNbd(const std::string& program, const std::string& imageOptions, bool readOnly,
                 int& client) {
    PrivateFolder folder;
    const std::string socketPath = folder.socket();
    const sockaddr_un address = addressOf(socketPath);
    // This copy closes when the constructor returns, which leaves the child's as the only one. If
    // the child then fails to start, the waiting connection breaks instead of hanging.
    Fd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listening.get() < 0) throwErrno(socketPath);
    if (::bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening.get(), 1) != 0)
        throwErrno(socketPath);
    // Connected before qemu-nbd runs: the connection waits in the socket's queue for it.
    Fd mine(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Close-on-exec matters for this end: if qemu-nbd inherited it, the connection would stay open
    // after the program closed its own copy, and the server would not notice that its client had
    // gone.
    if (mine.get() < 0 ||
        ::connect(mine.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throwErrno(socketPath);
    // A file, unlike a pipe, needs no reader while qemu-nbd runs, so long output cannot block it.
    Fd output(::open(folder.output().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    Fd nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (output.get() < 0 || nothing.get() < 0) throwErrno(folder.output());
    folder.remove();

    // Everything the child needs is made before the fork.
    std::vector<std::string> args{program, "--shared=1", "--image-opts"};
    if (readOnly) args.emplace_back("--read-only");
    args.push_back(imageOptions);
    // The pointers lead into the strings of `args`, so nothing may be added to `args` from here
    // on.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The number has to be the child's own pid, known only after the fork; the child writes it
    // behind the 11 characters of the prefix.
    char listenPid[32] = "LISTEN_PID=";
    char listenFds[] = "LISTEN_FDS=1";
    std::vector<char*> envp;
    // Inherited LISTEN_ variables are dropped, or they would stand beside the ones set here.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LISTEN_", 7) != 0) envp.push_back(*e);
    envp.push_back(listenPid);
    envp.push_back(listenFds);
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0) throwErrno(program);
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl; one that died before shows
        // as a changed parent pid.
        if (::getppid() != parent) ::_exit(127); // the program is gone already
        // A blocked or ignored signal stays so across execve, and SIGTERM has to reach qemu-nbd
        // for both the death signal and finish().
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        // Out of the way of 0 to 3 first, then where qemu-nbd looks for them.
        const int l = ::fcntl(listening.get(), F_DUPFD, 10);
        const int o = ::fcntl(output.get(), F_DUPFD, 10);
        const int n = ::fcntl(nothing.get(), F_DUPFD, 10);
        // The sources are 10 or higher, so no dup2 overwrites one still needed, and the copies at
        // 0 to 3 lose close-on-exec and survive execve.
        if (l < 0 || o < 0 || n < 0 || ::dup2(n, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(o, 2) < 0 ||
            ::dup2(l, 3) < 0)
            ::_exit(127);
        ::syscall(SYS_close_range, 4u, ~0u, 0u);
        putNumber(listenPid + 11, static_cast<long>(::getpid()));
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    // Nothing from the fork to here throws in the parent; a throw would skip the destructor and
    // leave the child uncollected.
    pid_ = pid;
    output_ = output.release();
    client = mine.release();
}

QemuNbd::~QemuNbd() {
    finish();
    if (output_ >= 0) ::close(output_);
}

std::string QemuNbd::finish() {
    // The pid was collected the first time, so later calls return the kept text and neither wait
    // nor signal again.
    if (ended_) return said_;
    ended_ = true;
    int status = 0;
    if (!waitForEnd(pid_, kEndMilliseconds, status)) {
        ::kill(pid_, SIGTERM);
        if (!waitForEnd(pid_, kTermMilliseconds, status)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    char buffer[4096];
    // Read from offset 0 explicitly, because the child shares this file's position and its writes
    // have moved it. Only the first 4096 bytes are kept.
    const ssize_t n = ::pread(output_, buffer, sizeof buffer, 0);
    if (n > 0) said_.assign(buffer, static_cast<std::size_t>(n));
    return said_;
}

} // namespace tavirel
