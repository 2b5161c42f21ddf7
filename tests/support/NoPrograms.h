#pragma once

#include <functional>

namespace tavirel::test {

// Linux only. Runs `body` in a child process that cannot start a program: execve kills it.
// True when `body` returned true and nothing tried to start a program. What the child
// changes in memory is lost; what it writes to files stays.
bool withoutPrograms(const std::function<bool()>& body);

} // namespace tavirel::test
