# SPDX-License-Identifier: MIT
"""The program as a screen reader meets it, read through AT-SPI: the
application's frame, its controls by their accessible names, their texts,
which one has the focus, and any message box that is up."""

import pyatspi

from .waiting import wait_until


def _states(accessible):
    return set(accessible.getState().getStates())


def _descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from _descendants(child)


def applications_of(pid: int) -> list:
    """(name, toolkit, how many children) of every application that the
    accessibility registry lists for one process, in the registry's order."""
    return [(application.name, application.get_toolkit_name(), application.childCount)
            for application in pyatspi.Registry.getDesktop(0)
            if application is not None and application.get_process_id() == pid]


class Application:
    """One running program as the accessibility registry lists it."""

    def __init__(self, accessible):
        self._accessible = accessible

    @classmethod
    def wait_for_pid(cls, pid: int, timeout: float = 10.0) -> "Application":
        def find():
            for application in pyatspi.Registry.getDesktop(0):
                if application is not None and application.get_process_id() == pid:
                    return application
            return None
        return cls(wait_until(find, timeout, f"process {pid} on the accessibility bus"))

    def _fresh(self):
        self._accessible.clear_cache()
        return self._accessible

    def windows(self):
        return [child for child in self._fresh() if child is not None]

    def frame(self, name: str):
        return wait_until(lambda: next((w for w in self.windows() if w.name == name), None),
                        what=f"the window {name!r}")

    def control(self, frame, name: str, role=None):
        for accessible in _descendants(frame):
            if accessible.name == name and (role is None or accessible.getRole() == role):
                return accessible
        raise AssertionError(f"no control named {name!r} in {frame.name!r}")

    def focused_name(self) -> str:
        """The accessible name of the control that has the keyboard focus."""
        for window in self.windows():
            for accessible in _descendants(window):
                if pyatspi.STATE_FOCUSED in _states(accessible) and \
                        accessible.getRole() != pyatspi.ROLE_PANEL:
                    return accessible.name
        return None

    def message_box(self):
        """(title, prompt, button names) of the alert that is up, or None."""
        for window in self.windows():
            if window.getRole() not in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                continue
            if pyatspi.STATE_SHOWING not in _states(window):
                continue
            labels = [a.name for a in _client_descendants(window)
                      if a.getRole() == pyatspi.ROLE_LABEL and a.name
                      and pyatspi.STATE_SHOWING in _states(a)]
            buttons = [a.name for a in _descendants(window)
                       if a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                       and a.name not in FRAME_BUTTONS]
            return window.name, " ".join(labels), buttons
        return None


    def message_box_frame(self):
        """The alert that is up, or None."""
        for window in self.windows():
            if window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and \
                    pyatspi.STATE_SHOWING in _states(window):
                return window
        return None

    def message_box_prompt(self):
        """The label that holds the prompt of the alert that is up, or None."""
        for window in self.windows():
            if window.getRole() not in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                continue
            for accessible in _client_descendants(window):
                if accessible.getRole() == pyatspi.ROLE_LABEL and accessible.name:
                    return accessible
        return None


def state_names(accessible):
    """The accessible's states as AT-SPI names them ("editable", "focusable"...)."""
    return {pyatspi.stateToString(state) for state in _states(accessible)}


def text_of(accessible) -> str:
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


# The accessible names of the buttons of the title bar the program draws
# where the compositor draws no frames (platform/drawn_title_bar.h).
FRAME_BUTTONS = ("Minimizar", "Cerrar")


def _toplevel_of(accessible):
    while accessible.parent is not None and \
            accessible.parent.getRole() != pyatspi.ROLE_APPLICATION:
        accessible = accessible.parent
    return accessible


def frame_buttons(window):
    """The buttons of the title bar the program draws on window, by name,
    left to right; none where the compositor draws the frame."""
    buttons = [accessible for accessible in _descendants(window)
               if accessible.getRole() == pyatspi.ROLE_PUSH_BUTTON
               and accessible.name in FRAME_BUTTONS]
    return [button.name for button in sorted(
        buttons, key=lambda button: button.queryComponent().getExtents(
            pyatspi.WINDOW_COORDS).x)]


def _drawn_title_bar(window):
    """The title bar the program draws at the top of window, inside its
    edge; None where it draws none."""
    for accessible in _descendants(window):
        if accessible.getRole() == pyatspi.ROLE_PUSH_BUTTON and accessible.name == "Cerrar":
            bar = accessible.parent
            extents = bar.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
            if bar != window and extents.y < extents.height:
                return bar
    return None


def drawn_title_bar_parts(window):
    """(role, name, the names of its parts left to right) of the title bar
    the program draws on window; None where it draws none."""
    bar = _drawn_title_bar(window)
    if bar is None:
        return None
    parts = sorted((child for child in bar if child is not None),
                   key=lambda part: part.queryComponent().getExtents(pyatspi.WINDOW_COORDS).x)
    return bar.getRoleName(), bar.name, [part.name for part in parts]


def _client_descendants(window):
    """The descendants of window that are not part of the title bar the
    program draws."""
    bar = _drawn_title_bar(window)
    for child in window:
        if child is None or child == bar:
            continue
        yield child
        yield from _descendants(child)


def drawn_frame_insets(window):
    """(left, top, right, bottom): how far the frame the program draws on
    window (its edge, and its title bar above the client area) reaches in
    from each side; all 0 where it draws none."""
    bar = _drawn_title_bar(window)
    if bar is None:
        return (0, 0, 0, 0)
    outer = window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    extents = bar.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    edge = extents.x
    return (edge, extents.y + extents.height, outer.width - extents.x - extents.width, edge)


def extents_in_window(accessible):
    """(x, y, width, height) in the window's client area, inside the frame the
    program draws, where it draws one; for the window itself, its client
    area's size."""
    box = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    window = _toplevel_of(accessible)
    left, top, right, bottom = drawn_frame_insets(window)
    if window == accessible:
        return (0, 0, box.width - left - right, box.height - top - bottom)
    return (box.x - left, box.y - top, box.width, box.height)


def role_name(accessible) -> str:
    return accessible.getRoleName()
