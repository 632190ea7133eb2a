# SPDX-License-Identifier: MIT
"""The desktops the harness runs the program on, one row each: how the
session starts it (compositors.py), which driver works it
(display_driver.py), what the program does there and what the desktop
offers, which rows of the end-to-end table it takes (end_to_end_table.py),
and on which of the project's releases it runs. tests/desktop/CMakeLists.txt
makes one end_to_end_NAME test for each end-to-end desktop of this
machine's release.

A new desktop is a new row here, with its start function in compositors.py
where none of the existing ones starts it, and its packages in
scripts/debian-packages.txt; a new release is a new line of
scripts/debian-releases.txt, which every row runs on unless it names its
own releases. A desktop that differs on some release has a row for those
releases beside its row for the others, both of one name.

As a command, from tests/, it prints this machine's end-to-end desktops, one
a line: the name, then the window system the program speaks there.

    python3 -m desktop.desktops"""

import enum
import functools
import importlib
import os
import subprocess
import sys
from dataclasses import dataclass

_SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def _table_rows(name: str):
    """The rows of one of scripts/' tables, as lists of fields, comments and
    blank lines left out."""
    with open(os.path.join(_SCRIPTS, name), encoding="utf-8") as table:
        return [line.split() for line in table if line.strip() and not line.lstrip().startswith("#")]


@functools.cache
def all_releases() -> tuple:
    """The project's releases, oldest first (scripts/debian-releases.txt, the
    names that scripts/debian-release reads from it)."""
    return tuple(fields[0] for fields in _table_rows("debian-releases.txt"))


@functools.cache
def this_release() -> str:
    """This machine's release as the scripts name it: VERSION_ID, or
    VERSION_CODENAME where the release has no number yet (testing)."""
    release = {}
    with open("/etc/os-release", encoding="utf-8") as os_release:
        for line in os_release:
            key, _, value = line.strip().partition("=")
            release[key] = value.strip('"')
    name = release.get("VERSION_ID") or release.get("VERSION_CODENAME", "")
    if name not in all_releases():
        raise SystemExit(f"Debian {name or '(unknown)'} is not supported: the project builds on "
                         f"Debian {' '.join(all_releases())}.")
    return name


def package_version(package: str) -> tuple:
    """The installed Debian package's upstream version as numbers ("4:6.3.6-1"
    gives (6, 3, 6)), or () when it is not installed: how the drivers and
    the compositors tell Debian 12's desktops from Debian 13's. Asked of
    dpkg, since kwin_wayland itself may not be run where it is installed
    (compositors.py)."""
    version = subprocess.run(["dpkg-query", "--showformat=${Version}", "--show", package],
                             capture_output=True, text=True).stdout
    upstream = version.split(":")[-1].split("-")[0].split("+")[0]
    return tuple(int(part) for part in upstream.split(".") if part.isdigit())


@functools.cache
def _desktop_packages() -> dict:
    """The desktop role's packages in scripts/debian-packages.txt, each with
    the releases that install it (scripts/debian-packages reads the same
    columns)."""
    releases = all_releases()
    packages = {}
    for fields in _table_rows("debian-packages.txt"):
        if "desktop" not in fields[1].split(","):
            continue
        if len(fields) < 3:
            packages[fields[0]] = releases
            continue
        # "12,13": those releases; "13+": that one and every later one.
        packages[fields[0]] = tuple(
            release for index, release in enumerate(releases)
            if any(release == listed.rstrip("+")
                   or (listed.endswith("+") and index > releases.index(listed.rstrip("+")))
                   for listed in fields[2].split(",")))
    return packages


@dataclass(frozen=True)
class Scales:
    """The scales a desktop's rows run at, and why no others."""
    whole_only: bool = False
    one_only: bool = False
    why: str = ""

    def take(self, scale: float) -> bool:
        if self.one_only:
            return scale == 1
        return not self.whole_only or scale == int(scale)


# QT_SCALE_FACTOR on X11, the output's scale on sway.
EVERY_SCALE = Scales()


class Close(enum.Enum):
    """The desktop's own close of one of the program's toplevels, as its
    close button or key sends it."""
    WM_DELETE_WINDOW = "WM_DELETE_WINDOW to that window, as a window manager's close box"
    SWAY_KILL = "sway's kill of that toplevel, as its close binding sends it"
    KWIN_SCRIPT = "KWin's closeWindow of that toplevel, from a KWin script"
    # Goes to the toplevel that has the focus: the box while one is up,
    # which it closes, as it should.
    ALT_F4 = "the compositor's Alt+F4, to the toplevel that has the focus"
    NONE = "none: no close of its own for a window it draws no frame for"

    @property
    def reaches_a_window_behind_its_box(self) -> bool:
        return self not in (Close.ALT_F4, Close.NONE)


@dataclass(frozen=True)
class Desktop:
    # As session.py, end_to_end.py and the CTest test names take it: one row
    # of a name for each release.
    name: str
    # The DesktopSession method that starts it (compositors.py): a nested
    # desktop's starts the compositor alone, in the Xvfb and with the buses
    # the session has started already, and again at each new scale; any
    # other's starts the whole session, buses included where asked for.
    start: str
    # What DesktopSession.description says of it, formatted with the
    # session's environment, width, height, scale, xvfb_display and output;
    # the buses and the user follow.
    description: str
    # "x11" or "wayland": what the program speaks there.
    window_system: str
    # Its driver, "module.Class" in this package, a DisplayDriver; None for a
    # desktop nothing drives.
    driver: str = None
    # Where the compositor draws no frames, the program draws its own title
    # bar and edge (platform/drawn_frames.h).
    program_draws_frame: bool = False
    scales: Scales = EVERY_SCALE
    close: Close = Close.NONE
    # The compositor runs nested in an Xvfb of the session's, which shows it
    # and takes its input; it reads its scale once, so a new scale starts it
    # again.
    nested: bool = False
    # The compositor honours the box's modal mark: a click on the window
    # behind it goes nowhere and the box keeps the keyboard.
    modal_box_holds_pointer: bool = False
    # The settings portal's back ends, as the desktop starts them (the
    # desktop's look, appearance_cases.py); none where it runs no portal.
    portal_back_ends: tuple = ()
    # How the rows write the desktop's look (appearance_cases.py): "gsettings"
    # (GNOME's keys through dconf, which the GTK and GNOME back ends read),
    # "kdeglobals" (Plasma's colour scheme, which KDE's back end reads), or
    # None where nothing does.
    look_written_to: str = None
    # What Debian installs for a Qt program on this desktop beyond the bare
    # session: packages of scripts/debian-packages.txt's desktop role,
    # installed with their Recommends; on a release that has none of them
    # the session is the bare one.
    installed: tuple = ()
    # The Qt platform theme plugin that those packages make Qt load there,
    # as its file's name begins; None where Qt keeps its own.
    platform_theme: str = None
    # sway refuses to run as root: as root, the session and the programs in
    # it run as an unprivileged user.
    refuses_root: bool = False
    # The compositor takes a new output scale while it runs (sway, through
    # its IPC); a nested one is started again instead.
    scales_while_running: bool = False
    # The compositor takes Alt+Space for its window menu, so that it never
    # reaches the program.
    takes_alt_space: bool = False
    # A narrow box over its window can be told apart from the window on
    # screen: KWin draws the box's title bar in the window colour.
    box_apart_from_window: bool = True
    # Whether the end-to-end table runs on it; else it serves the benchmarks.
    end_to_end: bool = True
    # The releases it runs on; None for every release of the project.
    releases: tuple = None

    def runs_on(self, release: str) -> bool:
        return self.releases is None or release in self.releases

    def installed_on(self, release: str = None) -> tuple:
        """The packages of installed that release installs (this machine's
        unless named)."""
        release = release or this_release()
        return tuple(package for package in self.installed
                     if release in _desktop_packages().get(package, ()))

    def loads_platform_theme(self, release: str = None) -> bool:
        """Whether Qt loads the desktop's platform theme on release: it does
        where its packages are installed."""
        return self.platform_theme is not None and bool(self.installed_on(release))

    def driver_class(self):
        """The driver's class, imported now: the drivers read the session's
        display through Xlib and pyatspi, which this module does without."""
        module, _, name = self.driver.rpartition(".")
        return getattr(importlib.import_module(f".{module}", __package__), name)


_NESTED_DESCRIPTION = ("{name} nested in Xvfb {xvfb_display} {width}x{height} at scale "
                       "{scale:g}, Wayland {WAYLAND_DISPLAY} with XWayland {DISPLAY}")
# The nested compositors are started at whole scales only.
_WESTON_SCALES = Scales(whole_only=True, why="Weston takes no other scale")
_KWIN_SCALES = Scales(
    whole_only=True,
    why="untried at a fractional one: the nested rows were made with mutter and Weston, "
        "which take whole scales only")

ROWS = (
    # An Xvfb server (96 dpi) and no window manager.
    Desktop("x11", start="_start_x11", window_system="x11", driver="x11_driver.X11Display",
            description="X11: Xvfb {DISPLAY} {width}x{height} at 96 dpi",
            close=Close.WM_DELETE_WINDOW, portal_back_ends=("gtk",),
            look_written_to="gsettings"),
    # sway headless, its one output drawn in memory with pixman, and wayvnc,
    # whose virtual pointer is the only pointer a headless seat has.
    Desktop("wayland", start="_start_wayland", window_system="wayland",
            driver="wayland_driver.WaylandDisplay",
            description="Wayland: sway headless {WAYLAND_DISPLAY}, {output} {width}x{height} "
                        "at scale {scale:g}, wayvnc pointer",
            close=Close.SWAY_KILL, refuses_root=True, scales_while_running=True),
    # GNOME's compositor, with what GNOME installs for a Qt program: Qt's GTK
    # platform theme (Adwaita's palette from Qt 6.5 on) and Cantarell. It honours the box's modal mark (gtk_shell1's, from
    # the program under Qt 6.4; xdg_dialog_v1's, from Qt 6.8 itself), as on
    # GNOME every modal dialog's parent is out of reach. _start_mutter picks
    # how to run it from what the installed mutter offers: nested in the
    # Xvfb where it can (43, 48), else headless and shown in the Xvfb by its
    # devkit's viewer (49 and later: mutter_devkit.py), whose window works as
    # the nested output does.
    Desktop("mutter", start="_start_mutter", window_system="wayland",
            driver="nested_driver.NestedDisplay",
            description="mutter {shown_in} Xvfb {xvfb_display} {width}x{height} at scale "
                        "{scale:g}, Wayland {WAYLAND_DISPLAY} with XWayland {DISPLAY}",
            program_draws_frame=True,
            scales=Scales(
                whole_only=True,
                why="nested, mutter takes a fractional one only with "
                    "scale-monitor-framebuffer, with which its nested output shows everything "
                    "at its logical size, so that the program's own pixels never reach the "
                    "screen to be checked; shown by its devkit, its monitor is the viewer's "
                    "picture, in device pixels, and the rows were made for whole scales"),
            close=Close.ALT_F4, nested=True, modal_box_holds_pointer=True,
            portal_back_ends=("gnome", "gtk"), look_written_to="gsettings",
            installed=("qt6-gtk-platformtheme", "fonts-cantarell"),
            platform_theme="libqgtk3", takes_alt_space=True),
    # KDE's compositor, with Plasma's colours and its Breeze frames, and what
    # Plasma installs for a Qt program: its Qt platform theme and Breeze
    # (Qt 6 builds from Debian 13 on).
    Desktop("kwin", start="_start_kwin", window_system="wayland",
            driver="nested_driver.NestedDisplay", description=_NESTED_DESCRIPTION,
            scales=_KWIN_SCALES, close=Close.KWIN_SCRIPT, nested=True,
            portal_back_ends=("kde",), look_written_to="kdeglobals",
            installed=("plasma-integration", "breeze"),
            platform_theme="KDEPlasmaPlatformTheme6", takes_alt_space=True,
            box_apart_from_window=False),
    # Weston, with no panel, screen lock nor on-screen keyboard.
    Desktop("weston", start="_start_weston", window_system="wayland",
            driver="nested_driver.NestedDisplay", description=_NESTED_DESCRIPTION,
            program_draws_frame=True, scales=_WESTON_SCALES, nested=True),
    # GNOME's compositor headless, with one virtual monitor and XWayland:
    # nothing shows it nor drives it.
    Desktop("mutter-headless", start="_start_mutter_headless", window_system="wayland",
            description="mutter headless, one virtual monitor {width}x{height}, "
                        "Wayland {WAYLAND_DISPLAY} with XWayland {DISPLAY}",
            scales=Scales(one_only=True, why="nothing shows its monitor to be checked"),
            end_to_end=False),
)


def _check_rows() -> None:
    """A row's mistake stops every user of the table at once, where the row
    is named, rather than a test that happens on it."""
    releases = set(all_releases())
    for desktop in ROWS:
        problems = []
        if desktop.window_system not in ("x11", "wayland"):
            problems.append(f"window system {desktop.window_system!r}")
        if desktop.end_to_end and desktop.driver is None:
            problems.append("no driver for the end-to-end table")
        if desktop.releases is not None and not set(desktop.releases) <= releases:
            problems.append(f"releases {sorted(set(desktop.releases) - releases)} that "
                            "scripts/debian-releases.txt does not list")
        if desktop.look_written_to not in (None, "gsettings", "kdeglobals"):
            problems.append(f"its look written to {desktop.look_written_to!r}")
        unlisted = set(desktop.installed) - set(_desktop_packages())
        if unlisted:
            problems.append(f"installed packages {sorted(unlisted)} that "
                            "scripts/debian-packages.txt's desktop role does not list")
        if problems:
            raise ValueError(f"desktops.py's row {desktop.name!r} has {'; '.join(problems)}")
    every = {desktop.name for desktop in ROWS}
    for release in releases:
        named = [desktop.name for desktop in ROWS if desktop.runs_on(release)]
        if len(named) != len(set(named)):
            raise ValueError(f"desktops.py has two rows of one name for Debian {release}")
        if set(named) != every:
            raise ValueError(f"desktops.py has no row of {sorted(every - set(named))} "
                             f"for Debian {release}")


_check_rows()


def rows(release: str = None) -> dict:
    """The rows of the desktops that release runs (this machine's unless
    named), by name, in the table's order."""
    release = release or this_release()
    return {desktop.name: desktop for desktop in ROWS if desktop.runs_on(release)}


def row(name: str) -> Desktop:
    """The row of the desktop named name on this machine's release."""
    runs = rows()
    if name not in runs:
        raise ValueError(f"Debian {this_release()} runs no desktop {name!r}; "
                         f"it runs {tuple(runs)}")
    return runs[name]


def names(test=None, *, but=(), end_to_end: bool = True) -> tuple:
    """The names of the desktops this machine's release runs, in the table's
    order, whose rows test accepts (all, without a test), less those named in
    but: the end-to-end ones, or with end_to_end False every desktop a
    session can start."""
    unknown = set(but) - {desktop.name for desktop in ROWS}
    if unknown:
        raise ValueError(f"desktops.py has no desktops named {sorted(unknown)}")
    return tuple(name for name, desktop in rows().items()
                 if (desktop.end_to_end or not end_to_end) and name not in but
                 and (test is None or test(desktop)))


def main() -> int:
    for name, desktop in rows().items():
        if desktop.end_to_end:
            print(name, desktop.window_system)
    return 0


if __name__ == "__main__":
    sys.exit(main())
