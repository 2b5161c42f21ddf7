#pragma once

#include "core/FileError.h"

#include <string>

namespace tavirel {

// A failure of a disk image drive with a sentence that says what is wrong (the format that
// cannot be used, the program that holds the image), for the command line and the log. It is
// still a FileError, so the window reports it by its number like every other failure.
class ImageError : public FileError {
public:
    ImageError(int code, std::string path, std::string message)
        : FileError(code, std::move(path)), message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace tavirel
