# The warnings we hold our own targets to; third-party headers come in as system includes.
# They are errors only where TAVIREL_WERROR asks for it (scripts/test, scripts/test-windows and
# CI do): a packager's build with other flags or a newer compiler must not stop on a warning
# (GCC 12 at -O3 warns of a null dereference that cannot happen, for one).
option(TAVIREL_WERROR "Treat compiler warnings as errors (the test scripts and CI turn it on)" OFF)

function(tavirel_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wpedantic -Wconversion -Wsign-conversion -Wnull-dereference
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
  if(TAVIREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
