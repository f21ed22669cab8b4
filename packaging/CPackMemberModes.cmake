# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack once the package is written: the three members of the .deb (an ar archive)
# get mode 0644 in their headers. CPack takes each member's mode from the file it wrote for
# it, made through the packer's umask, so under umask 077 they would say 0600 and the
# package would differ from one packed under 022 (dpkg ignores them; reproducibility does
# not). An ar member's header is 60 bytes of text: name 16, date 12, owner 6, group 6,
# mode 8 (octal), size 10, then "`\n"; the data follows, padded to an even length.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${deb}" deb_size)
  set(header 8) # after "!<arch>\n"
  while(header LESS deb_size)
    math(EXPR header_mode "${header} + 40")
    math(EXPR header_size "${header} + 48")
    file(READ "${deb}" size_field OFFSET ${header_size} LIMIT 10)
    execute_process(
      COMMAND sh -c "printf '%-8s' 100644 | dd of=\"$1\" bs=1 seek=\"$2\" conv=notrunc status=none"
              sh "${deb}" ${header_mode}
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "could not set the member modes of ${deb}")
    endif()
    string(STRIP "${size_field}" member_size)
    math(EXPR header "${header} + 60 + ${member_size} + (${member_size} % 2)")
  endwhile()
endforeach()
