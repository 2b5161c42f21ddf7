#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavirel::test {

// Windows builds only: what a test under Wine can ask of the Linux system around it.

// Whether the test runs under Wine.
bool underWine();
// The Linux path of a Windows path (under Wine).
std::string unixName(const std::filesystem::path& path);
// Starts a host program with its arguments (no shell). Wine starts a Linux program without
// a handle to wait on, so the caller watches for its effect.
void startHost(const std::vector<std::string>& argv);

} // namespace tavirel::test
