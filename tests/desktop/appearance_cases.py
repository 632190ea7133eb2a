# SPDX-License-Identifier: MIT
"""Rows of the end-to-end table (end_to_end_table.CASES) for the desktop's
look: its text size, its dark style and its high contrast, each set as the
desktop sets it and handed to the program by Debian's own settings portal
running on the session bus (session.start_settings_portal) with the back
ends that the desktop's row in desktops.py names:

- X11 and mutter: GSettings through dconf (gsettings set
  org.gnome.desktop.interface color-scheme / text-scaling-factor,
  org.gnome.desktop.a11y.interface high-contrast), read by the portal's GTK
  back end on X11, by GNOME's and GTK's together on mutter, as GNOME runs
  them;
- KWin: KDE's colour scheme in kdeglobals, as Plasma writes it, with the
  signals Plasma's colour settings send, read by KDE's back end and by Qt's
  KDE theme; at start, and changed while the program runs.

On X11 a row also sets Xft.dpi in the X server's resources, as GNOME's
settings daemon raises it with the text size. And where the program draws
its own title bar (mutter, Weston), rows set GNOME's button-layout through
dconf, which the portal's back ends, or without a portal the program through
GSettings, read.

Every row reads the result from the screen: the window's size, the WCAG
contrast of the sum in its disabled box, and the colours of the window; or
the drawn bar's buttons where the layout puts them."""

import math
import os
import sys
from dataclasses import dataclass

from . import desktops
from . import end_to_end_table as table
from .accessibility_tree import drawn_title_bar_parts
from .desktop_settings import BUTTON_LAYOUT
from .end_to_end_table import PROGRAM_DRAWS_FRAME, X11, _settings, bar_height, case
from .screenshot import is_dark
from .waiting import wait_until

# The desktops whose look is set through GSettings, which GTK's portal back
# end reads, and those whose look is KDE's colour scheme (desktops.py's
# look_written_to).
GNOME_LIKE = desktops.names(lambda desktop: desktop.look_written_to == "gsettings")
KDE = desktops.names(lambda desktop: desktop.look_written_to == "kdeglobals")
# WCAG 2's least contrast for text (AA), and in high contrast (AAA); and for
# the edges of controls (non-text contrast).
TEXT_CONTRAST, HIGH_TEXT_CONTRAST, EDGE_CONTRAST = 4.5, 7.0, 3.0
# The window colour of Qt's Fusion style, which the window keeps where the
# desktop asks for nothing.
FUSION_WINDOW = (239, 239, 239)
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
# How long a new setting may take to reach the window: the portal's signal,
# then a new layout and a new paint.
LIVE_TIMEOUT = 15.0


@dataclass(frozen=True)
class Look:
    """What the desktop asks for."""
    dark: bool = False
    high_contrast: bool = False
    text_scale: float = 1

    def __str__(self):
        asked = [name for name, on in (("dark", self.dark),
                                       ("high contrast", self.high_contrast)) if on]
        if self.text_scale != 1:
            asked.append(f"text scaling factor {self.text_scale:g}")
        return ", ".join(asked) or "nothing"


def scaled(pixels: float, text_scale: float) -> int:
    """Some pixels at the desktop's normal text size at a text scaling
    factor, rounded as the program rounds: halves away from zero."""
    return math.floor(pixels * text_scale + 0.5)


def layout_at(look: Look) -> dict:
    """The window's layout at look's text size, as layout_json prints it."""
    return _settings["layout_at"](look.text_scale)


def kde_colour_scheme(look: Look) -> str:
    """The Plasma colour scheme that asks for look."""
    return "BreezeDark" if look.dark else "BreezeLight"


class DesktopLook:
    """The desktop's settings for one row, written as the desktop writes
    them, and the settings portal that hands them out; everything undone
    when the row ends."""

    def __init__(self, test):
        self.test = test
        self.session = _settings["display"].session
        self.kind = self.session.kind

    def set(self, look: Look) -> None:
        """Writes what look asks for (before start, or while the program runs)."""
        if self.kind in KDE:
            if look.high_contrast or look.text_scale != 1:
                raise ValueError("the KWin rows set KDE's colour scheme alone")
            self.session.set_kde_colour_scheme(kde_colour_scheme(look))
            self.test.addCleanup(self.session.set_kde_colour_scheme, "BreezeLight")
            return
        # Each key written goes back to GNOME's default when the row ends.
        self.session.set_gnome_look(
            dark=look.dark, high_contrast=look.high_contrast, text_scale=look.text_scale,
            written=lambda schema, key: self.test.addCleanup(self.session.gsettings, "reset",
                                                             schema, key))

    def set_button_layout(self, setting: str) -> None:
        """GNOME's title-bar buttons, before start."""
        schema, key = "org.gnome.desktop.wm.preferences", "button-layout"
        self.session.gsettings("set", schema, key, f"'{setting}'")
        self.test.addCleanup(self.session.gsettings, "set", schema, key, f"'{BUTTON_LAYOUT}'")

    def set_xft_dpi(self, dpi: int) -> None:
        """X11's Xft.dpi, before start: the resource alone, as GNOME's
        settings daemon has it beside others of no concern here."""
        before = self.session.x_resources()
        self.session.set_x_resources(f"Xft.dpi:\t{dpi}\n")
        self.test.addCleanup(self.session.set_x_resources, before)

    def start_portal(self) -> None:
        self.session.start_settings_portal(*self.session.desktop.portal_back_ends)
        self.test.addCleanup(self.session.stop_settings_portal)


def client_size(program):
    """The window's client area as it is now, in logical pixels."""
    if program.display.desktop.nested:
        # Found on a nested compositor's screen again: it may have a new
        # size.
        program.window.locate()
    return program.window.client_size()


def expected_client_size(look: Look):
    return tuple(layout_at(look)["client"])


def control_area(name: str, look: Look, inset: int = 0):
    """Where a control is drawn in the window's screenshot (at scale 1),
    inset by some pixels on each side."""
    x, y, width, height = layout_at(look)["controls"][name]
    return (x + inset, y + inset, width - 2 * inset, height - 2 * inset)


def look_figures(image, look: Look) -> dict:
    """What the screenshot of the client area measures: the window's colour,
    and the WCAG contrast of the sum's and an operand's text against their
    boxes ((ratio, text, background)) and of each edge against the window
    (Sumar's focused, after the keyboard's sum)."""
    window = image.background(0, 0, *image.size)
    inset = scaled(3, look.text_scale)
    return dict(
        window=window,
        texts={control: image.text_contrast(*control_area(control, look, inset))
               for control in ("Resultado", "Operando 1")},
        edges={control: image.edge_contrast(*control_area(control, look), window)
               for control in ("Operando 1", "Resultado", "Sumar")})


def describe_figures(figures: dict) -> str:
    texts = ", ".join(f"{control} {ratio:.2f}:1 ({text} on {background})"
                      for control, (ratio, text, background) in figures["texts"].items())
    edges = ", ".join(f"{control} {ratio:.2f}:1" for control, ratio in figures["edges"].items())
    return f"window {figures['window']}; texts: {texts}; edges: {edges}"


def look_problems(image, look: Look, portal: bool) -> list:
    """What the screenshot of the client area shows wrong for look: the
    contrast of its texts and edges (the edges' where a portal gives the
    desktop's scheme) and its colours; an empty list where all is right."""
    problems = []
    figures = look_figures(image, look)
    window = figures["window"]
    least = HIGH_TEXT_CONTRAST if look.high_contrast else TEXT_CONTRAST
    for control, (contrast, text, background) in figures["texts"].items():
        if contrast < least:
            problems.append(f"{control}'s text {text} on {background}: {contrast:.2f}:1, "
                            f"below {least}:1")
    if portal:
        # Wherever the desktop has a scheme, the boxes and buttons stand
        # out from the window.
        for control, contrast in figures["edges"].items():
            if contrast < EDGE_CONTRAST:
                problems.append(f"{control}'s edge on {window}: {contrast:.2f}:1, "
                                f"below {EDGE_CONTRAST}:1")
    if look.high_contrast and window != (BLACK if look.dark else WHITE):
        problems.append(f"the high-contrast window is {window}")
    elif not look.high_contrast and is_dark(window) != look.dark:
        problems.append(f"the window {window} is {'not ' if look.dark else ''}dark")
    return problems


def check_look(test, program, look: Look, name: str, portal: bool = True,
               expected=None) -> None:
    """The window's size (expected, or else look's text size at scale 1),
    the contrast of its texts and edges and its colours, read from
    screenshots taken once the sum is shown: the look must come within
    LIVE_TIMEOUT, and a screenshot taken while the window is still being
    laid out or painted anew is taken again."""
    expected = expected or expected_client_size(look)

    def where():
        return client_size(program), getattr(program.window, "area", None)

    shown = {}

    def settled():
        before = where()
        image = program.window.screenshot()
        # Still where it was found: the window has settled.
        if image.size != expected or where() != before:
            return None
        shown["image"] = image
        return image if not look_problems(image, look, portal) else None
    try:
        wait_until(settled, LIVE_TIMEOUT, f"the client area to be {expected} at {look}",
                   process=program.process)
    except AssertionError:
        if "image" not in shown:
            raise
    image = shown["image"]
    image.save_png(os.path.join(_settings["artifacts"], f"{program.display.kind}-{name}.png"))
    # The figures, for the log: what a reader compares across desktops.
    print(f"\n  {program.display.kind} {name}: {describe_figures(look_figures(image, look))}",
          file=sys.stderr)
    test.assertEqual(look_problems(image, look, portal), [], f"at {look}")


# (what the desktop asks for, the sessions that ask for it). KDE's back end
# on Debian 12 answers the colour scheme alone; the GTK and GNOME back ends
# answer GNOME's own keys besides. The window is found on a nested
# compositor's screen by its colour, which a black window on the black
# screen around it would not show, so dark high contrast is an X11 row.
LOOKS_AT_START = (
    (Look(), GNOME_LIKE + KDE),
    (Look(dark=True), GNOME_LIKE + KDE),
    (Look(high_contrast=True), GNOME_LIKE),
    (Look(dark=True, high_contrast=True), X11),
    (Look(text_scale=1.25), GNOME_LIKE),
    (Look(text_scale=1.5), GNOME_LIKE),
    (Look(text_scale=2), GNOME_LIKE),
)


def _row_name(look: Look) -> str:
    return str(look).replace(" ", "-").replace(",", "")


def started_with_sum(test, look: Look):
    """The desktop asking for look, its portal, and the program started
    under them with 12 + 30 summed: (the desktop's look, the program)."""
    desktop = DesktopLook(test)
    desktop.set(look)
    desktop.start_portal()
    program = test.start()
    program.sum_12_and_30_from_keyboard()
    return desktop, program


def _look_at_start(look: Look):
    def row(test):
        _desktop, program = started_with_sum(test, look)
        check_look(test, program, look, f"asks-{_row_name(look)}")
    return row


for _look, _servers in LOOKS_AT_START:
    case(f"with the desktop asking for {_look} at start, the window follows it and its "
         "sum can be read", on=_servers)(_look_at_start(_look))


# Xft.dpi with GNOME's text scaling factor on X11, as GNOME's settings daemon
# sets them: Xft.dpi is 96 dpi times the factor, and Qt, reading it as it
# starts, scales the whole window by Xft.dpi / 96 in device pixels. The
# window must grow by the factor once, not by its square.
XFT_DPI_AT_START = ((144, Look(text_scale=1.5)), (192, Look(text_scale=2)))


def _xft_dpi_at_start(dpi: int, look: Look):
    def row(test):
        desktop = DesktopLook(test)
        desktop.set(look)
        desktop.set_xft_dpi(dpi)
        desktop.start_portal()
        program = test.start()
        program.sum_12_and_30_from_keyboard()
        # In device pixels: the window's logical size, grown to whole device
        # pixels at Xft.dpi's scale as at any fractional scale.
        ratio = dpi / 96
        expected = tuple(round(side * ratio)
                         for side in table.whole_in_device_pixels(table.CLIENT_SIZE, ratio))
        check_look(test, program, look, f"xft-dpi-{dpi}-{_row_name(look)}", expected=expected)
    return row


for _dpi, _look in XFT_DPI_AT_START:
    case(f"with Xft.dpi {_dpi} and the desktop asking for {_look} at start, the window "
         "grows by the factor once and its sum can be read",
         on=X11)(_xft_dpi_at_start(_dpi, _look))


# GNOME's button-layout other than the sessions' own (GNOME's default, both
# on the right): close alone on the left, and both on the left. The desktop
# writes it before the program starts, with its portal running where it
# runs one.
BUTTON_LAYOUTS_AT_START = ("close:", "minimize,close:")
table.BUTTON_LAYOUTS_SET.extend(BUTTON_LAYOUTS_AT_START)


def _button_centre(image, place: dict) -> int:
    """Where a button is centred in the bar's screenshot (at scale 1)."""
    if place["side"] == "left":
        return place["centre_from_side"]
    return image.width - place["centre_from_side"]


def bar_problems(image, buttons: dict) -> list:
    """What the screenshot of the drawn bar shows wrong for buttons (as
    title_bar_json places them): each one's glyph where it is centred, Cerrar's
    cross reaching into the glyph's upper half and Minimizar's line kept to
    its lower half; and where no button is on the right, nothing at the
    bar's right end, where GNOME's default has both."""
    bar = table.DRAWN_BAR
    glyph = bar["glyph_side"]
    top = image.height // 2 - glyph // 2
    problems = []
    for name, place in buttons.items():
        left = _button_centre(image, place) - glyph // 2
        whole, drawn, background = image.text_contrast(left, top, glyph, glyph)
        if whole < EDGE_CONTRAST:
            problems.append(f"no {name} at x {left} to {left + glyph}: {drawn} on {background}, "
                            f"{whole:.2f}:1")
            continue
        upper = image.text_contrast(left, top, glyph, glyph // 2)[0]
        if (upper >= EDGE_CONTRAST) != (name == "Cerrar"):
            problems.append(f"the glyph at x {left} to {left + glyph} is not {name}'s "
                            f"(its upper half at {upper:.2f}:1)")
    if all(place["side"] == "left" for place in buttons.values()):
        span = bar["minimise_centre_from_right"] + bar["button_side"] // 2
        shown = image.colours(image.width - span, 0, span, image.height)
        if len(shown) > 1:
            problems.append(f"the bar's right end shows {len(shown)} colours, not its own alone")
    return problems


def _left_to_right(buttons: dict) -> list:
    """The bar's parts left to right: the buttons on the left, the caption,
    the buttons on the right."""
    def order(side, sign):
        return [name for name, place in sorted(
            buttons.items(), key=lambda item: sign * item[1]["centre_from_side"])
            if place["side"] == side]
    return order("left", 1) + ["Dovarin"] + order("right", -1)


def _button_layout_at_start(setting: str):
    def row(test):
        desktop = DesktopLook(test)
        desktop.set_button_layout(setting)
        if desktop.session.desktop.portal_back_ends:
            desktop.start_portal()
        program = test.start()
        buttons = table.BUTTON_LAYOUTS[setting]
        shown = {}

        def right():
            shown["image"] = program.window.title_bar_screenshot(bar_height())
            return not bar_problems(shown["image"], buttons)
        try:
            wait_until(right, LIVE_TIMEOUT, f"the bar's buttons where {setting!r} puts them",
                       process=program.process)
        finally:
            if "image" in shown:
                name = setting.replace(",", "-").replace(":", "_")
                shown["image"].save_png(os.path.join(
                    _settings["artifacts"], f"{program.display.kind}-button-layout-{name}.png"))
        test.assertEqual(bar_problems(shown["image"], buttons), [])
        # A screen reader meets them in that order too.
        test.assertEqual(drawn_title_bar_parts(program.frame),
                         ("panel", "Barra de título", _left_to_right(buttons)))
        # Cerrar is where it is shown.
        close = _button_centre(shown["image"], buttons["Cerrar"])
        program.window.click(close, -bar_height() / 2)
        test.assertEqual(program.wait_for_exit(), 0)
    return row


for _setting in BUTTON_LAYOUTS_AT_START:
    case(f"with GNOME's button layout {_setting!r} at start, the drawn bar shows its buttons "
         "there, and its Cerrar there closes the window",
         on=PROGRAM_DRAWS_FRAME)(_button_layout_at_start(_setting))


@case("with no settings portal, the window looks as it did and its sum can be read",
      on=GNOME_LIKE + KDE)
def no_portal(test):
    program = test.start()
    program.sum_12_and_30_from_keyboard()
    check_look(test, program, Look(), "no-portal", portal=False)
    # Qt's own colours, where no platform theme gives the desktop's: Qt's KDE
    # theme reads Plasma's, and the GTK theme Adwaita's from Qt 6.5 on.
    desktop = program.display.desktop
    if program.display.kind not in KDE and not desktop.loads_platform_theme():
        image = program.window.screenshot()
        test.assertEqual(image.background(0, 0, *image.size), FUSION_WINDOW)


@case("the window takes the desktop's new text size and dark style while it runs",
      on=GNOME_LIKE)
def look_changes_while_running(test):
    desktop = DesktopLook(test)
    desktop.set(Look())
    desktop.start_portal()
    program = test.start()
    program.sum_12_and_30_from_keyboard()
    check_look(test, program, Look(), "before-the-change")
    for look in (Look(text_scale=1.5), Look(dark=True, text_scale=1.5)):
        desktop.set(look)
        check_look(test, program, look, f"changed-to-{_row_name(look)}")
    # And back to what it was, with the sum still there.
    desktop.set(Look())
    check_look(test, program, Look(), "changed-back")


# (KDE's colour scheme at start, the one Plasma's colour settings change it
# to while the program runs): the window follows either way, its sum kept
# readable on the new colours.
KDE_SCHEME_CHANGES = (
    (Look(dark=True), Look()),
    (Look(), Look(dark=True)),
)


def _kde_scheme_change(before: Look, after: Look):
    def row(test):
        desktop, program = started_with_sum(test, before)
        check_look(test, program, before, f"{kde_colour_scheme(before)}-at-start")
        desktop.set(after)
        check_look(test, program, after,
                   f"{kde_colour_scheme(before)}-changed-to-{kde_colour_scheme(after)}")
    return row


for _before, _after in KDE_SCHEME_CHANGES:
    case(f"with KDE's colour scheme changed from {kde_colour_scheme(_before)} to "
         f"{kde_colour_scheme(_after)} while the program runs, the window follows it and its "
         "sum can be read", on=KDE)(_kde_scheme_change(_before, _after))
