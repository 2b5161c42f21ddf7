# `cpack -G DEB` in a build folder makes the Debian package of what `cmake --install` puts
# under /usr (scripts/package-deb builds it with Debian's compiler flags and checks it).
# dpkg-shlibdeps finds the libraries the program links; what it runs is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavirel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "replace the start, wait and shutdown logos of a Windows 95 disk")
# The long description as the control file shows it: lines under 80 characters, paragraphs
# apart.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tavirel replaces the three full-screen pictures that Windows 95 shows while it"
  "starts, while it shuts down and when the power may be switched off (logo.sys,"
  "logow.sys and logos.sys), on the disk of a Windows 95 kept in an emulator: a"
  "host folder or a FAT disk image mapped as a drive letter."
  ""
  "It browses the disk for logo bitmaps, previews them with their palette-cycling"
  "animation, turns pictures (PNG, JPEG, GIF, BMP) into logos and keeps the logos"
  "that were there so that they can be put back. The window is Japanese, or"
  "English on request; every job can also be done from the command line, without"
  "a display.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAVIREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Disk images are read and written by the program's own FAT engine; qcow2, VMDK and VHDX
# images are served to it by QEMU's qemu-nbd (qemu-utils), through libnbd, which shlibdeps finds.
# The window's Japanese texts are drawn in IPA's gothic where no Windows font is installed;
# Qt's own dialogs take Qt's Japanese translation from the system.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n, qemu-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Stripped as Debian's own packages are (dh_strip): no symbols, no compiler notes.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStrip.cmake)
include(CPack)
