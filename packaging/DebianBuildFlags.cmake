# SPDX-License-Identifier: GPL-3.0-or-later
#
# Debian's build flags, as dpkg-buildflags hands them to every package it builds: -g -O2, the
# hardening flags (-D_FORTIFY_SOURCE=2, -fstack-protector-strong, -Wformat
# -Werror=format-security, -Wl,-z,relro and -Wl,-z,now, and -fstack-clash-protection and
# -fcf-protection where the compiler has them) and the file-prefix map that keeps the
# build directory out of the binary. They are read once, at configure time, and put after
# CMake's own flags, so -O2 wins over the configuration's optimisation level.
#
# On by default in the Release configuration, which `./kavri.sh package` builds; the everyday
# build (RelWithDebInfo) keeps its flags, so the compiler cache it shares stays valid.
# DEB_BUILD_MAINT_OPTIONS in the environment is respected; without it every hardening feature
# is asked for (bind-now is not among Debian 12's defaults).

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(_kavri_debian_flags_default OFF)
if(DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT KAVRI_SANITIZE)
  set(_kavri_debian_flags_default ON)
endif()
option(KAVRI_DEBIAN_BUILDFLAGS "Compile and link with Debian's build flags (dpkg-buildflags)"
       ${_kavri_debian_flags_default})

if(KAVRI_DEBIAN_BUILDFLAGS)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "KAVRI_DEBIAN_BUILDFLAGS needs dpkg-buildflags (apt-get install dpkg-dev)")
  endif()
  if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
    set(_kavri_maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  else()
    set(_kavri_maint_options "hardening=+all")
  endif()
  foreach(kind IN ITEMS CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    # Run in the source folder: the file-prefix map names the folder it was asked from.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${_kavri_maint_options}"
              ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE _kavri_flags
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _kavri_result)
    if(NOT _kavri_result EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed: ${_kavri_result}")
    endif()
    separate_arguments(KAVRI_DEBIAN_${kind} UNIX_COMMAND "${_kavri_flags}")
  endforeach()
  # Stack clash protection and control-flow protection (CET), which Debian 12's dpkg does not
  # hand out yet, where the compiler has them.
  include(CheckCXXCompilerFlag)
  foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "KAVRI_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag} AND NOT flag IN_LIST KAVRI_DEBIAN_CXXFLAGS)
      list(APPEND KAVRI_DEBIAN_CFLAGS ${flag})
      list(APPEND KAVRI_DEBIAN_CXXFLAGS ${flag})
    endif()
  endforeach()
  add_compile_options("$<$<COMPILE_LANGUAGE:C>:${KAVRI_DEBIAN_CPPFLAGS};${KAVRI_DEBIAN_CFLAGS}>"
                      "$<$<COMPILE_LANGUAGE:CXX>:${KAVRI_DEBIAN_CPPFLAGS};${KAVRI_DEBIAN_CXXFLAGS}>")
  add_link_options(${KAVRI_DEBIAN_LDFLAGS})
  message(STATUS "Debian build flags: ${KAVRI_DEBIAN_CPPFLAGS} ${KAVRI_DEBIAN_CXXFLAGS} ${KAVRI_DEBIAN_LDFLAGS}")
endif()
