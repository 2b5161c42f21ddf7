#pragma once

namespace tavirel::fat {

// The character in code page 932 as Microsoft has it, the OEM code page of a Japanese Windows:
// its one byte (below 0x100) or its lead and trail byte (lead << 8 | trail); -1 where Windows
// cannot write it without changing it (no best fit: ¥ is not 0x5C).
int toCodePage932(char32_t c) noexcept;

} // namespace tavirel::fat
