"""The built quanvel binary used as a person uses it: real keystrokes and
mouse clicks through the X server, and what the window shows read back as a
screen reader reads it."""

import os
import subprocess
import unittest

import pyatspi
from Xlib import display as xdisplay

from screen_reader import (Application, extents_in_window, role_name, state_names, text_of,
                           wait_for)
from x_session import start_child, stop_child
from x_window import XWindow

_settings = {}

# Where each control is drawn, in device-independent pixels, by the name a
# screen reader gives it; and the client area's size. Both come from the
# window's own layout table (configure).
LAYOUT = {}
CLIENT_SIZE = ()

NOT_NUMERIC_1 = "El operando 1 no es numérico"
NO_DISPLAY = "quanvel: no se puede abrir la pantalla; hace falta una sesión gráfica (X11 o Wayland).\n"

# _MOTIF_WM_HINTS bits (functions, then decorations) that a window manager
# reads to choose the buttons and actions it offers.
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x08, 0x10, 0x20
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40
SUM_OVERFLOW = "Desbordamiento: la suma está fuera del intervalo de -32768 a 32767"


def configure(binary: str, artifacts: str, session_env: dict, layout: dict) -> None:
    global CLIENT_SIZE
    _settings.update(binary=binary, artifacts=artifacts, env=session_env)
    LAYOUT.update({name: tuple(box) for name, box in layout["controls"].items()})
    CLIENT_SIZE = tuple(layout["client"])


def xdotool(*arguments: str) -> None:
    subprocess.run(["xdotool", *arguments], env=_settings["env"], check=True)


class RunningQuanvel:
    """One quanvel process, its X window and its accessible tree."""

    def __init__(self, scale: int = 1):
        env = dict(_settings["env"])
        # The program finds the accessibility bus the way it does on a
        # desktop: through the session bus.
        env.pop("AT_SPI_BUS_ADDRESS", None)
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if scale != 1:
            env["QT_SCALE_FACTOR"] = str(scale)
        self.scale = scale
        self.process = start_child([_settings["binary"]], env=env)
        self.connection = xdisplay.Display(env["DISPLAY"])
        self.window = wait_for(lambda: XWindow.find_by_pid(self.connection, self.process.pid),
                               what="the program's window to be mapped")
        # No window manager runs here; give the new window the keyboard focus
        # as one would.
        xdotool("windowfocus", "--sync", str(self.window.id))
        self.application = Application.wait_for_pid(self.process.pid)
        self.frame = self.application.frame("Dovarin")

    def stop(self) -> None:
        stop_child(self.process)
        if self.connection is not None:
            self.connection.close()
            self.connection = None

    def control(self, name: str):
        return self.application.control(self.frame, name)

    def text(self, name: str) -> str:
        return text_of(self.control(name))

    def texts(self):
        return {name: self.text(name) for name in ("Operando 1", "Operando 2", "Resultado")}

    def click(self, name: str) -> None:
        """A left click in the middle of the control, aimed from the X window's
        own position and the layout, so that it holds at any scale."""
        window_x, window_y, _width, _height = self.window.geometry()
        x, y, width, height = LAYOUT[name]
        xdotool("mousemove", "--sync", str(window_x + (x + width // 2) * self.scale),
                str(window_y + (y + height // 2) * self.scale), "click", "1")

    def type(self, text: str) -> None:
        xdotool("type", "--delay", "30", "--", text)

    def key(self, *keys: str) -> None:
        xdotool("key", "--delay", "30", *keys)

    def add(self, first: str, second: str) -> None:
        """Types both operands from the start, as a user does, and clicks Sumar."""
        self.type(first)
        self.key("Tab")
        self.type(second)
        self.click("Sumar")

    def sum_anew(self, first: str, second: str, expected: str) -> None:
        """Replaces both operands, clicks Sumar and waits for the result."""
        for name, text in (("Operando 1", first), ("Operando 2", second)):
            self.click(name)
            self.key("ctrl+a")
            self.type(text)
        self.click("Sumar")
        self.wait_for_text("Resultado", expected)

    def ink(self, name: str) -> int:
        """The ink drawn inside a control, from a screenshot of the window."""
        x, y, width, height = LAYOUT[name]
        return self.window.ink(*(value * self.scale for value in (x, y, width, height)))

    def dismiss_box_with_enter(self) -> None:
        self.key("Return")
        wait_for(lambda: self.application.message_box() is None, what="the box to close")

    def wait_for_text(self, name: str, expected: str) -> None:
        wait_for(lambda: self.text(name) == expected, what=f"{name!r} to read {expected!r}")

    def wait_for_box(self):
        return wait_for(self.application.message_box, what="a message box")

    def wait_for_exit(self, timeout: float = 10.0) -> int:
        return self.process.wait(timeout)


class EndToEndTest(unittest.TestCase):
    def start(self, scale: int = 1) -> RunningQuanvel:
        program = RunningQuanvel(scale)
        self.addCleanup(program.stop)
        return program

    def test_window_title_and_client_area(self):
        program = self.start()
        self.assertEqual(program.window.net_wm_name(), "Dovarin")
        self.assertEqual(program.window.wm_name(), "Dovarin")
        self.assertEqual(program.window.geometry()[2:], CLIENT_SIZE)
        self.assertEqual(role_name(program.frame), "frame")
        wait_for(lambda: (64, 64) in program.window.icon_sizes(), what="the window's icon")

    def test_boxes_are_named_for_a_screen_reader_and_laid_out(self):
        program = self.start()
        for name, rectangle in LAYOUT.items():
            with self.subTest(control=name):
                self.assertEqual(extents_in_window(program.control(name)), rectangle)
        self.assertEqual(program.texts(), {"Operando 1": "", "Operando 2": "", "Resultado": ""})

    def test_typing_at_start_lands_in_operand_1(self):
        program = self.start()
        self.assertEqual(program.application.focused_name(), "Operando 1")
        program.type("7")
        program.wait_for_text("Operando 1", "7")

    def test_adding_12_and_30_shows_42(self):
        program = self.start()
        program.add("12", "30")
        program.wait_for_text("Resultado", "42")
        self.assertEqual(program.application.focused_name(), "Sumar")
        program.window.save_png(os.path.join(_settings["artifacts"], "quanvel-12-plus-30.png"))

    def test_non_numeric_operand_is_named_and_changes_nothing(self):
        program = self.start()
        program.add("abc", "5")
        self.assertEqual(program.wait_for_box(), ("Quanvel", NOT_NUMERIC_1, ["Aceptar"]))
        program.dismiss_box_with_enter()
        self.assertEqual(program.texts(), {"Operando 1": "abc", "Operando 2": "5", "Resultado": ""})

    def test_overflow_is_reported_and_the_program_goes_on(self):
        program = self.start()
        program.add("32767", "1")
        self.assertEqual(program.wait_for_box(), ("Quanvel", SUM_OVERFLOW, ["Aceptar"]))
        program.dismiss_box_with_enter()
        self.assertIsNone(program.process.poll(), "the program ended")
        self.assertEqual(program.texts(),
                         {"Operando 1": "32767", "Operando 2": "1", "Resultado": ""})
        # It still adds afterwards.
        program.click("Operando 2")
        program.key("ctrl+a")
        program.type("0")
        program.click("Sumar")
        program.wait_for_text("Resultado", "32767")

    def test_borrar_empties_all_three_boxes(self):
        program = self.start()
        program.add("12", "30")
        program.wait_for_text("Resultado", "42")
        program.click("Borrar")
        wait_for(lambda: program.texts() == {"Operando 1": "", "Operando 2": "", "Resultado": ""},
                 what="the boxes to empty")
        self.assertEqual(program.application.focused_name(), "Borrar")

    def test_salir_ends_the_process_with_status_0(self):
        program = self.start()
        program.type("12")
        program.click("Salir")
        self.assertEqual(program.wait_for_exit(), 0)

    def test_close_request_ends_the_process_with_status_0(self):
        program = self.start()
        program.type("12")
        program.window.request_close()
        self.assertEqual(program.wait_for_exit(), 0)

    def test_close_request_while_a_box_is_up_ends_the_process_with_status_0(self):
        program = self.start()
        program.type("abc")
        program.click("Sumar")
        self.assertEqual(program.wait_for_box(), ("Quanvel", NOT_NUMERIC_1, ["Aceptar"]))
        program.window.request_close()
        self.assertEqual(program.wait_for_exit(), 0)

    def test_a_negative_sum_is_drawn_with_its_minus_sign(self):
        for scale in (1, 2):
            with self.subTest(scale=scale):
                program = self.start(scale=scale)
                ink = {}
                for first, second, expected in (("-2", "1", "-1"), ("0", "1", "1"),
                                                ("-20000", "-1", "-20001"),
                                                ("20000", "1", "20001")):
                    program.sum_anew(first, second, expected)
                    ink[expected] = program.ink("Resultado")
                minus_sign = ink["-1"] - ink["1"]
                self.assertGreater(minus_sign, 0, "no minus sign drawn in -1")
                self.assertGreaterEqual(ink["-20001"] - ink["20001"], 0.8 * minus_sign,
                                        f"-20001 is drawn without its minus sign: {ink}")
                # The widest Integer in all three boxes, for a person to look at.
                program.sum_anew("-32768", "0", "-32768")
                program.click("Operando 2")
                program.key("ctrl+a")
                program.type("-32768")
                program.key("Tab")
                program.window.save_png(os.path.join(
                    _settings["artifacts"], f"quanvel-minus-32768-scale-{scale}.png"))
                program.stop()

    def test_result_box_is_neither_editable_nor_focusable(self):
        program = self.start()
        program.add("12", "30")
        program.wait_for_text("Resultado", "42")
        states = state_names(program.control("Resultado"))
        for state in ("editable", "focusable", "enabled", "sensitive"):
            with self.subTest(state=state):
                self.assertNotIn(state, states)
        self.assertIn("editable", state_names(program.control("Operando 1")))

    def test_alt_with_a_letter_types_nothing_and_altgr_still_types(self):
        program = self.start()
        # A Spanish keyboard, where AltGr+2 is "@" and AltGr+E is "€".
        subprocess.run(["setxkbmap", "-layout", "es"], env=_settings["env"], check=True)
        self.addCleanup(subprocess.run, ["setxkbmap", "-layout", "us"], env=_settings["env"],
                        check=True)
        program.type("12")
        program.key("alt+s", "alt+x")
        program.type("3")
        program.wait_for_text("Operando 1", "123")
        for level3_key, typed in (("2", "@"), ("e", "€")):
            xdotool("keydown", "ISO_Level3_Shift", "key", level3_key, "keyup", "ISO_Level3_Shift")
        program.wait_for_text("Operando 1", "123@€")

    def test_neither_the_window_nor_the_box_offers_maximize(self):
        program = self.start()
        program.click("Sumar")
        program.wait_for_box()
        windows = wait_for(lambda: (lambda found: found if len(found) == 2 else None)(
            XWindow.all_by_pid(program.connection, program.process.pid)),
            what="the box's own window")
        for window, name in zip(windows, ("window", "box")):
            functions, decorations = window.motif_hints()
            with self.subTest(window=name):
                self.assertIsNotNone(functions, "the window manager's defaults offer maximize")
                self.assertFalse(functions & MWM_FUNC_MAXIMIZE)
                self.assertTrue(functions & MWM_FUNC_CLOSE)
                self.assertFalse(decorations & MWM_DECOR_MAXIMIZE)
        main_functions, main_decorations = windows[0].motif_hints()
        self.assertTrue(main_functions & MWM_FUNC_MINIMIZE)
        self.assertTrue(main_decorations & MWM_DECOR_MINIMIZE)

    def test_without_a_display_it_says_so_in_spanish_and_ends_with_status_1(self):
        unreachable = next(f":{number}" for number in range(90, 200)
                           if not os.path.exists(f"/tmp/.X11-unix/X{number}"))
        for case, display in (("no display", None), ("unreachable display", unreachable)):
            with self.subTest(case=case):
                env = {key: value for key, value in _settings["env"].items()
                       if not key.startswith(("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA"))}
                if display is not None:
                    env["DISPLAY"] = display
                ended = subprocess.run([_settings["binary"]], env=env, capture_output=True,
                                       text=True, timeout=30)
                self.assertEqual((ended.returncode, ended.stderr), (1, NO_DISPLAY))

    def test_at_scale_2_the_window_doubles_and_keeps_its_layout(self):
        program = self.start(scale=2)
        width, height = CLIENT_SIZE
        self.assertEqual(program.window.geometry()[2:], (2 * width, 2 * height))
        # AT-SPI may report positions in device-independent pixels or in
        # screen pixels; either way they must match the layout at one scale.
        frame_width = extents_in_window(program.frame)[2]
        reported_scale = frame_width // width
        self.assertIn(reported_scale, (1, 2))
        for name, rectangle in LAYOUT.items():
            with self.subTest(control=name):
                self.assertEqual(extents_in_window(program.control(name)),
                                 tuple(reported_scale * value for value in rectangle))
        program.add("12", "30")
        program.wait_for_text("Resultado", "42")
        program.window.save_png(os.path.join(_settings["artifacts"], "quanvel-scale-2.png"))


if __name__ == "__main__":
    raise SystemExit("run this through run_end_to_end.py")
