/*
 * Makes FAT disk images by running mkfs.vfat, sfdisk and mtools as separate programs, then reads,
 * checks or deliberately damages them, through those tools or by changing bytes in place. The
 * programs all go through run, which has one form for tests under Wine and one for POSIX: input
 * and output travel through files in a shared scratch folder, and a non-zero exit status becomes
 * an exception unless the caller asks for the status. The byte-level helpers depend on layout,
 * which decodes the boot sector; its result is handed to the FAT and directory functions, whose
 * offsets count from the start of the image, not of the volume. The run counters are plain
 * statics, so run must be called from one thread at a time.
 */
#include "tests/support/DiskImages.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include "tests/support/WineHost.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves it to the program to declare environ; no header is required to do so.
extern char** environ;
#endif

namespace tavirel::test::images {

namespace {

// Reads up to `most` bytes from `from`, clipped to the end of the file: with 1000 bytes, from 600
// and most 512, it returns 400 bytes. A missing file throws from file_size.
std::string readAll(const fs::path& path, std::uint64_t from = 0, std::uint64_t most = UINT64_MAX) {
    std::ifstream in(path, std::ios::binary);
    const auto size = fs::file_size(path);
    // The comparison comes first because the subtraction is unsigned: a start past the end would
    // wrap to a huge length instead of giving an empty string.
    const std::uint64_t n = from < size ? std::min<std::uint64_t>(size - from, most) : 0;
    std::string bytes(static_cast<std::size_t>(n), '\0');
    in.seekg(static_cast<std::streamoff>(from));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Replaces the whole file. Binary mode matters on Windows, where text mode would turn each "\n"
// into "\r\n" and so corrupt images and the shell script that run writes.
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A folder of our own for the programs' files, removed when the test program ends.
class Scratch {
public:
    Scratch() {
        std::random_device seed;
        // create_directory returns false for a folder that already exists, so a name is taken only
        // when this process made the folder. That matters because the destructor deletes
        // everything in it.
        for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
            const fs::path d = fs::temp_directory_path() /
                               ("tavirel-images-" + std::to_string(seed() & 0xFFFFFFu));
            if (fs::create_directory(d)) dir_ = d;
        }
        if (dir_.empty()) throw std::runtime_error("no scratch folder");
        writeAll(dir_ / "mtoolsrc", "mtools_skip_check=1\n");
        // Short names as a Japanese Windows writes them.
        writeAll(dir_ / "mtoolsrc932", "mtools_skip_check=1\ndefault_codepage=932\n");
    }
    ~Scratch() {
        // The error_code form keeps remove_all from throwing out of a destructor, which would end
        // the program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

Scratch& scratch() {
    // Made on the first call, so a test program that runs no tools creates no folder; destroyed at
    // normal program exit.
    static Scratch s;
    return s;
}

// mtools takes "image@@offset", the offset in bytes, to find a volume inside a larger file:
// "disk.img@@1048576" is the partition that mbrDisk makes.
std::string volumeArg(const fs::path& image, std::uint64_t offset) {
    return hostName(image) + "@@" + std::to_string(offset);
}

void mtools(const std::string& program, const fs::path& image, std::uint64_t offset,
            std::vector<std::string> args) {
    std::vector<std::string> argv{program, "-i", volumeArg(image, offset)};
    argv.insert(argv.end(), args.begin(), args.end());
    // No status pointer is passed, so a failing tool throws here and the callers need no check of
    // their own.
    run(argv);
}

// Decodes a little-endian number of up to 4 bytes, starting with the highest: bytes 00 02 give
// 0x0200, or 512. The cast to unsigned char stops a byte of 0x80 or more from being sign-extended
// over the bits already gathered.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes; i-- > 0;)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

#ifdef _WIN32
// A shell word that stands for `arg` exactly.
std::string quoted(const std::string& arg) {
    // Nothing is special to the shell between single quotes except the quote itself, so each one
    // closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
#endif

} // namespace

#ifdef _WIN32

std::string hostName(const fs::path& path) {
    // Made absolute first because the script in run changes to its own folder, where a relative
    // name would point elsewhere.
    return unixName(fs::absolute(path));
}

std::string run(const std::vector<std::string>& argv, const std::string& input, int* status,
                bool codePage932, std::string* errors) {
    // Wine starts a Linux program without a handle to wait on: a script runs it and leaves its
    // exit status in a file once it is done.
    static int runs = 0;
    // A fresh folder for each run, so that a status file from an earlier run can't be taken for
    // this one's.
    const fs::path dir = scratch().dir() / ("run" + std::to_string(runs++));
    fs::create_directories(dir);
    writeAll(dir / "in", input);
    const std::string unixDir = unixName(dir);
    std::string line;
    for (const std::string& arg : argv) line += quoted(arg) + " ";
    // The status is written under another name and then renamed, so it appears complete. Written
    // directly, it could be seen by the waiting loop while still empty, and stoi would throw. It
    // also comes last, so out and err are finished by then.
    writeAll(dir / "run.sh",
             "cd " + quoted(unixDir) + "\nexport MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 MTOOLSRC=" +
                 quoted(unixName(scratch().dir() / (codePage932 ? "mtoolsrc932" : "mtoolsrc"))) +
                 "\n" + line + "<in >out 2>err\necho $? >status.new && mv status.new status\n");
    startHost({"/bin/sh", unixName(dir / "run.sh")});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!fs::exists(dir / "status")) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error(argv[0] + " never ended");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // stoi stops at the newline that echo adds.
    const int code = std::stoi(readAll(dir / "status"));
    std::string output = readAll(dir / "out");
    if (errors) *errors = readAll(dir / "err");
    std::error_code ec;
    fs::remove_all(dir, ec);
    // A caller that passes `status` judges the exit code itself; otherwise any code but 0 throws.
    // The files are already removed by this point, in both cases.
    if (status) {
        *status = code;
    } else if (code != 0) {
        throw std::runtime_error(argv[0] + " failed (" + std::to_string(code) + ")");
    }
    return output;
}

#else

std::string hostName(const fs::path& path) {
    return path.string();
}

std::string run(const std::vector<std::string>& argv, const std::string& input, int* status,
                bool codePage932, std::string* errors) {
    static int runs = 0;
    const fs::path in = scratch().dir() / ("in" + std::to_string(runs));
    const fs::path out = scratch().dir() / ("out" + std::to_string(runs));
    // Only the third name raises the counter, so the three files of one run share a number.
    const fs::path err = scratch().dir() / ("err" + std::to_string(runs++));
    writeAll(in, input);
    // The output files must exist before the spawn: they are opened below with O_WRONLY and no
    // O_CREAT, so a missing one would keep the program from starting.
    writeAll(out, "");
    writeAll(err, "");
    std::vector<std::string> env{
        "MTOOLS_SKIP_CHECK=1", "LC_ALL=C.UTF-8",
        "MTOOLSRC=" + (scratch().dir() / (codePage932 ? "mtoolsrc932" : "mtoolsrc")).string()};
    // The inherited LC_ALL and MTOOLSRC are left out, since with two entries of the same name it
    // would be uncertain which one the program sees.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0 && std::strncmp(*e, "MTOOLSRC=", 9) != 0)
            env.emplace_back(*e);
    // Both lists hold pointers into the strings of `env` and `copy`, so neither vector may change
    // before the spawn. `copy` exists because the spawn call takes non-const char pointers, and
    // each list must end in a null pointer.
    std::vector<char*> envp, args;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = argv;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY, 0);
    // Without `errors` the program inherits the test's standard error, and the err file stays
    // empty.
    if (errors) posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY, 0);
    pid_t pid = -1;
    // The p form looks the program up in PATH. It returns the error number itself, with 0 for
    // success.
    const int rc =
        ::posix_spawnp(&pid, copy[0].c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int st = 0;
    // Waiting comes before the files are read; otherwise the output could be cut short.
    if (rc == 0) ::waitpid(pid, &st, 0);
    std::string output = readAll(out);
    if (errors) *errors = readAll(err);
    fs::remove(in);
    fs::remove(out);
    fs::remove(err);
    // A program that could not be started gives 127, as a shell reports an unknown command; one
    // that did not exit normally, such as one ended by a signal, gives 128.
    const int code = rc != 0 ? 127 : WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    if (status) {
        *status = code;
    } else if (code != 0) {
        throw std::runtime_error(argv[0] + " failed (" + std::to_string(code) + ")");
    }
    return output;
}

#endif

fs::path floppy(const fs::path& path) {
    // The size is in blocks of 1024 bytes: 1440 of them make 1,474,560 bytes.
    run({"mkfs.vfat", "-C", "-F", "12", hostName(path), "1440"});
    return path;
}

fs::path volume(const fs::path& path, int fatBits, std::uint64_t kilobytes,
                const std::vector<std::string>& options) {
    std::vector<std::string> argv{"mkfs.vfat", "-C", "-F", std::to_string(fatBits)};
    // The options go before the file name and the block count, which mkfs.vfat takes as its last
    // two arguments.
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(hostName(path));
    argv.push_back(std::to_string(kilobytes));
    run(argv);
    return path;
}

fs::path mbrDisk(const fs::path& path, int fatBits, int megabytes,
                 const std::vector<std::string>& options) {
    { std::ofstream(path, std::ios::binary | std::ios::trunc); }
    // The file was emptied just before, so growing it gives nothing but zero bytes and no remains
    // of an earlier image.
    fs::resize_file(path, static_cast<std::uintmax_t>(megabytes) * 1024 * 1024);
    const std::string type = fatBits == 32 ? "0c" : "06";
    // The start here and the --offset below are both in 512-byte sectors and must agree: 2048 *
    // 512 is 1,048,576, which is kPartitionOffset. With no size given, the partition takes the
    // rest of the disk.
    run({"sfdisk", "-q", hostName(path)}, "label: dos\nstart=2048, type=" + type + ", bootable\n");
    std::vector<std::string> argv{"mkfs.vfat", "-F", std::to_string(fatBits), "--offset", "2048"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(hostName(path));
    run(argv);
    return path;
}

// Expects a raw disk and must run once for each: a second call would count the first footer as
// disk data. The dynamic look-alike puts 512 bytes in front, so the volume's offset in the file
// grows by 512; with a fixed one it stays.
void appendVhdFooter(const fs::path& path, bool fixed) {
    std::string footer(512, '\0');
    std::memcpy(footer.data(), "conectix", 8);
    footer[63] = fixed ? 2 : 3; // disk type, big-endian at 60
    const std::string disk = readAll(path);
    // The current size, big-endian at 48.
    const std::uint64_t size = disk.size();
    // Highest byte first: a 40 MB disk is 0x02800000 bytes, so bytes 48 to 55 become 00 00 00 00
    // 02 80 00 00.
    for (int i = 0; i < 8; ++i)
        footer[48 + static_cast<std::size_t>(i)] = static_cast<char>(size >> (56 - 8 * i));
    // The checksum, big-endian at 64: the one's complement of the sum of the other bytes.
    std::uint32_t sum = 0;
    // The checksum field is still zero here, so summing the whole footer equals summing the other
    // bytes. Any new field has to be filled in before this loop.
    for (const char c : footer) sum += static_cast<unsigned char>(c);
    sum = ~sum;
    for (int i = 0; i < 4; ++i)
        footer[64 + static_cast<std::size_t>(i)] = static_cast<char>(sum >> (24 - 8 * i));
    if (fixed) {
        std::ofstream(path, std::ios::binary | std::ios::app) << footer;
        return;
    }
    writeAll(path, footer + disk + footer);
}

fs::path vdiAround(const fs::path& raw, const fs::path& path, bool fixed) {
    // The disk's data follows this header directly, so its length must match the data offset
    // stored at 344. A partition at 1,048,576 in the raw disk lies at 1,052,672 in the VDI file.
    std::string header(4096, '\0');
    const std::string text = "<<< Oracle VM VirtualBox Disk Image >>>\n";
    std::memcpy(header.data(), text.data(), text.size());
    // VDI fields are little-endian, unlike those of the VHD footer.
    const auto put = [&](std::size_t at, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    const std::string disk = readAll(raw);
    put(64, 0xBEDA107F, 4);
    put(68, 0x00010001, 4);
    put(76, fixed ? 2 : 1, 4);
    put(344, 4096, 4);        // data offset
    put(368, disk.size(), 8); // disk size
    writeAll(path, header + disk);
    return path;
}

void copyIn(const fs::path& image, std::uint64_t offset, const fs::path& host,
            const std::string& imagePath) {
    // "-D o" overwrites a file of the same name instead of asking, as nobody is there to answer.
    // "::" marks a path inside the image given with -i.
    mtools("mcopy", image, offset, {"-D", "o", hostName(host), "::" + imagePath});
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
    // Calls run directly because the mtools helper has no way to ask for code page 932. The null
    // status keeps the exception on failure.
    const std::string bytes =
        run({"mtype", "-i", volumeArg(image, offset), "::" + imagePath}, {}, nullptr, true);
    return {bytes.begin(), bytes.end()};
}

std::string listing(const fs::path& image, std::uint64_t offset, const std::string& imagePath) {
    return run({"mdir", "-a", "-b", "-i", volumeArg(image, offset), "::" + imagePath}, {}, nullptr,
               true);
}

void copyTree(const fs::path& image, std::uint64_t offset, const fs::path& folder) {
    std::vector<std::string> argv{"mcopy", "-s", "-i", volumeArg(image, offset)};
    // The entries are listed here because no shell expands a wildcard, and naming the folder
    // itself would put it in the root rather than its contents.
    for (const auto& entry : fs::directory_iterator(folder)) argv.push_back(hostName(entry.path()));
    argv.push_back("::/");
    run(argv);
}

namespace {

// What fsck.vfat -n says of the volume in `file`: Clean, or whether any line is about more than
// lost clusters and the free count.
Check checkFile(const fs::path& file, std::string& report) {
    int status = 0;
    // Taking the status keeps run from throwing, as fsck.vfat exits with non-zero when it finds
    // something to report.
    report = run({"fsck.vfat", "-n", hostName(file)}, {}, &status);
    if (status == 0) return Check::Clean;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        static const char* const kHarmless[] = {"fsck.fat ",
                                                "Reclaimed ",
                                                "Free cluster summary ",
                                                "FATs differ but appear to be intact",
                                                "  Using first FAT",
                                                "Leaving filesystem unchanged",
                                                "Checking free cluster summary",
                                                "  Auto-correcting"};
        // The closing count of files starts with the volume's name, so it is matched anywhere in
        // the line; the other phrases must stand at its start. A line that fits neither counts as
        // damage, so an unfamiliar message is not passed over.
        bool harmless = line.empty() || line.find(" files, ") != std::string::npos;
        for (const char* h : kHarmless) harmless = harmless || line.rfind(h, 0) == 0;
        if (!harmless) return Check::Damaged;
    }
    return Check::LostClustersOnly;
}

// The same for a volume's bytes.
Check checkVolume(const std::string& volume, const fs::path& copy, std::string& report) {
    writeAll(copy, volume);
    const Check check = checkFile(copy, report);
    fs::remove(copy);
    return check;
}

} // namespace

// Works in up to two passes: the volume as it stands, then, if only harmless findings came up and
// the FAT copies differ, a copy that has the second FAT in place of the first. The image itself is
// not written to.
Check fsck(const fs::path& image, std::uint64_t offset, std::string* report) {
    const Layout l = layout(image, offset);
    // The length comes from the boot sector, not the file, so whatever follows the volume, such as
    // a VHD footer, stays out of the copy.
    const std::uint64_t bytes = l.totalSectors * l.bytesPerSector;
    const fs::path copy = image.string() + ".fsck";
    std::string said;
    // A volume that is the whole file is checked where it is.
    const bool whole = offset == 0 && fs::file_size(image) == bytes;
    Check check =
        whole ? checkFile(image, said) : checkVolume(readAll(image, offset, bytes), copy, said);
    if (report) *report = said;
    // Clean and Damaged are final. Differing FATs can still arrive here, because checkFile counts
    // that message as harmless.
    if (check != Check::LostClustersOnly || l.fats < 2) return check;
    std::string volume = readAll(image, offset, bytes);
    // fsck.vfat goes by the first FAT where the copies differ: the second is checked as well.
    const auto fatBytes = static_cast<std::size_t>(std::uint64_t{l.fatSectors} * l.bytesPerSector);
    // fatAt counts from the start of the image while `volume` begins at the volume, hence the
    // subtraction.
    const auto first = static_cast<std::size_t>(l.fatAt(0) - offset);
    const auto second = static_cast<std::size_t>(l.fatAt(1) - offset);
    if (volume.compare(first, fatBytes, volume, second, fatBytes) == 0) return check;
    volume.replace(first, fatBytes, volume.substr(second, fatBytes));
    const Check other = checkVolume(volume, copy, said);
    if (report) *report += "with the second FAT:\n" + said;
    // A clean second pass does not make the result Clean, since the first pass already found
    // something.
    return other == Check::Damaged ? other : Check::LostClustersOnly;
}

bool fsckClean(const fs::path& image, std::uint64_t offset, std::string* report) {
    return fsck(image, offset, report) == Check::Clean;
}

// Replaces the first match anywhere in the file, without the 32-byte test that entryAt makes, so
// `eleven` must not occur earlier, in file data for instance. Both names are 11 bytes, so nothing
// after them moves.
void patchShortName(const fs::path& image, const std::string& eleven, const std::string& raw) {
    std::string bytes = readAll(image);
    const auto at = bytes.find(eleven);
    if (at == std::string::npos || raw.size() != 11) throw std::runtime_error("no entry " + eleven);
    bytes.replace(at, 11, raw);
    writeAll(image, bytes);
}

void makeOld(const fs::path& path) {
    // Counts back from the file's present time, not from the clock, so a second call takes off
    // another hour.
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
}

Layout layout(const fs::path& image, std::uint64_t offset) {
    const std::string b = bytesAt(image, offset, 512);
    Layout l;
    l.offset = offset;
    l.bytesPerSector = le(b, 11, 2);
    l.sectorsPerCluster = le(b, 13, 1);
    l.reserved = le(b, 14, 2);
    l.fats = le(b, 16, 1);
    l.rootEntries = le(b, 17, 2);
    // The 16-bit fields come first; a zero there means the value is in the 32-bit field further
    // on. The FAT size on the next line works the same way.
    l.totalSectors = le(b, 19, 2) ? le(b, 19, 2) : le(b, 32, 4);
    l.fatSectors = le(b, 22, 2) ? le(b, 22, 2) : le(b, 36, 4);
    // Must come before the divisions below, which would otherwise divide by zero on a sector that
    // is no boot sector.
    if (l.bytesPerSector == 0 || l.sectorsPerCluster == 0)
        throw std::runtime_error("no FAT volume");
    // Sectors before the first cluster: reserved, FATs and root directory. A floppy with 1
    // reserved sector, two FATs of 9 and 224 root entries has 1 + 18 + 14 = 33; of 2880 sectors
    // that leaves 2847 clusters of one sector, below 4085 and so FAT12.
    const std::uint64_t data = l.reserved + std::uint64_t{l.fats} * l.fatSectors +
                               (std::uint64_t{l.rootEntries} * 32) / l.bytesPerSector;
    const std::uint64_t clusters = (l.totalSectors - data) / l.sectorsPerCluster;
    // FAT32 is told by its zero 16-bit FAT size, not by the cluster count; the count only
    // separates FAT12 from FAT16.
    l.fatBits = le(b, 22, 2) == 0 ? 32 : clusters < 4085 ? 12 : 16;
    return l;
}

// Reads from the first FAT copy only, so a change that setFatEntry made to another copy alone does
// not show here.
std::uint32_t fatEntry(const fs::path& image, const Layout& l, std::uint32_t cluster) {
    switch (l.fatBits) {
    case 12: {
        // FAT12 entries take a byte and a half, so two neighbours share a byte. Cluster 5 starts
        // at byte 5 + 2 = 7 and, being odd, has the upper 12 bits: a pair of 0xABC4 gives 0xABC.
        // An even cluster has the lower 12.
        const std::string b = bytesAt(image, l.fatAt(0) + cluster + cluster / 2, 2);
        const std::uint32_t pair = le(b, 0, 2);
        return (cluster & 1) ? pair >> 4 : pair & 0xFFF;
    }
    case 16:
        return le(bytesAt(image, l.fatAt(0) + std::uint64_t{cluster} * 2, 2), 0, 2);
    default:
        // A FAT32 entry has 28 bits; the top four are reserved and masked off.
        return le(bytesAt(image, l.fatAt(0) + std::uint64_t{cluster} * 4, 4), 0, 4) & 0x0FFFFFFF;
    }
}

// `value` must fit the entry's width: on FAT12 more than 0xFFF would run into the neighbouring
// entry. A negative `onlyCopy` means all copies, and a number past the last copy writes nothing.
void setFatEntry(const fs::path& image, const Layout& l, std::uint32_t cluster, std::uint32_t value,
                 int onlyCopy) {
    for (std::uint32_t copy = 0; copy < l.fats; ++copy) {
        if (onlyCopy >= 0 && copy != static_cast<std::uint32_t>(onlyCopy)) continue;
        std::uint64_t at = 0;
        std::string b;
        switch (l.fatBits) {
        case 12: {
            at = l.fatAt(copy) + cluster + cluster / 2;
            b = bytesAt(image, at, 2);
            std::uint32_t pair = le(b, 0, 2);
            // Keeps the four bits that belong to the neighbour: for cluster 5, a pair of 0x0003
            // and a value of 0xFF8 give 0xFF83.
            pair = (cluster & 1) ? ((pair & 0x000F) | (value << 4)) : ((pair & 0xF000) | value);
            b = {static_cast<char>(pair & 0xFF), static_cast<char>((pair >> 8) & 0xFF)};
            break;
        }
        case 16:
            at = l.fatAt(copy) + std::uint64_t{cluster} * 2;
            b = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
            break;
        default:
            at = l.fatAt(copy) + std::uint64_t{cluster} * 4;
            b = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                 static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0x0F)};
            break;
        }
        putBytes(image, at, b);
    }
}

// Takes the first match on a 32-byte step, which skips most chance matches in file data. Deleted
// entries aren't found, as their first byte has been replaced. The result already includes the
// volume's offset and can go straight to bytesAt or putBytes.
std::uint64_t entryAt(const fs::path& image, const Layout& l, const std::string& eleven) {
    const std::string bytes = readAll(image, l.offset, l.totalSectors * l.bytesPerSector);
    // Entries lie on 32-byte steps from the start of the volume.
    for (std::size_t at = bytes.find(eleven); at != std::string::npos;
         at = bytes.find(eleven, at + 1))
        if (at % 32 == 0) return l.offset + at;
    throw std::runtime_error("no entry " + eleven);
}

std::uint32_t firstCluster(const fs::path& image, const Layout& l, const std::string& eleven) {
    const std::string e = bytesAt(image, entryAt(image, l, eleven), 32);
    // The cluster number is split: the low half at 26, the high half at 20. A high half of 1 and a
    // low half of 2 give 0x10002, or 65538. Only FAT32 uses the high half, so it is ignored
    // otherwise.
    return (l.fatBits == 32 ? le(e, 20, 2) << 16 : 0u) | le(e, 26, 2);
}

void setFirstCluster(const fs::path& image, const Layout& l, const std::string& eleven,
                     std::uint32_t cluster) {
    const std::uint64_t at = entryAt(image, l, eleven);
    putBytes(image, at + 26,
             {static_cast<char>(cluster & 0xFF), static_cast<char>((cluster >> 8) & 0xFF)});
    // On FAT12 and FAT16 the bytes at 20 are left alone, matching what firstCluster reads.
    if (l.fatBits == 32)
        putBytes(image, at + 20,
                 {static_cast<char>((cluster >> 16) & 0xFF), static_cast<char>(cluster >> 24)});
}

// Returns fewer than `n` bytes where the image ends first, so callers that decode a fixed width
// must stay inside it.
std::string bytesAt(const fs::path& image, std::uint64_t at, std::size_t n) {
    return readAll(image, at, n);
}

void putBytes(const fs::path& image, std::uint64_t at, const std::string& bytes) {
    // Opening for both reading and writing keeps the existing contents; writing alone would empty
    // the image. A missing file isn't created, and the check at the end then throws.
    std::fstream f(image, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + image.string());
}

} // namespace tavirel::test::images
