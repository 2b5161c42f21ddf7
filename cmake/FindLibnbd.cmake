# Finds libnbd (Debian: libnbd-dev), the NBD client through which the program reads and writes
# qcow2, VMDK and VHDX images that qemu-nbd serves. Defines Libnbd_FOUND and the imported
# target Libnbd::Libnbd. Optional: without it those formats are refused with a message.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PC_LIBNBD QUIET libnbd)
endif()
find_path(Libnbd_INCLUDE_DIR libnbd.h HINTS ${PC_LIBNBD_INCLUDE_DIRS})
find_library(Libnbd_LIBRARY NAMES nbd HINTS ${PC_LIBNBD_LIBRARY_DIRS})
set(Libnbd_VERSION ${PC_LIBNBD_VERSION})
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Libnbd REQUIRED_VARS Libnbd_LIBRARY Libnbd_INCLUDE_DIR
                                  VERSION_VAR Libnbd_VERSION)
if(Libnbd_FOUND AND NOT TARGET Libnbd::Libnbd)
  add_library(Libnbd::Libnbd UNKNOWN IMPORTED)
  set_target_properties(Libnbd::Libnbd PROPERTIES
    IMPORTED_LOCATION "${Libnbd_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Libnbd_INCLUDE_DIR}")
endif()
mark_as_advanced(Libnbd_INCLUDE_DIR Libnbd_LIBRARY)
