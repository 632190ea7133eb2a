# SPDX-License-Identifier: MIT
"""GNOME's compositor (mutter), KDE's (KWin) and Weston, each nested in an
Xvfb with XWayland, started as tests/session/desktop_session.py starts sway:
a runtime directory of its own, a session bus with the accessibility bus, and
a wait for the compositor to say it is ready. Keys and pointer clicks go to
the Xvfb (xdotool), which hands them to the compositor as a seat's input;
screenshots are the Xvfb's root window.

    with CompositorSession("mutter", scale=2) as session:
        session.env  # WAYLAND_DISPLAY, DISPLAY (XWayland), the buses

The three run as root, which none of them refuses. Debian's kwin_wayland
carries a file capability that an unprivileged container cannot exec; the
session runs a copy of it without."""

import os
import shutil
import socket
import subprocess
import tempfile

from desktop_session import start_child, stop_child, wait_until

SCREEN_SIZE = (1024, 768)
KINDS = ("mutter", "kwin", "weston")
SOCKET_NAME = "wayland-quanvel"
# Long enough for a cold start on a busy 2-core machine.
START_TIMEOUT = 40.0

_READY_SCRIPT = """#!/bin/sh
printf '%s\\n%s\\n' "$WAYLAND_DISPLAY" "${{DISPLAY:--}}" > {ready}.part && mv {ready}.part {ready}
{then}
"""


def _listens(path: str) -> bool:
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        try:
            probe.connect(path)
            return True
        except OSError:
            return False


class CompositorSession:
    """Use as a context manager; env holds what a program needs to join the
    session, xvfb_display the X display that shows it and takes input."""

    def __init__(self, kind: str, *, scale: int = 1, log_dir: str = None):
        if kind not in KINDS:
            raise ValueError(f"kind must be one of {KINDS}, not {kind!r}")
        self.kind, self.scale = kind, scale
        self.env = {}
        self.xvfb_display = None
        self.accessibility_bus_address = None
        self._log_dir = log_dir
        self._children = []
        self._runtime_dir = None
        self._compositor = None

    def __enter__(self) -> "CompositorSession":
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_exception) -> None:
        for child in reversed(self._children):
            stop_child(child)
        self._children.clear()
        if self._runtime_dir is not None:
            shutil.rmtree(self._runtime_dir, ignore_errors=True)
            self._runtime_dir = None

    def start_program(self, argv, extra_env=None, **popen_options) -> subprocess.Popen:
        """Starts a program as the desktop starts one: its environment, no
        QT_QPA_PLATFORM."""
        return start_child(argv, env=dict(self.env, **(extra_env or {})), **popen_options)

    def xdotool(self, *arguments: str) -> None:
        subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.xvfb_display),
                       check=True)

    # Start-up.

    def _child(self, name: str, argv, env, **options) -> subprocess.Popen:
        if self._log_dir is not None:
            log = open(os.path.join(self._log_dir, f"{self.kind}-{name}.log"), "ab")
        else:
            log = subprocess.DEVNULL
        options.setdefault("stdout", log)
        child = start_child(argv, env=env, stdin=subprocess.DEVNULL, stderr=log, **options)
        if log is not subprocess.DEVNULL:
            log.close()
        self._children.append(child)
        return child

    def _alive(self) -> bool:
        if self._compositor.poll() is not None:
            raise RuntimeError(f"{self.kind} ended with status {self._compositor.returncode}")
        return True

    def _start(self) -> None:
        self._runtime_dir = tempfile.mkdtemp(prefix=f"quanvel-{self.kind}-")
        os.chmod(self._runtime_dir, 0o700)
        home = os.path.join(self._runtime_dir, "home")
        config = os.path.join(home, ".config")
        os.makedirs(config)
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("DISPLAY", "DBUS_", "AT_SPI", "WAYLAND", "XDG_",
                                           "QT_", "WLR_", "SWAYSOCK", "XAUTHORITY"))}
        self.env.update(XDG_RUNTIME_DIR=self._runtime_dir, HOME=home, XDG_CONFIG_HOME=config)
        self._start_buses()
        self._start_xvfb()
        getattr(self, "_start_" + self.kind)()
        self.env["XDG_SESSION_TYPE"] = "wayland"

    def _start_buses(self) -> None:
        bus = self._child("dbus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          self.env, stdout=subprocess.PIPE, text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        self._child("at-spi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                    self.env)

        def address():
            probe = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                env=self.env, capture_output=True, text=True)
            return probe.stdout.split('"')[1] if "unix:" in probe.stdout else None
        self.accessibility_bus_address = wait_until(address, 10.0, "the accessibility bus")
        self._child("at-spi-registry", ["/usr/libexec/at-spi2-registryd"], self.env)

    def _start_xvfb(self) -> None:
        read_end, write_end = os.pipe()
        width, height = SCREEN_SIZE
        self._child("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                    self.env, pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.xvfb_display = ":" + pipe.readline().strip()

    def _ready_script(self, then: str = "") -> str:
        ready = os.path.join(self._runtime_dir, "ready")
        script = os.path.join(self._runtime_dir, "ready.sh")
        with open(script, "w", encoding="utf-8") as target:
            target.write(_READY_SCRIPT.format(ready=ready, then=then))
        os.chmod(script, 0o755)
        return script

    def _read_ready(self) -> None:
        ready = os.path.join(self._runtime_dir, "ready")
        wait_until(lambda: self._alive() and os.path.exists(ready), START_TIMEOUT,
                   f"{self.kind} to start")
        with open(ready, encoding="utf-8") as source:
            wayland_display, x_display = source.read().split()
        self.env["WAYLAND_DISPLAY"] = wayland_display
        if x_display != "-":
            self.env["DISPLAY"] = x_display

    def _start_mutter(self) -> None:
        env = dict(self.env, DISPLAY=self.xvfb_display,
                   # The nested back end's one monitor: its size and scale.
                   MUTTER_DEBUG_DUMMY_MODE_SPECS="{}x{}".format(*SCREEN_SIZE),
                   MUTTER_DEBUG_DUMMY_MONITOR_SCALES=str(self.scale))
        log_path = os.path.join(self._runtime_dir, "mutter.log")
        with open(log_path, "wb") as log:
            self._compositor = start_child(
                ["mutter", "--wayland", "--nested", "--wayland-display", SOCKET_NAME], env=env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self._children.append(self._compositor)
        wait_until(lambda: self._alive() and _listens(os.path.join(self._runtime_dir,
                                                                   SOCKET_NAME)),
                   START_TIMEOUT, "mutter to listen")
        self.env["WAYLAND_DISPLAY"] = SOCKET_NAME
        self.env["XDG_CURRENT_DESKTOP"] = "GNOME"

        # mutter 43 starts XWayland before it takes clients, says so in its
        # log and leaves XWayland's cookie in the runtime directory.
        def x_display():
            self._alive()
            with open(log_path, encoding="utf-8", errors="replace") as source:
                for line in source:
                    if "Using public X11 display" in line:
                        return line.split("display")[1].split(",")[0].strip()
            return None
        self.env["DISPLAY"] = wait_until(x_display, START_TIMEOUT, "mutter's XWayland")
        for name in os.listdir(self._runtime_dir):
            if name.startswith(".mutter-Xwaylandauth"):
                self.env["XAUTHORITY"] = os.path.join(self._runtime_dir, name)

    def _start_kwin(self) -> None:
        env = dict(self.env, DISPLAY=self.xvfb_display)
        width, height = SCREEN_SIZE
        self._compositor = self._child("kwin", [
            self._kwin_binary(), "--socket", SOCKET_NAME, "--x11-display", self.xvfb_display,
            "--width", str(width), "--height", str(height), "--scale", str(self.scale),
            "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities", "--xwayland",
            "--exit-with-session", self._ready_script("exec sleep infinity")], env)
        self._read_ready()
        self.env["XDG_CURRENT_DESKTOP"] = "KDE"

    def _kwin_binary(self) -> str:
        copy = os.path.join(self._runtime_dir, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), copy)
        os.chmod(copy, 0o755)
        return copy

    def _start_weston(self) -> None:
        ini = os.path.join(self._runtime_dir, "weston.ini")
        with open(ini, "w", encoding="utf-8") as target:
            # No panel, no lock, no on-screen keyboard over the windows; the
            # ready script runs once the compositor is up.
            target.write(f"[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n"
                         f"[input-method]\npath=/bin/true\n"
                         f"[autolaunch]\npath={self._ready_script()}\n")
        width, height = SCREEN_SIZE
        self._compositor = self._child("weston", [
            "weston", "--config", ini, "--socket", SOCKET_NAME, "--idle-time=0",
            "--backend=x11-backend.so", "--use-pixman", f"--width={width}",
            f"--height={height}", f"--scale={self.scale}", "--xwayland"],
            dict(self.env, DISPLAY=self.xvfb_display))
        self._read_ready()
        self.env["XDG_CURRENT_DESKTOP"] = "weston"
