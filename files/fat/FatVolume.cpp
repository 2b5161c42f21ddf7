/*
 * Finds, reads and rewrites files on a FAT volume reached through a Storage. A path is resolved by
 * folderOf, which has load bring in each folder; load keeps them in dirs_, a std::map, so a
 * Directory reference stays valid while further folders are added. A change looks up its folder,
 * lets scanFor refuse damage, allocates clusters where it needs them, edits the folder's bytes in
 * memory through Touched and gathers the rest in a Plan. Only commit then writes to the disk,
 * after which reparse brings the parsed entries into line with the bytes. When commit throws,
 * memory may be ahead of the disk, so the object must not be used further.
 */
#include "files/fat/FatVolume.h"

#include "files/FileError.h"
#include "files/Wording.h"
#include "files/fat/Bytes.h"
#include "files/fat/VolumeScan.h"

#include <algorithm>
#include <cstring>

namespace tavirel::fat {

namespace {

// FSInfo: where the free count and the next-free hint lie, and "not known".
constexpr std::size_t kFreeCountAt = 488;
constexpr std::size_t kNextFreeAt = 492;
constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

// Drops the last component. An empty list, the root itself, gives an empty list again, since end()
// - 1 would be out of range there.
std::vector<std::string> parentOf(const std::vector<std::string>& components) {
    return {components.begin(), components.end() - (components.empty() ? 0 : 1)};
}

[[noreturn]] void refuse(const VolumeScan::Problem& problem, int code = ErrCode::DeviceIO) {
    throw FileError(code, problem.path, VolumeScan::cause(problem), VolumeScan::causeArgs(problem));
}

// Runs of consecutive clusters, as (first index, count), so that each run is one read or write.
template <typename Each>
void forRuns(const std::vector<std::uint32_t>& clusters, std::size_t from, std::size_t to,
             Each each) {
    // Clusters 5, 6, 7, 10 give each(0, 3) and each(3, 1). The callback gets indexes into the
    // vector, not cluster numbers, because callers also need the position in the file or folder,
    // which is index times cluster size.
    for (std::size_t i = from; i < to;) {
        std::size_t j = i + 1;
        while (j < to && clusters[j] == clusters[j - 1] + 1) ++j;
        each(i, j - i);
        i = j;
    }
}

} // namespace

// The members are initialised in the order the class declares them: name_ must be there before
// readGeometry, as `name` has been moved from, and g_ before fat_, which is built from it.
FatVolume::FatVolume(Storage& storage, std::string name)
    : storage_(&storage), name_(std::move(name)), g_(readGeometry(storage, name_)),
      fat_(g_, name_) {
    fat_.attach(storage_);
    // Sector 0 stands for a volume without FSInfo; nextFree_ then keeps its default of 2, the
    // first data cluster. A hint outside the volume is ignored in the same way.
    if (g_.fsInfoSector != 0) {
        std::vector<std::uint8_t> s(g_.bytesPerSector);
        storage.read(std::uint64_t{g_.fsInfoSector} * g_.bytesPerSector, s.data(), s.size());
        // Where the last writer left off, if it said so.
        if (g_.validCluster(le32(s.data() + kNextFreeAt))) nextFree_ = le32(s.data() + kNextFreeAt);
    }
}

// The FAT table holds a storage pointer of its own, so both must be switched together, here and in
// detach.
void FatVolume::attach(Storage& storage) {
    storage_ = &storage;
    fat_.attach(storage_);
}

// Defined here, where VolumeScan is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
FatVolume::~FatVolume() = default;

// Folders already in dirs_ can still be looked up; load throws for one that would have to be read.
void FatVolume::detach() {
    storage_ = nullptr;
    fat_.attach(nullptr);
}

// Rounds up: with 4096-byte clusters, 4097 bytes need 2 clusters, 4096 need 1 and 0 need none,
// which is why an empty file has no chain.
std::uint32_t FatVolume::clustersFor(std::uint64_t bytes) const {
    return static_cast<std::uint32_t>((bytes + g_.clusterBytes() - 1) / g_.clusterBytes());
}

// Keyed by first cluster, so a folder is read once whatever path leads to it. `shown` serves only
// for messages. The folder enters dirs_ after it has been read and parsed, so a failure on the way
// leaves no half-filled one behind.
Directory& FatVolume::load(std::uint32_t firstCluster, const std::string& shown) {
    if (const auto it = dirs_.find(firstCluster); it != dirs_.end()) return it->second;
    if (!storage_) throw FileError(ErrCode::Internal, name_);
    ++folderReads_;
    Directory dir;
    dir.firstCluster = firstCluster;
    // 0 means the fixed root of FAT12 and FAT16, which lies outside the cluster area and has no
    // chain. A FAT32 root is an ordinary chain, so 0 is a caller's error there.
    if (firstCluster == 0) {
        if (g_.fatBits == 32) throw FileError(ErrCode::Internal, shown);
        dir.bytes.resize(std::size_t{g_.rootEntries} * 32);
        storage_->read(g_.rootOffset(), dir.bytes.data(), dir.bytes.size());
    } else {
        // A folder's entry gives no length to compare with, so the chain is followed to its end
        // mark without an expected count.
        const Chain chain = followChain(fat_, g_, firstCluster, std::nullopt);
        if (chain.fault != ChainFault::None) refuse({shown, chain.fault, {}});
        dir.clusters = chain.clusters;
        dir.bytes.resize(dir.clusters.size() * g_.clusterBytes());
        // dir.bytes holds the clusters end to end in chain order, wherever they lie on the disk;
        // slotOffset relies on that to turn a slot back into a disk position.
        forRuns(dir.clusters, 0, dir.clusters.size(), [&](std::size_t i, std::size_t n) {
            storage_->read(g_.clusterOffset(dir.clusters[i]),
                           dir.bytes.data() + i * g_.clusterBytes(), n * g_.clusterBytes());
        });
    }
    reparse(dir);
    return dirs_.emplace(firstCluster, std::move(dir)).first->second;
}

// Needed after each change to dir.bytes, because lookups go by the parsed entries and not by the
// bytes.
void FatVolume::reparse(Directory& dir) {
    const bool root =
        dir.firstCluster == 0 || (g_.fatBits == 32 && dir.firstCluster == g_.rootCluster);
    parseDirectory(dir, root, g_.fatBits == 32);
}

// Walks down from the root; an empty list gives the root. A missing name, or one that is a file,
// gives null and leaves the error to the caller, but a folder entry that points outside the volume
// throws, as that is damage.
Directory* FatVolume::folderOf(const std::vector<std::string>& components) {
    Directory* dir = &load(g_.fatBits == 32 ? g_.rootCluster : 0, "\\");
    std::string shown;
    for (const std::string& name : components) {
        shown += "\\" + name;
        const DirEntry* e = find(*dir, name);
        if (!e || !e->isDirectory()) return nullptr;
        if (!g_.validCluster(e->firstCluster)) refuse({shown, ChainFault::OutOfVolume, {}});
        dir = &load(e->firstCluster, shown);
    }
    return dir;
}

const Directory* FatVolume::folder(const std::vector<std::string>& components) {
    return folderOf(components);
}

const DirEntry* FatVolume::find(const Directory& dir, std::string_view name) {
    return findEntry(dir, name);
}

const DirEntry* FatVolume::find(const DosPath& path) {
    // The root has no entry of its own, so there is nothing to point at.
    if (path.components.empty()) return nullptr;
    const Directory* dir = folderOf(parentOf(path.components));
    return dir ? find(*dir, path.components.back()) : nullptr;
}

std::string FatVolume::label() {
    const Directory& root = load(g_.fatBits == 32 ? g_.rootCluster : 0, "\\");
    return root.hasLabel ? root.label : g_.bootLabel;
}

// The throwing form of the lookup, for changes that need an existing entry: it tells a missing
// folder from a missing file and refuses the root.
FatVolume::Place FatVolume::place(const DosPath& path) {
    if (path.components.empty()) throw FileError(ErrCode::PathFileAccess, path.text());
    Directory* dir = folderOf(parentOf(path.components));
    if (!dir) throw FileError(ErrCode::PathNotFound, path.text());
    const DirEntry* e = find(*dir, path.components.back());
    if (!e) throw FileError(ErrCode::FileNotFound, path.text());
    // find returns a pointer into dir->entries, so the difference from data() is the entry's
    // index.
    return {dir, static_cast<std::size_t>(e - dir->entries.data())};
}

// Passes on how many clusters the size calls for, so a chain that does not fit the size counts as
// a fault. A 5000-byte file with 4096-byte clusters must have 2.
std::vector<std::uint32_t> FatVolume::checkedChain(const DosPath& path, const DirEntry& file) {
    const Chain chain = followChain(fat_, g_, file.firstCluster, clustersFor(file.size));
    if (chain.fault != ChainFault::None) refuse({path.text(), chain.fault, {}});
    return chain.clusters;
}

std::string FatVolume::read(const DosPath& path, const DirEntry& file, std::uint64_t offset,
                            std::size_t n) {
    if (offset >= file.size) return {};
    // The whole chain is checked even when a few bytes are wanted, so damage further on is
    // reported before any content is handed out.
    const std::vector<std::uint32_t> clusters = checkedChain(path, file);
    // What a change reads is checked with what it writes, before the first write.
    if (const Directory* dir = folderOf(parentOf(path.components)))
        read_.push_back({dir->firstCluster, file.slot});
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(n, file.size - offset));
    const std::uint64_t cb = g_.clusterBytes();
    std::string out(count, '\0');
    // With 4096-byte clusters, 4000 bytes from offset 5000 end at byte 8999, so first is 1 and
    // last is 8999 / 4096 = 2.
    const std::size_t first = static_cast<std::size_t>(offset / cb);
    const std::size_t last = static_cast<std::size_t>((offset + count - 1) / cb);
    forRuns(clusters, first, last + 1, [&](std::size_t i, std::size_t k) {
        // Cuts the run down to the bytes asked for. In the example above, if both clusters are
        // adjacent, the run covers 4096 to 12288, and one read takes 5000 to 9000, starting 904
        // bytes into the first cluster.
        const std::uint64_t runStart = i * cb, runEnd = (i + k) * cb;
        const std::uint64_t from = std::max(runStart, offset);
        const std::uint64_t to = std::min(runEnd, offset + count);
        storage_->read(g_.clusterOffset(clusters[i]) + (from - runStart),
                       out.data() + (from - offset), static_cast<std::size_t>(to - from));
    });
    return out;
}

// Does without the full chain check, as a listing needs only the start of each file. A chain that
// leaves the volume or ends too early gives nullopt instead of an exception; an empty file gives
// an empty string.
std::optional<std::string> FatVolume::head(const DirEntry& file, std::size_t n) {
    const std::size_t count = std::min<std::size_t>(n, file.size);
    std::string out(count, '\0');
    if (count == 0) return out;
    // Only the clusters the head lies in are followed.
    std::vector<std::uint32_t> clusters;
    const std::uint32_t needed = clustersFor(count);
    std::uint32_t c = file.firstCluster;
    for (std::uint32_t i = 0; i < needed; ++i) {
        if (!g_.validCluster(c)) return std::nullopt;
        clusters.push_back(c);
        // Stops before looking up the link of the last cluster needed, so a fault beyond the head
        // does not matter. The loop is bounded by `needed`, so a chain that runs in a circle
        // cannot hold it up.
        if (i + 1 == needed) break;
        c = fat_.get(c);
        if (fat_.isEnd(c)) return std::nullopt;
    }
    const std::uint64_t cb = g_.clusterBytes();
    forRuns(clusters, 0, clusters.size(), [&](std::size_t i, std::size_t k) {
        const std::uint64_t from = i * cb;
        const std::uint64_t to = std::min<std::uint64_t>((i + k) * cb, count);
        storage_->read(g_.clusterOffset(clusters[i]), out.data() + from,
                       static_cast<std::size_t>(to - from));
    });
    return out;
}

// Folder clusters need not be adjacent, so the slot is first mapped to its cluster. With 2048-byte
// clusters, slot 130 is byte 4160 of the folder: cluster index 2, 64 bytes in.
std::uint64_t FatVolume::slotOffset(const Directory& dir, std::uint32_t slot) const {
    const std::uint64_t at = std::uint64_t{slot} * 32;
    if (dir.firstCluster == 0) return g_.rootOffset() + at;
    const std::uint64_t cb = g_.clusterBytes();
    return g_.clusterOffset(dir.clusters[static_cast<std::size_t>(at / cb)]) + at % cb;
}

// Keeps a copy of the sector the first time one of its slots is asked for, and must therefore be
// called before the slot is altered; bytes changed by another way would miss the copy or spoil it.
// The pointer goes into dir_.bytes, so the folder must have its final size before the first call.
std::uint8_t* FatVolume::Touched::entry(std::uint32_t slot) {
    const std::size_t bps = volume_.g_.bytesPerSector;
    const std::uint32_t sector = static_cast<std::uint32_t>(std::size_t{slot} * 32 / bps);
    if (!before_.count(sector)) {
        const auto from = dir_.bytes.begin() + static_cast<std::ptrdiff_t>(sector * bps);
        before_.emplace(sector,
                        std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(bps)));
    }
    return dir_.bytes.data() + std::size_t{slot} * 32;
}

std::vector<FatVolume::SectorWrite> FatVolume::Touched::writes(bool ascending,
                                                               std::uint32_t freshFrom) const {
    const std::size_t bps = volume_.g_.bytesPerSector;
    const auto perSector = static_cast<std::uint32_t>(bps / 32);
    std::vector<SectorWrite> out;
    // The map is ordered by sector, which gives the ascending order. freshFrom is a slot number:
    // sectors that begin at or after it lie in newly taken clusters.
    for (const auto& [sector, before] : before_) {
        SectorWrite w;
        w.offset = volume_.slotOffset(dir_, sector * perSector);
        w.before = before;
        const auto from = dir_.bytes.begin() + static_cast<std::ptrdiff_t>(sector * bps);
        w.after.assign(from, from + static_cast<std::ptrdiff_t>(bps));
        w.fresh = sector * perSector >= freshFrom;
        // A sector that ended up as it was is left out, for instance when clearAttributes is asked
        // for bits that are not set; the disk is then not written for it.
        if (w.after != w.before || w.fresh) out.push_back(std::move(w));
    }
    if (!ascending) std::reverse(out.begin(), out.end());
    return out;
}

void FatVolume::changedUnderneath() const {
    throw FileError(ErrCode::PermissionDenied, name_,
                    TAVIREL_TEXT("core", "%1 はこの変更の途中で他のプログラムに書き換えられたので、"
                                         "変更をやめました（他のプログラムが書いたものはそのまま"
                                         "です）。先にエミュレーターを終了してください。"),
                    {name_});
}

// Called twice by commit. The first call puts the FAT entries the plan will alter on the watch
// list, and the second compares the same list again. An exception here stops the change before the
// next write.
void FatVolume::guard(const Plan& plan, bool contentWritten) {
    if (writerCheck_) writerCheck_();
    if (!contentWritten) {
        for (const NewChain& chain : plan.chains)
            for (const std::uint32_t c : chain.clusters) fat_.watch(c);
        if (plan.growFrom) fat_.watch(plan.growFrom);
        for (const std::uint32_t c : plan.freed) fat_.watch(c);
    }
    if (!fat_.watchedUnchanged()) changedUnderneath();
    std::vector<std::uint8_t> disk(g_.bytesPerSector);
    for (const SectorWrite& w : plan.entries) {
        // A sector of a cluster the change takes holds what step 3 wrote there only once it ran.
        if (w.fresh && !contentWritten) continue;
        // For a fresh sector, `before` is all zeros, from create's zero-filled resize, and step 3
        // zeroed the new cluster on the disk, so the two agree on the second call.
        storage_->read(w.offset, disk.data(), disk.size());
        if (disk != w.before) changedUnderneath();
    }
}

void FatVolume::commit(const Plan& plan) {
    // Clears the watch list on every way out, exceptions included, so that one change's watches do
    // not carry over into the next.
    struct Unwatch {
        FatTable& fat;
        ~Unwatch() { fat.forgetWatched(); }
    } unwatch{fat_};
    // 1.
    guard(plan, false);
    // Also true for an empty file's plan, which holds a chain without clusters. A patch or an
    // attribute change has neither list and leaves FSInfo alone.
    const bool clusters = !plan.chains.empty() || !plan.freed.empty();
    // 2.
    if (clusters) markFreeUnknown();
    // 3.
    for (const NewChain& chain : plan.chains) writeClusters(chain.clusters, chain.data);
    for (const auto& [offset, bytes] : plan.inPlace)
        storage_->write(offset, bytes.data(), bytes.size());
    // Linked only after the data is written, so a chain in the FAT does not lead to clusters that
    // still hold old content.
    for (const NewChain& chain : plan.chains) link(chain.clusters);
    fat_.writeChanges();
    if (clusters || !plan.inPlace.empty()) storage_->flush();
    // 4.
    if (plan.growTo != 0) {
        // Comes after the new cluster's zeros and end mark have been flushed. The other way round,
        // a crash could leave the folder running on into a cluster with stale bytes that read as
        // entries.
        fat_.set(plan.growFrom, plan.growTo);
        fat_.writeChanges();
        storage_->flush();
    }
    // 5.
    guard(plan, true);
    // 6.
    for (const SectorWrite& w : plan.entries) {
        storage_->write(w.offset, w.after.data(), w.after.size());
        storage_->flush();
    }
    // 7.
    if (!plan.freed.empty()) {
        for (const std::uint32_t c : plan.freed) fat_.set(c, 0);
        fat_.writeChanges();
        storage_->flush();
    }
    // 8.
    if (clusters) {
        writeFsInfo();
        storage_->flush();
    }
}

const VolumeScan& FatVolume::scan(char drive) {
    // Made anew when the drive letter differs, since the scan is built for one. The old scan is
    // dropped first, so if building throws, none is kept. The reference returned dies with
    // scan_.reset().
    if (!scan_ || scanDrive_ != drive) {
        scan_.reset();
        scan_ = std::make_unique<VolumeScan>(*this, drive);
        scanDrive_ = drive;
    }
    return *scan_;
}

// The gate each change passes before it plans any write; it throws or returns the scan. `file` is
// null for a name that does not exist yet.
const VolumeScan& FatVolume::scanFor(const DosPath& path, const Directory& dir,
                                     const DirEntry* file) {
    const VolumeScan* scan = &this->scan(path.drive);
    // Files read since the last forgetReads are checked too, so that a copy does not write content
    // taken from a damaged source.
    for (const auto& [folder, slot] : read_)
        if (const auto* p = scan->fileProblem(folder, slot)) refuse(*p);
    if (file) {
        if (const auto* p = scan->fileProblem(dir.firstCluster, file->slot)) refuse(*p);
        if (file->isDirectory())
            if (const auto* p = scan->folderProblem(file->firstCluster)) refuse(*p);
    }
    // The folders on the way, from the file's own up to the root.
    std::vector<std::string> components = parentOf(path.components);
    // The test for an empty list comes after the check, so the root is covered as well: for
    // \A\B\f.txt this checks \A\B, then \A, then the root.
    while (true) {
        const Directory* d = folderOf(components);
        if (d)
            if (const auto* p = scan->folderProblem(d->firstCluster)) refuse(*p);
        if (components.empty()) break;
        components.pop_back();
    }
    // Clusters of a folder that cannot be read are not known, so nothing may be taken.
    if (scan->unreadable()) refuse(*scan->unreadable());
    // Copies that differ are made alike from the active one only on a volume that is sound
    // through it: that is what an interrupted write of the FATs leaves.
    if (!fat_.copiesAgree() && scan->anyProblem())
        throw FileError(ErrCode::DeviceIO, name_,
                        TAVIREL_TEXT("core", "%1 の FAT の写しが一致しません。"
                                             "ディスクを検査してください（ScanDisk）。"),
                        {name_});
    return *scan;
}

// Makes one round over the clusters from the hint, wrapping to 2 after the last. With clusters 2
// to 5, hint 5 and only 5 and 2 free, a count of 2 gives 5, 2 and moves the hint to 3. The
// clusters are not marked taken until link runs, so a second call before that could return the
// same ones.
std::vector<std::uint32_t> FatVolume::allocate(std::uint32_t count, const VolumeScan& scan) {
    std::vector<std::uint32_t> out;
    if (count == 0) return out;
    std::uint32_t c = g_.validCluster(nextFree_) ? nextFree_ : 2;
    for (std::uint32_t seen = 0; seen < g_.clusterCount && out.size() < count; ++seen) {
        // A zero in the FAT is not enough: a cluster that the scan found referenced is passed over
        // as well, so no file's content is overwritten.
        if (fat_.get(c) == 0 && !scan.referenced(c)) out.push_back(c);
        c = g_.validCluster(c + 1) ? c + 1 : 2;
    }
    if (out.size() < count) throw FileError(ErrCode::DiskFull, name_);
    nextFree_ = g_.validCluster(out.back() + 1) ? out.back() + 1 : 2;
    return out;
}

void FatVolume::writeClusters(const std::vector<std::uint32_t>& clusters, std::string_view data) {
    const std::size_t cb = g_.clusterBytes();
    std::vector<std::uint8_t> buffer;
    // Fills whole clusters, with zeros after the data. For 5000 bytes in clusters 8 and 20 of 4096
    // bytes, the second run copies 904 bytes and zeroes the other 3192. The inner min keeps the
    // subtraction from wrapping once `from` is past the data; empty data gives zeros throughout.
    forRuns(clusters, 0, clusters.size(), [&](std::size_t i, std::size_t k) {
        buffer.assign(k * cb, 0);
        const std::size_t from = i * cb;
        const std::size_t n = std::min(data.size() - std::min(data.size(), from), k * cb);
        if (n > 0) std::memcpy(buffer.data(), data.data() + from, n);
        storage_->write(g_.clusterOffset(clusters[i]), buffer.data(), buffer.size());
    });
}

// Clusters 7, 8, 12 become 7 to 8, 8 to 12 and 12 to the end mark. An empty list changes nothing.
void FatVolume::link(const std::vector<std::uint32_t>& clusters) {
    for (std::size_t i = 0; i < clusters.size(); ++i)
        fat_.set(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : fat_.endMark());
}

void FatVolume::writeFsInfoSectors(std::vector<std::uint8_t>& sector) {
    storage_->write(std::uint64_t{g_.fsInfoSector} * g_.bytesPerSector, sector.data(),
                    sector.size());
    // The backup is kept equal to the primary, as Windows keeps it.
    if (g_.fsInfoBackup != 0)
        storage_->write(std::uint64_t{g_.fsInfoBackup} * g_.bytesPerSector, sector.data(),
                        sector.size());
}

// If a change stops halfway, the count then reads as unknown and not as a wrong number. Nothing is
// written when it is unknown already.
void FatVolume::markFreeUnknown() {
    if (g_.fsInfoSector == 0) return;
    std::vector<std::uint8_t> s(g_.bytesPerSector);
    storage_->read(std::uint64_t{g_.fsInfoSector} * g_.bytesPerSector, s.data(), s.size());
    if (le32(s.data() + kFreeCountAt) == kUnknown) return;
    put32(s.data() + kFreeCountAt, kUnknown);
    writeFsInfoSectors(s);
}

// Must run after the old chain is freed, so that countFree includes it. The sector is read again
// first, so its other fields are written back unchanged.
void FatVolume::writeFsInfo() {
    if (g_.fsInfoSector == 0) return;
    std::vector<std::uint8_t> s(g_.bytesPerSector);
    storage_->read(std::uint64_t{g_.fsInfoSector} * g_.bytesPerSector, s.data(), s.size());
    put32(s.data() + kFreeCountAt, fat_.countFree());
    put32(s.data() + kNextFreeAt, nextFree_);
    writeFsInfoSectors(s);
}

// Only chooses the place; create does the growing. The start may lie past endSlot: with 16 entries
// to a sector, endSlot 14 and a count of 4, slots 14 and 15 are too few, so the set starts at 16
// and create fills the gap.
std::pair<std::uint32_t, std::uint32_t> FatVolume::roomFor(Directory& dir, std::uint32_t count) {
    const std::uint32_t perSector = g_.bytesPerSector / 32;
    const std::uint32_t slots = dir.slotCount();
    // First choice: a place in one sector, so that the set is written in one write.
    if (count <= perSector) {
        for (std::uint32_t sector = 0; sector * perSector < slots; ++sector) {
            // Counted anew in each sector, so a run never spans two. With slots 20 to 22 free and
            // a count of 3, the run is complete at slot 22 and 20 is returned.
            std::uint32_t run = 0;
            for (std::uint32_t slot = sector * perSector; slot < (sector + 1) * perSector; ++slot) {
                run = dir.isFree(slot) ? run + 1 : 0;
                if (run == count) return {slot + 1 - count, 0};
            }
            if (sector * perSector > dir.endSlot) break; // all free from here: one would do
        }
    }
    // A longer set goes after the folder's end, where no piece of it shows before the last
    // write.
    if (dir.endSlot + count <= slots) return {dir.endSlot, 0};
    if (dir.firstCluster == 0) {
        // The fixed root cannot grow: any run of free entries, as a last resort.
        for (std::uint32_t start = 0; start + count <= slots; ++start) {
            std::uint32_t n = 0;
            while (n < count && dir.isFree(start + n)) ++n;
            if (n == count) return {start, 0};
            // Together with the loop's own step this jumps past the used slot that ended the run:
            // with 10 and 11 free and 12 in use, the search goes on at 13.
            start += n;
        }
        throw FileError(ErrCode::DiskFull, name_,
                        TAVIREL_TEXT("core", "%1 のルートフォルダーに空きがありません。"), {name_});
    }
    // The folder grows: a short set starts the new cluster, a longer one goes on from the end.
    const std::uint32_t start = count <= perSector ? slots : dir.endSlot;
    // Cannot wrap, as start + count is beyond slots here. With 64 slots in 2048-byte clusters,
    // endSlot 60 and a count of 20, 16 entries stick out, which is 512 bytes and so 1 cluster.
    const std::uint32_t more = clustersFor(std::uint64_t{start + count - slots} * 32);
    // A FAT folder holds at most 65536 entries of 32 bytes, 2 MB.
    if (slots + more * (g_.clusterBytes() / 32) > 65536) throw FileError(ErrCode::DiskFull, name_);
    return {start, more};
}

void FatVolume::replace(const DosPath& path, std::string_view data, std::uint8_t attributes,
                        const DosTime& now, const std::optional<DosTime>& written) {
    if (path.components.empty()) throw FileError(ErrCode::PathFileAccess, path.text());
    Directory* found = folderOf(parentOf(path.components));
    if (!found) throw FileError(ErrCode::PathNotFound, path.text());
    Directory& dir = *found;
    const DirEntry* old = find(dir, path.components.back());
    if (old && old->isDirectory()) throw FileError(ErrCode::PathFileAccess, path.text());
    // The size field of a directory entry has 32 bits.
    if (data.size() > 0xFFFFFFFFu) throw FileError(ErrCode::DiskFull, path.text());
    const auto size = static_cast<std::uint32_t>(data.size());
    const VolumeScan& scan = scanFor(path, dir, old);
    if (!old) return create(path, dir, data, attributes, now, written, false, scan);

    Plan plan;
    // The fault needs no look here, since scanFor has already refused a file with a broken chain.
    plan.freed = followChain(fat_, g_, old->firstCluster, clustersFor(old->size)).clusters;
    // The old clusters are still in use at this point, so the volume needs free room for the whole
    // new content beside the old: replacing 10 clusters by 10 takes 10 free ones.
    const std::vector<std::uint32_t> fresh = allocate(clustersFor(size), scan);
    scan_.reset(); // chains change from here on
    plan.chains.push_back({fresh, data});
    Touched touched(*this, dir);
    std::uint8_t* e = touched.entry(old->slot);
    // A file without content has first cluster 0.
    setCluster(e, fresh.empty() ? 0 : fresh.front());
    setSize(e, size);
    setWriteTime(e, written.value_or(now));
    put16(e + 18, now.date); // the last access
    // The folder does not grow, so with slotCount() as the limit no sector counts as fresh.
    plan.entries = touched.writes(true, dir.slotCount());
    commit(plan);
    reparse(dir);
}

void FatVolume::makeFolder(const DosPath& path, const DosTime& now) {
    if (path.components.empty()) return; // the root is there
    Directory* found = folderOf(parentOf(path.components));
    if (!found) throw FileError(ErrCode::PathNotFound, path.text());
    if (const DirEntry* old = find(*found, path.components.back())) {
        if (old->isDirectory()) return;
        throw FileError(ErrCode::FileExists, path.text());
    }
    const VolumeScan& scan = scanFor(path, *found, nullptr);
    create(path, *found, {}, FatAttr::Directory, now, std::nullopt, true, scan);
}

// Shared by replace and makeFolder, which have made sure that the name is not there and that the
// scan is sound. `scan` refers to the object scan_ owns and must not be used after the reset
// below.
void FatVolume::create(const DosPath& path, Directory& dir, std::string_view data,
                       std::uint8_t attributes, const DosTime& now,
                       const std::optional<DosTime>& written, bool folder, const VolumeScan& scan) {
    // makeNames offers short names and the callback turns down those the folder already holds. No
    // result means no usable name.
    const std::optional<NewNames> names =
        makeNames(path.components.back(), [&](const ShortName& candidate) {
            return holdsShortName(dir, foldShort(shortNameText(candidate, 0)));
        });
    if (!names) throw FileError(ErrCode::BadFileName, path.text());
    // A long-name entry holds 13 characters, and the short entry adds one: 20 characters give 2 +
    // 1 = 3, and a name without a long form gives 1.
    const auto count = static_cast<std::uint32_t>((names->longName.size() + 12) / 13 + 1);
    const auto [start, more] = roomFor(dir, count);
    // Content and folder growth come from one call, because allocate does not mark what it hands
    // out. The last `more` clusters are then split off for the folder.
    std::vector<std::uint32_t> fresh =
        allocate((folder ? 1 : clustersFor(data.size())) + more, scan);
    scan_.reset(); // chains change from here on
    const std::vector<std::uint32_t> grow(fresh.end() - more, fresh.end());
    fresh.resize(fresh.size() - more);

    Plan plan;
    std::string first; // a new folder's first cluster: "." and ".." (0 for the root, on FAT32 too)
    if (folder) {
        const bool parentIsRoot =
            dir.firstCluster == 0 || (g_.fatBits == 32 && dir.firstCluster == g_.rootCluster);
        first.assign(g_.clusterBytes(), '\0');
        NewNames dots;
        dots.shortName.fill(' ');
        dots.shortName[0] = '.';
        // The short entry is the last of a set, so back() picks it.
        const RawEntry self = entrySet(dots, FatAttr::Directory, fresh.front(), 0, now).back();
        dots.shortName[1] = '.';
        const RawEntry up =
            entrySet(dots, FatAttr::Directory, parentIsRoot ? 0 : dir.firstCluster, 0, now).back();
        std::memcpy(first.data(), self.data(), 32);
        std::memcpy(first.data() + 32, up.data(), 32);
        plan.chains.push_back({fresh, first});
    } else {
        plan.chains.push_back({fresh, data});
    }
    // Taken before the folder grows: it separates slots that exist on the disk from those in new
    // clusters.
    const std::uint32_t oldSlots = dir.slotCount();
    if (!grow.empty()) {
        plan.chains.push_back({grow, {}});
        plan.growFrom = dir.clusters.back();
        plan.growTo = grow.front();
        // The folder grows in memory before Touched is used, because slotOffset needs the new
        // clusters and resize may move the bytes that entry() points into.
        dir.clusters.insert(dir.clusters.end(), grow.begin(), grow.end());
        dir.bytes.resize(dir.clusters.size() * g_.clusterBytes(), 0);
    }

    // The set, the end mark after it where it goes past the folder's end, and the slots
    // between the old end and the set, marked deleted so that the set can be seen.
    std::vector<RawEntry> set = entrySet(*names, attributes, fresh.empty() ? 0 : fresh.front(),
                                         folder ? 0 : static_cast<std::uint32_t>(data.size()), now);
    if (written) {
        setWriteTime(set.back().data(), *written);
        put16(set.back().data() + 18, now.date); // the last access
    }
    Touched touched(*this, dir);
    for (std::uint32_t i = 0; i < count; ++i)
        std::memcpy(touched.entry(start + i), set[i].data(), 32);
    // With start 5, count 3 and endSlot 5, slot 8 is cleared, so leftover bytes there are not read
    // as entries. A set that ends before endSlot leaves the next slot alone, since it may be in
    // use, and slots in a new cluster are zero already.
    const std::uint32_t after = start + count;
    if (after >= dir.endSlot && after < dir.slotCount() && after < oldSlots)
        std::memset(touched.entry(after), 0, 32);
    // These cannot stay zero, because a zero first byte ends the listing and would hide the set
    // behind it.
    for (std::uint32_t slot = dir.endSlot; slot < start; ++slot) {
        std::uint8_t* e = touched.entry(slot);
        std::memset(e, 0, 32);
        e[0] = 0xE5;
    }
    // With endSlot 14 and a set at 16 to 18, sector 1 is written first and stays hidden behind the
    // end mark in slot 14; writing sector 0, with 14 and 15 marked deleted, then makes it appear.
    plan.entries = touched.writes(false, oldSlots);
    commit(plan);
    reparse(dir);
}

void FatVolume::patch(const DosPath& path, std::uint64_t offset, const void* data, std::size_t n,
                      const DosTime& now) {
    const Place p = place(path);
    Directory& dir = *p.dir;
    const DirEntry file = dir.entries[p.index];
    // Called for its checks alone. The scan is kept afterwards, as a patch changes no chain.
    scanFor(path, dir, &file);
    if (offset >= file.size || n == 0) return;
    const std::vector<std::uint32_t> clusters = checkedChain(path, file);
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(n, file.size - offset));
    const std::uint64_t cb = g_.clusterBytes();
    const std::string_view bytes(static_cast<const char*>(data), count);
    Plan plan;
    // Splits the bytes at cluster borders. With 4096-byte clusters, 200 bytes at offset 4000
    // become 96 at the end of the first cluster and 104 at the start of the second. The pieces are
    // views of the caller's buffer, which must last until commit returns.
    for (std::uint64_t at = offset; at < offset + count;) {
        const std::uint64_t within = at % cb;
        const std::size_t k = static_cast<std::size_t>(std::min(cb - within, offset + count - at));
        plan.inPlace.emplace_back(g_.clusterOffset(clusters[static_cast<std::size_t>(at / cb)]) +
                                      within,
                                  bytes.substr(static_cast<std::size_t>(at - offset), k));
        at += k;
    }
    Touched touched(*this, dir);
    setWriteTime(touched.entry(file.slot), now);
    plan.entries = touched.writes(true, dir.slotCount());
    commit(plan);
    reparse(dir);
}

void FatVolume::remove(const DosPath& path) {
    const Place p = place(path);
    Directory& dir = *p.dir;
    const DirEntry file = dir.entries[p.index];
    scanFor(path, dir, &file);
    Plan plan;
    // Collected before the entry is altered; commit frees these clusters only after the entry's
    // deletion is on the disk.
    plan.freed = checkedChain(path, file);
    scan_.reset();
    // The long name's entries first, the short entry last: from then on the file is gone.
    Touched touched(*this, dir);
    // Only the first byte of each entry changes: 0xE5 marks it deleted, and the rest stays as it
    // was.
    for (std::uint32_t s = file.firstSlot; s <= file.slot; ++s) touched.entry(s)[0] = 0xE5;
    plan.entries = touched.writes(true, dir.slotCount());
    commit(plan);
    reparse(dir);
}

void FatVolume::clearAttributes(const DosPath& path, std::uint8_t bits) {
    const Place p = place(path);
    Directory& dir = *p.dir;
    const DirEntry file = dir.entries[p.index];
    scanFor(path, dir, &file);
    Plan plan;
    Touched touched(*this, dir);
    // Byte 11 of an entry holds the attributes: 0x21 with bits 0x01 becomes 0x20. No chain
    // changes, so the plan has only this sector and the scan is kept.
    touched.entry(file.slot)[11] &= static_cast<std::uint8_t>(~bits);
    plan.entries = touched.writes(true, dir.slotCount());
    commit(plan);
    reparse(dir);
}

} // namespace tavirel::fat
