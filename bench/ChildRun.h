/*
 * Runs a benchmark program as a child process and takes its time and peak memory from what it
 * prints. The child reports a wall-clock moment, from which the parent subtracts its own reading
 * taken just before the spawn, so both must use the same system clock. A run that fails is told by
 * a negative `ms`.
 */
#pragma once

#include "bench/BenchUtil.h"

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tavirel::bench {

struct Run {
    double ms = -1; // from starting the process to its window's first paint
    long peakKb = -1;
};

// Starts `program` with `args` directly (no shell in between) and reads the line its first
// paint prints; stderr is dropped.
inline Run runChild(const std::string& program, const std::vector<std::string>& args) {
    Run run;
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const double start = wallClockMs();
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next, or fgets would wait forever for the end of the pipe.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    FILE* lines = ::fdopen(out[0], "r");
    char line[256];
    double idleAt = 0;
    // Other output is skipped. A start of 1000 and "idle-at 1250.5 peak-kb 40000" give 250.5 ms.
    while (lines && std::fgets(line, sizeof line, lines))
        if (std::sscanf(line, "idle-at %lf peak-kb %ld", &idleAt, &run.peakKb) == 2)
            run.ms = idleAt - start;
    if (lines) std::fclose(lines);
    int status = 0;
    // A bad exit discards the time even if the line arrived; `peakKb` keeps its value.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.ms = -1;
    return run;
}

} // namespace tavirel::bench
