#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Times a Wayland client's start-up on any compositor, from its own protocol
log: from just before exec to the first commit of its toplevel's surface with
a buffer attached (the commit on which the compositor maps it), then reads
its resident memory a moment later.

    python3 wayland_commit_timer.py SETTLE_MS COMMAND [ARGUMENTS...]

It prints "<milliseconds to map> <resident kilobytes>" and stops the program,
as map_timer (X11) and wayland_map_timer (sway's IPC) do; it is for the
compositors that offer neither. libwayland stamps each logged message with
CLOCK_REALTIME microseconds modulo 2**32, and the start is taken the same
way, so the time is the client's own, not a sampling interval's. The log
costs the client a little time, the same for every program timed so."""

import os
import re
import signal
import subprocess
import sys
import time

MESSAGE = re.compile(r"^\[\s*(\d+)\.(\d+)\]\s+(->)?\s*(\S+?)@(\d+)\.(\w+)\((.*)\)$")
TIMEOUT_SECONDS = 30


def realtime_microseconds_32() -> int:
    return int(time.clock_gettime(time.CLOCK_REALTIME) * 1e6) % 2**32


def mapped_after_ms(process, started: int) -> float:
    """Reads the log until the toplevel's surface commits a buffer."""
    toplevel_surface = None
    attached = False
    deadline = time.monotonic() + TIMEOUT_SECONDS
    for line in process.stderr:
        if time.monotonic() > deadline:
            break
        match = MESSAGE.match(line.rstrip("\n"))
        if not match:
            continue
        milliseconds, fraction, sent, interface, object_id, request, arguments = match.groups()
        if not sent:
            continue
        if interface == "xdg_wm_base" and request == "get_xdg_surface" and \
                toplevel_surface is None:
            toplevel_surface = arguments.split("wl_surface@")[1].split(",")[0]
        elif interface == "wl_surface" and object_id == toplevel_surface:
            if request == "attach" and "nil" not in arguments:
                attached = True
            elif request == "commit" and attached:
                stamp = int(milliseconds) * 1000 + int(fraction)
                return ((stamp - started) % 2**32) / 1000.0
    raise SystemExit(f"{sys.argv[2]} mapped no toplevel within {TIMEOUT_SECONDS} s")


def resident_kilobytes(pid: int) -> int:
    with open(f"/proc/{pid}/status", encoding="utf-8") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main(arguments) -> int:
    settle_ms = int(arguments[0])
    command = arguments[1:]
    env = dict(os.environ, WAYLAND_DEBUG="client")
    started = realtime_microseconds_32()
    process = subprocess.Popen(command, env=env, stderr=subprocess.PIPE, text=True,
                               errors="replace", stdout=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        milliseconds = mapped_after_ms(process, started)
        # The log goes on; it is drained so that the client never blocks on it.
        drain = subprocess.Popen(["cat"], stdin=process.stderr, stdout=subprocess.DEVNULL)
        time.sleep(settle_ms / 1000)
        print(f"{milliseconds:.2f} {resident_kilobytes(process.pid)}")
    finally:
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(3)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
    drain.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
