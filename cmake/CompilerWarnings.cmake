# The warnings we hold our own targets to; third-party headers come in as system includes.
# They are errors only where TAVIREL_WERROR asks for it (scripts/test, scripts/test-windows and
# CI do): a packager's build with other flags or a newer compiler must not stop on a warning.
option(TAVIREL_WERROR "Treat compiler warnings as errors (the test scripts and CI turn it on)" OFF)

function(tavirel_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wpedantic -Wconversion -Wsign-conversion
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  # What -Wnull-dereference and -Wrestrict find depends on how far the optimiser inlines: at -O3
  # GCC 12 warns of null pointers inside the standard library's vectors and of overlapping
  # copies in its string concatenation that cannot happen. They are asked for where the tests
  # build (-O2 and -O0), not in a Release build.
  target_compile_options(${target} PRIVATE
    $<IF:$<CONFIG:Release>,-Wno-restrict,-Wnull-dereference>)
  if(TAVIREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
