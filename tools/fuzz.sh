#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer + UBSan) and runs one.
#   tools/fuzz.sh [TARGET] [SECONDS] [libFuzzer options...]   fuzz TARGET for SECONDS (600)
#   tools/fuzz.sh build                                      build only
# TARGET: drawtable (the default: bytes as LT.DBF) or drawtext (bytes as a text to import).
# Build directory: $KAVRI_FUZZ_BUILD_DIR, default build-fuzz/. Each target's growing corpus
# stays in its corpus/TARGET/ between runs; inputs that break something land in
# findings/TARGET/. A finding is replayed with: build-fuzz/fuzz_TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${KAVRI_FUZZ_BUILD_DIR:-"$ROOT/build-fuzz"}
CXX_COMPILER=${KAVRI_FUZZ_CXX:-clang++}
C_COMPILER=${KAVRI_FUZZ_CC:-clang}

# Debian's clang and its runtime (libFuzzer, the sanitizers), when the default compiler is
# asked for and missing.
if [ -z "${KAVRI_FUZZ_CXX:-}" ]; then
  missing=()
  for p in clang libclang-rt-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi
if ! command -v "$CXX_COMPILER" >/dev/null; then
  echo "$CXX_COMPILER not found: install clang and libclang-rt-dev (apt-get install clang libclang-rt-dev)" >&2
  exit 2
fi

cmake -S "$ROOT/fuzz" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$CXX_COMPILER" -DCMAKE_C_COMPILER="$C_COMPILER" >/dev/null
cmake --build "$BUILD_DIR" -j"${KAVRI_FUZZ_BUILD_JOBS:-2}"

if [ "${1:-}" = build ]; then
  exit 0
fi
TARGET=drawtable
case "${1:-}" in
  drawtable|drawtext) TARGET=$1; shift ;;
esac
SECONDS_TO_RUN=${1:-600}
shift || true

mkdir -p "$BUILD_DIR/corpus/$TARGET" "$BUILD_DIR/findings/$TARGET"
"$BUILD_DIR/make_fuzz_seeds" "$BUILD_DIR/seeds" >/dev/null

# Qt finds no display and needs none: the targets use QtCore only.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$BUILD_DIR/fuzz_$TARGET" \
  -max_total_time="$SECONDS_TO_RUN" \
  -max_len=8192 \
  -timeout=10 \
  -print_final_stats=1 \
  -artifact_prefix="$BUILD_DIR/findings/$TARGET/" \
  "$@" \
  "$BUILD_DIR/corpus/$TARGET" "$BUILD_DIR/seeds/$TARGET"
