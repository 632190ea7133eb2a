# SPDX-License-Identifier: MIT
"""A desktop session's settings, written where and as each desktop writes
them, for its programs (and a settings portal) to read: GNOME's keys through
dconf (gsettings), Plasma's colour scheme in kdeglobals with the signals
Plasma sends, and the X server's resources."""

import os
import shutil
import subprocess
from contextlib import closing

from Xlib import Xatom, display as xdisplay

# GNOME's title-bar button layout in the nested sessions.
BUTTON_LAYOUT = ":minimize,close"
KDE_COLOUR_SCHEMES = "/usr/share/color-schemes"
# KGlobalSettings' change types, as Plasma's settings send them with
# notifyChange(type, argument): 0 is the palette.
_KDE_PALETTE_CHANGED = 0
# KConfig's separator between a group and its subgroup ("[Colors:Header]
# [Inactive]") in the names its change notice gives.
_KCONFIG_GROUP_SEPARATOR = "\x1d"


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


class DesktopSettings:
    """The settings' part of a DesktopSession (session.py), whose env,
    user and session_bus it uses, and _emit_signal (session_buses.py)."""

    def gsettings(self, *arguments: str) -> str:
        """Runs gsettings in the session, as the desktop's settings panel
        writes: through dconf, into the session's own configuration
        directory, with every program that watches told of the change."""
        options = {} if self.user is None else dict(user=self.user, group=self.user,
                                                     extra_groups=[])
        return subprocess.run(["gsettings", *arguments], env=self.env, capture_output=True,
                              text=True, check=True, **options).stdout

    def set_gnome_look(self, *, dark: bool, high_contrast: bool, text_scale: float,
                       written=None) -> None:
        """Writes GNOME's keys for the desktop's look through gsettings, as
        GNOME's settings panel keeps them: the dark style (color-scheme),
        high contrast and the text scaling factor, in that order, which a
        running settings portal hands on one by one. written(schema, key),
        where given, is told of each key once it is written."""
        for schema, key, value in (
                ("org.gnome.desktop.interface", "color-scheme",
                 "prefer-dark" if dark else "default"),
                ("org.gnome.desktop.a11y.interface", "high-contrast",
                 "true" if high_contrast else "false"),
                ("org.gnome.desktop.interface", "text-scaling-factor", f"{text_scale:g}")):
            self.gsettings("set", schema, key, value)
            if written is not None:
                written(schema, key)

    def _write_settings(self) -> None:
        """The GNOME settings that the nested sessions' programs read: mutter
        without scale-monitor-framebuffer (Compositors._start_mutter), and
        the title-bar buttons of the program's drawn bars where the rows
        expect them, minimise and close on the right. Written as a desktop keeps them,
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

    def set_kde_setting(self, group: str, key: str, value) -> None:
        """Writes one key of the session's kdeglobals (None deletes it), as
        KConfig keeps it, the rest of the file as it was: read again by
        whoever reads kdeglobals next."""
        path = os.path.join(self.env["XDG_CONFIG_HOME"], "kdeglobals")
        lines = []
        if os.path.exists(path):
            with open(path, encoding="utf-8") as source:
                lines = source.read().splitlines()
        header = f"[{group}]"
        if header not in lines:
            lines += ["", header]
        start = lines.index(header) + 1
        end = next((index for index in range(start, len(lines))
                    if lines[index].startswith("[")), len(lines))
        section = [line for line in lines[start:end] if not line.startswith(f"{key}=")]
        if value is not None:
            section.insert(0, f"{key}={value}")
        lines[start:end] = section
        with open(path, "w", encoding="utf-8") as target:
            target.write("\n".join(lines) + "\n")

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
