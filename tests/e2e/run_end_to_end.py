"""Runs the end-to-end tests of the built quanvel binary in a private X
session of their own.

    python3 run_end_to_end.py --binary build/app/quanvel \
        --layout-tool build/tests/layout_json --artifacts build/e2e

Use Debian's own python3 (/usr/bin/python3): pyatspi is packaged for it."""

import argparse
import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x_session import XSession  # noqa: E402


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--layout-tool", required=True,
                        help="prints the window's layout as JSON (tests/e2e/layout_json.cpp)")
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("pattern", nargs="*", help="run only the tests whose names hold these")
    arguments = parser.parse_args()
    os.makedirs(arguments.artifacts, exist_ok=True)
    layout = json.loads(subprocess.run([arguments.layout_tool], check=True, capture_output=True,
                                       text=True).stdout)

    with XSession() as session:
        # pyatspi and Xlib read the session from the environment when first
        # used, so it is set before the tests import them.
        os.environ.update(session.env)
        import test_quanvel

        test_quanvel.configure(binary=os.path.abspath(arguments.binary),
                               artifacts=os.path.abspath(arguments.artifacts),
                               session_env=session.env, layout=layout)
        loader = unittest.TestLoader()
        if arguments.pattern:
            loader.testNamePatterns = [f"*{p}*" for p in arguments.pattern]
        suite = loader.loadTestsFromModule(test_quanvel)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
