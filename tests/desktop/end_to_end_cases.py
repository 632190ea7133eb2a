# SPDX-License-Identifier: MIT
"""The built quanvel binary used as a person uses it, on X11, on sway and on
the compositors of GNOME (mutter), KDE (KWin) and Weston:
real keystrokes and pointer clicks through the display server, what the
window system knows of its windows, and what the window shows read back as a
screen reader reads it.

The cases form one table, CASES: each is a function of the running test,
registered with @case and run on every desktop and at every scale it names
(the scale is a column: QT_SCALE_FACTOR on X11, the output's scale on
Wayland), where the desktop's row in desktops.py takes that scale. A case
names its desktops through sets of desktops.py's rows (below). What differs
between desktops (typing, clicking, reading the title, the desktop entry key
or the size, the close request, screenshots) lives in the drivers, behind
display_driver.py's interface, never in a case. The few cases about
starting without any display server are rows for NO_DISPLAY, run once,
outside any session."""

import configparser
import math
import os
import subprocess
import tempfile
import unittest
from dataclasses import dataclass

import pyatspi

from . import desktops
from .accessibility_tree import (Application, applications_of, drawn_title_bar_parts,
                                 extents_in_window, frame_buttons, role_name, state_names,
                                 text_of)
from .desktops import Close
from .session import stop_child
from .waiting import wait_until

_settings = {}

# Where each control is drawn, in device-independent pixels, by the name a
# screen reader gives it; and the client area's size. Both come from the
# window's own layout table (configure).
LAYOUT = {}
CLIENT_SIZE = ()
DESKTOP_ID = "dev.quanvel.Quanvel"

NOT_NUMERIC_1 = "El operando 1 no es numérico"
SUM_OVERFLOW = "Desbordamiento: la suma está fuera del intervalo de -32768 a 32767"
CANNOT_OPEN_SCREEN = ("quanvel: no se puede abrir la pantalla; "
                      "hace falta una sesión gráfica (X11 o Wayland).\n")
EMPTY = {"Operando 1": "", "Operando 2": "", "Resultado": ""}

# _MOTIF_WM_HINTS bits (functions, then decorations) that an X11 window
# manager reads to choose the buttons and actions it offers.
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x08, 0x10, 0x20
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40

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


def configure(binary: str, artifacts: str, desktop_entry: str, display, layout: dict) -> None:
    """display is the driver of the session the rows run in (None for
    NO_DISPLAY); layout is what tests/window/layout_json.cpp prints."""
    global CLIENT_SIZE
    _settings.update(binary=binary, artifacts=artifacts, desktop_entry=desktop_entry,
                     display=display)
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


def desktop_entry():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(_settings["desktop_entry"], encoding="utf-8")
    return parser["Desktop Entry"]


# The window as the display server knows it.

@case("the window is titled Dovarin with a 258 x 105 client area")
def window_title_and_client_area(test):
    program = test.start()
    test.assertEqual(program.window.title(), "Dovarin")
    test.assertEqual(program.window.client_size(), CLIENT_SIZE)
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


# The controls as a screen reader meets them, and the keyboard.

@case("the boxes are named for a screen reader and laid out")
def boxes_named_and_laid_out(test):
    program = test.start()
    for name, rectangle in LAYOUT.items():
        with test.subTest(control=name):
            test.assertEqual(extents_in_window(program.control(name)), rectangle)
    test.assertEqual(program.texts(), EMPTY)


@case("typing at start lands in Operando 1")
def typing_at_start_lands_in_operand_1(test):
    program = test.start()
    test.assertEqual(program.application.focused_name(), "Operando 1")
    program.type("7")
    program.wait_for_text("Operando 1", "7")


@case("12, Tab, 30, Tab, Space gives 42 without the pointer")
def keyboard_only_sum(test):
    program = test.start()
    program.type("12")
    program.keys("Tab")
    program.type("30")
    program.keys("Tab", "space")
    program.wait_for_text("Resultado", "42")
    test.assertEqual(program.application.focused_name(), "Sumar")


@case("Alt with a letter types nothing into an operand box")
def alt_with_a_letter_types_nothing(test):
    program = test.start()
    program.type("12")
    program.keys("alt+s", "alt+x")
    program.type("3")
    program.wait_for_text("Operando 1", "123")


# wtype uploads a keymap of its own with one level per key, so a layout's
# third level can be reached on X11 only.
# Alt+Space is the desktop's window menu: mutter and KWin take it themselves;
# X11 without a window manager, sway and Weston hand it to the program, where
# it must not press the focused button as Space would.
@case("Alt+Space on a focused button presses nothing",
      on=desktops.names(lambda desktop: not desktop.takes_alt_space))
def alt_space_presses_no_button(test):
    program = test.start()
    program.keys("Tab", "Tab")
    test.assertEqual(program.application.focused_name(), "Sumar")
    program.keys("alt+space")
    # Had Sumar been pressed, its box would now have the keys.
    program.keys("shift+Tab", "shift+Tab")
    program.type("7")
    program.wait_for_text("Operando 1", "7")
    test.assertIsNone(program.application.message_box(), "Alt+Space pressed Sumar")


@case("AltGr still types the third level of a Spanish keyboard", on=X11)
def altgr_types_the_third_level(test):
    program = test.start()
    program.display.set_keyboard_layout("es")
    test.addCleanup(program.display.set_keyboard_layout, "us")
    program.type("1")
    for key in ("2", "e"):
        program.display.type_third_level(key)
    program.wait_for_text("Operando 1", "1@€")


@case("the result box is read-only to a screen reader: not editable, not focusable, disabled")
def result_box_is_read_only_to_a_screen_reader(test):
    program = test.start()
    program.add("12", "30")
    program.wait_for_text("Resultado", "42")
    states = state_names(program.control("Resultado"))
    for state in ("editable", "focusable", "enabled", "sensitive"):
        with test.subTest(state=state):
            test.assertNotIn(state, states)
    test.assertIn("editable", state_names(program.control("Operando 1")))


# The pointer.

@case("a click on Sumar adds 12 and 30 to 42")
def click_on_sumar_adds(test):
    program = test.start()
    program.add("12", "30")
    program.wait_for_text("Resultado", "42")
    test.assertEqual(program.application.focused_name(), "Sumar")
    image = program.save_screenshot("12-plus-30")
    test.assertEqual(image.size, CLIENT_SIZE)


@case("a click on Borrar empties all three boxes")
def click_on_borrar_empties(test):
    program = test.start()
    program.add("12", "30")
    program.wait_for_text("Resultado", "42")
    program.click("Borrar")
    wait_until(lambda: program.texts() == EMPTY, what="the boxes to empty")
    test.assertEqual(program.application.focused_name(), "Borrar")


# The message boxes.

# On KWin the narrow box sits over the window, and its Breeze title bar is of
# the window colour: the driver cannot tell the box's client area from the
# window's on screen (the prompt row finds the wider overflow box there).
@case("a non-numeric operand is named in a box of its own, dismissed with Enter",
      on=desktops.names(lambda desktop: desktop.box_apart_from_window))
def non_numeric_operand_box(test):
    program = test.start()
    program.add("abc", "5")
    test.assertEqual(program.wait_for_box(), ("Quanvel", NOT_NUMERIC_1, ["Aceptar"]))
    # The box is a window of its own, captioned with the program's title.
    wait_until(lambda: program.window.toplevel_titles() == ["Dovarin", "Quanvel"],
             what="the box as a toplevel of its own")
    program.dismiss_box_with_enter()
    test.assertEqual(program.texts(), {"Operando 1": "abc", "Operando 2": "5", "Resultado": ""})
    wait_until(lambda: program.window.toplevel_titles() == ["Dovarin"], what="the box to go")


@case("an overflow is reported and the program goes on")
def overflow_box_and_program_goes_on(test):
    program = test.start()
    program.add("32767", "1")
    test.assertEqual(program.wait_for_box(), ("Quanvel", SUM_OVERFLOW, ["Aceptar"]))
    program.dismiss_box_with_enter()
    test.assertIsNone(program.process.poll(), "the program ended")
    test.assertEqual(program.texts(), {"Operando 1": "32767", "Operando 2": "1", "Resultado": ""})
    # It still adds afterwards.
    program.replace_text("Operando 2", "0")
    program.click("Sumar")
    program.wait_for_text("Resultado", "32767")


# The prompt where a prompt belongs: a box without an icon starts its text at
# the layout's margin (11 px in Qt's styles, and a glyph's side bearing), not
# 32 px in past a column kept for an icon; and it says the longest prompt on
# one line at every scale.
PROMPT_MARGIN_AT_MOST = 14


def ink_columns_and_bands(image, left: int, top: int, width: int, height: int):
    """(the leftmost column with ink, how many bands of rows with ink) in a
    region of a screenshot: each line of text is one band."""
    def inked(x, y):
        return sum(image.pixel(x, y)) < 3 * 128
    columns = [x for x in range(left, left + width)
               if any(inked(x, y) for y in range(top, top + height))]
    rows = [any(inked(x, y) for x in range(left, left + width)) for y in range(top, top + height)]
    bands = sum(1 for y, row in enumerate(rows) if row and (y == 0 or not rows[y - 1]))
    return (columns[0] if columns else None), bands


@case("the prompt starts at the box's margin and takes one line", scales=(1, 2))
def prompt_layout(test):
    scale = test.scale
    program = test.start()
    program.add("32767", "1")
    test.assertEqual(program.wait_for_box(), ("Quanvel", SUM_OVERFLOW, ["Aceptar"]))
    box = wait_until(lambda: program.window.toplevels().get("Quanvel"),
                     what="the box's own window")
    prompt = wait_until(program.application.message_box_prompt, what="the prompt's label")
    # AT-SPI may give logical or device pixels; the box's width says which.
    logical_width = box.client_size()[0]
    box_frame = wait_until(lambda: program.application.message_box_frame(),
                           what="the box's frame")
    reported_scale = extents_in_window(box_frame)[2] / logical_width
    x, y, width, height = (round(value * scale / reported_scale)
                           for value in extents_in_window(prompt))

    def drawn():
        image = box.screenshot()
        first_ink, lines = ink_columns_and_bands(image, x, y, width, height)
        return (image, first_ink, lines) if first_ink is not None else None
    image, first_ink, lines = wait_until(drawn, what="the prompt to be drawn")
    image.save_png(os.path.join(_settings["artifacts"],
                                f"{program.display.kind}-prompt-scale-{scale:g}.png"))
    test.assertLessEqual(first_ink / scale, PROMPT_MARGIN_AT_MOST,
                         f"the prompt starts {first_ink / scale:g} logical px into the box")
    test.assertEqual(lines, 1, f"the prompt takes {lines} lines at scale {scale:g}")
    program.dismiss_box_with_enter()


# An operand box read item by item through AT-SPI, as a screen reader asks:
# the character, word, sentence and line at the start, in the middle and at
# the end, for ASCII, the minus sign U+2212, a digit outside the BMP (two
# UTF-16 offsets, as Qt counts them) and an empty box. Each text is put in
# through the box's editable text, as an assistive technology would.
MINUS_SIGN = "\u2212"
WIDE_DIGIT = "\U0001D7D8"
CHARACTER, WORD, SENTENCE, LINE = (pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START,
                                   pyatspi.TEXT_BOUNDARY_SENTENCE_START,
                                   pyatspi.TEXT_BOUNDARY_LINE_START)
NO_ITEM = ("", -1, -1)
TEXT_ITEMS = {
    "40000": [
        (0, CHARACTER, ("4", 0, 1)), (2, CHARACTER, ("0", 2, 3)), (5, CHARACTER, NO_ITEM),
        (0, WORD, ("40000", 0, 5)), (2, WORD, ("40000", 0, 5)), (5, WORD, ("40000", 0, 5)),
        (0, SENTENCE, ("40000", 0, 5)), (5, SENTENCE, ("40000", 0, 5)),
        (0, LINE, ("40000", 0, 5)), (2, LINE, ("40000", 0, 5)), (5, LINE, ("40000", 0, 5)),
    ],
    MINUS_SIGN + "32768": [
        (0, CHARACTER, (MINUS_SIGN, 0, 1)), (3, CHARACTER, ("7", 3, 4)),
        (0, WORD, (MINUS_SIGN, 0, 1)), (3, WORD, ("32768", 1, 6)), (6, WORD, ("32768", 1, 6)),
        (3, SENTENCE, (MINUS_SIGN + "32768", 0, 6)),
        (0, LINE, (MINUS_SIGN + "32768", 0, 6)), (3, LINE, (MINUS_SIGN + "32768", 0, 6)),
        (6, LINE, (MINUS_SIGN + "32768", 0, 6)),
    ],
    "7" + WIDE_DIGIT + "8": [
        (0, CHARACTER, ("7", 0, 1)), (1, CHARACTER, (WIDE_DIGIT, 1, 3)),
        (2, CHARACTER, (WIDE_DIGIT, 1, 3)), (3, CHARACTER, ("8", 3, 4)),
        (2, WORD, ("7" + WIDE_DIGIT + "8", 0, 4)), (4, SENTENCE, ("7" + WIDE_DIGIT + "8", 0, 4)),
        (0, LINE, ("7" + WIDE_DIGIT + "8", 0, 4)), (4, LINE, ("7" + WIDE_DIGIT + "8", 0, 4)),
    ],
    "": [(0, CHARACTER, NO_ITEM), (0, WORD, NO_ITEM), (0, SENTENCE, NO_ITEM), (0, LINE, NO_ITEM)],
}
BOUNDARY_NAMES = {CHARACTER: "character", WORD: "word", SENTENCE: "sentence", LINE: "line"}


@case("a screen reader reads an operand box item by item at every offset")
def text_items_through_accessibility(test):
    program = test.start()
    box = program.control("Operando 1")
    for text, rows in TEXT_ITEMS.items():
        box.queryEditableText().setTextContents(text)
        program.wait_for_text("Operando 1", text)
        query = box.queryText()
        for offset, boundary, expected in rows:
            with test.subTest(text=text, offset=offset, item=BOUNDARY_NAMES[boundary]):
                test.assertEqual(tuple(query.getTextAtOffset(offset, boundary)), expected)


# Every number drawn whole.

# How long a new sum may take to reach the screen.
INK_TIMEOUT = 5.0


@case("a negative sum is drawn with its minus sign", scales=(1, 2))
def minus_sign_drawn(test):
    program = test.start()
    ink = {}
    shown = program.ink("Resultado")
    for first, second, expected in (("-2", "1", "-1"), ("0", "1", "1"),
                                    ("-20000", "-1", "-20001"), ("20000", "1", "20001")):
        program.sum_anew(first, second, expected)
        # The screen shows a new text some frames after the program holds
        # it: each sum's ink differs from the one before, unless its minus
        # sign is missing, which the waiting then leaves to the checks below.
        before = shown
        try:
            shown = wait_until(lambda: (now := program.ink("Resultado")) != before and now,
                               INK_TIMEOUT, f"{expected!r} drawn")
        except AssertionError:
            shown = program.ink("Resultado")
        ink[expected] = shown
    minus_sign = ink["-1"] - ink["1"]
    test.assertGreater(minus_sign, 0, f"no minus sign drawn in -1: {ink}")
    test.assertGreaterEqual(ink["-20001"] - ink["20001"], 0.8 * minus_sign,
                            f"-20001 is drawn without its minus sign: {ink}")
    # The widest Integer in all three boxes, for a person to look at.
    program.sum_anew("-32768", "0", "-32768")
    program.replace_text("Operando 2", "-32768")
    program.keys("Tab")
    program.wait_for_text("Operando 2", "-32768")
    program.save_screenshot(f"minus-32768-scale-{test.scale:g}")


# The window manager's offer.

@case("neither the window nor its box offers maximize to the window manager", on=X11)
def maximize_not_offered(test):
    program = test.start()
    program.click("Sumar")
    program.wait_for_box()

    def window_and_box():
        windows = program.window.toplevels()
        return windows if len(windows) == 2 else None
    windows = wait_until(window_and_box, what="the box's own window")
    for title, window in windows.items():
        functions, decorations = window.motif_hints()
        with test.subTest(window=title):
            test.assertIsNotNone(functions, "the window manager's defaults offer maximize")
            test.assertFalse(functions & MWM_FUNC_MAXIMIZE)
            test.assertTrue(functions & MWM_FUNC_CLOSE)
            test.assertFalse(decorations & MWM_DECOR_MAXIMIZE)
    functions, decorations = windows["Dovarin"].motif_hints()
    test.assertTrue(functions & MWM_FUNC_MINIMIZE)
    test.assertTrue(decorations & MWM_DECOR_MINIMIZE)


# The frame the program draws where the compositor draws none: a bar above
# the client area, Cerrar and Minimizar centred some logical pixels from its
# right end, as platform/drawn_title_bar.cpp lays it out at the usual text
# size with both on the right (the nested sessions' button layout), in
# DRAWN_BAR from layout_json. Where the compositor draws the frame the
# program offers none of its own.
DRAWN_BAR = {}
# The button layouts (GNOME's button-layout) that rows set, for which
# layout_json is asked where the program puts the bar's buttons; and its
# answer for each: by button name, its side and its centre counted from that
# side's end of the bar.
BUTTON_LAYOUTS_SET = []
BUTTON_LAYOUTS = {}


def bar_height() -> int:
    return DRAWN_BAR["height_at_text_scale_1"]


def bar_button_from_right(name: str) -> int:
    """Where "Cerrar" or "Minimizar" is centred, from the bar's right end."""
    key = {"Cerrar": "close", "Minimizar": "minimise"}[name]
    return DRAWN_BAR[f"{key}_centre_from_right"]


def click_on_bar(window, what: str, repeat: int = 1) -> None:
    """A click on the drawn bar of a toplevel (the driver's window): on its
    "Cerrar", its "Minimizar" or its caption."""
    width = window.client_size()[0]
    x = 40 if what == "caption" else width - bar_button_from_right(what)
    window.click(x, -bar_height() / 2, repeat)


def box_window(program):
    """The box's own toplevel, once it is on screen."""
    return wait_until(lambda: program.window.toplevels().get("Quanvel"),
                      what="the box's own window")


@case("the frame offers minimise and close on the window, close on the box, no more",
      on=WAYLAND)
def frame_offers_only_what_the_window_does(test):
    program = test.start()
    drawn = program.display.kind in PROGRAM_DRAWS_FRAME
    test.assertEqual(frame_buttons(program.frame), ["Minimizar", "Cerrar"] if drawn else [],
                     "the buttons of the program's own frame on the window")
    # A screen reader names the drawn bar and reads its caption on its own.
    test.assertEqual(drawn_title_bar_parts(program.frame),
                     ("panel", "Barra de título", ["Dovarin", "Minimizar", "Cerrar"])
                     if drawn else None)
    program.add("abc", "5")
    test.assertEqual(program.wait_for_box(), ("Quanvel", NOT_NUMERIC_1, ["Aceptar"]))
    test.assertEqual(frame_buttons(program.application.message_box_frame()),
                     ["Cerrar"] if drawn else [], "the buttons of the program's own frame "
                     "on the box")
    # The client areas keep their size under the drawn bar.
    test.assertEqual(program.window.client_size(), CLIENT_SIZE)
    program.dismiss_box_with_enter()


@case("every button of the frame and a double click on its title, on the box and on the "
      "window, leave the program running", on=PROGRAM_DRAWS_FRAME)
def every_frame_button_leaves_the_program_running(test):
    program = test.start()
    program.add("abc", "5")
    program.wait_for_box()
    box = box_window(program)
    click_on_bar(box, "caption", repeat=2)
    # The double click hands the box to the compositor to move: it is found
    # again where it is now.
    wait_until(box.locate, what="the box on screen after the double click",
               process=program.process)
    click_on_bar(box, "Cerrar")
    wait_until(lambda: program.application.message_box() is None, what="the box to close",
               process=program.process)
    click_on_bar(program.window, "caption", repeat=2)
    wait_until(program.window.locate, what="the window on screen after the double click",
               process=program.process)
    # The width alone: the compositor may have the window follow the
    # pointer to where it rests, partly under its cursor.
    test.assertEqual(program.window.client_size()[0], CLIENT_SIZE[0],
                     "the double click changed the window's size")
    click_on_bar(program.window, "Minimizar")
    wait_until(lambda: program.window.locate() is None, what="the window to leave the screen",
               process=program.process)
    test.assertIsNone(program.process.poll(), "the program ended")
    # Still there, and still adding: the keyboard reaches it through AT-SPI.
    program.control("Operando 1").queryEditableText().setTextContents("40")
    program.control("Operando 2").queryEditableText().setTextContents("2")
    program.control("Sumar").queryAction().doAction(0)
    program.wait_for_text("Resultado", "42")


@case("the frame's close ends the process with status 0", on=PROGRAM_DRAWS_FRAME)
def frame_close_ends_with_status_0(test):
    program = test.start()
    program.type("12")
    click_on_bar(program.window, "Cerrar")
    test.assertEqual(program.wait_for_exit(), 0)


@case("the frame's close while a box is up ends the process with status 0, "
      "or once the box is answered where the compositor holds the window",
      on=PROGRAM_DRAWS_FRAME)
def frame_close_with_box_up_ends_with_status_0(test):
    program = test.start()
    program.add("abc", "5")
    test.assertEqual(program.wait_for_box(), ("Quanvel", NOT_NUMERIC_1, ["Aceptar"]))
    box = box_window(program)
    window_left, window_top, window_width, _height = program.window.area
    close = (window_left + (window_width - bar_button_from_right("Cerrar") * test.scale),
             window_top - bar_height() * test.scale / 2)
    box_left, box_top, box_width, box_height = box.area
    if box_left <= close[0] < box_left + box_width and \
            box_top - bar_height() * test.scale <= close[1] < box_top + box_height:
        raise AssertionError(f"the compositor put the box {box.area} over the window's "
                             f"close button at {close}")
    click_on_bar(program.window, "Cerrar")
    if program.display.modal_box_holds_pointer:
        # The click never reaches the program: the box is still up and still
        # has the keyboard, and once answered the window's Cerrar works.
        program.dismiss_box_with_enter()
        click_on_bar(program.window, "Cerrar")
    test.assertEqual(program.wait_for_exit(), 0)


# Where the rows press on a window behind its box, in the client area's
# logical pixels: the caption's left end, halfway down the bar the program
# draws, and the client area's empty left margin, clear of any box the desktop centres over
# the window. KWin puts the box over its own bar but for the window menu
# and the frame's buttons: the bar is pressed only where the program draws it.
BAR_PRESS_X = 12
CLIENT_AREA_PRESS = (6, 60)


@case("with the prompt up, a press on the window's bar or on its client area leaves "
      "Return to the prompt, and then the window takes keys again")
def prompt_keeps_the_keyboard(test):
    program = test.start()
    program.type("abc")
    presses = [("the client area", CLIENT_AREA_PRESS)]
    if program.display.kind in PROGRAM_DRAWS_FRAME:
        presses.insert(0, ("the bar", (BAR_PRESS_X, -bar_height() / 2)))
    for where, press in presses:
        program.click("Sumar")
        test.assertEqual(program.wait_for_box(), ("Quanvel", NOT_NUMERIC_1, ["Aceptar"]),
                         f"before the press on {where}")
        program.window.click(*press)
        program.keys("Return")
        wait_until(lambda: program.application.message_box() is None,
                   what=f"Return to close the prompt after a press on {where}",
                   process=program.process)
    # The window's boxes take typing and Tab again, and Space presses Sumar.
    program.replace_text("Operando 1", "40")
    program.keys("Tab")
    program.type("2")
    program.keys("Tab", "space")
    program.wait_for_text("Resultado", "42")


# The way out.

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


# High-DPI: QT_SCALE_FACTOR on X11, the output's scale on Wayland.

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


@case("the window keeps its logical size and layout, drawn at the scale's pixels",
      scales=(2, 1.5))
def logical_size_at_scale(test):
    scale = test.scale
    program = test.start()
    # Qt draws at a fractional scale itself on X11, and on Wayland from Qt
    # 6.8; Qt 6.4 draws at the next whole scale there and the compositor
    # shrinks that.
    fractional = program.display.kind in X11 or program.display.draws_fractional_scales
    client_size = whole_in_device_pixels(CLIENT_SIZE, scale) if fractional else CLIENT_SIZE
    # The compositor tells the window its scale once it is mapped, and the
    # window then takes its size at that scale.
    wait_until(lambda: program.window.client_size() == client_size, 10.0,
               f"the client area to be {client_size}", process=program.process)
    # AT-SPI may report positions in logical or in device pixels; either way
    # they must match the layout at one scale.
    frame_width = extents_in_window(program.frame)[2]
    reported_scale = frame_width / client_size[0]
    test.assertIn(reported_scale, (1, scale))
    for control, rectangle in LAYOUT.items():
        with test.subTest(control=control):
            test.assertEqual(extents_in_window(program.control(control)),
                             tuple(round(reported_scale * value) for value in rectangle))
    program.add("12", "30")
    program.wait_for_text("Resultado", "42")
    image = program.save_screenshot(f"scale-{scale:g}")
    # Drawn at the display's resolution: the logical size times the scale,
    # a whole number of pixels where the program draws at that scale, and
    # either way where the compositor shrinks a larger drawing.
    for drawn, logical in zip(image.size, client_size):
        exact = logical * scale
        test.assertIn(drawn, {round(exact)} if fractional else {math.floor(exact), math.ceil(exact)},
                      f"{image.size} is not {client_size} drawn at scale {scale}")
    if scale == int(scale):
        # Drawn by the program at that resolution, not drawn at 1 x and
        # enlarged by the compositor.
        test.assertGreater(image.detailed_blocks(int(scale)), 0,
                           "the window was drawn at 1 x and enlarged")
    elif program.display.draws_fractional_scales:
        # Sharp: drawn by the program at the output's own scale, in a buffer
        # of exactly the pixels shown, which the compositor puts on screen
        # as they are instead of shrinking a larger one.
        drawn_scale, buffers = program.display.drawn_scale_and_buffers()
        test.assertEqual(drawn_scale, scale, "the compositor's preferred scale")
        test.assertIn(tuple(round(side * scale) for side in client_size), buffers,
                      f"no buffer of the program's {sorted(buffers)} is drawn at scale {scale}")


# No display server at all.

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
