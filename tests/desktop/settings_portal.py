# SPDX-License-Identifier: MIT
"""Debian's settings portal in a desktop session: xdg-desktop-portal and the
back ends of the session's desktop, started on the session bus as their
desktop starts them and only when a test asks; the services the session bus
must never start by itself (UNSTARTED_SERVICES)."""

import shlex

from .processes import stop_child
from .waiting import wait_until

# Debian's settings portal, its back ends and the desktop each belongs to:
# GTK's and GNOME's where XDG_CURRENT_DESKTOP names GNOME, KDE's where it
# names KDE. xdg-desktop-portal 1.16 (Debian 12) asks every back end whose
# .portal file's UseIn= names the current desktop, or with no desktop every
# back end installed, and hands out all their answers at once (ReadAll then
# holds a namespace once for each); so none runs in a session unless a test
# starts it (SettingsPortal.start_settings_portal), the bus starting none of
# them itself.
PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_BACK_ENDS = {"gtk": "GNOME", "gnome": "GNOME", "kde": "KDE"}
# The document portal stays startable: xdg-desktop-portal 1.20 (Debian 13)
# ends at once where it cannot start it.
UNSTARTED_SERVICES = (PORTAL,) + tuple(
    f"org.freedesktop.impl.portal.desktop.{name}" for name in PORTAL_BACK_ENDS)
PORTAL_START_TIMEOUT = 30.0


def _service_command(name: str) -> list:
    """The command that the session bus runs to start the D-Bus service
    name, from its Debian-installed .service file: where each back end lives
    differs between releases."""
    with open(f"/usr/share/dbus-1/services/{name}.service", encoding="utf-8") as source:
        for line in source:
            if line.startswith("Exec="):
                return shlex.split(line[len("Exec="):].strip())
    raise RuntimeError(f"{name}.service names no command")


class SettingsPortal:
    """The portal's part of a DesktopSession (session.py), whose env,
    _portal (the portal's processes, while one runs), _children,
    _quiet_child and _bus_name_has_owner it uses."""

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
