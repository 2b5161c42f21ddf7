# Cross-builds for 64-bit Windows with Debian's mingw-w64. The -posix compiler: the -win32
# one has no std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAVIREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVIREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVIREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVIREL_MINGW_TRIPLE}-windres)

# Libraries and headers come from the target's tree (and any prefix given, such as our own
# Qt build); programs such as moc come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TAVIREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools built here run under Wine. Debian puts no wine64 on PATH; its loader lives
# in /usr/lib/wine.
find_program(TAVIREL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TAVIREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVIREL_WINE})
endif()
