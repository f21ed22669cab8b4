#!/usr/bin/env bash
# Builds the draw-table fuzzer with clang (libFuzzer + AddressSanitizer + UBSan) and runs it.
#   tools/fuzz.sh [SECONDS] [libFuzzer options...]   fuzz for SECONDS (default 600)
#   tools/fuzz.sh build                             build only
# Build directory: $KAVRI_FUZZ_BUILD_DIR, default build-fuzz/. The growing corpus stays in
# its corpus/ between runs; inputs that crash land in its findings/. A finding is replayed
# with: build-fuzz/fuzz_drawtable build-fuzz/findings/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${KAVRI_FUZZ_BUILD_DIR:-"$ROOT/build-fuzz"}
CXX_COMPILER=${KAVRI_FUZZ_CXX:-clang++}
C_COMPILER=${KAVRI_FUZZ_CC:-clang}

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
SECONDS_TO_RUN=${1:-600}
shift || true

mkdir -p "$BUILD_DIR/corpus" "$BUILD_DIR/seeds" "$BUILD_DIR/findings"
"$BUILD_DIR/make_fuzz_seeds" "$BUILD_DIR/seeds"

# Qt finds no display and needs none: the table layer is QtCore only.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$BUILD_DIR/fuzz_drawtable" \
  -max_total_time="$SECONDS_TO_RUN" \
  -max_len=8192 \
  -timeout=10 \
  -print_final_stats=1 \
  -artifact_prefix="$BUILD_DIR/findings/" \
  "$@" \
  "$BUILD_DIR/corpus" "$BUILD_DIR/seeds"
