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
    apt-get update -q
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
