# shellcheck shell=bash
# Shared by scripts/test-windows and scripts/package-windows: the libraries that Debian has for
# Linux only, built for 64-bit Windows from Debian's own source of the version the Linux build
# uses, so that both builds run the same code.

# debian_source PACKAGE VERSION DIR: DIR/download holds Debian's source package (.dsc and its
# tarballs), DIR/src the source unpacked with Debian's patches applied.
debian_source() {
  local package=$1 version=$2 dir=$3
  [ -d "$dir/src" ] && return 0
  mkdir -p "$dir/download"
  if ! (cd "$dir/download" && apt-get source --download-only "$package=$version" >/dev/null 2>&1); then
    if [ "$(id -u)" -ne 0 ]; then
      echo "apt-get source needs a deb-src entry for Debian's archive (run as root to add one)."
      exit 1
    fi
    # Debian's own archive as a source entry, beside the binary one the machine already has.
    cat >/etc/apt/sources.list.d/tavirel-deb-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt_get update -q
    (cd "$dir/download" && apt-get source --download-only "$package=$version")
  fi
  local dsc
  dsc=$(ls "$dir/download/${package}_"*.dsc | head -n 1)
  rm -rf "$dir/src.tmp"
  dpkg-source --no-check -x "$dsc" "$dir/src.tmp" >/dev/null
  mv "$dir/src.tmp" "$dir/src"
}

# build_imagequant_mingw DIR: libimagequant as a static library for mingw-w64, in
# DIR/install/lib/libimagequant.a with its header in DIR/install/include. Built with the
# library's own configure and Makefile with the options Debian builds it with (SSE, OpenMP),
# so that the converter runs the same code on both systems; a program that links it links
# OpenMP too (libgomp-1.dll).
build_imagequant_mingw() {
  local dir=$1 version stamp
  version=$(dpkg-query -W -f='${Version}' libimagequant-dev)
  stamp="$version sse openmp"
  [ "$(cat "$dir/install.stamp" 2>/dev/null)" = "$stamp" ] && return 0
  rm -rf "$dir/src" "$dir/download" "$dir/build" "$dir/install"
  debian_source libimagequant "$version" "$dir"
  cp -a "$dir/src" "$dir/build"
  (
    cd "$dir/build" || exit 1
    # Hidden visibility means nothing in a Windows library: gcc says so once a function.
    ./configure --quiet --enable-sse --with-openmp --extra-cflags=-Wno-attributes \
      CC=x86_64-w64-mingw32-gcc-posix >/dev/null
    make -s -j "${TAVIREL_JOBS:-8}" static AR=x86_64-w64-mingw32-ar ARFLAGS=rcs
  )
  install -D -m 644 "$dir/build/libimagequant.a" "$dir/install/lib/libimagequant.a"
  install -D -m 644 "$dir/build/libimagequant.h" "$dir/install/include/libimagequant.h"
  echo "$stamp" >"$dir/install.stamp"
}

# build_giflib_mingw DIR: giflib, which the frames and simulate commands write animated GIFs
# with, as a static library for mingw-w64 in DIR/install/lib/libgif.a with its header in
# DIR/install/include, built with the library's own Makefile.
build_giflib_mingw() {
  local dir=$1 version stamp
  version=$(dpkg-query -W -f='${Version}' libgif-dev)
  stamp="$version"
  [ "$(cat "$dir/install.stamp" 2>/dev/null)" = "$stamp" ] && return 0
  rm -rf "$dir/src" "$dir/download" "$dir/build" "$dir/install"
  debian_source giflib "$version" "$dir"
  cp -a "$dir/src" "$dir/build"
  make -s -C "$dir/build" -j "${TAVIREL_JOBS:-8}" libgif.a CC=x86_64-w64-mingw32-gcc-posix \
    AR=x86_64-w64-mingw32-ar CFLAGS="-std=gnu99 -Wall -O2"
  install -D -m 644 "$dir/build/libgif.a" "$dir/install/lib/libgif.a"
  install -D -m 644 "$dir/build/gif_lib.h" "$dir/install/include/gif_lib.h"
  echo "$stamp" >"$dir/install.stamp"
}

# Qt for mingw-w64, built from Debian's source of the Qt version the Linux build uses, lives
# outside the tree, so that every clone on the machine shares one: it takes about 12 minutes to
# build with 8 jobs. scripts/package-windows builds it there; scripts/test-windows uses it
# where it is there. TAVIREL_QT_MINGW names another folder.
qt_mingw_dir() {
  echo "${TAVIREL_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/tavirel/qt-mingw}"
}

# The Qt modules and features the program needs, and none it does not: Widgets, Concurrent
# (the converter's worker), Test; PNG and BMP built into Qt Gui, JPEG and GIF as plugins
# (imageformats/), with the libjpeg of Qt's own source.
qt_mingw_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_tabletevent=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=ON -DFEATURE_testlib=ON
  -DFEATURE_jpeg=ON -DFEATURE_gif=ON -DFEATURE_png=ON
)

# What DIR/install.stamp holds once Qt is built there with the options above.
qt_mingw_stamp() {
  echo "$(dpkg-query -W -f='${Version}' qt6-base-dev) ${qt_mingw_options[*]}"
}

# Whether DIR holds that Qt, built with the options above.
qt_mingw_ready() {
  [ "$(cat "$1/install.stamp" 2>/dev/null)" = "$(qt_mingw_stamp)" ]
}

# build_qt_mingw DIR: Qt in DIR/install, its source in DIR/src. Built once; again from the
# start when the options above change.
build_qt_mingw() {
  local dir=$1
  qt_mingw_ready "$dir" && return 0
  debian_source qt6-base "$(dpkg-query -W -f='${Version}' qt6-base-dev)" "$dir"
  rm -rf "$dir/build" "$dir/install" "$dir/install.stamp"
  cmake -S "$dir/src" -B "$dir/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$dir/install" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    "${qt_mingw_options[@]}"
  cmake --build "$dir/build" -j "${TAVIREL_JOBS:-8}"
  cmake --install "$dir/build"
  qt_mingw_stamp >"$dir/install.stamp"
}

# wine_ctest DIR: the tests of the build folder DIR under Wine, one at a time. On a loaded
# machine Wine now and then fails to start a test program at all (it "fails" in 0.01 s with
# no output); the failed tests are then run once more, named in the output, and only what
# fails again fails the run.
wine_ctest() {
  local dir=$1
  (cd "$dir" && ctest --output-on-failure -j 1) && return 0
  echo "== under Wine, the failed tests once more (a test program Wine did not start):"
  (cd "$dir" && ctest --rerun-failed --output-on-failure -j 1)
}

# console_tests_mingw BUILD QT IMAGEQUANT GIFLIB: the program (tavirel.exe and tavirelc.exe)
# and the tests that need Qt (the console commands', the GIFs of simulate and their text
# screens, the boot view's, Qt's Japanese in the program's dialogs, the picture readers'),
# built in BUILD with the Qt in QT/install, libimagequant in IMAGEQUANT/install and giflib in
# GIFLIB/install, and run under Wine in the Wine prefix of the caller (WINEPREFIX), one at a
# time, since the tests' drive letters belong to the whole prefix.
console_tests_mingw() {
  local build=$1 qt=$2 imagequant=$3 giflib=$4
  # -O2, as Qt itself is built: gcc 12's -O3 warns of overlapping copies inside std::string
  # that cannot happen (-Wrestrict), which the warnings-as-errors would stop at.
  cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/install/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DTAVIREL_BUILD_BENCH=OFF -DTAVIREL_WERROR=ON \
    -DTAVIREL_IMAGEQUANT_ROOT="$imagequant/install" \
    -DGIF_INCLUDE_DIR="$giflib/install/include" -DGIF_LIBRARY="$giflib/install/lib/libgif.a" \
    >/dev/null
  cmake --build "$build" -j "${TAVIREL_JOBS:-8}" --target app_console_tests app_simulate_tests \
    ui_boot_view_tests ui_language_tests picture_tests
  wine_ctest "$build/tests/app"
  wine_ctest "$build/tests/ui"
  wine_ctest "$build/tests/pictures"
}
