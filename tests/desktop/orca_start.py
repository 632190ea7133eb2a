# SPDX-License-Identifier: MIT
"""Starts Orca in this process, with its debug log in a file of our choice
and its settings in a folder of our choice (from Orca 51 on, in the
session's GSettings).

    python3 orca_start.py --prefs DIR --log FILE

Orca is started through its own Python package rather than /usr/bin/orca:
that script looks for other processes named orca of the same user and,
with --replace, kills them; without it, it refuses to start beside one.
Neither is acceptable on a machine where other sessions may run Orca."""

import argparse
import importlib
import importlib.util
import sys


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--prefs", required=True, help="Orca's settings folder, empty at first")
    parser.add_argument("--log", required=True, help="where Orca's debug log goes")
    arguments = parser.parse_args()

    from orca import debug

    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    # Line-buffered, so that each utterance is in the file by the time the
    # next keystroke is sent; with a block buffer, speech would be read under
    # a later step.
    debug.debugFile = open(arguments.log, "w", buffering=1, encoding="utf-8")

    if importlib.util.find_spec("orca.settings_manager") is None:
        # Orca 51 (Debian forky) keeps its settings in GSettings, read from
        # the session's dconf, which lives under the test's home. Its modules
        # import one another in a circle that only its launcher's order
        # enters cleanly: the debugging tools first, then the rest.
        importlib.import_module("orca.debugging_tools_manager")
        from orca import orca
        return orca.main()

    from orca import orca

    if hasattr(orca, "getSettingsManager"):
        # Orca 43 (Debian 12).
        manager = orca.getSettingsManager()
        manager.activate(arguments.prefs, {})
        prefs_dir = manager.getPrefsDir()
    else:
        # Orca 48 (Debian 13): one settings manager of the module's own.
        from orca import settings_manager
        manager = settings_manager.get_manager()
        manager.activate(arguments.prefs, {})
        prefs_dir = manager.get_prefs_dir()
    sys.path.insert(0, prefs_dir)
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
