#pragma once

#include "files/fat/Chain.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavirel::fat {

class FatVolume;

// Every chain of the volume followed once, before a change: which clusters belong to a file
// or folder, and what is wrong with which. A cluster that two chains share is a fault of both.
class VolumeScan {
public:
    struct Problem {
        std::string path; // the file or folder, as a DOS path
        ChainFault fault = ChainFault::None;
        std::string crossedWith; // for a cross-link: the other one
    };

    // `drive`: the letter the paths in problems start with.
    VolumeScan(FatVolume& volume, char drive);

    // The problem of the file at `slot` of the folder starting at `folderCluster`.
    const Problem* fileProblem(std::uint32_t folderCluster, std::uint32_t slot) const;
    // The problem of the folder that starts at `firstCluster`.
    const Problem* folderProblem(std::uint32_t firstCluster) const;
    // A folder that could not be read, so that what its files hold is not known.
    const std::optional<Problem>& unreadable() const { return unreadable_; }
    bool anyProblem() const { return !files_.empty() || !folders_.empty() || unreadable_; }
    // Whether a chain holds (or points at) `cluster`.
    bool referenced(std::uint32_t cluster) const { return owner_[cluster] != 0; }

    // The cause of a refusal for `problem`, and its arguments.
    static const char* cause(const Problem& problem);
    static std::vector<std::string> causeArgs(const Problem& problem);

private:
    struct Object {
        std::string path;
        bool folder = false;
        std::uint64_t key = 0;
    };
    void walkFolder(std::uint32_t firstCluster, const std::string& path, int depth);
    // Gives the chain's clusters to `object`; false where another object held one already.
    bool mark(std::size_t object, const Chain& chain);
    Problem& problemOf(std::size_t object);
    void fault(std::size_t object, ChainFault fault);

    FatVolume& volume_;
    std::vector<std::uint32_t> owner_; // the object that holds each cluster, 0 for none
    std::vector<Object> objects_;      // objects_[0] is no one
    std::map<std::uint64_t, Problem> files_;
    std::map<std::uint64_t, Problem> folders_;
    std::optional<Problem> unreadable_;
};

} // namespace tavirel::fat
