/*
 * Carries out operations on path texts by completing the path with full, choosing the drive's
 * store with storeOf and handing the full path to one of the store's primitives. The FileStore
 * defaults at the top are built on dir, openForRead, writeFile and writeTime, so a store that
 * overrides one of these changes them too. A FileError passes through to the caller, except in the
 * yes-or-no queries, which answer no, and in heads, which drops the file.
 */
#include "files/FileServices.h"

#include "files/FileError.h"
#include "files/TextLines.h"

namespace tavirel {

std::vector<FileHead> FileStore::heads(const DosPath& folder, const std::string& pattern,
                                       std::size_t headBytes, const std::string& skipPrefix,
                                       const HeadFilter& wanted) {
    // A copy takes the pattern as its last component; folder itself stays as it was, to build each
    // file's path from.
    DosPath search = folder;
    search.components.push_back(pattern);
    std::vector<FileHead> heads;
    for (std::string& name : dir(search)) {
        // rfind from position 0 tests the start of the name only. An empty prefix would match
        // every name, so it is ruled out first.
        if (!skipPrefix.empty() && name.rfind(skipPrefix, 0) == 0) continue;
        FileHead head{std::move(name), std::vector<std::uint8_t>(headBytes)};
        DosPath file = folder;
        file.components.push_back(head.name);
        try {
            // The opened file is a temporary that closes at the end of this statement, so the loop
            // holds one file open at a time.
            openForRead(file)->readAt(0, head.bytes.data(), headBytes);
        } catch (const FileError&) {
            continue; // a file that cannot be read is not offered
        }
        if (wanted && !wanted(head.bytes)) continue;
        heads.push_back(std::move(head));
    }
    return heads;
}

std::string FileStore::readAll(const DosPath& path) {
    const auto file = openForRead(path);
    // The length is the one at opening; if the file shrinks before the read, the missing tail
    // stays as zeros.
    std::string data(static_cast<std::size_t>(file->size()), '\0');
    file->readAt(0, data.data(), data.size());
    return data;
}

void FileStore::copyWithin(const DosPath& source, const DosPath& target, CopyMode mode) {
    // The source is in memory whole before writeFile starts, so a failed read leaves the target
    // untouched.
    writeFile(target, readAll(source), mode, writeTime(source));
}

std::vector<std::string> FileServices::Dir(const std::string& pattern) {
    const DosPath p = full(pattern);
    return storeOf(p.drive).dir(p);
}

std::vector<FileHead> FileServices::listHeads(const std::string& dir, const std::string& pattern,
                                              std::size_t headBytes, const std::string& skipPrefix,
                                              const HeadFilter& wanted) {
    const DosPath p = full(dir);
    return storeOf(p.drive).heads(p, pattern, headBytes, skipPrefix, wanted);
}

// Both paths are completed before either file is touched, so a bad target name fails before
// anything is read.
void FileServices::FileCopy(const std::string& source, const std::string& target, CopyMode mode) {
    const DosPath from = full(source);
    const DosPath to = full(target);
    FileStore& in = storeOf(from.drive);
    FileStore& out = storeOf(to.drive);
    // Stores are compared, not drive letters: two drives served by one store also go to
    // copyWithin, which a store may do in its own way.
    if (&in == &out) return out.copyWithin(from, to, mode);
    out.writeFile(to, in.readAll(from), mode, in.writeTime(from));
}

void FileServices::Kill(const std::string& path) {
    const DosPath p = full(path);
    storeOf(p.drive).kill(p);
}

unsigned FileServices::GetAttr(const std::string& path) {
    const DosPath p = full(path);
    return storeOf(p.drive).getAttr(p);
}

void FileServices::SetAttrNormal(const std::string& path) {
    const DosPath p = full(path);
    storeOf(p.drive).setAttrNormal(p);
}

std::unique_ptr<BinaryFile> FileServices::OpenForRead(const std::string& path) {
    const DosPath p = full(path);
    return storeOf(p.drive).openForRead(p);
}

std::unique_ptr<BinaryFile> FileServices::OpenForWrite(const std::string& path) {
    const DosPath p = full(path);
    return storeOf(p.drive).openForWrite(p);
}

std::vector<std::string> FileServices::ReadTextLines(const std::string& path) {
    const DosPath p = full(path);
    return splitLines(storeOf(p.drive).readAll(p));
}

void FileServices::WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    const DosPath p = full(path);
    // No write time is passed, unlike in a copy, which hands on its source's.
    storeOf(p.drive).writeFile(p, joinLines(lines), CopyMode::Replace);
}

void FileServices::writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const DosPath p = full(path);
    storeOf(p.drive).writeFile(p, std::string(bytes.begin(), bytes.end()), CopyMode::Replace);
}

// The result is a plain yes (1) or no (-1), not a handle to close. full and storeOf stand inside
// the try because a path that names no drive throws, and that too must give -1.
std::int32_t FileServices::FindFirstFileA(const std::string& path) {
    try {
        const DosPath p = full(path);
        return storeOf(p.drive).exists(p) ? 1 : -1;
    } catch (const FileError&) {
        return -1;
    }
}

std::vector<std::string> FileServices::SubDirectories(const std::string& dir) {
    const DosPath p = full(dir);
    return storeOf(p.drive).subDirectories(p);
}

bool FileServices::IsDirectory(const std::string& path) {
    try {
        const DosPath p = full(path);
        return storeOf(p.drive).isDirectory(p);
    } catch (const FileError&) {
        return false;
    }
}

std::string FileServices::FullPath(const std::string& path) {
    return full(path).text();
}

std::string FileServices::hostPath(const std::string& path) {
    const DosPath p = full(path);
    return storeOf(p.drive).hostPathOf(p);
}

// Unlike FindFirstFileA this goes through Dir, so a hidden or system file counts as absent, and a
// path with wildcards is present once one normal file matches.
bool isPresent(FileServices& fs, const std::string& path) {
    if (path.empty()) return false;
    try {
        return !fs.Dir(path).empty();
    } catch (const FileError&) {
        return false;
    }
}

} // namespace tavirel
