# A Windows program built here runs in place, under Wine or on Windows: after each build the
# DLLs it loads (the mingw-w64 runtime, and Qt's that it links) and the Qt plugins it may load
# (the offscreen platform of the commands and the tests, the JPEG and GIF readers of the
# converter) are copied beside it, where Windows and Qt look first. scripts/package-windows
# packs its own selection; this is for the build tree alone.
include(${CMAKE_CURRENT_LIST_DIR}/MingwRuntime.cmake)

function(tavirel_runs_in_place target)
  if(NOT WIN32)
    return()
  endif()
  tavirel_mingw_runtime_dlls(runtime)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${runtime} $<TARGET_RUNTIME_DLLS:${target}>
            $<TARGET_FILE_DIR:${target}>
    COMMAND_EXPAND_LISTS VERBATIM)
  foreach(plugin platforms:QOffscreenIntegrationPlugin imageformats:QJpegPlugin
                 imageformats:QGifPlugin)
    string(REPLACE ":" ";" parts ${plugin})
    list(GET parts 0 folder)
    list(GET parts 1 name)
    if(TARGET Qt6::${name})
      add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/${folder}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${name}>
                $<TARGET_FILE_DIR:${target}>/${folder}/
        VERBATIM)
    endif()
  endforeach()
endfunction()
