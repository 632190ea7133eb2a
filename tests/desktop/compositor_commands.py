# SPDX-License-Identifier: MIT
"""The desktops' own command-line tools, run against a desktop session's
display server as the session's programs would run them: xdotool on the X
server that takes the input, swaymsg and sway's tree of windows, and wtype
through sway's virtual keyboard."""

import json
import subprocess


class CompositorCommands:
    """The tools' part of a DesktopSession (session.py), whose env and
    xvfb_display it uses."""

    def xdotool(self, *arguments: str) -> None:
        """Runs xdotool against the Xvfb that takes a nested compositor's
        input, or against the X11 session's server."""
        display = self.xvfb_display or self.env["DISPLAY"]
        subprocess.run(["xdotool", *arguments], env=dict(self.env, DISPLAY=display), check=True)

    def swaymsg(self, *arguments: str) -> str:
        """Runs one swaymsg command against this session's compositor."""
        result = subprocess.run(["swaymsg", *arguments], env=self.env, capture_output=True,
                                text=True, check=True)
        return result.stdout

    def sway_tree(self) -> dict:
        return json.loads(self.swaymsg("-t", "get_tree"))

    def sway_views(self, pid: int) -> list:
        """The windows of process pid that the compositor has mapped, tiled
        or floating."""
        def walk(node):
            if node.get("pid") == pid:
                yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from walk(child)
        return list(walk(self.sway_tree()))

    def wtype(self, *arguments: str) -> None:
        """Types through the compositor's virtual keyboard (wtype's own
        arguments). wtype uploads a keymap of its own each time it runs, and
        the first key after that upload can be lost, so each run starts with
        a key that changes nothing."""
        subprocess.run(["wtype", "-d", "30", "-k", "Shift_L", *arguments], env=self.env,
                       check=True)
