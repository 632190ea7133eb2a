# SPDX-License-Identifier: MIT
"""Rows of the end-to-end table (end_to_end_table.py) about every number
reaching the user whole: an operand box read item by item by a screen
reader, whatever its characters, and each sum drawn on screen with its
minus sign."""

import pyatspi

from .end_to_end_table import case
from .waiting import wait_until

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
