# SPDX-License-Identifier: MIT
#
# quanvel_owning_package(RESULT PATH): the installed Debian package that holds
# PATH (a path, or a pattern as dpkg-query --search takes one), or "" when no
# package does. How the package's Depends and Recommends name what nothing
# links: the font and Qt's Wayland plugin.

function(quanvel_owning_package result path)
    execute_process(COMMAND dpkg-query --search "${path}"
        OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
        set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${result} "" PARENT_SCOPE)
    endif()
endfunction()
