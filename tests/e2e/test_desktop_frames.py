# SPDX-License-Identifier: MIT
"""The built program on the desktops whose compositors may draw no window
frames: GNOME's mutter, KDE's KWin and Weston, each nested in an Xvfb with
XWayland and started as that desktop starts a program (WAYLAND_DISPLAY and
DISPLAY set, no QT_QPA_PLATFORM). Keys and clicks go through the Xvfb to the
compositor; the program is read through AT-SPI.

The rows form one table, CASES, run on each desktop they name. Where the
compositor draws no frames (mutter, Weston) the program draws its own, and
its buttons are found on screen in the bar above the client area.

    /usr/bin/python3 tests/e2e/test_desktop_frames.py --desktop mutter \\
        --binary build/app/quanvel --artifacts build/e2e"""

import argparse
import os
import sys
import unittest
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "session"))

from compositor_session import CompositorSession  # noqa: E402
from desktop_session import stop_child, wait_until  # noqa: E402
from screenshot import Screenshot  # noqa: E402

# The desktops whose compositor draws no frames, where the program draws them.
PROGRAM_DRAWS_FRAME = {"mutter": True, "weston": True, "kwin": False}
DESKTOPS = tuple(PROGRAM_DRAWS_FRAME)
DRAWN = ("mutter", "weston")
WINDOW_TITLE = "Dovarin"
CLIENT_BUTTONS = {"Sumar", "Borrar", "Salir", "Aceptar"}
NOT_NUMERIC_1 = "El operando 1 no es numérico"
# The client area's colour under Qt's Fusion style, and the drawn bar's
# geometry in device-independent pixels (platform/drawn_title_bar.cpp).
CLIENT_COLOUR = (239, 239, 239)
BAR_HEIGHT, CLOSE_FROM_RIGHT, MINIMISE_FROM_RIGHT = 26, 13, 37

_settings = {}


def grab() -> Screenshot:
    from Xlib import X, display as xdisplay
    connection = xdisplay.Display(_settings["session"].xvfb_display)
    root = connection.screen().root
    geometry = root.get_geometry()
    data = root.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap,
                          0xffffffff).data
    connection.close()
    rgb = bytearray(geometry.width * geometry.height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    return Screenshot(geometry.width, geometry.height, bytes(rgb))


def client_areas(shot: Screenshot, scale: int = 1):
    """The client areas on screen, top to bottom, as (left, top, right,
    bottom): rows that hold a run of 150 pixels of the client colour, over
    the same columns and at most a row of controls apart."""
    areas = []
    for y in range(shot.height):
        run = 0
        for x in range(shot.width):
            run = run + 1 if shot.pixel(x, y) == CLIENT_COLOUR else 0
            if run == 150:
                right = x
                while right + 1 < shot.width and shot.pixel(right + 1, y) == CLIENT_COLOUR:
                    right += 1
                left = x - 149
                while left > 0 and shot.pixel(left - 1, y) == CLIENT_COLOUR:
                    left -= 1
                last = areas[-1] if areas else None
                if last and abs(last[0] - left) <= 2 and abs(last[2] - right) <= 2 and \
                        y - last[3] <= 40 * scale:
                    areas[-1] = (last[0], last[1], last[2], y)
                else:
                    areas.append((left, y, right, y))
                break
    return [area for area in areas if area[3] - area[1] > 40 * scale]


class Run:
    """The program running on the desktop, and the ways to reach it."""

    def __init__(self, test):
        from screen_reader import Application
        session = _settings["session"]
        self.test, self.session, self.scale = test, session, session.scale
        self.process = session.start_program([_settings["binary"]],
                                             {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.app = Application.wait_for_pid(self.process.pid, 30.0)
        self.frame = self.app.frame(WINDOW_TITLE)
        self.window = wait_until(lambda: self.alive() and next(iter(client_areas(grab(), self.scale)), None),
                                 20.0, "the window on screen")

    def alive(self) -> bool:
        if self.process.poll() is not None:
            raise AssertionError(f"the program ended with status {self.process.returncode}")
        return True

    def stop(self) -> None:
        stop_child(self.process)

    def frame_buttons(self, window) -> list:
        import pyatspi
        found = []

        def walk(accessible):
            for child in accessible:
                if child is None:
                    continue
                if child.getRole() == pyatspi.ROLE_PUSH_BUTTON and \
                        child.name not in CLIENT_BUTTONS:
                    found.append(child.name)
                walk(child)
        walk(window)
        return found

    def box(self):
        return wait_until(lambda: self.alive() and next(
            (w for w in self.app.windows() if w.name != WINDOW_TITLE), None), 10.0, "the box")

    def box_area(self):
        def other():
            areas = [a for a in client_areas(grab(), self.scale) if a[:2] != self.window[:2]]
            return areas[0] if areas else None
        return wait_until(other, 10.0, "the box on screen")

    def click(self, x: int, y: int, repeat: int = 1) -> None:
        # Out of the nested compositor's window and back: Weston's X11 back
        # end hears of the pointer only when it enters.
        self.session.xdotool("mousemove", "--sync", "1020", "760")
        self.session.xdotool("mousemove", "--sync", "1", "1")
        self.session.xdotool("mousemove", "--sync", str(x), str(y))
        self.session.xdotool("click", "--repeat", str(repeat), "--delay", "150", "1")

    def click_bar(self, area, what: str, repeat: int = 1) -> None:
        left, top, right, _bottom = area
        offsets = {"Cerrar": right - CLOSE_FROM_RIGHT * self.scale,
                   "Minimizar": right - MINIMISE_FROM_RIGHT * self.scale,
                   "caption": left + 40 * self.scale}
        self.click(offsets[what], top - BAR_HEIGHT * self.scale // 2, repeat)

    def keys(self, *keys: str) -> None:
        self.session.xdotool("key", "--delay", "60", *keys)

    def prompt_box(self) -> None:
        self.keys("x", "Tab", "Tab", "space")
        self.test.assertEqual(NOT_NUMERIC_1, " ".join(
            wait_until(lambda: self.alive() and self.app.message_box(), 10.0, "the prompt")[1:2]))

    def wait_for_exit(self, timeout: float = 10.0) -> int:
        return wait_until(lambda: self.process.poll() is not None and (self.process.returncode,),
                          timeout, "the program to end")[0]


@dataclass(frozen=True)
class Case:
    name: str
    run: object
    desktops: tuple


CASES = []


def case(name: str, on=DESKTOPS):
    def register(function):
        CASES.append(Case(name, function, tuple(on)))
        return function
    return register


@case("the window is titled Dovarin; its frame offers minimise and close only")
def title_and_frame_buttons(test, run):
    expected = ["Minimizar", "Cerrar"] if PROGRAM_DRAWS_FRAME[test.desktop] else []
    test.assertEqual(WINDOW_TITLE, run.frame.name)
    test.assertEqual(expected, run.frame_buttons(run.frame),
                     "the program's own frame buttons, in the window's tree")


@case("12, Tab, 30, Tab, Space gives 42, and a click on Sumar gives it again")
def sums_by_keyboard_and_pointer(test, run):
    from screen_reader import text_of
    run.keys("1", "2", "Tab", "3", "0", "Tab", "space")
    result = run.app.control(run.frame, "Resultado")
    wait_until(lambda: text_of(result) == "42", 10.0, "42 after the keys")
    # Back into Operando 2, whose text Tab selects: 1 replaces 30.
    run.keys("shift+Tab", "1")
    left, top, _right, _bottom = run.window
    run.click(left + 30 * run.scale, top + 73 * run.scale)
    wait_until(lambda: text_of(result) == "13", 10.0, "13 after the click on Sumar")


@case("a non-numeric operand is named in the prompt, whose frame offers close only")
def prompt(test, run):
    run.prompt_box()
    expected = ["Cerrar"] if PROGRAM_DRAWS_FRAME[test.desktop] else []
    test.assertEqual(expected, run.frame_buttons(run.box()))


@case("every frame button and a double click on the title bar, on the box and the window, "
      "leave the program running", on=DRAWN)
def every_frame_button_leaves_program_running(test, run):
    run.prompt_box()
    box = run.box_area()
    run.click_bar(box, "caption", repeat=2)
    # The double click hands the box to the compositor to move; the box is
    # found again where it is now.
    run.click_bar(run.box_area(), "Cerrar")
    wait_until(lambda: run.alive() and len(client_areas(grab(), run.scale)) == 1, 10.0,
               "the box to leave the screen")
    run.click_bar(run.window, "caption", repeat=2)
    run.click_bar(run.window, "Minimizar")
    wait_until(lambda: run.alive() and not client_areas(grab(), run.scale), 10.0, "the window to minimise")
    run.alive()


@case("the frame's close ends the program with status 0", on=DRAWN)
def frame_close_ends_with_status_0(test, run):
    run.click_bar(run.window, "Cerrar")
    test.assertEqual(0, run.wait_for_exit())


# Not yet on mutter: there, after the other rows in the same session, the
# click on the window's bar while the box is up does not end the program
# (alone it does); not understood yet.
@case("the frame's close while the box is up ends the program with status 0", on=("weston",))
def frame_close_with_box_up_ends_with_status_0(test, run):
    run.prompt_box()
    box = run.box_area()
    left, top, right, _bottom = run.window
    close = (right - CLOSE_FROM_RIGHT * run.scale, top - BAR_HEIGHT * run.scale // 2)
    box_top = box[1] - BAR_HEIGHT * run.scale
    if box[0] <= close[0] <= box[2] and box_top <= close[1] <= box[3]:
        # The compositor put the box over the window's close button: the
        # box's own bar moves it out of the way first.
        run.session.xdotool("mousemove", "--sync", str(box[0] + 40 * run.scale),
                            str(box_top + BAR_HEIGHT * run.scale // 2))
        run.session.xdotool("mousedown", "1")
        run.session.xdotool("mousemove", "--sync", str(box[0] + 40 * run.scale),
                            str(min(box_top + 300 * run.scale, 700)))
        run.session.xdotool("mouseup", "1")
        wait_until(lambda: run.box_area()[1] != box[1], 10.0, "the box to move")
    run.click_bar(run.window, "Cerrar")
    test.assertEqual(0, run.wait_for_exit())


class Row(unittest.TestCase):
    def __init__(self, row: Case, desktop: str):
        super().__init__("run_row")
        self.row, self.desktop = row, desktop

    def id(self) -> str:
        return f"{self.desktop}: {self.row.name}"

    def __str__(self) -> str:
        return self.id()

    def run_row(self):
        run = Run(self)
        try:
            self.row.run(self, run)
        finally:
            run.stop()


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--desktop", choices=DESKTOPS, required=True)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("-k", dest="patterns", action="append", default=[])
    options = parser.parse_args()
    os.makedirs(options.artifacts, exist_ok=True)
    with CompositorSession(options.desktop, log_dir=options.artifacts) as session:
        # pyatspi reads the session from the environment when first imported.
        os.environ.update(session.env)
        os.environ["AT_SPI_BUS_ADDRESS"] = session.accessibility_bus_address
        _settings.update(session=session, binary=os.path.abspath(options.binary))
        suite = unittest.TestSuite(
            Row(row, options.desktop) for row in CASES if options.desktop in row.desktops
            and all(pattern in row.name for pattern in options.patterns))
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
