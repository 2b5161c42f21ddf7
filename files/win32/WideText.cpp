/*
 * Converts names between UTF-8 and UTF-16 in two calls each: the first, given no buffer, returns
 * the length needed, and the second fills a string of that size.
 */
#include "files/win32/WideText.h"

#include "files/FileError.h"

#include <windows.h>

namespace tavirel {

std::wstring toWide(std::string_view utf8, const std::string& dos) {
    // The system call fails on a length of 0, so without this an empty text would be thrown as a
    // bad name.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int n =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0) throw FileError(ErrCode::BadFileName, dos);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
    return wide;
}

std::optional<std::string> toUtf8(std::wstring_view wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr,
                                        0, nullptr, nullptr);
    if (n <= 0) return std::nullopt;
    // The length was passed explicitly, so n counts no terminator.
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), n, nullptr,
                          nullptr);
    return utf8;
}

} // namespace tavirel
