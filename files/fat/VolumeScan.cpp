/*
 * Walks the volume's folder tree once, in the constructor, and notes who holds the clusters it
 * reaches and which chains are damaged. walkFolder registers an object, follows its chain, lets
 * mark claim the clusters and then descends into subfolders. Damage found on the way goes through
 * problemOf into one map for files and one for folders. The lookups read those maps afterwards,
 * and cause with causeArgs turns a problem into a message and its arguments.
 */
#include "files/fat/VolumeScan.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/fat/FatVolume.h"

namespace tavirel::fat {

namespace {

// Folder 5, slot 3 gives 0x500000003. Keying by the entry's place keeps empty files apart, which
// have no cluster of their own. The folder number is widened first, since shifting a 32-bit value
// by 32 is undefined.
std::uint64_t fileKey(std::uint32_t folderCluster, std::uint32_t slot) {
    return (std::uint64_t{folderCluster} << 32) | slot;
}

// Deeper than any real disk; a folder nested deeper is taken for a loop of folders.
constexpr int kDeepest = 64;

} // namespace

// Data clusters are numbered from 2, so with 100 of them the highest index is 101 and the table
// needs clusterCount + 2 places.
VolumeScan::VolumeScan(FatVolume& volume, char drive)
    : volume_(volume), owner_(std::size_t{volume.geometry().clusterCount} + 2, 0), objects_(1) {
    const Geometry& g = volume.geometry();
    const std::string root{drive, ':', '\\'};
    // Cluster 0 stands for the fixed root area of FAT12 and FAT16, which has no chain to follow.
    walkFolder(g.fatBits == 32 ? g.rootCluster : 0, root, 0);
}

// try_emplace leaves an existing entry alone, so a later fault or cross-link adds to the same
// Problem.
VolumeScan::Problem& VolumeScan::problemOf(std::size_t object) {
    const Object& o = objects_[object];
    auto& problems = o.folder ? folders_ : files_;
    return problems.try_emplace(o.key, Problem{o.path, ChainFault::None, {}}).first->second;
}

void VolumeScan::fault(std::size_t object, ChainFault f) {
    Problem& p = problemOf(object);
    // The first fault stays: a folder with a broken chain that is also too deep keeps the chain's
    // fault.
    if (p.fault == ChainFault::None) p.fault = f;
}

// The first holder keeps a shared cluster. If A holds 6 and B then reaches 6, both name each
// other; a third chain through 6 names A, while A still names B.
bool VolumeScan::mark(std::size_t object, const Chain& chain) {
    bool alone = true;
    for (const std::uint32_t c : chain.clusters) {
        std::uint32_t& owner = owner_[c];
        if (owner == 0) {
            owner = static_cast<std::uint32_t>(object);
            continue;
        }
        if (owner == object) continue; // its own loop, which followChain reports
        // Both chains hold the cluster: both are broken, each names the other.
        Problem& mine = problemOf(object);
        if (mine.crossedWith.empty()) mine.crossedWith = objects_[owner].path;
        Problem& theirs = problemOf(owner);
        if (theirs.crossedWith.empty()) theirs.crossedWith = objects_[object].path;
        alone = false;
    }
    return alone;
}

void VolumeScan::walkFolder(std::uint32_t firstCluster, const std::string& path, int depth) {
    const Geometry& g = volume_.geometry();
    // An index rather than a reference, as later push_backs may move the objects.
    const std::size_t self = objects_.size();
    objects_.push_back({path, true, firstCluster});
    if (firstCluster != 0) {
        const Chain chain = followChain(volume_.fat_, g, firstCluster, std::nullopt);
        const bool alone = mark(self, chain);
        // A subfolder entry that leads back to an ancestor stops here too: the ancestor already
        // owns those clusters, so mark returns false before the walk can go round.
        if (chain.fault != ChainFault::None || !alone || depth > kDeepest) {
            if (chain.fault != ChainFault::None) fault(self, chain.fault);
            if (depth > kDeepest) fault(self, ChainFault::Loop);
            if (!unreadable_) unreadable_ = problemOf(self);
            return;
        }
    }
    const Directory& dir = volume_.load(firstCluster, path);
    for (const DirEntry& e : dir.entries) {
        const std::string below = path + (path.back() == '\\' ? "" : "\\") + e.name;
        if (e.isDirectory()) {
            // walkFolder would take 0 for the fixed root and start over. Without a usable first
            // cluster the folder has no key in folders_, so it is filed under its entry's slot,
            // like a file.
            if (e.firstCluster == 0 || !g.validCluster(e.firstCluster)) {
                const std::size_t broken = objects_.size();
                objects_.push_back({below, false, fileKey(firstCluster, e.slot)});
                fault(broken, ChainFault::OutOfVolume);
                if (!unreadable_) unreadable_ = Problem{below, ChainFault::OutOfVolume, {}};
                continue;
            }
            walkFolder(e.firstCluster, below, depth + 1);
            continue;
        }
        const std::size_t file = objects_.size();
        objects_.push_back({below, false, fileKey(firstCluster, e.slot)});
        // Rounds up: 4097 bytes in 4096-byte clusters need 2, an empty file 0. The sum is made in
        // 64 bits because a size near 4 GiB would wrap.
        const std::uint32_t needed = static_cast<std::uint32_t>(
            (std::uint64_t{e.size} + g.clusterBytes() - 1) / g.clusterBytes());
        const Chain chain = followChain(volume_.fat_, g, e.firstCluster, needed);
        // The result is not needed: a shared cluster is already recorded, and a file has nothing
        // below it to walk.
        mark(file, chain);
        if (chain.fault != ChainFault::None) fault(file, chain.fault);
    }
}

// Null also for a file below a folder the walk did not enter; unreadable() tells of that case.
const VolumeScan::Problem* VolumeScan::fileProblem(std::uint32_t folderCluster,
                                                   std::uint32_t slot) const {
    const auto it = files_.find(fileKey(folderCluster, slot));
    return it == files_.end() ? nullptr : &it->second;
}

const VolumeScan::Problem* VolumeScan::folderProblem(std::uint32_t firstCluster) const {
    const auto it = folders_.find(firstCluster);
    return it == folders_.end() ? nullptr : &it->second;
}

// A cross-link goes before the chain's own fault, and causeArgs tests in the same order, so that
// the text with %2 gets its second argument.
const char* VolumeScan::cause(const Problem& problem) {
    if (!problem.crossedWith.empty())
        return TAVIREL_TEXT("core", "%1 のクラスタが %2 のクラスタと重なっています（交差リンク）。"
                                    "ディスクを検査してください（ScanDisk）。");
    switch (problem.fault) {
    case ChainFault::Loop:
        return TAVIREL_TEXT("core", "%1 のクラスタチェーンが輪になっています。"
                                    "ディスクを検査してください（ScanDisk）。");
    case ChainFault::OutOfVolume:
        return TAVIREL_TEXT("core", "%1 のクラスタチェーンがボリュームの外を指しています。"
                                    "ディスクを検査してください（ScanDisk）。");
    case ChainFault::Unended:
        return TAVIREL_TEXT("core", "%1 のクラスタチェーンが空きクラスタか不良クラスタに"
                                    "入っています。ディスクを検査してください（ScanDisk）。");
    case ChainFault::TooShort:
        return TAVIREL_TEXT("core", "%1 のクラスタチェーンがファイルのサイズより短くなって"
                                    "います。ディスクを検査してください（ScanDisk）。");
    case ChainFault::TooLong:
    case ChainFault::None:
        break;
    }
    return TAVIREL_TEXT("core", "%1 のクラスタチェーンがファイルのサイズより長くなっています。"
                                "ディスクを検査してください（ScanDisk）。");
}

std::vector<std::string> VolumeScan::causeArgs(const Problem& problem) {
    if (!problem.crossedWith.empty()) return {problem.path, problem.crossedWith};
    return {problem.path};
}

} // namespace tavirel::fat
