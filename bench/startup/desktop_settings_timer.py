# SPDX-License-Identifier: MIT
"""Start-up time and memory of quanvel on X11 (map_timer: exec to MapNotify,
and the resident set) with no settings portal, with Debian's portal and its
GTK back end running and asked nothing, and with the portal asking for dark,
high contrast and text at 1.5; the three take turns in each round, so that
the machine's load falls on all alike. Prints a Markdown table.

    desktop_settings_timer.py BUILD_DIR RUNS SETTLE_MS   (run from tests/)"""

import statistics
import subprocess
import sys

from desktop.session import DesktopSession

CASES = (("none", "no settings portal"),
         ("default", "portal running, nothing asked"),
         ("asks", "portal asking dark, high contrast, text 1.5"))


def main(build: str, runs: int, settle_ms: str) -> None:
    results = {name: [] for name, _label in CASES}
    with DesktopSession("x11") as session:
        def timed(name):
            line = subprocess.run(
                [f"{build}/bench/map_timer", settle_ms, f"{build}/app/quanvel"],
                env=session.env, capture_output=True, text=True, check=True).stdout.split()
            if name:
                results[name].append((float(line[0]), int(line[1])))
        timed(None)
        for _ in range(runs):
            timed("none")
            session.set_gnome_look(dark=False, high_contrast=False, text_scale=1)
            session.start_settings_portal("gtk")
            timed("default")
            session.set_gnome_look(dark=True, high_contrast=True, text_scale=1.5)
            timed("asks")
            session.stop_settings_portal()
    print(f"| quanvel on X11 ({runs} rounds) | start-up, median ms | memory, median MB |")
    print("|---|---|---|")
    for name, label in CASES:
        times = [time for time, _memory in results[name]]
        memory = [kilobytes for _time, kilobytes in results[name]]
        print(f"| {label} | {statistics.median(times):.1f} | "
              f"{statistics.median(memory) / 1024:.1f} |")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), sys.argv[3])
