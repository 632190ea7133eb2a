# SPDX-License-Identifier: MIT
#
# The Debian package that ships the face the boxes draw their numbers in,
# Liberation Sans Narrow, for the package's Depends.
#
# Nothing links a font, so dpkg-shlibdeps cannot find it. The package named
# is the one that holds the face on the build machine: Debian 12 ships it in
# fonts-liberation, Debian 13 in fonts-liberation-sans-narrow (its
# fonts-liberation no longer has the narrow faces), and a package built on
# one release is for that release.

function(quanvel_font_package result)
    set(${result} "" PARENT_SCOPE)
    set(face_file LiberationSansNarrow-Regular.ttf)
    execute_process(COMMAND dpkg-query --search "*/${face_file}"
        OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
        message(STATUS "No Debian package holds ${face_file}; "
                       "the package will depend on no font")
        return()
    endif()
    set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    message(STATUS "The package depends on ${CMAKE_MATCH_1}, which holds ${face_file}")
endfunction()
