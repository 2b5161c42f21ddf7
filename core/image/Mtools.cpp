/*
 * Runs mtools programs side by side on one volume of an image and collects their output and exit
 * status. The constructor prepares what each run shares: a private folder with a link to the image
 * and a configuration file, the "-i" argument and a complete environment. runAll then works in
 * three steps whose order matters: it starts the programs, drains their pipes until all are
 * closed, and only then waits for the exits. The destructor removes the folder, so the object must
 * outlive any use of workDir().
 */
#include "core/image/Mtools.h"

#include "core/FileError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavirel {

namespace {

std::string temporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavirel-image-XXXXXX";
    // mkdtemp puts the folder's real name into `pattern` in place and makes it open to this user
    // alone.
    if (!::mkdtemp(pattern.data())) throwErrno(pattern);
    return pattern;
}

// One started program and the read ends of its output pipes.
struct Child {
    pid_t pid = -1;
    int out = -1, err = -1;
};

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

Mtools::Mtools(const std::string& imageHost, std::uint64_t offset) : workDir_(temporaryFolder()) {
    const std::string link = workDir_ + "/image";
    // The link's target is stored as given, and a relative path would be looked up from workDir_,
    // so imageHost has to be absolute.
    if (::symlink(imageHost.c_str(), link.c_str()) != 0) throwErrno(imageHost);
    // An offset of 32256 gives ".../image@@32256": mtools reads what follows "@@" as the byte
    // where the volume starts.
    imageArg_ = link + "@@" + std::to_string(offset);
    // Our settings only: no geometry check (images have no real drive geometry), and the
    // numeric tail that Windows 95 gives short names.
    std::ofstream(workDir_ + "/mtools.conf") << "MTOOLS_SKIP_CHECK=1\nMTOOLS_NAME_NUMERIC_TAIL=1\n";
    const char* path = std::getenv("PATH");
    environment_ = {
        "PATH=" + std::string(path && *path ? path : "/usr/bin:/bin"),
        "MTOOLSRC=" + workDir_ + "/mtools.conf",
        "MTOOLS_SKIP_CHECK=1",
        // A user's ~/.mtoolsrc must not change what the program does.
        "HOME=" + workDir_,
        "LC_ALL=C.UTF-8",
    };
    if (const char* tz = std::getenv("TZ")) environment_.push_back(std::string("TZ=") + tz);
}

Mtools::~Mtools() {
    std::error_code ec;
    // remove_all deletes the link and not the image it points to. The error_code form is used
    // since a destructor must not throw.
    std::filesystem::remove_all(workDir_, ec);
}

std::vector<Mtools::Result> Mtools::runAll(const std::vector<Command>& commands) const {
    ++rounds_;
    std::vector<Result> results(commands.size());
    std::vector<Child> children(commands.size());
    std::vector<char*> envp;
    for (const std::string& e : environment_) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    for (std::size_t i = 0; i < commands.size(); ++i) {
        int out[2], err[2];
        // Close-on-exec keeps a child from inheriting the pipes of the others; a write end held by
        // a sibling would put off the end of file. When no pipe can be made, the result keeps its
        // status of -1.
        if (::pipe2(out, O_CLOEXEC) != 0) continue;
        if (::pipe2(err, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            continue;
        }
        std::vector<std::string> argv{commands[i].program, "-i", imageArg_};
        argv.insert(argv.end(), commands[i].args.begin(), commands[i].args.end());
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // dup2 leaves the copies on 1 and 2 without the close-on-exec flag, so these stay open in
        // the child.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        pid_t pid = -1;
        const int rc =
            ::posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
        // After this our own copies of the write ends are closed, as the reads below would never
        // see an end of file while they were open.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        if (rc != 0) {
            ::close(out[0]);
            ::close(err[0]);
            results[i].err = argv[0] + ": " + std::strerror(rc);
            continue;
        }
        children[i] = {pid, out[0], err[0]};
        ++started_;
    }

    // Both pipes of every child are drained together, so none of them blocks on a full pipe.
    for (;;) {
        // The three lists run in parallel and are built anew each round from the pipes still open;
        // owners[k] points into `children`, so closing through it drops that pipe from the next
        // round.
        std::vector<pollfd> fds;
        std::vector<std::string*> sinks;
        std::vector<int*> owners;
        for (std::size_t i = 0; i < children.size(); ++i) {
            for (int* fd : {&children[i].out, &children[i].err}) {
                if (*fd < 0) continue;
                fds.push_back({*fd, POLLIN, 0});
                sinks.push_back(fd == &children[i].out ? &results[i].out : &results[i].err);
                owners.push_back(fd);
            }
        }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            for (int* fd : owners) closeFd(*fd);
            break;
        }
        char buffer[65536];
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            // One read for each ready pipe and round: poll promised that the first does not block,
            // but says nothing of a second.
            const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0)
                sinks[k]->append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                closeFd(*owners[k]);
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].pid < 0) continue;
        int status = 0;
        while (::waitpid(children[i].pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal is given as a shell would show it: signal 9 becomes 137.
        results[i].status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return results;
}

} // namespace tavirel
