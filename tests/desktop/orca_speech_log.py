# SPDX-License-Identifier: MIT
"""What Orca said, read from its debug log, where each utterance is an entry
holding `SPEECH OUTPUT: '...'`. A mark starts a step: from then on, only
what is logged after the mark counts."""

import os
import re
import time

# The utterance in quotes, then, in most entries, the voice it is spoken in.
_UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(\{.*\})?$", re.MULTILINE)
# Orca 51 carries a long entry (an utterance's voice) on to indented lines;
# Orca 43 and 48 write each entry on one line.
_CONTINUATION = re.compile(r"\n[ \t]+")


def _size(path: str) -> int:
    try:
        return os.path.getsize(path)
    except FileNotFoundError:  # Orca has not opened it yet
        return 0


class SpeechLog:
    def __init__(self, path: str):
        self._path = path
        self._offset = 0
        self._size = 0
        self._last_growth = time.monotonic()

    def mark(self) -> None:
        """Starts a step: what was logged so far belongs to earlier ones."""
        self._offset = _size(self._path)

    def utterances_since_mark(self):
        try:
            with open(self._path, "rb") as log:
                log.seek(self._offset)
                text = log.read().decode("utf-8", errors="replace")
        except FileNotFoundError:
            return []
        entries = _CONTINUATION.sub(" ", text)
        return [match.group(1) for match in _UTTERANCE.finditer(entries)]

    def wait(self, heard, quiet: float, timeout: float) -> bool:
        """Waits until heard(the utterances since the mark) holds and the
        log has then been still for `quiet` seconds, so that Orca has
        finished what it was saying. Gives whether heard() held; after a
        timeout the caller reports what was said instead."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            size = _size(self._path)
            if size != self._size:
                self._size = size
                self._last_growth = time.monotonic()
            if heard(self.utterances_since_mark()) and \
                    time.monotonic() - self._last_growth >= quiet:
                return True
            time.sleep(0.05)
        return heard(self.utterances_since_mark())
