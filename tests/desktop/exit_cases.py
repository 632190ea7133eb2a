# SPDX-License-Identifier: MIT
"""Rows of the end-to-end table (end_to_end_table.py) about the ways the
program ends and the status it ends with: Salir, the window system's close
with and without a box up, and starting with no display to open, which it
says in Spanish."""

import os
import subprocess
import tempfile

from .end_to_end_table import (DESKTOP_CLOSES, DESKTOP_CLOSES_WINDOW_BEHIND_BOX, NO_DISPLAY,
                               NOT_NUMERIC_1, _settings, case)

CANNOT_OPEN_SCREEN = ("quanvel: no se puede abrir la pantalla; "
                      "hace falta una sesión gráfica (X11 o Wayland).\n")


@case("Salir ends the process with status 0")
def salir_ends_with_status_0(test):
    program = test.start()
    program.type("12")
    program.click("Salir")
    test.assertEqual(program.wait_for_exit(), 0)


@case("the window system's close ends the process with status 0", on=DESKTOP_CLOSES)
def close_request_ends_with_status_0(test):
    program = test.start()
    program.type("12")
    program.window.request_close()
    test.assertEqual(program.wait_for_exit(), 0)


# A close that goes to the toplevel with the focus (mutter's Alt+F4) closes
# the box while it is up, as it should.
@case("the window system's close while a box is up ends the process with status 0",
      on=DESKTOP_CLOSES_WINDOW_BEHIND_BOX)
def close_request_with_box_up_ends_with_status_0(test):
    program = test.start()
    program.type("abc")
    program.click("Sumar")
    test.assertEqual(program.wait_for_box(), ("Quanvel", NOT_NUMERIC_1, ["Aceptar"]))
    program.window.request_close()
    test.assertEqual(program.wait_for_exit(), 0)


@case("without a reachable display it says so in Spanish and ends with status 1",
      on=(NO_DISPLAY,))
def without_a_display(test):
    unreachable_x = next(f":{number}" for number in range(90, 200)
                         if not os.path.exists(f"/tmp/.X11-unix/X{number}"))
    unreachable_wayland = os.path.join(test.enterContext(tempfile.TemporaryDirectory()),
                                       "wayland-0")
    for name, display in (
            ("no display", {}),
            ("an unreachable X display", {"DISPLAY": unreachable_x}),
            ("an unreachable Wayland display", {"WAYLAND_DISPLAY": unreachable_wayland,
                                                "XDG_SESSION_TYPE": "wayland"})):
        with test.subTest(name):
            env = {key: value for key, value in os.environ.items()
                   if not key.startswith(("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                          "QT_QPA"))}
            env.update(display)
            ended = subprocess.run([_settings["binary"]], env=env, capture_output=True,
                                   text=True, timeout=30)
            test.assertEqual((ended.returncode, ended.stderr), (1, CANNOT_OPEN_SCREEN))
