# SPDX-License-Identifier: MIT
"""Rows of the end-to-end table (end_to_end_table.py) about the window as
the desktop knows it: its caption and client area, the desktop entry it
names, its shell on Wayland, WM_NAME and its icon on X11, the one
application a screen reader finds, and the platform theme Qt loads."""

import configparser

from . import desktops
from . import end_to_end_table as table
from .accessibility_tree import applications_of, role_name
from .end_to_end_table import NOT_NESTED, WAYLAND, X11, _settings, case
from .waiting import wait_until

DESKTOP_ID = "dev.quanvel.Quanvel"


def desktop_entry():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(_settings["desktop_entry"], encoding="utf-8")
    return parser["Desktop Entry"]


@case("the window is titled Dovarin with a 258 x 105 client area")
def window_title_and_client_area(test):
    program = test.start()
    test.assertEqual(program.window.title(), "Dovarin")
    test.assertEqual(program.window.client_size(), table.CLIENT_SIZE)
    test.assertEqual(role_name(program.frame), "frame")


# The nested compositors tell no outside program a toplevel's app_id.
@case("the window names its desktop entry", on=NOT_NESTED)
def window_names_desktop_entry(test):
    program = test.start()
    expected = program.window.expected_desktop_entry_key(desktop_entry(), DESKTOP_ID)
    test.assertEqual(program.window.desktop_entry_key(), expected)


@case("the window is a native xdg_shell toplevel, not XWayland", on=WAYLAND)
def native_wayland_client(test):
    program = test.start()
    test.assertEqual(program.window.shell(), "xdg_shell")


@case("WM_NAME and the 64 x 64 icon are set", on=X11)
def x11_wm_name_and_icon(test):
    program = test.start()
    test.assertEqual(program.window.wm_name(), "Dovarin")
    wait_until(lambda: (64, 64) in program.window.icon_sizes(), what="the window's icon")


# The desktop as Debian installs it: GNOME's Qt platform theme initialises
# GTK, whose own accessibility bridge would list the process a second time,
# empty, before Qt's.
@case("the program is one application on the accessibility bus, Qt's")
def one_accessible_application(test):
    program = test.start()
    test.assertEqual(applications_of(program.process.pid), [("Quanvel", "Qt", 1)])


@case("the program runs with the platform theme of the desktop as Debian installs it",
      on=desktops.names(lambda desktop: desktop.loads_platform_theme()))
def desktops_platform_theme(test):
    program = test.start()
    theme = program.display.desktop.platform_theme
    with open(f"/proc/{program.process.pid}/maps", encoding="utf-8") as maps:
        test.assertIn(f"/{theme}", maps.read(), f"Qt did not load {theme}")
