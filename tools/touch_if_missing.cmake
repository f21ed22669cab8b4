# SPDX-License-Identifier: GPL-3.0-or-later
if(NOT EXISTS "${LOG}")
  file(WRITE "${LOG}" "")
endif()
