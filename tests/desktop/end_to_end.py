# SPDX-License-Identifier: MIT
"""Runs the end-to-end cases of the built quanvel binary in a private
desktop session of their own, on one of the end-to-end desktops of
desktops.py that this machine's release runs, worked by the driver its row
names; or the cases about starting without a display server, with "none":

    cd tests && python3 -m desktop.end_to_end
        --display-server {DESKTOP|none}
        --binary ../build/app/quanvel --layout-tool ../build/tests/window/layout_json
        --artifacts ../build/e2e [PATTERN...]

Use Debian's own python3 (/usr/bin/python3): pyatspi is packaged for it."""

import argparse
import importlib
import json
import os
import subprocess
import sys
import unittest

from . import desktops
from .session import DesktopSession

here = os.path.dirname(os.path.abspath(__file__))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--display-server", choices=desktops.names() + ("none",),
                        required=True)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--layout-tool", required=True,
                        help="prints the window's layout as JSON (tests/window/layout_json.cpp)")
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--desktop-entry",
                        default=os.path.join(here, "..", "..", "data", "dev.quanvel.Quanvel.desktop"))
    parser.add_argument("pattern", nargs="*", help="run only the cases whose names hold these")
    arguments = parser.parse_args()
    kind = arguments.display_server
    artifacts = os.path.abspath(arguments.artifacts)
    os.makedirs(artifacts, exist_ok=True)
    settings = dict(binary=os.path.abspath(arguments.binary), artifacts=artifacts,
                    desktop_entry=os.path.abspath(arguments.desktop_entry))

    if kind == "none":
        cases = _table()
        cases.configure(display=None, layout=_layout(arguments.layout_tool, cases), **settings)
        return run(cases.load_cases(kind, arguments.pattern))

    with DesktopSession(kind, log_dir=os.path.join(artifacts, f"{kind}-session-logs")) as session:
        print(f"desktop session: {session.description}", file=sys.stderr)
        # pyatspi and Xlib read the session from the environment when first
        # used, so it is set before the cases import them.
        os.environ.update(session.env)
        os.environ["AT_SPI_BUS_ADDRESS"] = session.accessibility_bus_address
        cases = _table()
        layout = _layout(arguments.layout_tool, cases)
        display = session.desktop.driver_class()(session, layout)
        try:
            cases.configure(display=display, layout=layout, **settings)
            return run(cases.load_cases(kind, arguments.pattern))
        finally:
            display.close()


def _table():
    """The table of rows: end_to_end_cases, with the rows about the
    desktop's look that appearance_cases adds to it."""
    from . import end_to_end_cases as cases
    importlib.import_module(".appearance_cases", __package__)
    return cases


def _layout(tool: str, cases) -> dict:
    """What layout_json prints, with the bar's buttons for each button
    layout that the table's rows set."""
    return json.loads(subprocess.run([tool, *cases.BUTTON_LAYOUTS_SET], check=True,
                                     capture_output=True, text=True).stdout)


def run(suite) -> int:
    """Runs the cases; 0 when they all pass, and at least one ran."""
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
