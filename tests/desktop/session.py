# SPDX-License-Identifier: MIT
"""A private desktop session for the end-to-end tests and the benchmarks, on
one of the desktops in desktops.py, each started by the start function its
row names (this machine's release runs those its rows give it):

- "x11": an Xvfb server (96 dpi) on a free display, a D-Bus session bus, the
  accessibility bus and its registry.
- "wayland": sway running headless (one output, HEADLESS-1, drawn in memory
  with pixman), a session bus unless asked for none, the accessibility bus
  and its registry, and wayvnc on a Unix socket, whose virtual pointer is the
  only pointer a headless seat has.
- "mutter", "kwin", "weston": GNOME's compositor, KDE's and Weston, each
  nested in an Xvfb of its own (one output filling it) with XWayland, and the
  same buses. Programs get WAYLAND_DISPLAY and DISPLAY (XWayland), as those
  desktops give them; keys and pointer go to the Xvfb (xdotool), which hands
  them to the compositor as its seat's input, and the Xvfb's screen shows
  what the compositor draws. A new scale restarts the compositor (not the
  Xvfb nor the buses): nested, each reads its scale once. A mutter without a
  nested back end (mutter 49 and later) runs headless instead, its devkit's
  viewer showing its monitor in the Xvfb and handing it the Xvfb's input
  (mutter_devkit.py), with PipeWire.
- "mutter-headless": GNOME's compositor headless, with one virtual monitor,
  XWayland and the same buses, at scale 1; nothing shows it or drives it, so
  it serves the benchmarks alone.

Everything it starts is stopped when the session ends, even when a test
fails, and each child is also told to stop should the runner itself die.

sway refuses to run as root, so when this runs as root the Wayland session
(compositor, buses, wayvnc and the programs started in it) runs as the
unprivileged user 65534, in a runtime directory of its own; the runner keeps
its own user and still reaches every socket. The X11 session and the nested
compositors, which do not refuse root, run as the runner's user. Debian's
kwin_wayland carries a file capability that a container may not exec, so
the session runs a copy of it without.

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
import ctypes
import json
import os
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
from contextlib import closing

from Xlib import Xatom, display as xdisplay

from . import desktops, mutter_devkit
from .rfb_pointer import RfbPointer
from .waiting import GaveUp, wait_until

_PR_SET_PDEATHSIG = 1
UNPRIVILEGED_ID = 65534
SWAY_OUTPUT = "HEADLESS-1"
SCREEN_SIZE = (1024, 768)
# GNOME's compositor headless (desktops.py), which _start_mutter starts too.
HEADLESS_GNOME = "mutter-headless"
NESTED_SOCKET = "wayland-quanvel"
# GNOME's title-bar button layout in the nested sessions.
BUTTON_LAYOUT = ":minimize,close"
# Long enough for a compositor's cold start on a busy 2-core machine.
NESTED_START_TIMEOUT = 40.0
# Debian's settings portal, its back ends and the desktop each belongs to:
# GTK's and GNOME's where XDG_CURRENT_DESKTOP names GNOME, KDE's where it
# names KDE. xdg-desktop-portal 1.16 (Debian 12) asks every back end whose
# .portal file's UseIn= names the current desktop, or with no desktop every
# back end installed, and hands out all their answers at once (ReadAll then
# holds a namespace once for each); so none runs in a session unless a test
# starts it (start_settings_portal), the bus starting none of them itself.
PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_BACK_ENDS = {"gtk": "GNOME", "gnome": "GNOME", "kde": "KDE"}
# The document portal stays startable: xdg-desktop-portal 1.20 (Debian 13)
# ends at once where it cannot start it.
_UNSTARTED_SERVICES = (PORTAL,) + tuple(
    f"org.freedesktop.impl.portal.desktop.{name}" for name in PORTAL_BACK_ENDS)
PORTAL_START_TIMEOUT = 30.0
KDE_COLOUR_SCHEMES = "/usr/share/color-schemes"
# KGlobalSettings' change types, as Plasma's settings send them with
# notifyChange(type, argument): 0 is the palette.
_KDE_PALETTE_CHANGED = 0
# KConfig's separator between a group and its subgroup ("[Colors:Header]
# [Inactive]") in the names its change notice gives.
_KCONFIG_GROUP_SEPARATOR = "\x1d"


def package_version(package: str) -> tuple:
    """The installed Debian package's upstream version as numbers ("4:6.3.6-1"
    gives (6, 3, 6)), or () when it is not installed: how the drivers tell
    Debian 12's desktops from Debian 13's. Asked of dpkg, since kwin_wayland
    itself may not be run where it is installed (see above)."""
    version = subprocess.run(["dpkg-query", "--showformat=${Version}", "--show", package],
                             capture_output=True, text=True).stdout
    upstream = version.split(":")[-1].split("-")[0].split("+")[0]
    return tuple(int(part) for part in upstream.split(".") if part.isdigit())


def _kwin_major_version() -> int:
    """5 on Debian 12, 6 on Debian 13."""
    return (package_version("kwin-wayland") or (0,))[0]


def _service_command(name: str) -> list:
    """The command that the session bus runs to start the D-Bus service
    name, from its Debian-installed .service file: where each back end lives
    differs between releases."""
    with open(f"/usr/share/dbus-1/services/{name}.service", encoding="utf-8") as source:
        for line in source:
            if line.startswith("Exec="):
                return shlex.split(line[len("Exec="):].strip())
    raise RuntimeError(f"{name}.service names no command")


def _kconfig_changes(path: str) -> str:
    """KConfig's change notice (a{saay}: each group, the keys written in
    it) for the groups and keys of a KDE configuration file, in GVariant's
    text form."""
    changes = {}
    group = None
    with open(path, encoding="utf-8") as source:
        for line in source:
            line = line.strip()
            if line.startswith("["):
                group = _KCONFIG_GROUP_SEPARATOR.join(line[1:-1].split("]["))
                changes.setdefault(group, [])
            elif "=" in line and group is not None:
                changes[group].append(line.split("=", 1)[0])
    return "@a{saay} {%s}" % ", ".join(
        "%s: [%s]" % (_gvariant_string(group), ", ".join(_gvariant_bytes(key) for key in keys))
        for group, keys in changes.items() if keys)


def _gvariant_string(text: str) -> str:
    """A string in GVariant's text form: quoted, with the quote, the
    backslash and control characters escaped."""
    escaped = "".join(f"\\u{ord(char):04x}" if ord(char) < 0x20 or char in "'\\" else char
                      for char in text)
    return f"'{escaped}'"


def _gvariant_bytes(text: str) -> str:
    """Text's UTF-8 bytes as GVariant's byte array, without the nul that
    its b'' form would add: KConfig's names have none."""
    return "[%s]" % ", ".join(f"byte 0x{byte:02x}" for byte in text.encode())


def _die_with_parent() -> None:
    """Runs in each child just before exec, after any change of user (which
    would clear it): a SIGTERM reaches the child when the runner goes away,
    even if the runner is killed and cannot clean up."""
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)
    os.setpgrp()


def start_child(command, env=None, user=None, **options) -> subprocess.Popen:
    """Starts a process in a process group of its own, tied to this one, as
    user (a uid, which is also taken as the gid) or as this process's user."""
    if user is not None:
        options.update(user=user, group=user, extra_groups=[])
    return subprocess.Popen(command, env=env, preexec_fn=_die_with_parent, **options)


def stop_child(process: subprocess.Popen, grace: float = 3.0) -> None:
    """Stops a process and everything in its process group."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


# Lets a runner that is root reach a session bus run by another user; the
# accessibility bus's own configuration already lets root in.
_BUS_CONFIG_FOR_ROOT = """<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="default"><allow user="root"/></policy>
</busconfig>
"""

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


class DesktopSession:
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

    def start_settings_portal(self, *back_ends: str) -> None:
        """Starts Debian's settings portal, xdg-desktop-portal, on the
        session bus with the back ends named ("gtk", "gnome", "kde"), as
        their desktop starts them, and returns once it answers;
        stop_settings_portal ends them. The portal is told the back ends'
        desktop where the session names none (X11)."""
        if self._portal:
            raise RuntimeError("the settings portal runs already")
        desktop = self.env.get("XDG_CURRENT_DESKTOP") or PORTAL_BACK_ENDS[back_ends[0]]
        env = dict(self.env, XDG_CURRENT_DESKTOP=desktop)
        try:
            for name in [f"org.freedesktop.impl.portal.desktop.{back_end}"
                         for back_end in back_ends] + [PORTAL]:
                process = self._quiet_child(_service_command(name), env=env)
                self._portal.append(process)
                wait_until(lambda: self._bus_name_has_owner(name), PORTAL_START_TIMEOUT,
                           f"{name} on the session bus", process=process)
        except BaseException:
            self.stop_settings_portal()
            raise

    def stop_settings_portal(self) -> None:
        for process in reversed(self._portal):
            self._children.remove(process)
            stop_child(process)
        self._portal.clear()

    def set_kde_colour_scheme(self, name: str) -> None:
        """Writes one of Plasma's colour schemes ("BreezeLight", Plasma's
        own default, or "BreezeDark") into the session's kdeglobals, as
        Plasma's colour settings do: its name and its colour groups, which
        KWin, Qt's KDE theme and KDE's portal back end read. Where the
        session has a bus, it then says so as they do (plasma-workspace's
        applyScheme): KConfig's notice of the keys written, then
        KGlobalSettings' PaletteChanged, on which KDE's portal back end
        reads kdeglobals again and tells the portal's clients."""
        scheme = os.path.join(KDE_COLOUR_SCHEMES, f"{name}.colors")
        shutil.copyfile(scheme, os.path.join(self.env["XDG_CONFIG_HOME"], "kdeglobals"))
        if "DBUS_SESSION_BUS_ADDRESS" not in self.env:
            return
        self._emit_signal("/kdeglobals", "org.kde.kconfig.notify.ConfigChanged",
                          _kconfig_changes(scheme))
        self._emit_signal("/KGlobalSettings", "org.kde.KGlobalSettings.notifyChange",
                          f"{_KDE_PALETTE_CHANGED}", "0")

    def _emit_signal(self, path: str, signal_name: str, *arguments: str) -> None:
        """Sends a signal on the session bus, to every program listening,
        each argument in GVariant's text form."""
        subprocess.run(["gdbus", "emit", "--session", "--object-path", path,
                        "--signal", signal_name, *arguments],
                       env=self.env, capture_output=True, check=True, timeout=30)

    def gsettings(self, *arguments: str) -> str:
        """Runs gsettings in the session, as the desktop's settings panel
        writes: through dconf, into the session's own configuration
        directory, with every program that watches told of the change."""
        options = {} if self.user is None else dict(user=self.user, group=self.user,
                                                     extra_groups=[])
        return subprocess.run(["gsettings", *arguments], env=self.env, capture_output=True,
                              text=True, check=True, **options).stdout

    def x_resources(self) -> str:
        """The X server's resources (its root window's RESOURCE_MANAGER, as
        xrdb -query reads it); None where none are set."""
        with closing(xdisplay.Display(self.env["DISPLAY"])) as connection:
            root = connection.screen().root
            value = root.get_full_property(connection.intern_atom("RESOURCE_MANAGER"),
                                           Xatom.STRING)
        return None if value is None else value.value.decode("latin-1")

    def set_x_resources(self, resources: str) -> None:
        """Sets the X server's resources (None takes them away), as GNOME's
        settings daemon and xrdb write them: into the root window's
        RESOURCE_MANAGER, which a program reads as it starts."""
        with closing(xdisplay.Display(self.env["DISPLAY"])) as connection:
            root = connection.screen().root
            name = connection.intern_atom("RESOURCE_MANAGER")
            if resources is None:
                root.delete_property(name)
            else:
                root.change_property(name, Xatom.STRING, 8, resources.encode("latin-1"))
            connection.sync()

    def xdotool(self, *arguments: str) -> None:
        """Runs xdotool against the Xvfb that takes a nested compositor's
        input, or against the X11 session's server."""
        display = self.xvfb_display or self.env["DISPLAY"]
        subprocess.run(["xdotool", *arguments], env=dict(self.env, DISPLAY=display), check=True)

    def swaymsg(self, *arguments: str) -> str:
        """Runs one swaymsg command against this session's compositor."""
        result = subprocess.run(["swaymsg", *arguments], env=self.env, capture_output=True,
                                text=True, check=True)
        return result.stdout

    def sway_tree(self) -> dict:
        return json.loads(self.swaymsg("-t", "get_tree"))

    def sway_views(self, pid: int) -> list:
        """The windows of process pid that the compositor has mapped, tiled
        or floating."""
        def walk(node):
            if node.get("pid") == pid:
                yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from walk(child)
        return list(walk(self.sway_tree()))

    def wtype(self, *arguments: str) -> None:
        """Types through the compositor's virtual keyboard (wtype's own
        arguments). wtype uploads a keymap of its own each time it runs, and
        the first key after that upload can be lost, so each run starts with
        a key that changes nothing."""
        subprocess.run(["wtype", "-d", "30", "-k", "Shift_L", *arguments], env=self.env,
                       check=True)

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

    # The desktops' start functions (desktops.py) that start a whole session.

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

    def _start_buses_if_asked(self) -> None:
        if self.session_bus:
            self._start_buses()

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

    def _write_settings(self) -> None:
        """The GNOME settings that the nested sessions' programs read: mutter
        without scale-monitor-framebuffer (_start_mutter), and the title-bar
        buttons of the program's drawn bars where the rows expect them,
        minimise and close on the right. Written as a desktop keeps them,
        through dconf into the session's own files, where a settings portal
        reads them too; without a session bus to reach dconf, into a key
        file of the session's."""
        settings = {("org.gnome.mutter", "experimental-features"): "@as []",
                    ("org.gnome.desktop.wm.preferences", "button-layout"): f"'{BUTTON_LAYOUT}'"}
        if self.session_bus:
            for (schema, key), value in settings.items():
                self.gsettings("set", schema, key, value)
            return
        directory = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(directory, exist_ok=True)
        with open(os.path.join(directory, "keyfile"), "w", encoding="utf-8") as target:
            for (schema, key), value in settings.items():
                target.write(f"[{schema.replace('.', '/')}]\n{key}={value}\n\n")
        self.env["GSETTINGS_BACKEND"] = "keyfile"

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
            # (_write_settings).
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
        # As Plasma sets them: Qt's KDE theme, and KDE's own programs, go by
        # KDE_SESSION_VERSION.
        self.env.update(XDG_CURRENT_DESKTOP="KDE",
                        KDE_SESSION_VERSION=str(_kwin_major_version()))
        if _kwin_major_version() >= 6 and self.scale != 1:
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

    def _start_buses(self) -> None:
        # The bus reads the runtime directory's services before Debian's:
        # these stand in for the portal's, so that the bus never starts them.
        services = os.path.join(self._runtime_dir, "dbus-1", "services")
        self._make_user_directory(os.path.dirname(services))
        self._make_user_directory(services)
        for name in _UNSTARTED_SERVICES:
            path = os.path.join(services, f"{name}.service")
            with open(path, "w", encoding="utf-8") as target:
                target.write(f"[D-BUS Service]\nName={name}\nExec=/bin/false\n")
            os.chmod(path, 0o644)
        command = ["dbus-daemon", "--session", "--nofork", "--print-address=1"]
        if self.user is not None and os.geteuid() == 0:
            config = os.path.join(self._runtime_dir, "session-bus.conf")
            with open(config, "w", encoding="utf-8") as target:
                target.write(_BUS_CONFIG_FOR_ROOT)
            os.chmod(config, 0o644)
            command = ["dbus-daemon", f"--config-file={config}", "--nofork",
                       "--print-address=1"]
        bus = self._quiet_child(command, stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

        self._quiet_child(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # Programs find the accessibility bus through the session bus, as on a
        # desktop; a screen reader in the runner may take the address directly.
        self.accessibility_bus_address = wait_until(self._accessibility_bus_address, 10.0,
                                                    "the accessibility bus")
        # The registry lists the programs that a screen reader can see. The
        # accessibility bus would start it on first use, but not reliably
        # without a full desktop session, so it is started here.
        self._quiet_child(["/usr/libexec/at-spi2-registryd"])

    def _bus_name_has_owner(self, name: str) -> bool:
        owner = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             f"string:{name}"], env=self.env, capture_output=True, text=True)
        return "boolean true" in owner.stdout

    def _accessibility_bus_address(self):
        # Asked only once the launcher holds its name: asking earlier would
        # have the session bus start a second launcher of its own.
        if not self._bus_name_has_owner("org.a11y.Bus"):
            return None
        probe = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=self.env, capture_output=True, text=True)
        if probe.returncode == 0 and "unix:" in probe.stdout:
            return probe.stdout.split('"')[1]
        return None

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
