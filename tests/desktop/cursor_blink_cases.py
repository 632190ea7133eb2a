# SPDX-License-Identifier: MIT
"""Rows of the end-to-end table (end_to_end_table.CASES) for the text
cursor's blink, set as each desktop sets it and handed to the program by
Debian's own settings portal: GNOME's cursor-blink and cursor-blink-time
through dconf (X11 with GNOME's back ends, mutter), at start and while the
program runs; Plasma's CursorBlinkRate in kdeglobals (KWin), which KDE's
back end gives when asked, at start.

Every row reads the cursor from the screen: the first operand box, which
has the keyboard and no text at start, watched for two seconds. A cursor
that stays still is one picture throughout, with the cursor's ink in it; a
blinking one is two."""

import time

from .appearance_cases import GNOME_LIKE, KDE, LIVE_TIMEOUT, DesktopLook, Look, control_area
from .end_to_end_table import case
from .waiting import wait_until

# How long a row watches the cursor: more than one whole cycle at GNOME's
# slowest blink (2.5 s a cycle is its longest; 1.2 s its default).
WATCH_SECONDS = 2.0
# A blink that a row sets while the program runs: 600 ms a cycle, 300 ms
# shown.
FAST_BLINK_MS = 600


def cursor_pictures(program, seconds: float = WATCH_SECONDS) -> list:
    """The first operand box's pictures over some seconds, each different
    one once, in the order first seen."""
    area = control_area("Operando 1", Look(), inset=3)
    pictures = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        picture = program.window.screenshot().cropped(*area)
        if all(picture.ink(0, 0, *picture.size) != seen.ink(0, 0, *seen.size)
               for seen in pictures):
            pictures.append(picture)
    return pictures


def still_problems(pictures: list) -> list:
    """What the pictures show wrong for a cursor that stays still."""
    if len(pictures) != 1:
        return [f"the cursor blinks: {len(pictures)} pictures in {WATCH_SECONDS:g} s"]
    if pictures[0].ink(0, 0, *pictures[0].size) == 0:
        return ["no cursor in the box"]
    return []


def wait_for_blink(program, blinking: bool, what: str) -> None:
    """Waits until the cursor blinks, or stays still, over a whole watch."""
    def right():
        pictures = cursor_pictures(program)
        return len(pictures) > 1 if blinking else not still_problems(pictures)
    wait_until(right, LIVE_TIMEOUT, what, process=program.process)


class CursorBlink:
    """The desktop's cursor blink for one row, written as the desktop writes
    it; undone when the row ends."""

    def __init__(self, test):
        self.test = test
        self.look = DesktopLook(test)
        self.session = self.look.session

    def set_gnome(self, blinks: bool, cycle_ms: int = None) -> None:
        for key, value in (("cursor-blink-time", None if cycle_ms is None else f"{cycle_ms}"),
                           ("cursor-blink", "true" if blinks else "false")):
            if value is None:
                continue
            self.session.gsettings("set", "org.gnome.desktop.interface", key, value)
            self.test.addCleanup(self.session.gsettings, "reset", "org.gnome.desktop.interface",
                                 key)

    def set_kde_rate(self, rate_ms: int) -> None:
        self.session.set_kde_setting("KDE", "CursorBlinkRate", f"{rate_ms}")
        self.test.addCleanup(self.session.set_kde_setting, "KDE", "CursorBlinkRate", None)


@case("with the desktop's cursor blink turned off at start, the operand box's cursor "
      "stays still", on=GNOME_LIKE + KDE)
def cursor_still_at_start(test):
    blink = CursorBlink(test)
    if blink.look.kind in KDE:
        blink.set_kde_rate(0)
    else:
        blink.set_gnome(blinks=False)
    blink.look.start_portal()
    program = test.start()
    test.assertEqual(still_problems(cursor_pictures(program)), [])


@case("the operand box's cursor follows GNOME's cursor blink while the program runs",
      on=GNOME_LIKE)
def cursor_blink_while_running(test):
    blink = CursorBlink(test)
    blink.look.start_portal()
    program = test.start()
    # GNOME's own: it blinks.
    test.assertGreater(len(cursor_pictures(program)), 1, "the cursor does not blink")
    blink.set_gnome(blinks=False)
    wait_for_blink(program, False, "the cursor to stay still")
    blink.set_gnome(blinks=True, cycle_ms=FAST_BLINK_MS)
    wait_for_blink(program, True, f"the cursor to blink every {FAST_BLINK_MS} ms")
