# The mingw-w64 runtime DLLs a program built here needs beside it on Windows (libgomp for the
# converter's OpenMP).
function(tavirel_mingw_runtime_dlls out)
  set(dlls)
  foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libgomp-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
      find_file(path_${name} ${name} PATHS /usr/${TAVIREL_MINGW_TRIPLE}/lib NO_DEFAULT_PATH
                NO_CMAKE_FIND_ROOT_PATH)
      set(path ${path_${name}})
    endif()
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "mingw runtime ${name} not found")
    endif()
    list(APPEND dlls ${path})
  endforeach()
  set(${out} ${dlls} PARENT_SCOPE)
endfunction()
