# SPDX-License-Identifier: MIT
"""The end-to-end table of the built quanvel binary used as a person uses
it, on X11, on sway and on the compositors of GNOME (mutter), KDE (KWin)
and Weston: its rows, and what every row works with.

The table is one list, CASES: each row is a function of the running test,
registered with @case and run on every desktop and at every scale it names
(the scale is a column: QT_SCALE_FACTOR on X11, the output's scale on
Wayland), where the desktop's row in desktops.py takes that scale. A row
names its desktops through sets of desktops.py's rows (below). What differs
between desktops (typing, clicking, reading the title, the desktop entry key
or the size, the close request, screenshots) lives in the drivers, behind
display_driver.py's interface, never in a row. The few rows about starting
without any display server are rows for NO_DISPLAY, run once, outside any
session.

The rows themselves are in the *_cases modules, each about one part of the
program, which end_to_end.py imports in the order the rows run. A row
starts the program (RunningQuanvel: its process, its window as the display
server knows it, its accessible tree) and works it through real keystrokes
and pointer clicks, reading back what the window system knows of its
windows and what the window shows, as a screen reader reads it."""

import os
import unittest
from dataclasses import dataclass

from . import desktops
from .accessibility_tree import Application, text_of
from .desktops import Close
from .processes import stop_child
from .waiting import wait_until

_settings = {}

# Where each control is drawn, in device-independent pixels, by the name a
# screen reader gives it; and the client area's size. Both come from the
# window's own layout table (configure), CLIENT_SIZE set anew there: read
# it as end_to_end_table.CLIENT_SIZE.
LAYOUT = {}
CLIENT_SIZE = ()

NOT_NUMERIC_1 = "El operando 1 no es numérico"

# Far longer than a clean exit takes, a sanitizer build's on a loaded machine
# with two nested compositors included; a process still there has stopped.
EXIT_TIMEOUT = 30.0

# The desktops the rows run on, by the columns of this release's rows in
# desktops.py.
EVERY = desktops.names()
X11 = desktops.names(lambda desktop: desktop.window_system == "x11")
WAYLAND = desktops.names(lambda desktop: desktop.window_system == "wayland")
# The compositors nested in an Xvfb, and the others.
NESTED = desktops.names(lambda desktop: desktop.nested)
NOT_NESTED = desktops.names(lambda desktop: not desktop.nested)
# Where the compositor draws no frames for its clients, so the program draws
# its own.
PROGRAM_DRAWS_FRAME = desktops.names(lambda desktop: desktop.program_draws_frame)
# Where the desktop has a close of its own, and where that close reaches the
# window while its box is up.
DESKTOP_CLOSES = desktops.names(lambda desktop: desktop.close is not Close.NONE)
DESKTOP_CLOSES_WINDOW_BEHIND_BOX = desktops.names(
    lambda desktop: desktop.close.reaches_a_window_behind_its_box)
# The display server named for rows that run with none at all.
NO_DISPLAY = "none"


def configure(binary: str, artifacts: str, desktop_entry: str, display, layout: dict,
              layout_at) -> None:
    """display is the driver of the session the rows run in (None for
    NO_DISPLAY); layout is what tests/window/layout_json.cpp prints at the
    usual text size, with what tests/platform/title_bar_json.cpp prints of
    the drawn bar; layout_at(text_scale) what layout_json prints at a text
    scale."""
    global CLIENT_SIZE
    _settings.update(binary=binary, artifacts=artifacts, desktop_entry=desktop_entry,
                     display=display, layout_at=layout_at)
    LAYOUT.update({name: tuple(box) for name, box in layout["controls"].items()})
    CLIENT_SIZE = tuple(layout["client"])
    DRAWN_BAR.update(layout["drawn_title_bar"])
    BUTTON_LAYOUTS.update(layout["button_layouts"])


@dataclass(frozen=True)
class Case:
    name: str
    run: object
    display_servers: tuple
    scale: float = 1


CASES = []


def case(name: str, on=EVERY, scales=(1,)):
    """Adds the function below it to CASES as a case named name, one row for
    each scale in scales, run on each display server in on. A row at a scale
    other than 1 has the scale in its name."""
    def register(function):
        for scale in scales:
            row_name = name if scale == 1 else f"{name} [scale {scale:g}]"
            CASES.append(Case(row_name, function, tuple(on), scale))
        return function
    return register


class RunningQuanvel:
    """One quanvel process, its window as the display server knows it, and
    its accessible tree."""

    def __init__(self, display, scale: float = 1):
        self.display = display
        self.scale = scale
        # The program finds the accessibility bus the way it does on a
        # desktop: through the session bus. Nothing chooses its platform
        # plugin for it.
        self.process = display.start_program([_settings["binary"]], scale,
                                             {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        try:
            self.window = display.wait_for_window(self.process, scale)
            self.application = Application.wait_for_pid(self.process.pid)
            self.frame = self.application.frame("Dovarin")
        except BaseException:
            self.stop()
            raise

    def stop(self) -> None:
        stop_child(self.process)
        self.display.program_ended(self.scale)

    def control(self, name: str):
        return self.application.control(self.frame, name)

    def text(self, name: str) -> str:
        return text_of(self.control(name))

    def texts(self):
        return {name: self.text(name) for name in ("Operando 1", "Operando 2", "Resultado")}

    def click(self, name: str) -> None:
        """A left click in the middle of the control, aimed from the window's
        own position and the layout, so that it holds at any scale."""
        x, y, width, height = LAYOUT[name]
        self.window.click(x + width / 2, y + height / 2)

    def type(self, text: str) -> None:
        self.display.type(text)

    def keys(self, *keys: str) -> None:
        self.display.keys(*keys)

    def add(self, first: str, second: str) -> None:
        """Types both operands from the start, as a user does, and clicks Sumar."""
        self.type(first)
        self.keys("Tab")
        self.type(second)
        self.click("Sumar")

    def sum_12_and_30_from_keyboard(self) -> None:
        """Types 12, Tab, 30, Tab and Space, which presses Sumar, and waits
        for 42: no pointer and no position to aim at, whatever the text
        size."""
        self.type("12")
        self.keys("Tab")
        self.type("30")
        self.keys("Tab", "space")
        self.wait_for_text("Resultado", "42")

    def dismiss_box_with_enter(self) -> None:
        self.keys("Return")
        wait_until(lambda: self.application.message_box() is None, what="the box to close")

    def sum_anew(self, first: str, second: str, expected: str) -> None:
        """Replaces both operands, clicks Sumar and waits for the result."""
        for name, text in (("Operando 1", first), ("Operando 2", second)):
            self.replace_text(name, text)
        self.click("Sumar")
        self.wait_for_text("Resultado", expected)

    def replace_text(self, name: str, text: str) -> None:
        """Clicks into a box and types text over all it holds."""
        self.click(name)
        self.keys("ctrl+a")
        self.type(text)

    def ink(self, name: str) -> int:
        """The ink drawn inside a control, from a screenshot of the window
        taken at the display's resolution."""
        x, y, width, height = (round(value * self.scale) for value in LAYOUT[name])
        return self.window.screenshot().ink(x, y, width, height)

    def wait_for_text(self, name: str, expected: str) -> None:
        wait_until(lambda: self.text(name) == expected, what=f"{name!r} to read {expected!r}")

    def wait_for_box(self):
        return wait_until(self.application.message_box, what="a message box")

    def wait_for_exit(self, timeout: float = EXIT_TIMEOUT) -> int:
        return self.process.wait(timeout)

    def save_screenshot(self, name: str):
        """Saves what the window shows under the artifacts, named for the
        display server, and returns it."""
        image = self.window.screenshot()
        image.save_png(os.path.join(_settings["artifacts"], f"{self.display.kind}-{name}.png"))
        return image


class EndToEndCase(unittest.TestCase):
    """Runs one row of CASES on the display server it was made for."""

    def __init__(self, row: Case):
        super().__init__("run_row")
        self.row = row

    def id(self) -> str:
        display = _settings["display"]
        return f"{display.kind if display else NO_DISPLAY}: {self.row.name}"

    def __str__(self) -> str:
        return self.id()

    def shortDescription(self):
        return None

    def run_row(self):
        self.row.run(self)

    @property
    def scale(self) -> float:
        return self.row.scale

    def start(self) -> RunningQuanvel:
        """The program, on the row's display server at the row's scale."""
        program = RunningQuanvel(_settings["display"], self.row.scale)
        self.addCleanup(program.stop)
        return program


def load_cases(display_server: str, patterns=()):
    """The table's rows for one display server, as a unittest suite."""
    suite = unittest.TestSuite()
    rows = CASES
    desktop = desktops.row(display_server) if display_server != NO_DISPLAY else None
    if desktop is not None and desktop.nested:
        # A nested compositor is started again for each new scale.
        rows = sorted(CASES, key=lambda row: row.scale)
    for row in rows:
        if desktop is not None and not desktop.scales.take(row.scale):
            continue
        if display_server in row.display_servers and \
                (not patterns or any(p in row.name for p in patterns)):
            suite.addTest(EndToEndCase(row))
    return suite


def whole_in_device_pixels(size, scale):
    """The size the program gives a window of that logical size at that
    scale: each side grown to the next whole number of device pixels, as
    window/device_pixels.h does, so that the compositor shows it pixel for
    pixel."""
    def side(logical):
        for grown in range(logical, logical + 9):
            if abs(grown * scale - round(grown * scale)) < 1e-6:
                return grown
        return logical
    return tuple(side(logical) for logical in size)


# The frame the program draws where the compositor draws none: a bar above
# the client area, Cerrar and Minimizar centred some logical pixels from its
# right end, as platform/drawn_title_bar.cpp lays it out at the usual text
# size with both on the right (the nested sessions' button layout), in
# DRAWN_BAR from title_bar_json. Where the compositor draws the frame the
# program offers none of its own.
DRAWN_BAR = {}
# The button layouts (GNOME's button-layout) that rows set, for which
# title_bar_json is asked where the program puts the bar's buttons; and its
# answer for each: by button name, its side and its centre counted from that
# side's end of the bar.
BUTTON_LAYOUTS_SET = []
BUTTON_LAYOUTS = {}


def bar_height() -> int:
    return DRAWN_BAR["height_at_text_scale_1"]
