# SPDX-License-Identifier: MIT
# What makes two builds of the same sources give the same bytes, whatever
# directories they are built in and whenever they are built. Included from
# the root CMakeLists.txt before any target exists, so that every target
# gets the flags.
#
# - The compiler records paths relative to the source and build trees, so
#   neither directory's name reaches the binary (__FILE__, debug data).
# - One date stands in for "now" and for the files' times: SOURCE_DATE_EPOCH
#   from the environment when it is set (Debian's package builders set it),
#   else the date of the last commit when the sources are a git checkout,
#   else the release date. Qt's resource compiler, which would otherwise
#   stamp each resource with its file's time, reads it.
# - Installed directories get fixed permissions, whatever the umask.

# Seconds since the epoch of a date in ISO form (YYYY-MM-DD), at midnight UTC.
function(quanvel_epoch_of_date date out_var)
    execute_process(COMMAND date --utc --date=${date} +%s
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out_var} ${epoch} PARENT_SCOPE)
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(QUANVEL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    set(epoch_origin "the environment")
else()
    quanvel_epoch_of_date(${QUANVEL_RELEASE_DATE} QUANVEL_SOURCE_DATE_EPOCH)
    set(epoch_origin "the release date")
    find_package(Git QUIET)
    if(GIT_FOUND)
        # Only a checkout of this project counts: an unpacked source archive
        # that happens to sit inside some other repository must not take
        # that repository's date.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE top_level OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status ERROR_QUIET)
        file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_dir)
        if(status EQUAL 0)
            file(REAL_PATH "${top_level}" top_level)
        endif()
        if(status EQUAL 0 AND top_level STREQUAL source_dir)
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE commit_date OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
            if(status EQUAL 0 AND commit_date MATCHES "^[0-9]+$")
                set(QUANVEL_SOURCE_DATE_EPOCH ${commit_date})
                set(epoch_origin "the last commit")
            endif()
            # A new commit (or checkout) appends to HEAD's log; configuring
            # again then picks up the new date.
            execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute
                    --git-path logs/HEAD
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(head_log AND EXISTS "${head_log}")
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_log}")
            endif()
        endif()
    endif()
endif()
if(NOT QUANVEL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds, not "
        "\"${QUANVEL_SOURCE_DATE_EPOCH}\"")
endif()
message(STATUS "SOURCE_DATE_EPOCH: ${QUANVEL_SOURCE_DATE_EPOCH} (from ${epoch_origin})")

add_compile_options(
    # The build's date and time would make every build differ.
    -Wdate-time
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    # Last, so that it wins where the build tree lies inside the source tree.
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")

# moc's output includes the header it read. By default it names the header
# by a path relative to the output, which climbs out of the build tree and
# into the source tree by however many steps lie between them, and so
# reaches the debug data unmapped. Named bare, the header is found through
# its target's include directories, by a path the map above rewrites. A
# target whose headers are included by their folder says so itself
# (window/CMakeLists.txt).
set(CMAKE_AUTOMOC_MOC_OPTIONS -p .)

# Every custom command (Qt's resource compiler among them) runs with the date
# in its environment. CMake offers no other hook into the commands that Qt's
# own functions create.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
    "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${QUANVEL_SOURCE_DATE_EPOCH}")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
