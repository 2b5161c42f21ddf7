#include "files/image/QemuImage.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/image/Fields.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace tavirel {

namespace {

// clang-format off
const char* const kOverlay = TAVIREL_TEXT("core",
    "%1: 差分の qcow2（%2 の上に重ねたイメージ）です。元のイメージなしに書き込むと、どちらかが"
    "壊れるので使えません。qemu-img commit で元のイメージにまとめるか、qemu-img convert -O qcow2 "
    "で一つのイメージにしてから使ってください。");
const char* const kVmdkDelta = TAVIREL_TEXT("core",
    "%1: 差分の VMDK（スナップショット）です。親のディスクなしに書き込むと、どちらかが壊れるので"
    "使えません。VMware でスナップショットを統合するか、qemu-img convert -O vmdk で一つの"
    "イメージにしてから使ってください。");
// clang-format on

// A descriptor is a few hundred bytes; what goes past this is not read.
constexpr std::uint64_t kMostDescriptor = 64 * 1024;

std::string readText(fat::Storage& file, std::uint64_t at, std::uint64_t n) {
    std::string text(static_cast<std::size_t>(std::min(n, kMostDescriptor)), '\0');
    readPadded(file, at, text.data(), text.size());
    return text.substr(0, text.find('\0'));
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The descriptor's parent and extents: "parentCID=ffffffff" is a disk of its own;
// "RW 81920 SPARSE "disk-s001.vmdk"" an extent in a file beside the descriptor.
void readDescriptor(const std::string& text, const std::string& path, QemuImage* extents) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        const std::string key = lower(line.substr(0, line.find('=')));
        const std::string value =
            line.find('=') == std::string::npos ? "" : trimmed(line.substr(line.find('=') + 1));
        if ((trimmed(key) == "parentcid" && lower(value) != "ffffffff") ||
            trimmed(key) == "parentfilenamehint")
            throw FileError(ErrCode::DiskNotReady, path, kVmdkDelta, {path});
        const auto open = line.find('"'), close = line.rfind('"');
        const std::string access = line.substr(0, line.find(' '));
        if (extents && (access == "RW" || access == "RDONLY" || access == "NOACCESS") &&
            open != std::string::npos && close > open + 1) {
            const std::string extent = line.substr(open + 1, close - open - 1);
            const std::string full = extent[0] == '/' ? extent : folderOf(path) + extent;
            if (full != path) extents->extents.push_back(full);
        }
    }
}

} // namespace

QemuImage inspectQemuImage(fat::Storage& file, const std::string& path, DiskFormat format) {
    QemuImage image;
    std::uint8_t head[512];
    readPadded(file, 0, head, sizeof head);
    if (format == DiskFormat::Qcow2) {
        // The backing file's name: its offset at 8, its length at 16.
        const std::uint64_t backingAt = fields::be64(head + 8);
        if (backingAt != 0) {
            const std::string backing = readText(file, backingAt, fields::be32(head + 16));
            throw FileError(ErrCode::DiskNotReady, path, kOverlay, {path, backing});
        }
    } else if (format == DiskFormat::Vmdk) {
        if (std::equal(head, head + 4, "KDMV")) {
            // A sparse extent that carries its descriptor: sectors at 28, for as many as at 36.
            // Its extent is the file itself, whatever name the descriptor still gives it.
            const std::uint64_t at = fields::le64(head + 28), n = fields::le64(head + 36);
            if (at != 0 && n != 0 && at < file.size() / 512)
                readDescriptor(readText(file, at * 512, std::min<std::uint64_t>(n, 128) * 512),
                               path, nullptr);
        } else if (!std::equal(head, head + 4, "COWD")) {
            readDescriptor(readText(file, 0, file.size()), path, &image);
        }
    }
    return image;
}

} // namespace tavirel
