# libimagequant, which picks the converter's colours, as the target `imagequant`: the system's
# through pkg-config on Linux; for Windows, the static library that scripts/test-windows and
# scripts/package-windows build from Debian's source (TAVIREL_IMAGEQUANT_ROOT, with include/
# and lib/ below it). Without it a cross build leaves the converter out.
set(TAVIREL_IMAGEQUANT_ROOT "" CACHE PATH "Where a static libimagequant for the target lies")
if(TAVIREL_IMAGEQUANT_ROOT)
  set(liq_library ${TAVIREL_IMAGEQUANT_ROOT}/lib/libimagequant.a)
  set(liq_include ${TAVIREL_IMAGEQUANT_ROOT}/include)
  if(NOT EXISTS ${liq_library} OR NOT EXISTS ${liq_include}/libimagequant.h)
    message(FATAL_ERROR "No libimagequant.a and libimagequant.h in ${TAVIREL_IMAGEQUANT_ROOT}")
  endif()
  add_library(imagequant STATIC IMPORTED GLOBAL)
  set_target_properties(imagequant PROPERTIES
    IMPORTED_LOCATION ${liq_library}
    INTERFACE_INCLUDE_DIRECTORIES ${liq_include})
elseif(NOT CMAKE_CROSSCOMPILING)
  # Debian has it for the host only, whose pkg-config a cross build must not take.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(IMAGEQUANT IMPORTED_TARGET GLOBAL imagequant)
  if(NOT TARGET PkgConfig::IMAGEQUANT)
    message(FATAL_ERROR "The picture converter needs libimagequant (Debian: libimagequant-dev)")
  endif()
  add_library(imagequant INTERFACE IMPORTED GLOBAL)
  target_link_libraries(imagequant INTERFACE PkgConfig::IMAGEQUANT)
else()
  message(STATUS "No libimagequant for this platform (TAVIREL_IMAGEQUANT_ROOT): "
                 "the picture converter is left out")
endif()
