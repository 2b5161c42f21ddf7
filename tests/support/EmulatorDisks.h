#pragma once

#include "tests/support/DiskImages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavirel::test {

// The emulators' own disk formats, made, converted and checked with qemu-img (Debian's
// qemu-utils): the independent reader of what the program wrote into them. Run on the host,
// also from a test under Wine.
namespace disks {

// One way an emulator keeps a disk: qemu-img's name of the format, its creation options.
struct Format {
    const char* name;    // as the program names it: "dynamic VDI", ...
    const char* qemu;    // qemu-img's name: "vdi", "vpc", ...
    const char* options; // qemu-img convert -o, or ""
    bool inProgram;      // read by the program itself; else through QEMU's block layer
};

// clang-format off
inline const Format kRaw        {"raw image",   "raw",   "",                              true};
inline const Format kFixedVhd   {"fixed VHD",   "vpc",   "subformat=fixed",               true};
inline const Format kFixedVdi   {"fixed VDI",   "vdi",   "static=on",                     true};
inline const Format kDynamicVdi {"dynamic VDI", "vdi",   "",                              true};
inline const Format kDynamicVhd {"dynamic VHD", "vpc",   "",                              true};
inline const Format kQcow2      {"qcow2",       "qcow2", "",                              false};
inline const Format kVmdk       {"VMDK",        "vmdk",  "",                              false};
inline const Format kSplitVmdk  {"VMDK",        "vmdk",  "subformat=twoGbMaxExtentSparse", false};
inline const Format kVhdx       {"VHDX",        "vhdx",  "",                              false};
// clang-format on

// qemu-img convert from the raw disk `raw` into `to`.
void convert(const fs::path& raw, const fs::path& to, const Format& format);
// qemu-img convert of `image` back into a raw disk at `raw`.
void toRaw(const fs::path& image, const Format& format, const fs::path& raw);
// qemu-img check: 0 clean, 3 clusters leaked and nothing worse, 2 corrupt, 63 a format it
// cannot check (VHD). `report` gets what it said.
int check(const fs::path& image, const Format& format, std::string* report = nullptr);
// Whether qemu-img takes the image's lock now (false while a running emulator holds it).
bool lockable(const fs::path& image, const Format& format);

// What is wrong in a dynamic VHD's structure, by the test's own reading of the format, for
// qemu-img checks none: the footer at the end and its copy at the start (equal, checksums
// right), the dynamic header's checksum, each table entry on a whole block inside the file
// before the footer, no two entries on one block. Empty where nothing is.
std::string vhdFaults(const fs::path& image);

// Bytes that no format takes for zeros, the same for the same seed.
std::vector<std::uint8_t> noise(std::size_t n, std::uint32_t seed);

// A Windows 95 disk for the formats: an MBR disk of `diskMiB` with one FAT16 partition of
// `partitionMiB` from `startMiB` on, holding LOGO.SYS, WINDOWS/LOGOW.SYS and WINDOWS/LOGOS.SYS
// (each the file `old`), LOGOS/NEW.BMP (`fresh`), and after them FILLER.BIN, noise up to a
// multiple of 16 MiB of the disk: what is written next lands in blocks that no format has
// allocated yet, since every format's block size divides 16 MiB.
struct WindowsDisk {
    fs::path raw;
    std::uint64_t at = 0; // the volume's offset
    std::vector<std::uint8_t> filler;
};
WindowsDisk windowsDisk(const fs::path& raw, const fs::path& old, const fs::path& fresh,
                        int diskMiB = 40, int startMiB = 1, int partitionMiB = 0);

// The qemu-nbd processes that serve `image` (found by its path on their command lines).
std::vector<int> serversOf(const fs::path& image);

} // namespace disks

} // namespace tavirel::test
