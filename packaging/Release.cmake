# SPDX-License-Identifier: GPL-3.0-or-later
#
# The release as packaging/changelog states it, read with dpkg-parsechangelog as Debian's own
# tools read it. The changelog is the one place the version is written: the top-level
# CMakeLists.txt includes this before project() and gives project() the version found here,
# so the package, the metainfo, the manual pages and `Kavri --version` all say the same.
#   QUENDRA_VERSION            the newest entry's version, the package's
#   QUENDRA_UPSTREAM_VERSION   the same without an epoch or a Debian revision: the project's
#   QUENDRA_RELEASE_DATE       yyyy-mm-dd (UTC) of the newest entry, for the metainfo and the
#                              manual pages
#   QUENDRA_CHANGELOG_EPOCH    the newest entry's time in seconds since 1970: the package's file
#                              times when SOURCE_DATE_EPOCH is not set, as Debian's tools take it

set(QUENDRA_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUENDRA_CHANGELOG})

find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(NOT DPKG_PARSECHANGELOG)
  message(FATAL_ERROR "The version comes from packaging/changelog through dpkg-parsechangelog: "
                      "apt-get install dpkg-dev (./kavri.sh installs it)")
endif()

function(_quendra_changelog_field field out)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${QUENDRA_CHANGELOG} -S ${field}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_VARIABLE problem RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR value STREQUAL "")
    message(FATAL_ERROR "${QUENDRA_CHANGELOG}: dpkg-parsechangelog finds no ${field}: ${problem}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

_quendra_changelog_field(Source _quendra_source)
if(NOT _quendra_source STREQUAL "quendra")
  message(FATAL_ERROR "${QUENDRA_CHANGELOG}: the newest entry is for ${_quendra_source}, not quendra")
endif()
_quendra_changelog_field(Version QUENDRA_VERSION)
_quendra_changelog_field(Timestamp QUENDRA_CHANGELOG_EPOCH)

# project() takes only dotted numbers: the upstream part of [epoch:]upstream[-revision].
string(REGEX REPLACE "^[0-9]+:" "" QUENDRA_UPSTREAM_VERSION "${QUENDRA_VERSION}")
string(REGEX REPLACE "-[^-]*$" "" QUENDRA_UPSTREAM_VERSION "${QUENDRA_UPSTREAM_VERSION}")
if(NOT QUENDRA_UPSTREAM_VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "${QUENDRA_CHANGELOG}: version ${QUENDRA_VERSION} is not dotted numbers "
                      "(with an optional epoch and Debian revision)")
endif()

# The entry's day in UTC: string(TIMESTAMP) tells the time SOURCE_DATE_EPOCH names.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(_quendra_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${QUENDRA_CHANGELOG_EPOCH})
string(TIMESTAMP QUENDRA_RELEASE_DATE "%Y-%m-%d" UTC)
if(DEFINED _quendra_saved_epoch)
  set(ENV{SOURCE_DATE_EPOCH} "${_quendra_saved_epoch}")
else()
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
