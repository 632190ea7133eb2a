# SPDX-License-Identifier: MIT
#
# The Debian package that brings Qt's Wayland platform plugin, for the
# package's Recommends.
#
# Qt loads its platform plugin at run time, so the dependencies that
# dpkg-shlibdeps computes from the binary bring the X11 plugin only because
# it lives in libqt6gui6, which the program links. The Wayland plugin lives
# in a package of its own that nothing links. The package recommended is the
# one that holds that plugin on the build machine, found next to the X11
# plugin of the Qt the program is built with, at least at that Qt's version
# (the plugins follow Qt's private interfaces, release by release).
#
# A Recommends, not a Depends: without the plugin the program still runs on
# a Wayland desktop through XWayland, and an X11 desktop never needs it;
# apt installs recommended packages by default, so a Wayland desktop gets
# the native path from the package alone. Debian's own Qt packages treat
# their optional platform plugins the same way (libqt6gui6 recommends
# qt6-qpa-plugins).

include(${CMAKE_CURRENT_LIST_DIR}/owning_package.cmake)

function(quanvel_wayland_plugin_package result)
    set(${result} "" PARENT_SCOPE)
    # Debian's Qt does not load its plugins' targets with Qt6Gui; the X11
    # plugin's own package configuration says where the platform plugins are.
    find_package(Qt6QXcbIntegrationPlugin CONFIG QUIET PATHS "${Qt6Gui_DIR}" NO_DEFAULT_PATH)
    if(NOT TARGET Qt6::QXcbIntegrationPlugin)
        message(STATUS "Qt's X11 platform plugin is not known to CMake; "
                       "the package will recommend no Wayland plugin")
        return()
    endif()
    get_target_property(xcb_plugin Qt6::QXcbIntegrationPlugin LOCATION)
    get_filename_component(platform_plugins "${xcb_plugin}" DIRECTORY)
    # Qt 6.10 merged its Wayland plugins into one, libqwayland.so.
    set(owner "")
    foreach(name IN ITEMS libqwayland-generic.so libqwayland.so)
        set(wayland_plugin "${platform_plugins}/${name}")
        quanvel_owning_package(owner "${wayland_plugin}")
        if(NOT owner STREQUAL "")
            break()
        endif()
    endforeach()
    if(owner STREQUAL "")
        message(STATUS "No Debian package holds ${wayland_plugin}; "
                       "the package will recommend no Wayland plugin")
        return()
    endif()
    set(${result} "${owner} (>= ${Qt6_VERSION})" PARENT_SCOPE)
    message(STATUS "The package recommends ${owner} (>= ${Qt6_VERSION}), "
                   "which holds ${wayland_plugin}")
endfunction()
