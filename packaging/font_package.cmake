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

include(${CMAKE_CURRENT_LIST_DIR}/owning_package.cmake)

function(quanvel_font_package result)
    set(face_file LiberationSansNarrow-Regular.ttf)
    quanvel_owning_package(owner "*/${face_file}")
    if(owner STREQUAL "")
        message(STATUS "No Debian package holds ${face_file}; "
                       "the package will depend on no font")
    else()
        message(STATUS "The package depends on ${owner}, which holds ${face_file}")
    endif()
    set(${result} "${owner}" PARENT_SCOPE)
endfunction()
