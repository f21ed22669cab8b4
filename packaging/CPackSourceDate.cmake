# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it packs: the file times in the package are SOURCE_DATE_EPOCH, the
# newest changelog entry's time unless the environment sets another.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_QUENDRA_CHANGELOG_EPOCH}")
endif()
