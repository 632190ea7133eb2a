# SPDX-License-Identifier: MIT
"""Rows of the end-to-end table (end_to_end_table.py) about the program's
message boxes: the non-numeric operand and the overflow each named in a
box of its own, dismissed with Enter, the program going on afterwards; and
the prompt's text laid out where a prompt's belongs."""

import os

from . import desktops
from .accessibility_tree import extents_in_window
from .end_to_end_table import NOT_NUMERIC_1, _settings, case
from .waiting import wait_until

SUM_OVERFLOW = "Desbordamiento: la suma está fuera del intervalo de -32768 a 32767"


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
