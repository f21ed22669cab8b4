#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a window test on a virtual screen of the given size with a real window manager
# (openbox), which places, frames and maximizes windows as a desktop does:
#   under_window_manager.sh WIDTHxHEIGHT TEST [ARGUMENT...]
# Exits 77 (the test is skipped) where xvfb-run or openbox is not installed.
size=$1
shift
command -v xvfb-run >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1 || {
  echo "xvfb-run or openbox is not installed (apt-get install xvfb openbox)" >&2
  exit 77
}
KAVRI_TEST_SCREEN=$size exec xvfb-run -a -s "-screen 0 ${size}x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb "$@"
  status=$?
  kill $wm 2>/dev/null
  exit $status' sh "$@"
