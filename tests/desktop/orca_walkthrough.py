# SPDX-License-Identifier: MIT
"""Runs the built quanvel under the Orca screen reader, in a private X
session (or with --desktop mutter on GNOME's compositor, as Debian installs
GNOME: Qt's GTK platform theme loaded, GNOME's environment), uses it from
the keyboard as a blind user does, and checks what Orca says after each
action. What was said is saved as a transcript.

    cd tests && python3 -m desktop.orca_walkthrough --binary ../build/app/quanvel \
        --artifacts ../build/screen_reader [--desktop mutter]

Use Debian's own python3 (/usr/bin/python3): Orca is packaged for it."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from typing import Callable

from Xlib import XK, display as xdisplay

from .orca_speech_log import SpeechLog
from .processes import start_child, stop_child
from .session import DesktopSession
from .waiting import wait_until
from .x11_driver import X11Display

HERE = os.path.dirname(os.path.abspath(__file__))

# How long Orca's log must be still before an action counts as finished, and
# how long one action may take at most. A passing step waits only until what
# it expects has been said and Orca has fallen silent; the limit is generous
# because a sanitizer build starts and answers more slowly.
QUIET_SECONDS = 0.6
STEP_TIMEOUT = 10.0


@dataclass
class Step:
    name: str  # what the user does, as the transcript names it
    action: Callable  # does it, given the Desktop
    expected: list  # what Orca must say, in this order
    prerequisite: bool = False  # no later step means anything if this one fails


class Utterance(str):
    """An expected phrase that must be a whole utterance, give or take the
    full stop Orca ends it with, not just a part of one: "4000 seleccionado"
    must not pass for "40000 seleccionado"."""


class Ending(str):
    """An expected phrase that must end an utterance, give or take the full
    stop, and start a word: the sum "42" must not pass for "420" or "142",
    whether Orca says it alone or after the result box's name."""


def typing(text: str) -> Callable:
    return lambda desktop: desktop.display.type(text, delay_ms=60)


def pressing(key: str) -> Callable:
    return lambda desktop: desktop.display.keys(key)


def pressing_shift_and(function_key: str) -> Callable:
    """Shift and a function key, the key given by its code in the X server's
    keyboard. Workaround: xdotool 3.20160805 holds Alt with a function key
    under xkb-data 2.48 (Debian forky), whose function keys have levels with
    Alt, and Shift+Alt+F10 opens no menu; with a key code, it holds only
    what it is told. Can go when xdotool presses a function key alone."""
    def action(desktop) -> None:
        connection = xdisplay.Display(desktop.key_display)
        try:
            code = connection.keysym_to_keycode(XK.string_to_keysym(function_key))
        finally:
            connection.close()
        desktop.display.keys(f"shift+{code}")
    return action


def replacing_with(text: str) -> Callable:
    """Selects all the focused box holds and types text over it."""
    def action(desktop) -> None:
        desktop.display.keys("ctrl+a")
        desktop.display.type(text, delay_ms=60)
    return action


def _orca_version() -> tuple:
    from orca import orca_platform
    return tuple(int(part) for part in orca_platform.version.split(".")[:2])


ORCA_VERSION = _orca_version()
# Orca's word for a push button: "botón de pulsación" in Orca 43 (Debian 12),
# "botón" from Orca 48 (Debian 13) on.
BUTTON = "botón de pulsación" if ORCA_VERSION < (48,) else "botón"
# The window, as the program starts: its caption and role in Orca 43 and 48,
# the caption alone in Orca 51 (Debian forky), which names it as the
# focused box's context.
WINDOW = "Dovarin marco" if ORCA_VERSION < (51,) else "Dovarin"
# What Orca says of each sum, the notification named as the result box, then
# the sum: Orca 43 with the sum in an utterance of its own, Orca 48 and 51
# with the role in one of its own.
RESULT = ["notificación", "Resultado"]

# The walk through the program, keyboard only, one action a step: Orca drops
# what it was about to say for a focus that has already moved on, so each
# action waits until Orca has finished with the one before. Orca speaks
# Spanish: the role names (WINDOW's "marco", "texto", BUTTON, "alerta",
# "notificación") and the key names ("espacio", "intro") are its own, the
# rest is the program's.
STEPS = [
    Step("Orca starts", lambda desktop: desktop.start_orca(), ["Lector de pantalla activado"],
         prerequisite=True),
    Step("the program starts", lambda desktop: desktop.start_program(),
         [WINDOW, "Operando 1 texto"], prerequisite=True),
    Step("types 12", typing("12"), ["1", "2"]),
    Step("Tab", pressing("Tab"), ["Operando 2 texto"]),
    Step("types 30", typing("30"), ["3", "0"]),
    Step("Tab", pressing("Tab"), [f"Sumar {BUTTON}"]),
    Step("Space on Sumar", pressing("space"), ["espacio", *RESULT, Ending("42")]),
    Step("Space on Sumar again", pressing("space"), ["espacio", *RESULT, Ending("42")]),
    Step("Shift+Tab", pressing("shift+Tab"), ["Operando 2 texto"]),
    Step("types -50 over 30", typing("-50"), ["5", "0"]),
    Step("Tab", pressing("Tab"), [f"Sumar {BUTTON}"]),
    Step("Space on Sumar", pressing("space"), ["espacio", *RESULT, Ending("-38")]),
    Step("Tab", pressing("Tab"), [f"Borrar {BUTTON}"]),
    Step("Space on Borrar", pressing("space"), ["espacio"]),
    Step("Shift+Tab", pressing("shift+Tab"), [f"Sumar {BUTTON}"]),
    Step("Space on Sumar with both boxes empty", pressing("space"),
         ["espacio", "alerta Quanvel", "El operando 1 no es numérico",
          f"Aceptar {BUTTON}"]),
    Step("Enter on Aceptar", pressing("Return"), ["intro", f"Sumar {BUTTON}"]),
    Step("Tab", pressing("Tab"), [f"Borrar {BUTTON}"]),
    Step("Tab", pressing("Tab"), [f"Salir {BUTTON}"]),
    Step("Space on Salir", pressing("space"), ["espacio"]),
]

# Coming back into a box, by Tab or by Shift+Tab, Qt selects all it holds,
# and Orca says the line that is selected: the whole text, whatever it is.
COMING_BACK_TEXTS = [
    ("40000", "a number"),
    ("-32768", "the smallest Integer"),
    ("abc", "letters"),
    ("7", "a single digit"),
    ("123456789012345678901234567890", "a text longer than the box"),
]


def coming_back_steps(text: str, what: str) -> list:
    """Both boxes get text, then the focus comes back into each: into
    Operando 1 by Shift+Tab and into Operando 2 by Tab."""
    return [
        Step(f"types {what} into Operando 1", replacing_with(text), [text[-1]]),
        Step("Tab", pressing("Tab"), ["Operando 2 texto"]),
        Step(f"types {what} into Operando 2", replacing_with(text), [text[-1]]),
        Step(f"Shift+Tab back into Operando 1 holding {what}", pressing("shift+Tab"),
             ["Operando 1 texto", Utterance(f"{text} seleccionado")]),
        Step(f"Tab back into Operando 2 holding {what}", pressing("Tab"),
             ["Operando 2 texto", Utterance(f"{text} seleccionado")]),
        Step("Shift+Tab", pressing("shift+Tab"), ["Operando 1 texto"]),
    ]


# The context menu of an operand box holding a selected text, with text on
# the clipboard, read entry by entry as Down goes through it and round again.
# Qt skips the entries that do nothing there (Rehacer, Seleccionar todo).
# The entry that deletes the selection is not named "Borrar", like the
# button that empties all three boxes.
MENU_ENTRIES = ["Deshacer\tControl+Z", "Cortar\tControl+X", "Copiar\tControl+C",
                "Pegar\tControl+V", "Eliminar", "Deshacer\tControl+Z"]

# The context menu, entry by entry, and Escape back to the box.
MENU_STEPS = [
    Step("Shift+F10 in Operando 1", pressing_shift_and("F10"), []),
    *[Step("Down", pressing("Down"), [Utterance(entry)]) for entry in MENU_ENTRIES],
    Step("Escape", pressing("Escape"), ["Operando 1 texto"]),
]

# The program again, read box by box as a screen reader user checks what
# they typed.
BOX_STEPS = [
    Step("the program starts", lambda desktop: desktop.start_program(),
         [WINDOW, "Operando 1 texto"], prerequisite=True),
    *[step for text, what in COMING_BACK_TEXTS for step in coming_back_steps(text, what)],
    Step("Ctrl+C in Operando 1", pressing("ctrl+c"), []),
    *MENU_STEPS,
    # Qt reports the caret's moves and the text's changes; Orca follows them.
    Step("End", pressing("End"), []),
    Step("BackSpace", pressing("BackSpace"), [Utterance("0")]),
    Step("Left", pressing("Left"), [Utterance("9")]),
    Step("Home", pressing("Home"), [Utterance("1")]),
    Step("Shift+Tab", pressing("shift+Tab"), [f"Salir {BUTTON}"]),
    Step("Space on Salir", pressing("space"), ["espacio"]),
]


def heard_in_order(expected) -> Callable:
    """A condition on a step's utterances: each expected phrase appears,
    each after the one before, within one utterance or across several; an
    Utterance only as a whole one, an Ending only at an utterance's end."""
    def condition(utterances) -> bool:
        said = " | ".join(utterances)
        position = 0
        for phrase in expected:
            if isinstance(phrase, (Utterance, Ending)):
                start = r"(?:^|\| )" if isinstance(phrase, Utterance) else r"(?:^|(?<= ))"
                whole = re.compile(start + "(" + re.escape(phrase) + r")\.?(?= \||$)")
                match = whole.search(said, position)
                if match is None:
                    return False
                position = match.end(1)
                continue
            found = said.find(phrase, position)
            if found < 0:
                return False
            position = found + len(phrase)
        return True
    return condition


def ask_for_another_look(session: DesktopSession) -> None:
    """The desktop asks for dark, high contrast and larger text, as GNOME
    keeps them, and Debian's settings portal hands them to the program."""
    session.set_gnome_look(dark=True, high_contrast=True, text_scale=1.5)
    session.start_settings_portal(*(session.desktop.portal_back_ends or ("gtk",)))


class NestedKeyboard:
    """The keyboard of a nested compositor: xdotool in the Xvfb that hands
    its keys to the compositor, as the end-to-end table types there."""

    def __init__(self, session: DesktopSession):
        self._session = session

    def type(self, text: str, delay_ms: int = 30) -> None:
        self._session.xdotool("type", "--delay", str(delay_ms), "--", text)

    def keys(self, *keys: str) -> None:
        self._session.xdotool("key", "--delay", "30", *keys)

    def close(self) -> None:
        pass


class Desktop:
    """A blind user's desktop in a private session: a window manager (the
    compositor, where one runs), Orca, and the program, each stopped at the
    end."""

    def __init__(self, session: DesktopSession, binary: str, home: str, log_path: str):
        self.env = dict(session.env, LANGUAGE="es")
        self._nested = session.desktop.nested
        # The keyboard, as the end-to-end table types, and the X server
        # whose key codes it sends.
        if self._nested:
            self.display = NestedKeyboard(session)
            self.key_display = session.xvfb_display
        else:
            self.display = X11Display(session)
            self.key_display = session.env["DISPLAY"]
        self._binary = binary
        self._home = home
        self._log_path = log_path
        self._processes = []
        self.program = None

    def prepare(self) -> None:
        # As on a desktop where the screen reader is on: through these keys
        # the accessibility bus tells programs that a screen reader runs.
        # (Under X11, Qt also finds the bus through the root window and
        # would switch its accessibility on without them.)
        for schema, key in (("org.gnome.desktop.a11y.applications", "screen-reader-enabled"),
                            ("org.gnome.desktop.interface", "toolkit-accessibility")):
            subprocess.run(["gsettings", "set", schema, key, "true"], env=self.env, check=True)
        if self._nested:
            return
        # A window manager gives a new window the keyboard, and gives it back
        # to the main window when a message box closes; a screen reader user
        # relies on both.
        self._start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        self._wait_for_window_manager()

    def _start(self, command, env=None, **options) -> subprocess.Popen:
        process = start_child(command, env or self.env, **options)
        self._processes.append(process)
        return process

    def stop(self) -> None:
        for process in reversed(self._processes):
            stop_child(process, grace=5.0)
        self.display.close()

    def _wait_for_window_manager(self) -> None:
        wait_until(self.display.window_manager_runs, STEP_TIMEOUT, "the window manager")

    def start_orca(self) -> None:
        prefs = os.path.join(self._home, "orca-prefs")
        os.makedirs(prefs)
        # Orca 48 speaks Spanish only in a Spanish locale (43 took LANGUAGE
        # alone); the test makes one of its own rather than rely on the
        # machine's.
        locales = os.path.join(self._home, "locales")
        os.makedirs(locales)
        subprocess.run(["localedef", "--quiet", "-i", "es_ES", "-f", "UTF-8",
                        os.path.join(locales, "es_ES.UTF-8")], check=True)
        # speech-dispatcher is not started (the command that would start it
        # fails), so Orca's speech goes nowhere; each utterance is written
        # to its log all the same.
        self._start([sys.executable, os.path.join(HERE, "orca_start.py"),
                     "--prefs", prefs, "--log", self._log_path],
                    env=dict(self.env, SPEECHD_CMD="/bin/false", LOCPATH=locales,
                             LANG="es_ES.UTF-8"))

    def start_program(self) -> None:
        # On a compositor, Qt picks its platform as the desktop starts it.
        env = dict(self.env) if self._nested else dict(self.env, QT_QPA_PLATFORM="xcb")
        # The program finds the accessibility bus as it does on a desktop:
        # through the session bus.
        env.pop("AT_SPI_BUS_ADDRESS", None)
        # In the sanitizer build, leaks are not checked here, because Qt 6.4
        # leaks a key event in this walk: while a screen reader listens to
        # the keyboard, Qt keeps a copy of each key event until the screen
        # reader has answered, and drops without freeing a copy whose window
        # has closed meanwhile, as the message box's has after Enter. Every
        # other fault still stops the program; the widget tests check this
        # program's own objects for leaks.
        if "ASAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        self.program = self._start([self._binary], env=env)


def walk(steps: list, desktop: Desktop, log: SpeechLog, transcript: list,
         failures: list) -> bool:
    """Takes the steps, noting what was said at each and what went wrong;
    false when a prerequisite failed and the steps after it were left."""
    for step in steps:
        log.mark()
        step.action(desktop)
        heard = log.wait(heard_in_order(step.expected), QUIET_SECONDS, STEP_TIMEOUT)
        said = log.utterances_since_mark()
        transcript.append((step.name, said))
        if not heard:
            failures.append(f"{step.name}: expected {step.expected} in this order; heard {said}")
            if step.prerequisite:
                return False
    try:
        status = desktop.program.wait(STEP_TIMEOUT)
    except subprocess.TimeoutExpired:
        failures.append("the program did not end after Salir")
    else:
        if status != 0:
            failures.append(f"the program ended with status {status}")
    return True


def write_transcript(path: str, transcript) -> None:
    with open(path, "w", encoding="utf-8") as out:
        for name, said in transcript:
            out.write(f"## {name}\n")
            for utterance in said:
                out.write(f"SPEECH OUTPUT: '{utterance}'\n")
            out.write("\n")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--desktop", choices=("x11", "mutter"), default="x11",
                        help="the session: an X server with a window manager, or GNOME's "
                             "compositor as Debian installs GNOME")
    parser.add_argument("--desktop-asks", action="store_true",
                        help="run Debian's settings portal asking for dark, high contrast and "
                             "text at 1.5: Orca must say the same words")
    arguments = parser.parse_args()
    binary = os.path.abspath(arguments.binary)
    artifacts = os.path.abspath(arguments.artifacts)
    os.makedirs(artifacts, exist_ok=True)
    transcript_path = os.path.join(artifacts, "transcript.txt")
    log_path = os.path.join(artifacts, "orca-debug.log")
    # The log of an earlier run would be taken for what Orca says now.
    if os.path.exists(log_path):
        os.remove(log_path)
    started = time.monotonic()

    transcript = []
    failures = []
    # Orca's settings, dconf's database and any cache are written under a
    # home of the test's own, never the user's. The session bus, which
    # starts dconf, takes this environment from here.
    with tempfile.TemporaryDirectory(prefix="quanvel-orca-") as home:
        os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                          XDG_DATA_HOME=os.path.join(home, "data"),
                          XDG_CACHE_HOME=os.path.join(home, "cache"))
        try:
            with DesktopSession(arguments.desktop) as session:
                desktop = Desktop(session, binary, home, log_path)
                try:
                    if arguments.desktop_asks:
                        ask_for_another_look(session)
                    desktop.prepare()
                    log = SpeechLog(log_path)
                    if walk(STEPS, desktop, log, transcript, failures):
                        walk(BOX_STEPS, desktop, log, transcript, failures)
                finally:
                    desktop.stop()
        finally:
            write_transcript(transcript_path, transcript)

    with open(transcript_path, encoding="utf-8") as written:
        print(written.read())
    for failure in failures:
        print(f"FAIL {failure}")
    print(f"The transcript is in {transcript_path}, Orca's whole log in {log_path}; "
          f"the run took {time.monotonic() - started:.1f} s.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
