# SPDX-License-Identifier: MIT
"""Runs the end-to-end cases of the built quanvel binary in a private
desktop session of their own, on one of the end-to-end desktops of
desktops.py that this machine's release runs, worked by the driver its row
names; or the cases about starting without a display server, with "none":

    cd tests && python3 -m desktop.end_to_end
        --display-server {DESKTOP|none}
        --binary ../build/app/quanvel --layout-tool ../build/tests/window/layout_json
        [--title-bar-tool ../build/tests/platform/title_bar_json]
        --artifacts ../build/e2e [PATTERN...]

Use Debian's own python3 (/usr/bin/python3): pyatspi is packaged for it."""

import argparse
import functools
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
    parser.add_argument("--title-bar-tool",
                        help="prints the drawn title bar as JSON "
                             "(tests/platform/title_bar_json.cpp); by default the one built "
                             "beside the layout tool")
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--desktop-entry",
                        default=os.path.join(here, "..", "..", "data", "dev.quanvel.Quanvel.desktop"))
    parser.add_argument("pattern", nargs="*", help="run only the cases whose names hold these")
    arguments = parser.parse_args()
    kind = arguments.display_server
    artifacts = os.path.abspath(arguments.artifacts)
    os.makedirs(artifacts, exist_ok=True)
    settings = dict(binary=os.path.abspath(arguments.binary), artifacts=artifacts,
                    desktop_entry=os.path.abspath(arguments.desktop_entry),
                    layout_at=_layout_at(arguments.layout_tool))
    title_bar_tool = arguments.title_bar_tool or _title_bar_tool_beside(arguments.layout_tool)

    if kind == "none":
        cases = _table()
        cases.configure(display=None, layout=_layout(arguments.layout_tool, title_bar_tool, cases),
                        **settings)
        return run(cases.load_cases(kind, arguments.pattern))

    with DesktopSession(kind, log_dir=os.path.join(artifacts, f"{kind}-session-logs")) as session:
        print(f"desktop session: {session.description}", file=sys.stderr)
        # pyatspi and Xlib read the session from the environment when first
        # used, so it is set before the cases import them.
        os.environ.update(session.env)
        os.environ["AT_SPI_BUS_ADDRESS"] = session.accessibility_bus_address
        cases = _table()
        layout = _layout(arguments.layout_tool, title_bar_tool, cases)
        display = session.desktop.driver_class()(session, layout)
        try:
            cases.configure(display=display, layout=layout, **settings)
            return run(cases.load_cases(kind, arguments.pattern))
        finally:
            display.close()


# The modules that add their rows to the table, in the order the rows run.
ROW_MODULES = ("window_cases", "typing_and_sum_cases", "message_box_cases",
               "numbers_shown_cases", "frame_cases", "exit_cases", "scale_cases",
               "appearance_cases", "cursor_blink_cases")


def _table():
    """The table of rows: end_to_end_table, with the rows that each module
    of ROW_MODULES adds to it."""
    from . import end_to_end_table as table
    for module in ROW_MODULES:
        importlib.import_module(f".{module}", __package__)
    return table


def _json_from(command: list) -> dict:
    return json.loads(subprocess.run(command, check=True, capture_output=True,
                                     text=True).stdout)


def _layout(layout_tool: str, title_bar_tool: str, cases) -> dict:
    """What layout_json prints at the usual text size, with what
    title_bar_json prints of the drawn bar, its buttons for each button
    layout that the table's rows set."""
    return {**_json_from([layout_tool]),
            **_json_from([title_bar_tool, *cases.BUTTON_LAYOUTS_SET])}


def _layout_at(layout_tool: str):
    """What layout_json prints at a text scale, asked once a scale."""
    @functools.cache
    def layout_at(text_scale: float) -> dict:
        return _json_from([layout_tool, "--text-scale", f"{text_scale:g}"])
    return layout_at


def _title_bar_tool_beside(layout_tool: str) -> str:
    """title_bar_json in the build tree that layout_tool is in, which
    builds it with layout_json (tests/platform/CMakeLists.txt)."""
    tests = os.path.dirname(os.path.dirname(os.path.abspath(layout_tool)))
    return os.path.join(tests, "platform", "title_bar_json")


def run(suite) -> int:
    """Runs the cases; 0 when they all pass, and at least one ran."""
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
