# SPDX-License-Identifier: MIT
"""Rows of the end-to-end table (end_to_end_table.py) about the window's
frame: what the window and its box offer an X11 window manager, the title
bar the program draws where the compositor draws none (its buttons, a
double click on its caption, its close, with and without a box up), and
presses on the window's bar or client area behind a prompt."""

import time

from . import end_to_end_table as table
from .accessibility_tree import drawn_title_bar_parts, frame_buttons
from .end_to_end_table import (DRAWN_BAR, NOT_NUMERIC_1, PROGRAM_DRAWS_FRAME, WAYLAND, X11,
                               bar_height, case)
from .waiting import wait_until

# _MOTIF_WM_HINTS bits (functions, then decorations) that an X11 window
# manager reads to choose the buttons and actions it offers.
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x08, 0x10, 0x20
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40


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


# The bar the program draws where the compositor draws none (DRAWN_BAR, from
# title_bar_json), clicked where a person clicks it.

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


def settled_place(window, still_for: float = 0.5):
    """A condition for wait_until: the toplevel's place on screen once it
    has stayed the same for still_for seconds, else None."""
    last = [None, 0.0]

    def condition():
        place, now = window.locate(), time.monotonic()
        if place is None or place != last[0]:
            last[:] = [place, now]
            return None
        return place if now - last[1] >= still_for else None
    return condition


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
    test.assertEqual(program.window.client_size(), table.CLIENT_SIZE)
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
    # again where it is now, once the compositor has let it go. mutter 48
    # takes a click that comes within moments of the double click as the
    # end of its move, as a person's hand, going from the caption to
    # Cerrar, never is.
    wait_until(settled_place(box), what="the box to settle after the double click",
               process=program.process)
    click_on_bar(box, "Cerrar")
    wait_until(lambda: program.application.message_box() is None, what="the box to close",
               process=program.process)
    click_on_bar(program.window, "caption", repeat=2)
    wait_until(settled_place(program.window), what="the window to settle after the double click",
               process=program.process)
    # The width alone: the compositor may have the window follow the
    # pointer to where it rests, partly under its cursor.
    test.assertEqual(program.window.client_size()[0], table.CLIENT_SIZE[0],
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
