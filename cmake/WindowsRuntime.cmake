# A Windows program built here runs in place, under Wine or on Windows: the DLLs it loads (the
# mingw-w64 runtime, and Qt's that it links), the Qt plugins it may load (the offscreen
# platform of the commands and the tests, the JPEG and GIF readers of the converter) and the
# font of the text screens are copied beside it, where Windows and Qt look first.
# scripts/package-windows packs its own selection; this is for the build tree alone.
#
# One target a folder does the copying (tavirel_runtime_<folder>), before any program of that
# folder is linked: two programs linked at once never copy the same DLL into one folder at once,
# and a test program finds its DLLs when its tests are listed, which runs it.
include(${CMAKE_CURRENT_LIST_DIR}/MingwRuntime.cmake)

# The Japanese font that the Windows build carries, unchanged: Debian's IPA Gothic
# (fonts-ipafont-gothic, under the IPA Font License, which lets it be passed on with the
# licence). Qt's offscreen platform on Windows reads fonts only from lib\fonts beside Qt's DLLs.
set(TAVIREL_CARRIED_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
    CACHE FILEPATH "The TrueType font carried beside Windows programs")

function(tavirel_runs_in_place target)
  if(NOT WIN32)
    return()
  endif()
  # The folder the program is linked into.
  get_target_property(folder ${target} BINARY_DIR)
  file(RELATIVE_PATH name ${CMAKE_BINARY_DIR} ${folder})
  string(MAKE_C_IDENTIFIER "tavirel_runtime_${name}" runtime)
  tavirel_mingw_runtime_dlls(mingw)
  if(NOT TARGET ${runtime})
    if(NOT EXISTS "${TAVIREL_CARRIED_FONT}")
      message(FATAL_ERROR "No font ${TAVIREL_CARRIED_FONT} to carry (Debian: fonts-ipafont-gothic)")
    endif()
    add_custom_target(${runtime}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${mingw} ${folder}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/lib/fonts
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAVIREL_CARRIED_FONT} ${folder}/lib/fonts/
      VERBATIM)
    foreach(plugin platforms:QOffscreenIntegrationPlugin imageformats:QJpegPlugin
                   imageformats:QGifPlugin)
      string(REPLACE ":" ";" parts ${plugin})
      list(GET parts 0 kind)
      list(GET parts 1 plugin_name)
      if(TARGET Qt6::${plugin_name})
        add_custom_command(TARGET ${runtime} POST_BUILD
          COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${kind}
          COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${plugin_name}>
                  ${folder}/${kind}/
          VERBATIM)
      endif()
    endforeach()
  endif()
  # Qt's DLLs that this program links, added to what the folder's target copies (naming the
  # program there makes no dependency on it). The runtime's are named again so that the list is
  # never empty.
  add_custom_command(TARGET ${runtime} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${mingw} $<TARGET_RUNTIME_DLLS:${target}>
            ${folder}
    COMMAND_EXPAND_LISTS VERBATIM)
  add_dependencies(${target} ${runtime})
endfunction()
