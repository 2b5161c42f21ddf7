#pragma once

#include "files/FileError.h"

#include <functional>
#include <optional>
#include <string>

namespace tavirel::test {

// The error code of this call: the code of the FileError it fails with, 0 when it succeeds.
int codeOf(const std::function<void()>& operation);
// The same as a text: "code 75", or "ok".
std::string codeText(const std::function<void()>& operation);
// The FileError this call fails with, or none when it succeeds.
std::optional<FileError> failureOf(const std::function<void()>& operation);

} // namespace tavirel::test
