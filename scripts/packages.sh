# Shared by scripts/test and scripts/run: the Debian packages the build, the tests and the
# program need, installed only when missing. dosfstools and fdisk make the demo disk image.
TAVIREL_PACKAGES=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n fonts-ipafont-gothic
  libimagequant-dev libgif-dev
  xvfb xauth
  dosfstools fdisk
  qemu-utils libnbd-dev
  clang libclang-rt-14-dev clang-format
  desktop-file-utils appstream man-db bash-completion
)

# What the tests (and the benchmarks) add: mtools reads back what the program wrote into a
# disk image, as a reader independent of the program's own FAT engine; QEMU runs as the
# emulator that holds its disk, strace kills the program before each of its writes.
# (qemu-utils and libnbd-dev above: qemu-nbd serves qcow2, VMDK and VHDX to the program
# through libnbd; qemu-img makes and checks every format in the tests.)
TAVIREL_TEST_PACKAGES=(mtools qemu-system-x86 strace)

# What the benchmarks add: ImageMagick, the baseline the picture converter is measured against.
TAVIREL_BENCH_PACKAGES=(imagemagick)

ensure_packages() {
  local missing=()
  local p
  for p in "${TAVIREL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -q
  apt_get install -y -q "${missing[@]}"
}

# apt-get, waiting for another apt (another developer's, or the system's) that holds its lock
# instead of failing at once with status 100: DPkg::Lock::Timeout makes apt-get wait for
# dpkg's lock itself, but not for the lock of the package lists (update) or of the download
# cache, so a run that still finds a lock held is tried again until the same time is up.
TAVIREL_APT_WAIT=${TAVIREL_APT_WAIT:-900}
apt_get() {
  local deadline=$((SECONDS + TAVIREL_APT_WAIT)) said=0 status err
  err=$(mktemp)
  while :; do
    status=0
    apt-get -o DPkg::Lock::Timeout="$TAVIREL_APT_WAIT" "$@" 2>"$err" || status=$?
    if [ "$status" -ne 0 ] && grep -q 'Could not get lock' "$err" && [ $SECONDS -lt $deadline ]; then
      if [ $said -eq 0 ]; then
        echo "Another apt holds its lock: waiting for it, up to $((TAVIREL_APT_WAIT / 60)) minutes" \
          "($(grep -o 'held by process .*' "$err" | head -n 1))"
        said=1
      fi
      sleep 5
      continue
    fi
    cat "$err" >&2
    rm -f "$err"
    return "$status"
  done
}

jobs_count() { nproc 2>/dev/null || echo 2; }

# What scripts/test-windows adds: the mingw-w64 cross compiler (the -posix one, whose
# libstdc++ has std::thread and std::mutex) and Wine to run what it builds; and what
# scripts/package-windows needs besides: wixl makes the MSI installer, msitools (msiinfo)
# reads it back.
TAVIREL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 wixl msitools)

# What scripts/package-deb adds: dpkg-shlibdeps for the package's Depends, and lintian.
TAVIREL_DEB_PACKAGES=(dpkg-dev lintian)
