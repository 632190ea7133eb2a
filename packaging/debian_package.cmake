# SPDX-License-Identifier: MIT
# The Debian package that `cpack -G DEB` builds from what `cmake --install`
# puts in place: the program, the files that data/ installs, and the files a
# Debian package must carry besides (its copyright file, its changelog and a
# manual page). Its dependencies are computed from the binary's shared
# libraries. Included from the root CMakeLists.txt.
#
# For a new release: raise the version in project(), set
# QUANVEL_RELEASE_DATE beside it, and in packaging/changelog.in write the
# previous entry out in full before the new one.

# Who maintains the package, for its Maintainer field and its changelog's
# signature. There is no default address that would be true for everyone, so
# the first configure takes the packager from the environment the way
# Debian's own tools (dch) do: the name from DEBFULLNAME or NAME, the address
# from DEBEMAIL or EMAIL, either of which may also hold "Name <address>".
set(maintainer_name "$ENV{DEBFULLNAME}")
if(maintainer_name STREQUAL "")
    set(maintainer_name "$ENV{NAME}")
endif()
set(maintainer_address "$ENV{DEBEMAIL}")
if(maintainer_address STREQUAL "")
    set(maintainer_address "$ENV{EMAIL}")
endif()
if(maintainer_address MATCHES "^(.*[^ ]) *<([^<>]+)>$")
    if(maintainer_name STREQUAL "")
        set(maintainer_name "${CMAKE_MATCH_1}")
    endif()
    set(maintainer_address "${CMAKE_MATCH_2}")
endif()
set(maintainer_from_environment "")
if(NOT maintainer_name STREQUAL "" AND NOT maintainer_address STREQUAL "")
    set(maintainer_from_environment "${maintainer_name} <${maintainer_address}>")
endif()
set(QUANVEL_PACKAGE_MAINTAINER "${maintainer_from_environment}" CACHE STRING
    "The Debian package's maintainer, \"Full Name <address>\" (first taken from DEBFULLNAME and DEBEMAIL)")
if(QUANVEL_PACKAGE_MAINTAINER STREQUAL "")
    message(STATUS "Package maintainer: none; `cpack -G DEB` needs "
        "-DQUANVEL_PACKAGE_MAINTAINER=\"Full Name <address>\" (or DEBFULLNAME and DEBEMAIL)")
elseif(QUANVEL_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+>$")
    message(STATUS "Package maintainer: ${QUANVEL_PACKAGE_MAINTAINER}")
else()
    message(FATAL_ERROR "QUANVEL_PACKAGE_MAINTAINER must read \"Full Name <address>\", "
        "not \"${QUANVEL_PACKAGE_MAINTAINER}\"")
endif()

# The release's date in the forms the manual page and the changelog show.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
        date --utc --date=${QUANVEL_RELEASE_DATE} "+%a, %d %b %Y %H:%M:%S +0000"
    OUTPUT_VARIABLE QUANVEL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)

# Compressed as Debian compresses documentation: the most, and with neither
# the file's name nor its time in the gzip header.
find_program(QUANVEL_GZIP gzip REQUIRED)
function(quanvel_gzip_for_package file)
    add_custom_command(OUTPUT ${file}.gz
        COMMAND ${QUANVEL_GZIP} -9 --no-name --keep --force ${file}
        DEPENDS ${file}
        VERBATIM)
endfunction()

set(package_files_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)

add_custom_command(OUTPUT ${package_files_dir}/copyright
    COMMAND ${CMAKE_COMMAND} -DLICENSE_FILE=${PROJECT_SOURCE_DIR}/LICENSE
            -DOUTPUT_FILE=${package_files_dir}/copyright
            -P ${CMAKE_CURRENT_LIST_DIR}/debian_copyright.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/debian_copyright.cmake
    VERBATIM)
set(package_files ${package_files_dir}/copyright)
install(FILES ${package_files_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page is in Spanish, like the program.
configure_file(${CMAKE_CURRENT_LIST_DIR}/quanvel.1.in ${package_files_dir}/quanvel.1 @ONLY)
quanvel_gzip_for_package(${package_files_dir}/quanvel.1)
list(APPEND package_files ${package_files_dir}/quanvel.1.gz)
install(FILES ${package_files_dir}/quanvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The changelog is signed by the maintainer, so there is none without one.
if(NOT QUANVEL_PACKAGE_MAINTAINER STREQUAL "")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${package_files_dir}/changelog @ONLY)
    quanvel_gzip_for_package(${package_files_dir}/changelog)
    list(APPEND package_files ${package_files_dir}/changelog.gz)
    install(FILES ${package_files_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The project has no homepage, so its AppStream data names none rather than
# an invented one. AppStream 1.0's validator (Debian 13's) warns of that
# (url-homepage-missing), and lintian repeats the warning as
# appstream-metadata-validation-failed; a lintian override, Debian's own way
# of recording a reviewed exception, says why. It is shipped only where the
# build machine's validator asks for a homepage (Debian 12's AppStream 0.16
# does not), so that lintian never reports it unused.
find_program(QUANVEL_APPSTREAMCLI appstreamcli)
if(QUANVEL_APPSTREAMCLI)
    execute_process(COMMAND ${QUANVEL_APPSTREAMCLI} validate --no-net
            ${PROJECT_BINARY_DIR}/data/dev.quanvel.Quanvel.metainfo.xml
        OUTPUT_VARIABLE appstream_report ERROR_VARIABLE appstream_report)
    if(appstream_report MATCHES "url-homepage-missing")
        set(lintian_override ${package_files_dir}/lintian-overrides)
        file(WRITE ${lintian_override}
            "# The project has no homepage: its AppStream data names none rather than\n"
            "# an invented one, which AppStream's validator reports as url-homepage-missing.\n"
            "quanvel: appstream-metadata-validation-failed\n")
        install(FILES ${lintian_override} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME quanvel)
    endif()
endif()

add_custom_target(quanvel_package_files ALL DEPENDS ${package_files})

set(CPACK_PACKAGE_NAME quanvel)
set(CPACK_PACKAGE_VENDOR "The Quanvel developers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUANVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Adds two whole numbers in a small window")
set(CPACK_PACKAGE_DESCRIPTION "Quanvel is a Spanish-language desktop program that adds two whole\nnumbers from -32768 to 32767 in one window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the computed libraries: the face the boxes draw their numbers in
# (Liberation Sans Narrow), without which a negative number loses its sign.
include(${CMAKE_CURRENT_LIST_DIR}/font_package.cmake)
quanvel_font_package(font_package)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${font_package}")
include(${CMAKE_CURRENT_LIST_DIR}/wayland_plugin_package.cmake)
quanvel_wayland_plugin_package(wayland_plugin_package)
if(wayland_plugin_package)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${wayland_plugin_package}")
endif()
# Read by cpack itself: it hands cpack the date for the archives' times and
# stops a Debian package that has no maintainer.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake.in
    ${package_files_dir}/cpack_project_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${package_files_dir}/cpack_project_config.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.cmake)
include(CPack)
