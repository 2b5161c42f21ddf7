#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavirel {

// Runs the mtools programs on one FAT volume inside an image file. Each program is started
// with an argument vector (never a shell), the volume given as "-i IMAGE@@OFFSET", with a
// configuration file of our own (MTOOLSRC) that turns off the geometry check, and in a UTF-8
// locale so long names come out as UTF-8. The image is named through a link in a private
// folder, so no character of its real path can be taken for mtools syntax.
class Mtools {
public:
    Mtools(const std::string& imageHost, std::uint64_t offset);
    ~Mtools();
    Mtools(const Mtools&) = delete;
    Mtools& operator=(const Mtools&) = delete;

    struct Result {
        int status = -1; // the exit status, or -1 when the program could not be started
        std::string out, err;
    };
    // One command: the program ("mdir") and its arguments after the "-i" option.
    struct Command {
        std::string program;
        std::vector<std::string> args;
    };
    // Runs the commands at the same time and waits for all of them (read-only commands only:
    // mtools does not lock an image it only reads).
    std::vector<Result> runAll(const std::vector<Command>& commands) const;
    Result run(const Command& command) const { return runAll({command}).front(); }

    // How many programs have been started so far, and in how many calls of runAll.
    int started() const { return started_; }
    int rounds() const { return rounds_; }

    // A private folder for our own temporary files, removed with this object.
    const std::string& workDir() const { return workDir_; }

private:
    std::string workDir_;
    std::string imageArg_;
    std::vector<std::string> environment_;
    mutable int started_ = 0;
    mutable int rounds_ = 0;
};

} // namespace tavirel
