# SPDX-License-Identifier: MIT
"""Rows of the end-to-end table (end_to_end_table.py) about the boxes and
buttons used as a person uses them: the boxes as a screen reader meets
them, typing from the keyboard (Alt, Alt+Space and AltGr included), the
sum from the keyboard alone, and Sumar and Borrar clicked with the
pointer."""

from . import desktops
from . import end_to_end_table as table
from .accessibility_tree import extents_in_window, state_names
from .end_to_end_table import LAYOUT, X11, case
from .waiting import wait_until

EMPTY = {"Operando 1": "", "Operando 2": "", "Resultado": ""}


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
    program.sum_12_and_30_from_keyboard()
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
    test.assertEqual(image.size, table.CLIENT_SIZE)


@case("a click on Borrar empties all three boxes")
def click_on_borrar_empties(test):
    program = test.start()
    program.add("12", "30")
    program.wait_for_text("Resultado", "42")
    program.click("Borrar")
    wait_until(lambda: program.texts() == EMPTY, what="the boxes to empty")
    test.assertEqual(program.application.focused_name(), "Borrar")
