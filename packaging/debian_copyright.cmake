# SPDX-License-Identifier: MIT
# Writes the package's copyright file in Debian's machine-readable format
# (DEP-5) from the project's LICENSE, so that the licence text exists once.
#
#     cmake -DLICENSE_FILE=LICENSE -DOUTPUT_FILE=copyright -P debian_copyright.cmake
#
# It covers the program's own files only: Qt and the other libraries are
# dependencies of the package, not part of it, and carry their own copyright
# files. It knows the MIT licence alone; another licence stops it, so that
# the short name below cannot go stale.

file(READ "${LICENSE_FILE}" licence)

if(NOT licence MATCHES "^MIT License\n")
    message(FATAL_ERROR "${LICENSE_FILE} is not the MIT licence; update ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n(.*)$")
    message(FATAL_ERROR "${LICENSE_FILE} has no \"Copyright (c) YEAR HOLDER\" line")
endif()
set(holders "${CMAKE_MATCH_1}")
set(text "${CMAKE_MATCH_2}")

# The licence text as a field's continuation lines: each line indented by one
# space, and each empty line written as " .".
string(REGEX REPLACE "^\n+" "" text "${text}")
string(REGEX REPLACE "\n+$" "" text "${text}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")

# Debian's name for this licence is "Expat"; "MIT" names several.
file(WRITE "${OUTPUT_FILE}"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: quanvel

Files: *
Copyright: ${holders}
License: Expat
 ${text}
")
