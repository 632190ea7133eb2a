# SPDX-License-Identifier: MIT
"""The built program in a real desktop: the table of desktops (desktops),
private sessions of each (session, made of compositors, session_buses,
settings_portal, desktop_settings, compositor_commands and processes), one
driver for each kind of desktop behind one interface
(display_driver: x11_driver, wayland_driver, nested_driver), the program's
accessible tree as a screen reader reads it (accessibility_tree), and the
tests that use them: the end-to-end table (end_to_end, running
end_to_end_table's rows, which the *_cases modules add), the compositor's
close (close_every_time) and the walk with the Orca screen reader
(orca_walkthrough). Run them as modules from tests/:

    cd tests && /usr/bin/python3 -m desktop.end_to_end --help

Use Debian's own python3: pyatspi and Orca are packaged for it."""
