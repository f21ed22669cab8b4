# SPDX-License-Identifier: GPL-3.0-or-later
#
# Writes the AppStream metainfo from its template. What a software centre links to is only
# written when it is given: the home page (HOMEPAGE) and the screenshots, one per picture of
# the user guide (docs/guide.md), published under SCREENSHOT_BASE_URL by their file names. A
# picture of the guide is written `![English caption](name.png "Traditional Chinese caption")`,
# beside the guide; with a screenshot address given, a picture without its Chinese caption is
# an error.
#
# Included by packaging/CMakeLists.txt, and run as a script by the metainfo_screenshots test:
#   cmake -DTEMPLATE=... -DOUTPUT=... -DGUIDE=... -DVERSION=... -DRELEASE_DATE=...
#         [-DHOMEPAGE=...] [-DSCREENSHOT_BASE_URL=...] -P Metainfo.cmake

function(_quendra_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The <screenshot> elements for the guide's pictures, in their order; the first is the default.
function(_quendra_screenshots guide base_url out)
  file(READ ${guide} text)
  # A picture stands at the start of its line; one inside a code span is only an example.
  string(REGEX MATCHALL "\n!\\[[^]]*\\]\\([^ )/]+\\.png( \"[^\"]*\")?\\)" pictures "${text}")
  get_filename_component(guide_dir ${guide} DIRECTORY)
  if(NOT base_url MATCHES "/$")
    string(APPEND base_url "/")
  endif()
  set(xml "  <screenshots>\n")
  set(type " type=\"default\"")
  foreach(picture IN LISTS pictures)
    string(REGEX MATCH "^\n!\\[([^]]*)\\]\\(([^ )/]+\\.png)( \"([^\"]*)\")?\\)$" parts "${picture}")
    set(english "${CMAKE_MATCH_1}")
    set(file "${CMAKE_MATCH_2}")
    set(chinese "${CMAKE_MATCH_4}")
    if(NOT EXISTS ${guide_dir}/${file})
      message(FATAL_ERROR "${guide}: the picture ${file} is not there to publish")
    endif()
    if(chinese STREQUAL "")
      message(FATAL_ERROR "${guide}: the picture ${file} has no Traditional Chinese caption; "
                          "write it as ![${english}](${file} \"中文說明\")")
    endif()
    _quendra_xml_escape("${english}" english)
    _quendra_xml_escape("${chinese}" chinese)
    _quendra_xml_escape("${base_url}${file}" image)
    string(APPEND xml "    <screenshot${type}>\n"
                      "      <caption>${english}</caption>\n"
                      "      <caption xml:lang=\"zh-TW\">${chinese}</caption>\n"
                      "      <image>${image}</image>\n"
                      "    </screenshot>\n")
    set(type "")
  endforeach()
  if(NOT pictures)
    message(FATAL_ERROR "${guide}: no picture beside it to publish as a screenshot")
  endif()
  string(APPEND xml "  </screenshots>\n")
  set(${out} "${xml}" PARENT_SCOPE)
endfunction()

# quendra_write_metainfo(TEMPLATE file OUTPUT file GUIDE file VERSION v RELEASE_DATE yyyy-mm-dd
#                        [HOMEPAGE url] [SCREENSHOT_BASE_URL url])
function(quendra_write_metainfo)
  cmake_parse_arguments(arg "" "TEMPLATE;OUTPUT;GUIDE;VERSION;RELEASE_DATE;HOMEPAGE;SCREENSHOT_BASE_URL" "" ${ARGN})
  set(QUENDRA_METAINFO_URLS "")
  if(NOT "${arg_HOMEPAGE}" STREQUAL "")
    _quendra_xml_escape("${arg_HOMEPAGE}" url)
    set(QUENDRA_METAINFO_URLS "  <url type=\"homepage\">${url}</url>\n")
  endif()
  set(QUENDRA_METAINFO_SCREENSHOTS "")
  if(NOT "${arg_SCREENSHOT_BASE_URL}" STREQUAL "")
    _quendra_screenshots(${arg_GUIDE} "${arg_SCREENSHOT_BASE_URL}" QUENDRA_METAINFO_SCREENSHOTS)
  endif()
  set(QUENDRA_VERSION "${arg_VERSION}")
  set(QUENDRA_RELEASE_DATE "${arg_RELEASE_DATE}")

  file(READ ${arg_TEMPLATE} template)
  string(CONFIGURE "${template}" text @ONLY)
  # A placeholder left empty leaves no blank line behind.
  string(REGEX REPLACE "\n\n+" "\n" text "${text}")
  set(old "")
  if(EXISTS ${arg_OUTPUT})
    file(READ ${arg_OUTPUT} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${arg_OUTPUT} "${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  quendra_write_metainfo(TEMPLATE ${TEMPLATE} OUTPUT ${OUTPUT} GUIDE ${GUIDE} VERSION ${VERSION}
                         RELEASE_DATE ${RELEASE_DATE} HOMEPAGE "${HOMEPAGE}"
                         SCREENSHOT_BASE_URL "${SCREENSHOT_BASE_URL}")
endif()
