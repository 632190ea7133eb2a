# SPDX-License-Identifier: MIT
# The documents that `cmake --install` puts beside the program and the files
# that data/ installs: the copyright file and the manual page. The Debian
# package (debian/) installs through these same rules, and adds its own
# changelog. Included from the root CMakeLists.txt.
#
# For a new release: raise the version in project(), set
# QUANVEL_RELEASE_DATE beside it, and add an entry to debian/changelog.

include(GNUInstallDirs)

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

# In Debian's machine-readable format, written from LICENSE so that the
# licence text exists once; debian/copyright is held equal to it by the
# packaging test.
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

add_custom_target(quanvel_package_files ALL DEPENDS ${package_files})
