#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists every file of code or build script that does not start with its SPDX line and fails
# when there is one: C and C++ sources and headers, CMake files, shell scripts (kavri.sh,
# .ci/run, tools/*.sh) and desktop entries. The line is to be among the first five (after a
# `#!` line, a `#pragma once` or the like). Test fixtures (the fuzz regressions' cases, files
# under a fixtures folder) are data, not code, and are not looked at.
#   tools/check_spdx.sh [FOLDER]   the clone this script is in by default
set -uo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root" || exit 2

# The files to look at: a clone's own (tracked or new, not ignored), or every file of a plain
# folder.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files --cached --others --exclude-standard; }
else
  list() { find . -type f ! -path './.git/*' | sed 's|^\./||'; }
fi

is_code() {
  case "/$1" in
    */fuzz-regressions/* | */fixtures/*) return 1 ;;
  esac
  case "$1" in
    *.cpp | *.cc | *.c | *.h | *.hpp) return 0 ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.cmake.in) return 0 ;;
    *.sh | .ci/*) return 0 ;;
    *.desktop) return 0 ;;
  esac
  return 1
}

missing=()
while IFS= read -r file; do
  [ -f "$file" ] || continue
  is_code "$file" || continue
  head -n 5 -- "$file" | grep -q 'SPDX-License-Identifier: ' || missing+=("$file")
done < <(list | LC_ALL=C sort)

if [ ${#missing[@]} -gt 0 ]; then
  echo "check_spdx: ${#missing[@]} file(s) of code or build script without an SPDX-License-Identifier line:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "check_spdx: every file of code and build script has its SPDX line"
