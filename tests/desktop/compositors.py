# SPDX-License-Identifier: MIT
"""The display server or compositor of each desktop in desktops.py, started
for a desktop session by the start function that its row names:

- "x11": an Xvfb server (96 dpi) on a free display.
- "wayland": sway running headless (one output, HEADLESS-1, drawn in memory
  with pixman), and wayvnc on a Unix socket, whose virtual pointer is the
  only pointer a headless seat has.
- "mutter", "kwin", "weston": GNOME's compositor, KDE's and Weston, each
  nested in an Xvfb of its own (one output filling it) with XWayland.
  Programs get WAYLAND_DISPLAY and DISPLAY (XWayland), as those desktops
  give them; keys and pointer go to the Xvfb (xdotool), which hands them to
  the compositor as its seat's input, and the Xvfb's screen shows what the
  compositor draws. A new scale restarts the compositor (not the Xvfb nor
  the buses): nested, each reads its scale once. A mutter without a nested
  back end (mutter 49 and later) runs headless instead, its devkit's viewer
  showing its monitor in the Xvfb and handing it the Xvfb's input
  (mutter_devkit.py), with PipeWire.
- "mutter-headless": GNOME's compositor headless, with one virtual monitor
  and XWayland, at scale 1; nothing shows it or drives it, so it serves the
  benchmarks alone.

Each sets the environment its desktop gives the programs it starts.
Debian's kwin_wayland carries a file capability that a container may not
exec, so the session runs a copy of it without."""

import json
import os
import shutil
import socket
import subprocess

from . import mutter_devkit
from .desktops import package_version
from .processes import start_child
from .rfb_pointer import RfbPointer
from .waiting import GaveUp, wait_until

SWAY_OUTPUT = "HEADLESS-1"
SCREEN_SIZE = (1024, 768)
# GNOME's compositor headless (desktops.py), which _start_mutter starts too.
HEADLESS_GNOME = "mutter-headless"
NESTED_SOCKET = "wayland-quanvel"
# Long enough for a compositor's cold start on a busy 2-core machine.
NESTED_START_TIMEOUT = 40.0


def _kwin_major_version() -> int:
    """5 on Debian 12, 6 on Debian 13."""
    return (package_version("kwin-wayland") or (0,))[0]


# Nothing of the user's own sway configuration: one output of a fixed size,
# no XWayland (a program that fell back to X11 would not start at all, which
# a test sees), and a line that says when the compositor is ready and where
# its sockets are.
_SWAY_CONFIG = """xwayland disable
output {output} resolution {width}x{height} position 0 0 scale {scale}
exec printf '%s\\n%s\\n' "$WAYLAND_DISPLAY" "$SWAYSOCK" > {ready}.part && mv {ready}.part {ready}
"""


# Run by KWin and Weston once they take clients: says so, and where.
_NESTED_READY_SCRIPT = """#!/bin/sh
printf '%s\\n%s\\n' "$WAYLAND_DISPLAY" "${{DISPLAY:--}}" > {ready}.part && mv {ready}.part {ready}
{then}
"""

# Weston with no panel, no screen lock and no on-screen keyboard over the
# windows; the ready script runs once it is up.
# No start-up fade: while it lasts, the fade's curtain covers the screen and
# takes the pointer, so that on a busy machine a click soon after Weston 14 or
# 16 (Debian 13, forky) started reached no program.
_WESTON_CONFIG = """[core]
idle-time=0
[shell]
panel-position=none
locking=false
startup-animation=none
animation=none
close-animation=none
focus-animation=none
[input-method]
path=/bin/true
[autolaunch]
path={ready_script}
"""


def _listens(path: str) -> bool:
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        try:
            probe.connect(path)
            return True
        except OSError:
            return False


class Compositors:
    """The compositors' part of a DesktopSession (session.py): the desktops'
    start functions (desktops.py) and what they share. A whole session's
    start function starts the buses too, where asked for (session_buses.py);
    a nested desktop's starts the compositor alone, in the Xvfb and with the
    buses the session has started already, and again at each new scale.
    They use the session's desktop, kind, scale, env, _runtime_dir,
    _children and _quiet_child, keep the running compositor in _compositor,
    and set xvfb_display, pointer, vnc_socket, output_size and
    output_lags."""

    def _start_x11(self) -> None:
        # The buses after the X server, on whose root window the accessibility
        # bus's launcher also gives the bus's address.
        self._start_xvfb()
        self._start_buses_if_asked()

    def _start_wayland(self) -> None:
        self._start_sway()
        self._start_buses_if_asked()
        self._start_wayvnc()

    def _start_mutter_headless(self) -> None:
        self._start_buses_if_asked()
        self._start_mutter()
        self.env["XDG_SESSION_TYPE"] = "wayland"

    def _start_xvfb(self) -> None:
        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        width, height = SCREEN_SIZE
        if self._shown_by_devkit():
            width, height = mutter_devkit.xvfb_size(SCREEN_SIZE)
        self._quiet_child(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                           f"{width}x{height}x24", "-dpi", "96", "-nolisten", "tcp",
                           "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        if self.kind != "x11":
            return f":{display}"
        self.env["DISPLAY"] = f":{display}"
        self.env["XDG_SESSION_TYPE"] = "x11"
        return self.env["DISPLAY"]

    def _start_sway(self) -> None:
        ready = os.path.join(self._runtime_dir, "sway-ready")
        config = os.path.join(self._runtime_dir, "sway.config")
        width, height = SCREEN_SIZE
        with open(config, "w", encoding="utf-8") as target:
            target.write(_SWAY_CONFIG.format(output=SWAY_OUTPUT, width=width, height=height,
                                             scale=f"{self.scale:g}", ready=ready))
        os.chmod(config, 0o644)
        sway_env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                        WLR_RENDERER="pixman", WLR_HEADLESS_OUTPUTS="1")
        sway = self._quiet_child(["sway", "--config", config], env=sway_env)

        def started():
            if sway.poll() is not None:
                raise GaveUp(f"sway ended with status {sway.returncode} at start")
            return os.path.exists(ready)
        wait_until(started, 10.0, "sway to start")
        with open(ready, encoding="utf-8") as source:
            wayland_display, sway_socket = source.read().split()
        self.env.update(WAYLAND_DISPLAY=wayland_display, SWAYSOCK=sway_socket,
                        XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="sway")

    def _start_wayvnc(self) -> None:
        self.vnc_socket = os.path.join(self._runtime_dir, "wayvnc.socket")
        wayvnc = self._quiet_child(["wayvnc", "--unix-socket", f"--output={SWAY_OUTPUT}",
                                    self.vnc_socket])

        # The session keeps one connection for its life: wayvnc 0.5 can crash
        # on a later screen change after a client leaves, so nothing probes
        # it and leaves. The handshake's end says that the pointer is there.
        def connected():
            if wayvnc.poll() is not None:
                raise GaveUp(f"wayvnc ended with status {wayvnc.returncode} at start")
            try:
                return RfbPointer(self.vnc_socket)
            except (FileNotFoundError, ConnectionRefusedError):
                return None
        self.pointer = wait_until(connected, 10.0, "wayvnc to listen")

    # The nested compositors.

    def _start_nested(self) -> None:
        for key in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY"):
            self.env.pop(key, None)
        for name in os.listdir(self._runtime_dir):
            if name.startswith(("wayland-", ".X", ".mutter-X", "ready")):
                path = os.path.join(self._runtime_dir, name)
                if not os.path.isdir(path):
                    os.unlink(path)
        getattr(self, self.desktop.start)()
        self.env["XDG_SESSION_TYPE"] = "wayland"

    def _compositor_alive(self) -> bool:
        if self._compositor.poll() is not None:
            raise GaveUp(f"{self.kind} ended with status {self._compositor.returncode}")
        return True

    def _nested_ready_script(self, then: str = "") -> str:
        script = os.path.join(self._runtime_dir, "ready.sh")
        with open(script, "w", encoding="utf-8") as target:
            target.write(_NESTED_READY_SCRIPT.format(
                ready=os.path.join(self._runtime_dir, "ready"), then=then))
        os.chmod(script, 0o755)
        return script

    def _read_nested_ready(self) -> None:
        ready = os.path.join(self._runtime_dir, "ready")
        wait_until(lambda: self._compositor_alive() and os.path.exists(ready),
                   NESTED_START_TIMEOUT, f"{self.kind} to start")
        with open(ready, encoding="utf-8") as source:
            wayland_display, x_display = source.read().split()
        self.env["WAYLAND_DISPLAY"] = wayland_display
        if x_display != "-":
            self.env["DISPLAY"] = x_display

    def _shown_by_devkit(self) -> bool:
        """Whether the session shows mutter by its devkit's viewer, mutter
        having no nested back end (49 and later), as _start_mutter finds."""
        return (self.desktop.start == "_start_mutter" and self.kind != HEADLESS_GNOME
                and not mutter_devkit.mutter_nests())

    def _start_mutter(self) -> None:
        width, height = SCREEN_SIZE
        if self.kind == HEADLESS_GNOME:
            env = dict(self.env)
            back_end = ["--headless", "--virtual-monitor", f"{width}x{height}"]
        elif not self._shown_by_devkit():
            # The nested back end's one monitor, its size and its scale. With
            # scale-monitor-framebuffer, which Debian 13 turns on for GNOME,
            # the nested back end shows the output at its logical size, so the
            # program's pixels at scale 2 never reach the screen; mutter reads
            # its settings from a file of the session's without it, as
            # Debian 12's mutter runs by default.
            # (DesktopSettings._write_settings).
            env = dict(self.env, DISPLAY=self.xvfb_display,
                       MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{width}x{height}",
                       MUTTER_DEBUG_DUMMY_MONITOR_SCALES=f"{self.scale:g}")
            back_end = ["--nested"]
        else:
            # mutter 49 and later have no nested back end: their devkit's
            # viewer shows the monitor in the Xvfb instead (mutter_devkit.py),
            # through PipeWire, at the monitor's own size in device pixels.
            back_end = ["--devkit"]
            if not self._media_started:
                mutter_devkit.start_media(self._quiet_child, self._runtime_dir)
                self._media_started = True
            env = dict(self.env, DISPLAY=self.xvfb_display)
            self.output_size = (round(width * self.scale), round(height * self.scale))
            self.output_lags = True
        log_path = os.path.join(self._runtime_dir, "mutter.log")
        with open(log_path, "wb") as log:
            self._compositor = start_child(
                ["mutter", "--wayland", *back_end, "--wayland-display", NESTED_SOCKET],
                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self._children.append(self._compositor)
        wait_until(lambda: self._compositor_alive() and _listens(
            os.path.join(self._runtime_dir, NESTED_SOCKET)), NESTED_START_TIMEOUT,
            "mutter to listen")
        # As GNOME's session manager sets them for the programs it starts.
        self.env.update(WAYLAND_DISPLAY=NESTED_SOCKET, XDG_CURRENT_DESKTOP="GNOME",
                        XDG_SESSION_DESKTOP="gnome", DESKTOP_SESSION="gnome")

        # mutter 43 starts XWayland before it takes clients, names its display
        # in its log and leaves XWayland's cookie in the runtime directory.
        def x_display():
            self._compositor_alive()
            with open(log_path, encoding="utf-8", errors="replace") as source:
                for line in source:
                    if "Using public X11 display" in line:
                        return line.split("display")[1].split(",")[0].strip()
            return None
        self.env["DISPLAY"] = wait_until(x_display, NESTED_START_TIMEOUT, "mutter's XWayland")
        for name in os.listdir(self._runtime_dir):
            if name.startswith(".mutter-Xwaylandauth"):
                self.env["XAUTHORITY"] = os.path.join(self._runtime_dir, name)
        if back_end == ["--devkit"]:
            mutter_devkit.fit_viewer(self.xvfb_display, self.env["DBUS_SESSION_BUS_ADDRESS"],
                                     self.output_size, self.scale, self._compositor)

    def _start_kwin(self) -> None:
        binary = os.path.join(self._runtime_dir, "kwin_wayland")
        if not os.path.exists(binary):
            shutil.copyfile(shutil.which("kwin_wayland"), binary)
            os.chmod(binary, 0o755)
        # Plasma's colours, which the KWin session has from its start.
        self.set_kde_colour_scheme("BreezeLight")
        # KWin 5 (Debian 12) takes the nested output's size in logical pixels
        # and its scale on the command line; KWin 6 (Debian 13) ignores the
        # scale there and is given it as a desktop's display settings give
        # it, through its output management (kscreen-doctor).
        if _kwin_major_version() < 6:
            width, height = (round(side / self.scale) for side in SCREEN_SIZE)
            size = ["--width", str(width), "--height", str(height),
                    "--scale", f"{self.scale:g}"]
        else:
            size = ["--width", str(SCREEN_SIZE[0]), "--height", str(SCREEN_SIZE[1])]
        self._compositor = self._quiet_child([
            binary, "--socket", NESTED_SOCKET, "--x11-display", self.xvfb_display, *size,
            "--no-lockscreen", "--no-kactivities", "--xwayland", "--exit-with-session",
            self._nested_ready_script("exec sleep infinity")],
            env=dict(self.env, DISPLAY=self.xvfb_display))
        self._read_nested_ready()
        # As Plasma's session start (startplasma) and its display manager set
        # them: Qt's KDE theme, and KDE's own programs, go by
        # KDE_SESSION_VERSION and KDE_FULL_SESSION; Plasma 5's Wayland session
        # is named plasmawayland, Plasma 6's plasma.
        plasma = _kwin_major_version()
        self.env.update(XDG_CURRENT_DESKTOP="KDE", XDG_SESSION_DESKTOP="KDE",
                        DESKTOP_SESSION="plasma" if plasma >= 6 else "plasmawayland",
                        KDE_FULL_SESSION="true", KDE_SESSION_VERSION=str(plasma))
        if plasma >= 6 and self.scale != 1:
            self._set_kwin_scale()

    def _set_kwin_scale(self) -> None:
        env = dict(self.env, KSCREEN_BACKEND_INPROCESS="1")
        subprocess.run(["kscreen-doctor", f"output.1.scale.{self.scale:g}"], env=env,
                       capture_output=True, check=True, timeout=30)

        def applied():
            listing = subprocess.run(["kscreen-doctor", "--json"], env=env,
                                     capture_output=True, text=True, timeout=30)
            outputs = json.loads(listing.stdout or "{}").get("outputs", [])
            return any(abs(output.get("scale", 0) - self.scale) < 0.01 for output in outputs)
        wait_until(applied, NESTED_START_TIMEOUT, f"KWin's output at scale {self.scale:g}")

    def _start_weston(self) -> None:
        width, height = (round(side / self.scale) for side in SCREEN_SIZE)
        config = os.path.join(self._runtime_dir, "weston.ini")
        with open(config, "w", encoding="utf-8") as target:
            target.write(_WESTON_CONFIG.format(ready_script=self._nested_ready_script()))
        self._compositor = self._quiet_child([
            "weston", "--config", config, "--socket", NESTED_SOCKET, "--idle-time=0",
            "--backend=x11-backend.so", "--use-pixman", f"--width={width}",
            f"--height={height}", f"--scale={self.scale:g}", "--xwayland"],
            env=dict(self.env, DISPLAY=self.xvfb_display))
        self._read_nested_ready()
        self.env["XDG_CURRENT_DESKTOP"] = "weston"
