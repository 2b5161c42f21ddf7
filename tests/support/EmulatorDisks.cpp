/*
 * Drives qemu-img, sfdisk and mkfs.vfat through the images helpers to make, convert and examine
 * disk images for tests. A test world starts from windowsDisk, which partitions and formats a raw
 * file, copies files in and pads it to a known boundary; convert then turns such a raw disk into
 * another format, and toRaw brings it back. The checks work on finished images: some report
 * qemu-img's exit status, while vhdFaults reads the bytes itself. State passes between the
 * functions only through files on the host.
 */
#include "tests/support/EmulatorDisks.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#ifndef _WIN32
#include <dirent.h>
#endif

namespace tavirel::test::disks {

namespace {

// Most significant byte first, as VHD stores its numbers: 00 20 00 00 gives 0x200000. The cast
// keeps a byte of 0x80 or more from being sign-extended over the bytes already read.
std::uint32_t be32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::uint64_t be64(const std::string& b, std::size_t at) {
    return (std::uint64_t{be32(b, at)} << 32) | be32(b, at + 4);
}

// The one's complement of the sum of the bytes, those of the checksum field left out.
std::uint32_t checksum(const std::string& b, std::size_t field) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (i < field || i >= field + 4) sum += static_cast<unsigned char>(b[i]);
    return ~sum;
}

} // namespace

void convert(const fs::path& raw, const fs::path& to, const Format& format) {
    std::vector<std::string> argv{"qemu-img", "convert", "-f", "raw", "-O", format.qemu};
    // An empty option string adds no -o at all, so qemu-img's defaults hold; kFixedVhd, for one,
    // adds "-o subformat=fixed".
    if (*format.options) {
        argv.emplace_back("-o");
        argv.emplace_back(format.options);
    }
    argv.push_back(images::hostName(raw));
    argv.push_back(images::hostName(to));
    images::run(argv);
}

void toRaw(const fs::path& image, const Format& format, const fs::path& raw) {
    images::run({"qemu-img", "convert", "-f", format.qemu, "-O", "raw", images::hostName(image),
                 images::hostName(raw)});
}

int check(const fs::path& image, const Format& format, std::string* report) {
    int status = 0;
    std::string errors;
    const std::string out =
        images::run({"qemu-img", "check", "-f", format.qemu, images::hostName(image)}, {}, &status,
                    false, &errors);
    if (report) *report = out + errors;
    return status;
}

// Any non-zero exit of qemu-img info counts as not lockable, so a missing image or one of another
// format also gives false.
bool lockable(const fs::path& image, const Format& format) {
    int status = 0;
    std::string errors;
    images::run({"qemu-img", "info", "-f", format.qemu, images::hostName(image)}, {}, &status,
                false, &errors);
    return status == 0;
}

// Returns at the first fault. The order matters: the footer is verified before its header offset
// is followed, and the header before its table offset, entry count and block size are used.
std::string vhdFaults(const fs::path& image) {
    const std::uint64_t size = fs::file_size(image);
    // The lower limit also keeps size - 512 from wrapping below zero.
    if (size < 3 * 512 || size % 512 != 0) return "a size of " + std::to_string(size);
    const std::string footer = images::bytesAt(image, size - 512, 512);
    const std::string copy = images::bytesAt(image, 0, 512);
    if (footer.compare(0, 8, "conectix") != 0) return "no footer at the end";
    if (be32(footer, 64) != checksum(footer, 64)) return "the footer's checksum";
    if (copy != footer) return "the copy at the start differs from the footer";
    const std::uint64_t headerAt = be64(footer, 16);
    const std::string header = images::bytesAt(image, headerAt, 1024);
    if (header.size() != 1024 || header.compare(0, 8, "cxsparse") != 0)
        return "no dynamic header at " + std::to_string(headerAt);
    if (be32(header, 36) != checksum(header, 36)) return "the dynamic header's checksum";
    const std::uint64_t tableAt = be64(header, 16);
    const std::uint32_t entries = be32(header, 28);
    const std::uint32_t blockSize = be32(header, 32);
    // Each block is preceded by a bitmap of one bit per sector, rounded up to whole sectors. A
    // block of 2 MiB has 4096 sectors, so 512 bytes of bitmap, exactly one sector.
    const std::uint64_t bitmap = ((blockSize / 512 / 8 + 511) / 512) * 512;
    const std::string table = images::bytesAt(image, tableAt, std::size_t{entries} * 4);
    std::vector<std::uint64_t> starts;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint32_t sector = be32(table, std::size_t{i} * 4);
        // This value marks a block that was never allocated, so it has no place in the file to
        // check.
        if (sector == 0xFFFFFFFF) continue;
        const std::uint64_t at = std::uint64_t{sector} * 512;
        if (at < tableAt + std::uint64_t{entries} * 4 || at + bitmap + blockSize > size - 512)
            return "block " + std::to_string(i) + " at " + std::to_string(at);
        starts.push_back(at);
    }
    // All blocks have the same length, so once the starts are sorted an overlap must show between
    // neighbours, and a duplicate start shows as two equal ones.
    std::sort(starts.begin(), starts.end());
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (starts[i] < starts[i - 1] + bitmap + blockSize)
            return "two blocks at " + std::to_string(starts[i]);
    return {};
}

std::vector<std::uint8_t> noise(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint8_t> out(n);
    // The + 1 gives seed 0 a non-zero start; the shifts and xors below would keep a zero state at
    // zero forever.
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the output byte gets its low bit set; x itself goes on unchanged, so the sequence
        // is not disturbed.
        out[i] = static_cast<std::uint8_t>(x | 1); // never a zero byte
    }
    return out;
}

WindowsDisk windowsDisk(const fs::path& raw, const fs::path& old, const fs::path& fresh,
                        int diskMiB, int startMiB, int partitionMiB) {
    { std::ofstream(raw, std::ios::binary | std::ios::trunc); }
    // Growing the emptied file fills it with zeros, so nothing of an earlier disk at this path
    // remains.
    fs::resize_file(raw, static_cast<std::uintmax_t>(diskMiB) << 20);
    const std::string host = images::hostName(raw);
    // In sectors of 512 bytes, 2048 to the MiB: startMiB 1 gives sector 2048, and disk.at becomes
    // byte 1048576. sfdisk and mkfs.vfat's --offset both count in these sectors.
    const std::uint64_t start = static_cast<std::uint64_t>(startMiB) * 2048;
    std::string table = "label: dos\nstart=" + std::to_string(start);
    if (partitionMiB > 0) table += ", size=" + std::to_string(std::uint64_t(partitionMiB) * 2048);
    images::run({"sfdisk", "-q", host}, table + ", type=06, bootable\n");
    std::vector<std::string> mkfs{"mkfs.vfat", "-F", "16", "--offset", std::to_string(start), host};
    // mkfs.vfat takes its size in blocks of 1024 bytes, hence 1024 to the MiB here against the
    // 2048 sectors given to sfdisk.
    if (partitionMiB > 0) mkfs.push_back(std::to_string(std::uint64_t(partitionMiB) * 1024));
    images::run(mkfs);
    WindowsDisk disk{raw, start * 512, {}};
    // The folders must exist before files are copied into them, and all of this must be done
    // before the FAT is read below, since each copy takes clusters and moves the first free one.
    images::makeDir(raw, disk.at, "/WINDOWS");
    images::makeDir(raw, disk.at, "/LOGOS");
    images::copyIn(raw, disk.at, old, "/LOGO.SYS");
    images::copyIn(raw, disk.at, old, "/WINDOWS/LOGOW.SYS");
    images::copyIn(raw, disk.at, old, "/WINDOWS/LOGOS.SYS");
    images::copyIn(raw, disk.at, fresh, "/LOGOS/NEW.BMP");
    // The noise fills the clusters from the first free one up to the first that starts at
    // or after the next multiple of 16 MiB of the disk.
    const images::Layout l = images::layout(raw, disk.at);
    const std::uint64_t cluster = std::uint64_t{l.bytesPerSector} * l.sectorsPerCluster;
    const std::string fat = images::bytesAt(raw, l.fatAt(0), std::size_t{l.fatSectors} * 512);
    // A FAT16 entry is two bytes, low byte first: cluster 5 has bytes 10 and 11. Zero means a free
    // cluster.
    const auto entry = [&](std::uint32_t c) {
        return static_cast<unsigned char>(fat[std::size_t{c} * 2]) |
               (static_cast<unsigned char>(fat[std::size_t{c} * 2 + 1]) << 8);
    };
    // Data clusters are numbered from 2, which is also why offsetOf subtracts 2.
    std::uint32_t free = 2;
    while (entry(free) != 0) ++free;
    const auto offsetOf = [&](std::uint32_t c) { return l.dataAt() + (c - 2) * cluster; };
    const std::uint64_t boundary = (offsetOf(free) / (16u << 20) + 1) * (16u << 20);
    // Rounded up to whole clusters. With 2048-byte clusters and the first free one at byte
    // 1400320, the boundary is 16777216 and 15376896 bytes are left, 7508.25 clusters, so 7509 are
    // filled.
    const auto clusters =
        static_cast<std::uint32_t>((boundary - offsetOf(free) + cluster - 1) / cluster);
    disk.filler = noise(std::size_t{clusters} * cluster, 7);
    const fs::path filler = raw.string() + ".filler";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is copied in.
    std::ofstream(filler, std::ios::binary)
        .write(reinterpret_cast<const char*>(disk.filler.data()),
               static_cast<std::streamsize>(disk.filler.size()));
    images::copyIn(raw, disk.at, filler, "/FILLER.BIN");
    fs::remove(filler);
    // Read again because entry() looks at the FAT as it was before the copy.
    const std::string after = images::bytesAt(raw, l.fatAt(0), std::size_t{l.fatSectors} * 512);
    const auto next = static_cast<std::uint32_t>(free + clusters);
    // The filler must begin at the predicted cluster, and the cluster behind it must still be
    // free; otherwise later writes would not land where tests expect them.
    if (images::firstCluster(raw, l, "FILLER  BIN") != free ||
        (static_cast<unsigned char>(after[std::size_t{next} * 2]) |
         static_cast<unsigned char>(after[std::size_t{next} * 2 + 1])) != 0)
        throw std::runtime_error("mcopy did not put the filler where it was meant to go");
    return disk;
}

std::vector<int> serversOf(const fs::path& image) {
    std::vector<int> pids;
#ifndef _WIN32
    const std::string wanted = image.string();
    DIR* proc = ::opendir("/proc");
    if (!proc) return pids;
    while (const dirent* e = ::readdir(proc)) {
        // Entries that are not processes, such as "self", give 0 and are skipped.
        const int pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream in("/proc/" + std::string(e->d_name) + "/cmdline", std::ios::binary);
        std::string line(4096, '\0');
        in.read(line.data(), static_cast<std::streamsize>(line.size()));
        line.resize(static_cast<std::size_t>(in.gcount()));
        // Matches the program called by bare name or by a path. A process that ended meanwhile
        // reads as an empty line and is skipped here.
        if (line.rfind("qemu-nbd", 0) != 0 && line.find("/qemu-nbd") == std::string::npos) continue;
        if (line.find(wanted) != std::string::npos) pids.push_back(pid);
    }
    ::closedir(proc);
#else
    (void)image;
#endif
    return pids;
}

} // namespace tavirel::test::disks
