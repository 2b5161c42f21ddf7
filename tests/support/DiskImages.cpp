#include "tests/support/DiskImages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavirel::test::images {

namespace {

std::string volumeArg(const fs::path& image, std::uint64_t offset) {
    return image.string() + "@@" + std::to_string(offset);
}

void mtools(const std::string& program, const fs::path& image, std::uint64_t offset,
            std::vector<std::string> args) {
    std::vector<std::string> argv{program, "-i", volumeArg(image, offset)};
    argv.insert(argv.end(), args.begin(), args.end());
    run(argv);
}

std::string readAll(const fs::path& path, std::uint64_t from = 0) {
    std::ifstream in(path, std::ios::binary);
    const auto size = fs::file_size(path);
    std::string bytes(from < size ? size - from : 0, '\0');
    in.seekg(static_cast<std::streamoff>(from));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

} // namespace

std::string run(const std::vector<std::string>& argv, const std::string& input, int* status) {
    char inName[] = "/tmp/tavirel-in-XXXXXX";
    char outName[] = "/tmp/tavirel-out-XXXXXX";
    const int in = ::mkstemp(inName);
    const int out = ::mkstemp(outName);
    if (in < 0 || out < 0) throw std::runtime_error("mkstemp failed");
    if (::write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        throw std::runtime_error("cannot write input");
    ::lseek(in, 0, SEEK_SET);
    // mtools with no geometry check and long names as UTF-8, like the program runs it.
    std::vector<std::string> env{"MTOOLS_SKIP_CHECK=1", "LC_ALL=C.UTF-8"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
    std::vector<char*> envp, args;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = argv;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    pid_t pid = -1;
    const int rc =
        ::posix_spawnp(&pid, copy[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int st = 0;
    if (rc == 0) ::waitpid(pid, &st, 0);
    ::close(in);
    ::close(out);
    std::string output = readAll(outName);
    ::unlink(inName);
    ::unlink(outName);
    const int code = rc != 0 ? 127 : WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    if (status) {
        *status = code;
    } else if (code != 0) {
        throw std::runtime_error(argv[0] + " failed (" + std::to_string(code) + ")");
    }
    return output;
}

fs::path floppy(const fs::path& path) {
    run({"mkfs.vfat", "-C", "-F", "12", path.string(), "1440"});
    return path;
}

fs::path mbrDisk(const fs::path& path, int fatBits, int megabytes) {
    { std::ofstream(path, std::ios::binary | std::ios::trunc); }
    fs::resize_file(path, static_cast<std::uintmax_t>(megabytes) * 1024 * 1024);
    const std::string type = fatBits == 32 ? "0c" : "06";
    run({"sfdisk", "-q", path.string()}, "label: dos\nstart=2048, type=" + type + ", bootable\n");
    run({"mkfs.vfat", "-F", std::to_string(fatBits), "--offset", "2048", path.string()});
    return path;
}

void appendVhdFooter(const fs::path& path, bool fixed) {
    std::string footer(512, '\0');
    std::memcpy(footer.data(), "conectix", 8);
    footer[63] = fixed ? 2 : 3; // disk type, big-endian at 60
    if (fixed) {
        std::ofstream(path, std::ios::binary | std::ios::app) << footer;
        return;
    }
    const std::string disk = readAll(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << footer << disk << footer;
}

fs::path vdiAround(const fs::path& raw, const fs::path& path, bool fixed) {
    std::string header(4096, '\0');
    const std::string text = "<<< Oracle VM VirtualBox Disk Image >>>\n";
    std::memcpy(header.data(), text.data(), text.size());
    const auto le32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    le32(64, 0xBEDA107F);
    le32(68, 0x00010001);
    le32(76, fixed ? 2 : 1);
    le32(344, 4096); // data offset
    std::ofstream(path, std::ios::binary | std::ios::trunc) << header << readAll(raw);
    return path;
}

void copyIn(const fs::path& image, std::uint64_t offset, const fs::path& host,
            const std::string& imagePath) {
    mtools("mcopy", image, offset, {"-D", "o", host.string(), "::" + imagePath});
}

void makeDir(const fs::path& image, std::uint64_t offset, const std::string& imagePath) {
    mtools("mmd", image, offset, {"::" + imagePath});
}

void attrib(const fs::path& image, std::uint64_t offset, const std::string& flag,
            const std::string& imagePath) {
    mtools("mattrib", image, offset, {flag, "::" + imagePath});
}

std::vector<std::uint8_t> readOut(const fs::path& image, std::uint64_t offset,
                                  const std::string& imagePath) {
    const std::string bytes = run({"mtype", "-i", volumeArg(image, offset), "::" + imagePath});
    return {bytes.begin(), bytes.end()};
}

std::string listing(const fs::path& image, std::uint64_t offset, const std::string& imagePath) {
    return run({"mdir", "-a", "-b", "-i", volumeArg(image, offset), "::" + imagePath});
}

void copyTree(const fs::path& image, std::uint64_t offset, const fs::path& folder) {
    std::vector<std::string> argv{"mcopy", "-s", "-i", volumeArg(image, offset)};
    for (const auto& entry : fs::directory_iterator(folder)) argv.push_back(entry.path().string());
    argv.push_back("::/");
    run(argv);
}

bool fsckClean(const fs::path& image, std::uint64_t offset, std::string* report) {
    const fs::path copy = image.string() + ".fsck";
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << readAll(image, offset);
    int status = 0;
    const std::string out = run({"fsck.vfat", "-n", copy.string()}, {}, &status);
    fs::remove(copy);
    if (report) *report = out;
    return status == 0;
}

void patchShortName(const fs::path& image, const std::string& eleven, const std::string& raw) {
    std::string bytes = readAll(image);
    const auto at = bytes.find(eleven);
    if (at == std::string::npos || raw.size() != 11) throw std::runtime_error("no entry " + eleven);
    bytes.replace(at, 11, raw);
    std::ofstream(image, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace tavirel::test::images
