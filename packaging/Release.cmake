# SPDX-License-Identifier: GPL-3.0-or-later
#
# The release as packaging/changelog states it: its newest entry must be the project's version
# (the package, the metainfo, the man pages and `Kavri --version` all say the same), and its
# date becomes the metainfo's release date and the man pages' date.
#   QUENDRA_RELEASE_DATE  yyyy-mm-dd of the newest entry

function(_quendra_read_release changelog)
  file(STRINGS ${changelog} lines)
  list(GET lines 0 first)
  if(NOT first MATCHES "^quendra \\(([^)]+)\\) ")
    message(FATAL_ERROR "${changelog}: the first line does not name a quendra version: ${first}")
  endif()
  set(version "${CMAKE_MATCH_1}")
  if(NOT version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${changelog} names version ${version}, the project is ${PROJECT_VERSION}: "
                        "add an entry for the new version")
  endif()
  foreach(line IN LISTS lines)
    if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
      set(day "${CMAKE_MATCH_1}")
      set(month_name "${CMAKE_MATCH_2}")
      set(year "${CMAKE_MATCH_3}")
      break()
    endif()
  endforeach()
  if(NOT DEFINED year)
    message(FATAL_ERROR "${changelog}: no trailer line with a date in the newest entry")
  endif()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${month_name} month)
  math(EXPR month "${month} + 1")
  math(EXPR day "${day} + 0")
  foreach(part IN ITEMS day month)
    if(${part} LESS 10)
      set(${part} "0${${part}}")
    endif()
  endforeach()
  set(QUENDRA_RELEASE_DATE "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()

_quendra_read_release(${CMAKE_CURRENT_LIST_DIR}/changelog)
