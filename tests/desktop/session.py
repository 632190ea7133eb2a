# SPDX-License-Identifier: MIT
"""A private desktop session for the end-to-end tests and the benchmarks, on
one of the desktops in desktops.py: its display server or compositor, as
the start function its row names starts it (compositors.py; this machine's
release runs those its rows give it), a D-Bus session bus unless asked for
none, and the accessibility bus and its registry (session_buses.py). A
session also writes the desktop's settings as the desktop does
(desktop_settings.py), runs Debian's settings portal when a test asks
(settings_portal.py), and runs the desktop's own tools against its display
server (compositor_commands.py). DesktopSession inherits each of those;
this module keeps the session's life: its user, its runtime directory, the
programs started in it, its scale and its description.

Everything it starts is stopped when the session ends, even when a test
fails, and each child is also told to stop should the runner itself die
(processes.py).

sway refuses to run as root, so when this runs as root the Wayland session
(compositor, buses, wayvnc and the programs started in it) runs as the
unprivileged user 65534, in a runtime directory of its own; the runner keeps
its own user and still reaches every socket. The X11 session and the nested
compositors, which do not refuse root, run as the runner's user.

As a module:

    with DesktopSession("wayland", scale=2) as session:
        print(session.description)
        program = session.start_program(["build/app/quanvel"])

As a command, from tests/, to run one command inside a session and exit with
its status:

    python3 -m desktop.session DESKTOP [--no-session-bus] [--scale N] -- COMMAND ARGS...

DESKTOP is one of desktops.py's names ("x11", "wayland", "mutter", ...).

Use Debian's own python3 (/usr/bin/python3)."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from . import desktops
from .compositor_commands import CompositorCommands
from .compositors import SCREEN_SIZE, SWAY_OUTPUT, Compositors
from .desktop_settings import DesktopSettings
from .processes import start_child, stop_child
from .session_buses import SessionBuses
from .settings_portal import SettingsPortal

UNPRIVILEGED_ID = 65534


class DesktopSession(Compositors, SessionBuses, DesktopSettings, SettingsPortal,
                     CompositorCommands):
    """Use as a context manager. env holds what a program needs to join the
    session; start_program starts one there as the session's user."""

    def __init__(self, kind: str, *, session_bus: bool = True, scale: float = 1,
                 log_dir: str = None):
        # Its row in desktops.py, for this machine's release.
        self.desktop = desktops.row(kind)
        if self.desktop.window_system == "x11" and scale != 1:
            raise ValueError("the X11 session has no output scale; use QT_SCALE_FACTOR")
        self.kind = kind
        self._check_scale(scale)
        self.session_bus = session_bus
        self.scale = scale
        # Where the session's own programs write their messages, if anywhere.
        self.log_dir = log_dir
        # The session's user: None for the runner's own user.
        self.user = UNPRIVILEGED_ID if self.desktop.refuses_root and os.geteuid() == 0 else None
        self.env = {}
        self.description = ""
        self.vnc_socket = None
        # The Wayland session's pointer, an RfbPointer; None on X11.
        self.pointer = None
        self.accessibility_bus_address = None
        # The Xvfb that shows a nested compositor and takes its input.
        self.xvfb_display = None
        # The part of that Xvfb's screen, from its top left corner, that shows
        # the compositor's output, in screen pixels; None for the whole screen.
        self.output_size = None
        # Whether that screen shows the output some frames late (through a
        # screen cast), so that a picture is taken once it holds still.
        self.output_lags = False
        self._compositor = None
        # Whether PipeWire runs, for mutter's devkit (mutter_devkit.py).
        self._media_started = False
        self._children = []
        self._runtime_dir = None
        self._reachable_copies = {}
        # The settings portal's processes, while one runs.
        self._portal = []

    # The context manager.

    def __enter__(self) -> "DesktopSession":
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_exception) -> None:
        self._portal.clear()
        if self.pointer is not None:
            self.pointer.close()
            self.pointer = None
        for child in reversed(self._children):
            stop_child(child)
        self._children.clear()
        if self._runtime_dir is not None:
            shutil.rmtree(self._runtime_dir, ignore_errors=True)
            self._runtime_dir = None

    # What tests and benchmarks use.

    def start_program(self, argv, extra_env=None, **popen_options) -> subprocess.Popen:
        """Starts a program in the session as the session's user, in a
        process group of its own that the caller stops with stop_child."""
        env = dict(self.env)
        env.update(extra_env or {})
        argv = list(argv)
        argv[0] = self._reachable(argv[0])
        self._reachable_sanitizer_files(env)
        return start_child(argv, env=env, user=self.user, **popen_options)

    def own_file(self, name: str) -> str:
        """A path in the session's own directory, which goes with the
        session."""
        return os.path.join(self._runtime_dir, name)

    def _check_scale(self, value: float) -> None:
        if not self.desktop.scales.take(value):
            raise ValueError(f"the {self.kind} session takes no scale {value:g}: "
                             f"{self.desktop.scales.why}")

    def set_scale(self, value: float) -> None:
        """Sets the Wayland output's scale, as a desktop's display settings
        do; a nested compositor is started again at the new scale."""
        self._check_scale(value)
        if self.desktop.nested:
            self._children.remove(self._compositor)
            stop_child(self._compositor)
            self.scale = value
            self._start_nested()
        elif self.desktop.scales_while_running:
            self.swaymsg("output", SWAY_OUTPUT, "scale", f"{value:g}")
        else:
            raise ValueError(f"the {self.kind} session keeps its scale")
        self.scale = value
        self._describe()

    # Starting.

    def _start(self) -> None:
        self._runtime_dir = tempfile.mkdtemp(prefix=f"quanvel-{self.kind}-session-")
        os.chmod(self._runtime_dir, 0o700)
        if self.user is not None:
            os.chown(self._runtime_dir, self.user, self.user)
        home = os.path.join(self._runtime_dir, "home")
        self._make_user_directory(home)

        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DISPLAY", "DBUS_", "AT_SPI", "WAYLAND", "XDG_",
                                      "SWAYSOCK", "QT_", "WLR_"))}
        env["XDG_RUNTIME_DIR"] = self._runtime_dir
        env["HOME"] = home if self.user is not None else os.environ.get("HOME", home)
        # What the session's programs store (KWin its outputs' scales, dconf
        # its settings) goes with the session: kept in the user's home, it
        # would be the next session's starting point.
        env["XDG_CONFIG_HOME"] = os.path.join(self._runtime_dir, "config")
        self._make_user_directory(env["XDG_CONFIG_HOME"])
        self.env = env
        if self.desktop.nested:
            self._start_buses_if_asked()
            self._write_settings()
            self.xvfb_display = self._start_xvfb()
            self._start_nested()
        else:
            getattr(self, self.desktop.start)()
        self._describe()

    def _make_user_directory(self, path: str) -> None:
        os.makedirs(path, mode=0o700, exist_ok=True)
        if self.user is not None:
            os.chown(path, self.user, self.user)

    def _quiet_child(self, command, env=None, **options) -> subprocess.Popen:
        """Starts one of the session's own programs, its messages going to
        its log, if the session keeps logs."""
        log = subprocess.DEVNULL
        if self.log_dir is not None:
            os.makedirs(self.log_dir, exist_ok=True)
            name = os.path.basename(command[0])
            log = open(os.path.join(self.log_dir, f"{name}.log"), "ab")
        try:
            child = start_child(command, env=env or self.env, user=self.user,
                                stdin=subprocess.DEVNULL,
                                stdout=options.pop("stdout", subprocess.DEVNULL), stderr=log,
                                **options)
        finally:
            if log is not subprocess.DEVNULL:
                log.close()
        self._children.append(child)
        return child

    def _reachable(self, path: str, test: str = "-x") -> str:
        """The path, or, where the session's user cannot reach it (a checkout
        under root's home or in a private temporary directory), a copy in
        the session's runtime directory. The project's programs carry their
        data inside, so copying the executable alone is enough."""
        if self.user is None or os.sep not in path:
            return path
        if path in self._reachable_copies:
            return self._reachable_copies[path]
        probe = start_child(["test", test, path], user=self.user)
        if probe.wait() == 0:
            return path
        directory = os.path.join(self._runtime_dir, "copies", str(len(self._reachable_copies)))
        os.makedirs(directory)
        os.chmod(os.path.dirname(directory), 0o755)
        os.chmod(directory, 0o755)
        copy = os.path.join(directory, os.path.basename(path))
        shutil.copy2(path, copy)
        os.chmod(copy, 0o755)
        self._reachable_copies[path] = copy
        return copy

    def _reachable_sanitizer_files(self, env: dict) -> None:
        """Points the sanitizers' suppression files, which a sanitizer
        build reads at start and dies without, to copies the session's user
        can read."""
        for key, value in env.items():
            if not key.endswith("SAN_OPTIONS"):
                continue
            options = []
            for option in value.split(":"):
                name, _, setting = option.partition("=")
                if name == "suppressions" and setting:
                    option = f"{name}={self._reachable(setting, '-r')}"
                options.append(option)
            env[key] = ":".join(options)

    def _describe(self) -> None:
        who = f"as uid {self.user}" if self.user is not None else f"as uid {os.geteuid()}"
        bus = ("session and accessibility buses" if self.session_bus
               else "no session bus (and so no accessibility bus)")
        width, height = SCREEN_SIZE
        fields = dict(self.env, name=self.kind, width=width, height=height, scale=self.scale,
                      xvfb_display=self.xvfb_display, output=SWAY_OUTPUT,
                      shown_in=("headless, shown by its devkit's viewer in"
                                if self._shown_by_devkit() else "nested in"))
        fields.setdefault("DISPLAY", None)
        self.description = f"{self.desktop.description.format(**fields)}, {bus}, {who}"


# Every desktop's start function is here (desktops.py).
_UNSTARTABLE = [desktop.name for desktop in desktops.ROWS
                if not callable(getattr(DesktopSession, desktop.start, None))]
if _UNSTARTABLE:
    raise ValueError(f"DesktopSession has no start function for {_UNSTARTABLE}")


def main(arguments) -> int:
    kinds = desktops.names(end_to_end=False)
    parser = argparse.ArgumentParser(
        usage=f"%(prog)s {{{','.join(kinds)}}} [--no-session-bus] [--scale N] "
              "-- COMMAND [ARGUMENTS...]",
        description="Runs one command inside a private desktop session and exits with its "
                    "status.")
    parser.add_argument("kind", choices=kinds)
    parser.add_argument("--no-session-bus", action="store_true")
    parser.add_argument("--scale", type=float, default=1, help="the Wayland output's scale")
    if "--" not in arguments:
        parser.parse_args(arguments)  # answers --help
        parser.error("no command given after --")
    split = arguments.index("--")
    options = parser.parse_args(arguments[:split])
    command = arguments[split + 1:]
    if not command:
        parser.error("no command given after --")

    # A runner stopped by a signal still stops the session on its way out.
    def stop(signal_number, _frame):
        raise SystemExit(128 + signal_number)
    for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signal_number, stop)

    with DesktopSession(options.kind, session_bus=not options.no_session_bus,
                        scale=options.scale) as session:
        print(f"desktop session: {session.description}", file=sys.stderr)
        program = session.start_program(
            command, extra_env={"QUANVEL_DESKTOP_SESSION": session.description})
        try:
            status = program.wait()
        finally:
            stop_child(program)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
