#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build and run helper.
#   ./kavri.sh run   install what is missing, build the program only, start Kavri with the
#                    sample history (exit 2 without a display)
#   ./kavri.sh test  install what is missing, build everything, run every test headless
#   ./kavri.sh build install what is missing and build everything
#   ./kavri.sh package [CMAKE-OPTION...]  install what is missing, build the Release
#                    configuration with Debian's build flags in build-package/, make the Debian
#                    package quendra_*.deb there (e.g. -DQUENDRA_MAINTAINER="Name <address>");
#                    the same commit gives the same .deb, byte for byte (its file times are
#                    SOURCE_DATE_EPOCH, or packaging/changelog's newest date when it is unset)
#   ./kavri.sh sanitize install what is missing, build with AddressSanitizer and
#                       UndefinedBehaviorSanitizer in build-asan/ (no benchmarks, no package
#                       test), run every test headless: any finding fails its test
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD_DIR=${KAVRI_BUILD_DIR:-"$ROOT/build"}

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libshp-dev libbenchmark-dev
  qt6-charts-dev libqt6opengl6-dev libcsv-dev libboost-dev
  fonts-arphic-uming fonts-arphic-ukai fonts-liberation fonts-dejavu-core fontconfig
  xvfb xauth
  qt6-translations-l10n
  librsvg2-bin desktop-file-utils appstream dpkg-dev file groff-base
  poppler-utils
)

# How long the set-up waits for another package manager (the desktop's automatic updates,
# a software centre, another apt) to let go of its lock.
APT_LOCK_TIMEOUT=600

# Installed: "install ok installed", or configured with its triggers still to run
# ("triggers-pending", "triggers-awaited"), which the next apt run completes.
is_installed() {
  case "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" in
    "install ok installed" | "install ok triggers-pending" | "install ok triggers-awaited") return 0 ;;
    *) return 1 ;;
  esac
}

# lock_held FILE: true while some process holds a lock on FILE (apt and dpkg lock their lock
# files with fcntl; /proc/locks names each locked file by its device and inode).
lock_held() {
  local dev inode major minor
  dev=$(stat -c %d "$1" 2>/dev/null) || return 1
  inode=$(stat -c %i "$1") || return 1
  major=$(((dev >> 8) & 0xfff))
  minor=$(((dev & 0xff) | ((dev >> 12) & 0xfff00)))
  grep -qiE " $(printf '%02x:%02x' "$major" "$minor"):$inode " /proc/locks
}

# wait_for_lock FILE WHAT: waits up to APT_LOCK_TIMEOUT seconds while another program holds
# FILE, saying what it waits for; then goes on (apt itself reports a lock still held).
wait_for_lock() {
  local file=$1 what=$2 waited=0
  lock_held "$file" || return 0
  echo "Waiting for $what: another program (often the automatic updates) holds $file;" \
       "waiting up to $((APT_LOCK_TIMEOUT / 60)) minutes..." >&2
  while lock_held "$file" && [ "$waited" -lt "$APT_LOCK_TIMEOUT" ]; do
    sleep 5
    waited=$((waited + 5))
  done
  if lock_held "$file"; then
    echo "$file is still held after $((APT_LOCK_TIMEOUT / 60)) minutes." >&2
  else
    echo "$file is free after ${waited} s; going on." >&2
  fi
}

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    is_installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  # apt-get update waits for nobody: the package lists' lock is waited for here. apt-get
  # install waits for dpkg's lock itself (DPkg::Lock::Timeout).
  wait_for_lock /var/lib/apt/lists/lock "the package lists (apt-get update)"
  $sudo apt-get update -qq
  wait_for_lock /var/lib/dpkg/lock-frontend "the package manager (apt-get install)"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout="$APT_LOCK_TIMEOUT" "${missing[@]}"
}

# configure [CMAKE-OPTION...]
configure() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
}

# build [TARGET...]: configures, then builds the targets named, or every target.
build() {
  configure
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
}

cmd=${1:-}
case "$cmd" in
  run)
    install_missing
    # The program alone (and the sample tool its build runs): the tests and benchmarks are
    # built by `test`.
    build Kavri
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "Kavri is built ($BUILD_DIR/Kavri) but there is no display to show its window on." >&2
      echo "Start it from a desktop session, or under a virtual display: xvfb-run -a $BUILD_DIR/Kavri" >&2
      exit 2
    fi
    exec "$BUILD_DIR/Kavri"
    ;;
  test)
    install_missing
    build
    cd "$BUILD_DIR"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
  build)
    install_missing
    build
    ;;
  sanitize)
    install_missing
    BUILD_DIR=${KAVRI_SANITIZE_BUILD_DIR:-"$ROOT/build-asan"}
    # -O1, as AddressSanitizer's documentation advises (sanitized code at -O0 is slow to run),
    # and line tables only (-g1): the reports need the line of each frame, and full debug
    # info makes compiling and linking slower.
    CMAKE_BUILD_TYPE=Debug
    configure -DKAVRI_SANITIZE=ON -DKAVRI_BUILD_BENCH=OFF -DKAVRI_BUILD_PACKAGE_TEST=OFF \
      "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1"
    cmake --build "$BUILD_DIR" -j"$(nproc)"
    cd "$BUILD_DIR"
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    ;;
  package)
    install_missing
    # A build of its own, with what the package holds only.
    BUILD_DIR=${KAVRI_PACKAGE_BUILD_DIR:-"$ROOT/build-package"}
    CMAKE_BUILD_TYPE=Release
    configure "${@:2}"
    build Kavri kavri_package_files
    rm -f "$BUILD_DIR"/quendra_*.deb
    (cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
    echo "Package: $(ls "$BUILD_DIR"/quendra_*.deb)"
    ;;
  *)
    echo "usage: $0 run|test|build|package|sanitize" >&2
    exit 64
    ;;
esac
