# SPDX-License-Identifier: MIT
"""What Orca said, read from its debug log: each utterance is one line
holding `SPEECH OUTPUT: '...'`. The log is read from where the last read
stopped, so each step of a test sees only what was said after it began."""

import re
import time

# The utterance in quotes, then, for most lines, the voice it is spoken in.
_UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(\{.*\})?$", re.MULTILINE)


class SpeechLog:
    def __init__(self, path: str):
        self._path = path
        self._offset = 0
        self._last_growth = time.monotonic()
        self._size = 0

    def _grown(self) -> bool:
        """Notes when the log last grew; True when it has grown since the
        last look."""
        try:
            with open(self._path, "rb") as log:
                size = log.seek(0, 2)
        except FileNotFoundError:
            size = 0
        if size != self._size:
            self._size = size
            self._last_growth = time.monotonic()
            return True
        return False

    def text_since_mark(self) -> str:
        try:
            with open(self._path, "rb") as log:
                log.seek(self._offset)
                return log.read().decode("utf-8", errors="replace")
        except FileNotFoundError:  # Orca has not opened it yet
            return ""

    def utterances_since_mark(self):
        return [match.group(1) for match in _UTTERANCE.finditer(self.text_since_mark())]

    def mark(self) -> None:
        """Starts a new step: what was logged so far belongs to earlier ones."""
        try:
            with open(self._path, "rb") as log:
                self._offset = log.seek(0, 2)
        except FileNotFoundError:  # Orca has not opened it yet
            self._offset = 0

    def wait(self, heard, quiet: float, timeout: float) -> bool:
        """Waits until heard(utterances since the mark) is true and then the
        log has been still for `quiet` seconds, so that Orca has finished
        what it was saying. Gives whether heard() held; on a timeout the
        caller reports what was said instead."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self._grown()
            if heard(self.utterances_since_mark()) and \
                    time.monotonic() - self._last_growth >= quiet:
                return True
            time.sleep(0.05)
        return heard(self.utterances_since_mark())
