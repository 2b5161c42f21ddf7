/*
 * Runs an operation and turns a FileError it throws into a number, a text or an optional copy;
 * exceptions of other types pass through to the caller.
 */
#include "tests/support/ErrorCode.h"

#include "files/FileError.h"

namespace tavirel::test {

int codeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const FileError& e) {
        return e.code();
    }
    return 0;
}

std::string codeText(const std::function<void()>& operation) {
    const int code = codeOf(operation);
    return code ? "code " + std::to_string(code) : "ok";
}

std::optional<FileError> failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const FileError& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace tavirel::test
