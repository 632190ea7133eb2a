# SPDX-License-Identifier: MIT
"""GNOME's compositor shown in an Xvfb where the installed mutter has no
nested back end (mutter 49 and later, Debian testing): mutter runs headless
with --devkit and starts its development kit's viewer (mutter-devkit, Debian's
mutter-dev-bin), a GTK window in the Xvfb that creates a virtual monitor the
size of its picture, shows that monitor's screen cast (through PipeWire) pixel
for pixel, and hands the pointer and keys it gets to mutter as its seat's
input (through libei). The session (compositors.py) sizes the viewer so that
its picture is the output and moves the window so that the picture starts at
the Xvfb's top left corner, its title bar and edges off the screen: the
nested driver (nested_driver.py) then sees and drives mutter as it saw and
drove mutter's nested back end.

The monitor's scale is set as GNOME's display settings set it, through
mutter's org.gnome.Mutter.DisplayConfig. mutter takes no scale that would
leave less than 800 x 480 logical pixels, so at scale s the monitor is the
screen's size times s, in an Xvfb of the largest size the rows take."""

import functools
import os
import subprocess

from .waiting import GaveUp, wait_until

# The largest scale the rows start mutter at, which sizes the Xvfb.
LARGEST_SCALE = 2
# More than the viewer's title bar and edges take, in screen pixels.
_VIEWER_CHROME = 200
VIEWER_START_TIMEOUT = 40.0
_DISPLAY_CONFIG = "org.gnome.Mutter.DisplayConfig"
# ApplyMonitorsConfig's method that applies a configuration without storing it.
_TEMPORARY = 1


@functools.cache
def mutter_nests() -> bool:
    """Whether the installed mutter still has its nested back end (mutter 48
    and earlier)."""
    usage = subprocess.run(["mutter", "--help"], capture_output=True, text=True).stdout
    return "--nested" in usage


def xvfb_size(screen_size) -> tuple:
    """The Xvfb that shows the devkit's monitor at any scale the rows take,
    with room for the viewer's title bar and edges: GTK keeps a window no
    larger than its screen, and a smaller viewer would shrink the monitor."""
    return tuple(side * LARGEST_SCALE + _VIEWER_CHROME for side in screen_size)


class DisplayConfig:
    """mutter's display configuration on the session bus at address."""

    def __init__(self, address: str):
        from gi.repository import Gio
        self._gio = Gio
        self._bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def close(self) -> None:
        self._bus.close_sync(None)

    def _call(self, method: str, arguments=None):
        return self._bus.call_sync(_DISPLAY_CONFIG, "/org/gnome/Mutter/DisplayConfig",
                                   _DISPLAY_CONFIG, method, arguments, None,
                                   self._gio.DBusCallFlags.NONE, 10000, None).unpack()

    def monitor(self):
        """The one monitor as (serial, connector, mode id, width, height,
        scale, supported scales), or None while mutter has none."""
        serial, monitors, logical_monitors, _properties = self._call("GetCurrentState")
        if len(monitors) != 1 or len(logical_monitors) != 1:
            return None
        (connector, *_ids), modes, _monitor_properties = monitors[0]
        for mode_id, width, height, _rate, _preferred, supported, properties in modes:
            if properties.get("is-current"):
                return (serial, connector, mode_id, width, height, logical_monitors[0][2],
                        supported)
        return None

    def set_scale(self, scale: float) -> None:
        from gi.repository import GLib
        serial, connector, mode_id, width, height, _scale, supported = self.monitor()
        if not any(abs(scale - offered) < 0.01 for offered in supported):
            raise RuntimeError(f"mutter offers scales {supported} for {width}x{height}, "
                               f"not {scale:g}")
        self._call("ApplyMonitorsConfig", GLib.Variant(
            "(uua(iiduba(ssa{sv}))a{sv})",
            (serial, _TEMPORARY, [(0, 0, float(scale), 0, True, [(connector, mode_id, {})])],
             {})))


def _parent_of(pid: int) -> int:
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return 0


def _viewer_window(connection, compositor):
    """The window that the viewer started by this mutter maps on the Xvfb
    (the viewer of a mutter stopped for a new scale may still be going)."""
    from Xlib import X
    pid_atom = connection.intern_atom("_NET_WM_PID")
    for window in connection.screen().root.query_tree().children:
        if window.get_attributes().map_state != X.IsViewable:
            continue
        pid = window.get_full_property(pid_atom, X.AnyPropertyType)
        if pid is not None and _parent_of(pid.value[0]) == compositor.pid:
            return window
    return None


def fit_viewer(xvfb_display: str, bus_address: str, size, scale: float, compositor) -> None:
    """Waits for the viewer, then gives its picture, and so mutter's monitor,
    size (in screen pixels) and scale, with the picture at the Xvfb's top
    left corner and the keyboard focus on the viewer."""
    from Xlib import X, display as xdisplay

    def alive():
        if compositor.poll() is not None:
            raise GaveUp(f"mutter ended with status {compositor.returncode}")
        return True
    connection = xdisplay.Display(xvfb_display)
    config = DisplayConfig(bus_address)
    try:
        window = wait_until(lambda: alive() and _viewer_window(connection, compositor),
                            VIEWER_START_TIMEOUT, "mutter's devkit viewer")
        wait_until(lambda: alive() and config.monitor(), VIEWER_START_TIMEOUT,
                   "the devkit's monitor")
        width, height = size

        # The viewer's title bar and edges around the picture, which fills
        # the window but for an equal edge left, right and below.
        def monitor_size():
            alive()
            return config.monitor()[3:5]

        def chrome():
            geometry = window.get_geometry()
            monitor_width, monitor_height = monitor_size()
            return geometry.width - monitor_width, geometry.height - monitor_height
        # The viewer lays out its first picture after it shows its window,
        # and the monitor follows the picture's size: measured until it has
        # the size asked for.
        attempts = 0
        while (before := monitor_size()) != (width, height):
            attempts += 1
            if attempts > 5:
                raise AssertionError(f"the devkit's monitor stays {before[0]}x{before[1]}, "
                                     f"not {width}x{height}")
            extra_width, extra_height = chrome()
            window.configure(width=width + extra_width, height=height + extra_height)
            connection.sync()
            wait_until(lambda: monitor_size() != before, VIEWER_START_TIMEOUT,
                       f"the devkit's monitor to leave {before[0]}x{before[1]}")
        extra_width, extra_height = chrome()
        edge = extra_width // 2
        window.configure(x=-edge, y=-(extra_height - edge))
        window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
        # The viewer draws mutter's pointer into its picture: kept in the
        # corner, off the windows, as the nested driver keeps it after clicks.
        connection.screen().root.warp_pointer(1, 1)
        connection.sync()
        if scale != 1:
            config.set_scale(scale)
            wait_until(lambda: alive() and abs(config.monitor()[5] - scale) < 0.01,
                       VIEWER_START_TIMEOUT, f"the devkit's monitor at scale {scale:g}")
    finally:
        config.close()
        connection.close()


def start_media(start, runtime_dir: str) -> None:
    """PipeWire and its session manager, which link mutter's screen cast to
    the viewer, as a GNOME session starts them; start runs a command as one
    of the session's own programs."""
    start(["pipewire"])
    wait_until(lambda: os.path.exists(os.path.join(runtime_dir, "pipewire-0")),
               VIEWER_START_TIMEOUT, "PipeWire")
    start(["wireplumber"])
