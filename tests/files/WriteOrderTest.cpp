// The order of a change's writes, as a storage that records every write and flush sees it, read
// with the volume's layout from the boot sector and a FAT of the test's own: each change keeps
// the orders its row of the table gives (new content and its chain before the entry that names
// it, the old chain freed after the entry, a folder's new cluster zeroed and ended before the
// folder points at it, a removal's long name before its short entry), each with a flush between
// where the row asks for one.
#include "files/DosPath.h"
#include "files/fat/FatVolume.h"
#include "tests/support/DiskImages.h"
#include "tests/support/FileStorage.h"
#include "tests/support/RecordingStorage.h"
#include "tests/support/TempSystem.h"

#include <gtest/gtest.h>
#include <set>

namespace tavirel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes content(std::size_t n, std::uint8_t seed) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 11 + seed);
    return out;
}

// What a write did, as the test tells it from the bytes alone.
enum Kind : unsigned {
    Content = 1,    // bytes into a cluster of a file
    Zero = 2,       // zeros into a free cluster that ends up in the folder: its growth
    Alloc = 4,      // a free cluster's FAT entry set
    Link = 8,       // a used cluster's entry pointed elsewhere (the folder's old last cluster)
    Free = 16,      // a used cluster's entry cleared
    ShortSet = 32,  // a short entry written or changed
    ShortGone = 64, // a short entry marked deleted
    LfnGone = 128,  // a long-name entry marked deleted
};

std::uint32_t le(const std::string& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n; i-- > 0;)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// The FAT entry of `cluster` in a copy of the table's bytes that starts at byte `from`, or -1
// where it does not lie wholly in `bytes`.
std::int64_t entryIn(const std::string& bytes, std::uint64_t from, std::uint32_t fatBits,
                     std::uint32_t cluster) {
    const std::uint64_t at = fatBits == 12   ? cluster + cluster / 2
                             : fatBits == 16 ? std::uint64_t{cluster} * 2
                                             : std::uint64_t{cluster} * 4;
    const std::uint64_t width = fatBits == 32 ? 4 : 2;
    if (at < from || at + width > from + bytes.size()) return -1;
    const std::uint32_t raw =
        le(bytes, static_cast<std::size_t>(at - from), static_cast<int>(width));
    if (fatBits == 12) return (cluster & 1) ? raw >> 4 : raw & 0xFFF;
    return fatBits == 16 ? raw : raw & 0x0FFFFFFF;
}

struct Trace {
    std::vector<unsigned> kinds; // one per event; 0 for a flush
    std::vector<bool> flush;
};

// Reads what each recorded event did. `fat`: the first FAT as it was before the change;
// `folder`: the clusters of the folder the change works in, as it is at the end.
Trace readTrace(const std::vector<RecordingStorage::Event>& events, const images::Layout& l,
                std::string fat, const std::set<std::uint32_t>& folder) {
    Trace t;
    const std::uint64_t bps = l.bytesPerSector, cb = bps * l.sectorsPerCluster;
    const std::uint64_t fatBytes = std::uint64_t{l.fatSectors} * bps;
    // The test's own FAT, kept up with the writes to copy 0.
    for (const RecordingStorage::Event& e : events) {
        t.flush.push_back(e.flush);
        unsigned kinds = 0;
        if (e.flush) {
            t.kinds.push_back(0);
            continue;
        }
        for (std::uint32_t copy = 0; copy < l.fats; ++copy) {
            const std::uint64_t start = l.fatAt(copy) - l.offset;
            if (e.offset < start || e.offset >= start + fatBytes) continue;
            const std::uint64_t from = e.offset - start;
            // The clusters whose entries the write may hold.
            const std::uint64_t low = from * 8 / l.fatBits;
            const std::uint64_t high = (from + e.after.size()) * 8 / l.fatBits + 1;
            for (auto c = static_cast<std::uint32_t>(std::max<std::uint64_t>(2, low)); c <= high;
                 ++c) {
                const std::int64_t was = entryIn(e.before, from, l.fatBits, c);
                const std::int64_t now = entryIn(e.after, from, l.fatBits, c);
                if (was < 0 || now < 0 || was == now) continue;
                kinds |= was == 0 ? Alloc : now == 0 ? Free : Link;
            }
            if (copy == 0) fat.replace(static_cast<std::size_t>(from), e.after.size(), e.after);
        }
        const std::uint64_t data = l.dataAt() - l.offset;
        const std::uint64_t root = l.fatAt(l.fats) - l.offset;
        const bool inRoot = l.rootEntries > 0 && e.offset >= root && e.offset < data;
        const bool inData = e.offset >= data;
        const auto cluster = static_cast<std::uint32_t>(inData ? 2 + (e.offset - data) / cb : 0);
        const bool inFolder = inRoot || (inData && folder.count(cluster));
        if (inData && !inFolder) kinds |= Content;
        if (inFolder) {
            const bool zeros = e.after.find_first_not_of('\0') == std::string::npos;
            if (inData && zeros && entryIn(fat, 0, l.fatBits, cluster) == 0) {
                kinds |= Zero;
            } else {
                for (std::size_t at = 0; at + 32 <= e.after.size(); at += 32) {
                    const std::string b = e.before.substr(at, 32), a = e.after.substr(at, 32);
                    if (a == b) continue;
                    const bool longName = (static_cast<unsigned char>(b[11]) & 0x3F) == 0x0F;
                    const auto first = static_cast<unsigned char>(a[0]);
                    if (first == 0xE5 && b[0] != '\0' && static_cast<unsigned char>(b[0]) != 0xE5)
                        kinds |= longName ? LfnGone : ShortGone;
                    else if (first != 0xE5 && first != 0 &&
                             (static_cast<unsigned char>(a[11]) & 0x3F) != 0x0F)
                        kinds |= ShortSet;
                }
            }
        }
        t.kinds.push_back(kinds);
    }
    return t;
}

struct Rule {
    const char* what;
    unsigned first, then;
    bool flushBetween; // else the two may come in the same write
};

// "" where every write of kind `first` comes before every write of kind `then`, with a flush
// between them where the rule asks; else what is wrong.
std::string check(const Trace& t, const Rule& r) {
    long lastFirst = -1, firstThen = -1;
    for (std::size_t i = 0; i < t.kinds.size(); ++i) {
        if (t.kinds[i] & r.first) lastFirst = static_cast<long>(i);
        if ((t.kinds[i] & r.then) && firstThen < 0) firstThen = static_cast<long>(i);
    }
    if (lastFirst < 0 || firstThen < 0) return "the change made no such writes";
    if (r.flushBetween) {
        for (long i = lastFirst + 1; i < firstThen; ++i)
            if (t.flush[static_cast<std::size_t>(i)]) return "";
        return "no flush between write " + std::to_string(lastFirst) + " and write " +
               std::to_string(firstThen);
    }
    return lastFirst <= firstThen ? ""
                                  : "write " + std::to_string(lastFirst) + " comes after write " +
                                        std::to_string(firstThen);
}

struct Change {
    const char* name;
    std::string folder; // where it works ("" for the root), as mtools names it
    std::function<void(const fs::path& image, const fs::path& host)> prepare;
    std::function<void(fat::FatVolume& volume, const fat::DosTime& now)> run;
    std::vector<Rule> rules;
};

DosPath path(const std::string& text) {
    return parseDosPath(text, 'C', [](char) { return std::vector<std::string>{}; });
}

void copyIn(const fs::path& image, const fs::path& host, const std::string& name,
            const Bytes& bytes, const std::string& where) {
    images::copyIn(image, 0, TempSystem::writeBytes(host / name, bytes), where);
}

// clang-format off
const Change kChanges[] = {
    {"a replace", "/WINDOWS",
     [](const fs::path& i, const fs::path& h) { copyIn(i, h, "a", content(1500, 1), "/WINDOWS/LOGO.SYS"); },
     [](fat::FatVolume& v, const fat::DosTime& now) {
         const Bytes b = content(2100, 2);
         v.replace(path("C:\\WINDOWS\\LOGO.SYS"), {reinterpret_cast<const char*>(b.data()), b.size()},
                   fat::FatAttr::Archive, now); },
     {{"the new content before the entry", Content, ShortSet, true},
      {"the new chain linked before the entry", Alloc, ShortSet, true},
      {"the old chain freed after the entry", ShortSet, Free, true}}},
    {"a new file", "/WINDOWS",
     [](const fs::path& i, const fs::path& h) { copyIn(i, h, "a", content(1500, 1), "/WINDOWS/LOGO.SYS"); },
     [](fat::FatVolume& v, const fat::DosTime& now) {
         const Bytes b = content(1700, 3);
         v.replace(path("C:\\WINDOWS\\logo.bmp"), {reinterpret_cast<const char*>(b.data()), b.size()},
                   fat::FatAttr::Archive, now); },
     {{"the content before the entry", Content, ShortSet, true},
      {"its chain linked before the entry", Alloc, ShortSet, true}}},
    {"a new file in a full folder", "/WINDOWS",
     [](const fs::path& i, const fs::path& h) {
         for (int k = 0; k < 14; ++k)
             copyIn(i, h, "f" + std::to_string(k), content(10, 4), "/WINDOWS/F" + std::to_string(k) + ".TXT"); },
     [](fat::FatVolume& v, const fat::DosTime& now) {
         const Bytes b = content(1700, 5);
         v.replace(path("C:\\WINDOWS\\logo.bmp"), {reinterpret_cast<const char*>(b.data()), b.size()},
                   fat::FatAttr::Archive, now); },
     {{"the folder's new cluster zeroed before the folder points at it", Zero, Link, true},
      {"its end mark written before the folder points at it", Alloc, Link, true},
      {"the folder grown before the entry", Link, ShortSet, true},
      {"the content before the entry", Content, ShortSet, true}}},
    {"a removal of a long name across two sectors", "",
     [](const fs::path& i, const fs::path& h) {
         for (int k = 0; k < 14; ++k)
             copyIn(i, h, "f" + std::to_string(k), content(10, 6), "/F" + std::to_string(k) + ".TXT");
         copyIn(i, h, "l", content(3000, 7), "/The start screen before Tavirel.bmp"); },
     [](fat::FatVolume& v, const fat::DosTime&) {
         v.remove(path("C:\\The start screen before Tavirel.bmp")); },
     {{"the long name marked before the short entry", LfnGone, ShortGone, false},
      {"the entry gone before its chain is freed", ShortGone, Free, true}}},
    {"a patch in place", "/WINDOWS",
     [](const fs::path& i, const fs::path& h) { copyIn(i, h, "a", content(1500, 1), "/WINDOWS/LOGO.SYS"); },
     [](fat::FatVolume& v, const fat::DosTime& now) {
         const std::uint8_t count[4] = {16, 0, 0, 0};
         v.patch(path("C:\\WINDOWS\\LOGO.SYS"), 50, count, 4, now); },
     {{"the bytes before the entry's time", Content, ShortSet, true}}},
};
// clang-format on

// The clusters of the folder `where` (the FAT32 root or a subfolder), from the image's FAT.
std::set<std::uint32_t> folderClusters(const fs::path& image, const images::Layout& l,
                                       const std::string& where) {
    std::uint32_t c = 0;
    if (!where.empty()) {
        std::string eleven = where.substr(1);
        eleven.resize(11, ' ');
        c = images::firstCluster(image, l, eleven);
    } else if (l.fatBits == 32) {
        c = le(images::bytesAt(image, l.offset + 44, 4), 0, 4);
    }
    std::set<std::uint32_t> out;
    while (c >= 2 && c < 0x0FFFFFF0 && !(l.fatBits == 16 && c >= 0xFFF0) && out.insert(c).second)
        c = images::fatEntry(image, l, c);
    return out;
}

TEST(WriteOrderTest, EveryChangeKeepsTheOrdersOfItsRow) {
    for (const int bits : {16, 32}) {
        for (const Change& c : kChanges) {
            TempSystem world;
            const fs::path host = world.root() / "host";
            fs::create_directories(host);
            const fs::path image = images::volume(world.root() / "v.img", bits,
                                                  bits == 32 ? 34 * 1024 : 16 * 1024, {"-s", "1"});
            if (!c.folder.empty()) images::makeDir(image, 0, c.folder);
            c.prepare(image, host);
            const images::Layout l = images::layout(image, 0);
            const std::string fat = images::bytesAt(
                image, l.fatAt(0),
                static_cast<std::size_t>(std::uint64_t{l.fatSectors} * l.bytesPerSector));
            std::vector<RecordingStorage::Event> events;
            {
                FileStorage file(image);
                RecordingStorage recording(file);
                fat::FatVolume volume(recording, image.string());
                c.run(volume, fat::DosTime{});
                events = recording.events;
            }
            const Trace t = readTrace(events, l, fat, folderClusters(image, l, c.folder));
            for (const Rule& r : c.rules)
                EXPECT_EQ(check(t, r), "") << "FAT" << bits << ", " << c.name << ": " << r.what;
            std::string report;
            EXPECT_TRUE(images::fsckClean(image, 0, &report))
                << "FAT" << bits << ", " << c.name << ":\n"
                << report;
        }
    }
}

} // namespace
} // namespace tavirel::test
