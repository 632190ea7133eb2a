# SPDX-License-Identifier: MIT
"""What the end-to-end cases ask of a desktop, whichever it is: a driver for
the session (DisplayDriver) and for each of the program's toplevels
(ToplevelDriver). x11_driver.py, wayland_driver.py and nested_driver.py
implement them, each desktop naming its driver in desktops.py.

Positions and sizes that the cases give and get are logical pixels of the
client area (the bar the program draws above it lies at negative y), unless
a method says otherwise. A method that only some desktops offer raises
NotImplementedError on the others; its cases run only where it is offered."""

import abc



def _offered_elsewhere(driver, what: str):
    return NotImplementedError(f"{type(driver).__name__} does not offer {what}")


class ToplevelDriver(abc.ABC):
    """One of the program's toplevels as the desktop knows it."""

    @abc.abstractmethod
    def title(self) -> str:
        """The toplevel's title, as the desktop shows it."""

    @abc.abstractmethod
    def client_size(self) -> tuple:
        """(width, height) of the client area as it is now."""

    @abc.abstractmethod
    def toplevels(self) -> dict:
        """The program's toplevels on screen, this one among them, by title."""

    @abc.abstractmethod
    def toplevel_titles(self) -> list:
        """The titles of the program's toplevels on screen, sorted."""

    @abc.abstractmethod
    def click(self, x: float, y: float) -> None:
        """A left click at (x, y)."""

    @abc.abstractmethod
    def request_close(self) -> None:
        """The desktop's own close of this toplevel (its row's close in
        desktops.py)."""

    @abc.abstractmethod
    def screenshot(self):
        """What the client area shows, at the display's resolution, as a
        screenshot.Screenshot."""

    def title_bar_screenshot(self, height: float):
        """What the strip of height logical pixels right above the client
        area shows, where the program draws its title bar, at the display's
        resolution, as a screenshot.Screenshot."""
        raise _offered_elsewhere(self, "the title bar the program draws")

    def shell(self) -> str:
        """On Wayland: "xdg_shell" for a native Wayland client, "xwayland"
        where the program fell back to X11."""
        raise _offered_elsewhere(self, "the toplevel's shell")

    def desktop_entry_key(self) -> str:
        """What the desktop matches to a desktop entry: WM_CLASS's class on
        X11, the app_id on Wayland. The nested compositors tell no outside
        program an app_id."""
        raise _offered_elsewhere(self, "the desktop entry key")

    @staticmethod
    def expected_desktop_entry_key(desktop_entry, desktop_id: str) -> str:
        """What desktop_entry_key must give for the program's desktop entry
        (its [Desktop Entry] section) and desktop_id."""
        raise NotImplementedError("the desktop entry key is offered on X11 and sway alone")

    def locate(self):
        """Nested: finds the client area on screen again (after a move, say)
        as (x, y, width, height) in screen pixels, kept as area; None while
        it is not on screen."""
        raise _offered_elsewhere(self, "finding the toplevel on screen")

    # X11 alone: what a window manager reads of the window.

    def wm_name(self) -> str:
        """WM_NAME."""
        raise _offered_elsewhere(self, "WM_NAME")

    def icon_sizes(self) -> list:
        """The (width, height) of each image in _NET_WM_ICON."""
        raise _offered_elsewhere(self, "_NET_WM_ICON")

    def motif_hints(self) -> tuple:
        """(functions, decorations) of _MOTIF_WM_HINTS, each None when the
        window leaves it to the window manager."""
        raise _offered_elsewhere(self, "_MOTIF_WM_HINTS")


class DisplayDriver(abc.ABC):
    """A desktop session (session.DesktopSession) as the cases work it."""

    # Whether the program draws at a fractional scale itself, in a buffer of
    # exactly the pixels shown, for the compositor to show as they are.
    draws_fractional_scales = False

    def __init__(self, session, layout: dict = None):
        # The desktop session, whose settings some rows change.
        self.session = session
        # Its row in desktops.py.
        self.desktop = session.desktop
        # The program's layout and drawn bar as tests/window/layout_json and
        # tests/platform/title_bar_json print them, for a driver that looks
        # for what the program draws.
        self.layout = layout

    @property
    def kind(self) -> str:
        """The desktop's name in desktops.py."""
        return self.desktop.name

    @property
    def modal_box_holds_pointer(self) -> bool:
        """Whether a click on the window behind a box goes nowhere, the box
        keeping the keyboard (desktops.py)."""
        return self.desktop.modal_box_holds_pointer

    @abc.abstractmethod
    def close(self) -> None:
        """Lets go of the display server; the session itself goes on."""

    @abc.abstractmethod
    def start_program(self, argv, scale: float, extra_env: dict):
        """Starts the program in the session at the scale (the session's
        output set to it first where the desktop has one), as the desktop
        starts one: nothing chooses Qt's platform. A Popen, which the caller
        stops with processes.stop_child."""

    @abc.abstractmethod
    def program_ended(self, scale: float) -> None:
        """Undoes what start_program changed in the session, where that is
        cheap to do again."""

    @abc.abstractmethod
    def wait_for_window(self, process, scale: float) -> ToplevelDriver:
        """The program's first toplevel, once it is on screen, with the
        keyboard."""

    @abc.abstractmethod
    def type(self, text: str) -> None:
        """Types text, to whatever has the keyboard focus; a text with a
        leading minus is typed, not taken for an option."""

    @abc.abstractmethod
    def keys(self, *keys: str) -> None:
        """Presses keys one after the other, each a keysym name ("Tab",
        "Return", "space") or a chord ("ctrl+a")."""

    def drawn_scale_and_buffers(self):
        """Where draws_fractional_scales: the scale the compositor asked the
        program to draw at (None if it asked none) and the sizes of the
        buffers the program made, at the scale it was last started at."""
        raise _offered_elsewhere(self, "the program's drawn scale")

    # X11 alone: the X server's keyboard.

    def set_keyboard_layout(self, layout: str) -> None:
        """Sets the keyboard layout ("es", "us")."""
        raise _offered_elsewhere(self, "setting the keyboard layout")

    def type_third_level(self, key: str) -> None:
        """Types key with AltGr held: its third level in the current layout."""
        raise _offered_elsewhere(self, "AltGr")
