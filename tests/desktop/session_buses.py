# SPDX-License-Identifier: MIT
"""A desktop session's D-Bus: the session bus, which never starts the
settings portal by itself, the accessibility bus and its registry, as a
desktop starts them; and what the session asks of the session bus or sends
on it."""

import os
import subprocess

from .settings_portal import UNSTARTED_SERVICES
from .waiting import wait_until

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


class SessionBuses:
    """The buses' part of a DesktopSession (session.py), whose env,
    session_bus, user, _runtime_dir, _make_user_directory and _quiet_child
    it uses; it sets env's DBUS_SESSION_BUS_ADDRESS and
    accessibility_bus_address."""

    def _start_buses_if_asked(self) -> None:
        if self.session_bus:
            self._start_buses()

    def _start_buses(self) -> None:
        # The bus reads the runtime directory's services before Debian's:
        # these stand in for the portal's, so that the bus never starts them.
        services = os.path.join(self._runtime_dir, "dbus-1", "services")
        self._make_user_directory(os.path.dirname(services))
        self._make_user_directory(services)
        for name in UNSTARTED_SERVICES:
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

    def _emit_signal(self, path: str, signal_name: str, *arguments: str) -> None:
        """Sends a signal on the session bus, to every program listening,
        each argument in GVariant's text form."""
        subprocess.run(["gdbus", "emit", "--session", "--object-path", path,
                        "--signal", signal_name, *arguments],
                       env=self.env, capture_output=True, check=True, timeout=30)
