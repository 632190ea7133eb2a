# SPDX-License-Identifier: MIT
# Run by cpack after it has written the packages (CPACK_POST_BUILD_SCRIPTS).
#
# A .deb is an ar archive of three members. CPack gives each member the mode
# of the temporary file it was written from, and so the umask of whoever
# built the package: 0644 under umask 022, 0664 under 002 (the usual umask
# of a Debian user with a group of their own). This sets every member's
# mode to 0644, as dpkg-deb writes it, so that the umask no longer shows in
# the package. It touches nothing but the headers' mode fields, in place.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(mode_file "${package}.member-mode")
    file(WRITE "${mode_file}" "100644  ")  # octal, padded to the field's 8 bytes
    file(READ "${package}" magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${package} is not an ar archive")
    endif()
    file(SIZE "${package}" archive_size)
    # Each member: a 60-byte header (name 16, time 12, owner 6, group 6,
    # mode 8, size 10, "`\n"), then its data, padded to an even length.
    set(offset 8)
    while(offset LESS archive_size)
        file(READ "${package}" header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 58 2 trailer)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT trailer STREQUAL "`\n" OR NOT member_size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
        endif()
        math(EXPR mode_offset "${offset} + 40")
        execute_process(COMMAND dd of=${package} bs=1 seek=${mode_offset} conv=notrunc status=none
            INPUT_FILE "${mode_file}" COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
    file(REMOVE "${mode_file}")
endforeach()
