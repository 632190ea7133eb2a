# SPDX-License-Identifier: MIT
"""The compositor's close ends the program, with status 0, every time.

On Wayland, closing the window must end the process whether or not the
session has a D-Bus session bus (a compositor started by hand from a console
has none) and whether or not a message box is up. The program is started
many times, a few at once, in one sway session with a session bus and one
without; each time its window "Dovarin" alone is closed through the
compositor, as its close button would, and the process must end within a
generous time. A single process left running fails the run.

A process that outlives its window does so only when Qt's Wayland reader
threads fall behind its main thread at the very end, as on a busy machine.
So that a run here meets that moment every time rather than once in a
while, each program, once its window (and box) are up, has all its threads
pinned to one processor and its Wayland reader threads given the idle
scheduling class: they then run only while the main thread waits. Where this
runner may not do that, the cases still run, unpinned, and say so.

    cd tests && python3 -m desktop.close_every_time --binary ../build/app/quanvel

Use Debian's own python3 (/usr/bin/python3)."""

import argparse
import os
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass

from .processes import stop_child
from .session import DesktopSession
from .waiting import wait_until
from .wayland_driver import WaylandDisplay, WaylandWindow


@dataclass(frozen=True)
class CloseScenario:
    name: str
    session_bus: bool
    box_up: bool


SCENARIOS = [
    CloseScenario("session bus, window alone", session_bus=True, box_up=False),
    CloseScenario("session bus, message box up", session_bus=True, box_up=True),
    CloseScenario("no session bus, window alone", session_bus=False, box_up=False),
    CloseScenario("no session bus, message box up", session_bus=False, box_up=True),
]

# Programs started at once, and rounds of them, per case.
PROGRAMS_AT_ONCE = 3
ROUNDS = 3
# Far longer than any clean exit takes, sanitizer builds included; a process
# that has not ended by then has stopped for good.
EXIT_TIMEOUT = 20.0
MAP_TIMEOUT = 30.0
WINDOW_TITLE = "Dovarin"
BOX_TITLE = "Quanvel"
# Qt names its Wayland reader threads so; /proc shows the first 15 bytes.
READER_THREAD_NAME = "WaylandEventThr"


def toplevel_titled(display: WaylandDisplay, program: subprocess.Popen,
                    title: str) -> WaylandWindow:
    view = wait_until(lambda: next((view for view in display.views(program.pid)
                                    if view.get("name") == title), None),
                      MAP_TIMEOUT, f"the toplevel {title!r} of process {program.pid}",
                      process=program)
    return WaylandWindow(display, view["id"], program.pid)


def put_box_up(display: WaylandDisplay, program: subprocess.Popen,
               window: WaylandWindow) -> None:
    """A letter in "Operando 1", then Sumar: the box saying that operand 1 is
    not a number comes up, modal."""
    window.focus()
    display.type("x")
    display.keys("Tab", "Tab", "space")
    toplevel_titled(display, program, BOX_TITLE)


def threads_of(pid: int):
    """(thread id, name) of each thread of a process."""
    for entry in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{entry}/comm", encoding="utf-8") as comm:
                yield int(entry), comm.read().strip()
        except FileNotFoundError:
            continue


def starve_readers(pid: int) -> bool:
    """Pins the process to one processor and lets its Wayland reader threads
    run only while nothing else there is ready. False if not allowed, or if
    the process has no such threads."""
    processor = min(os.sched_getaffinity(0))
    readers = 0
    try:
        for thread, name in threads_of(pid):
            os.sched_setaffinity(thread, {processor})
            if name == READER_THREAD_NAME:
                os.sched_setscheduler(thread, os.SCHED_IDLE, os.sched_param(0))
                readers += 1
    except PermissionError:
        return False
    return readers > 0


def describe_stuck(pid: int) -> str:
    """What a process that did not end is doing: its threads, and their
    stacks where gdb is at hand."""
    lines = [f"    thread {thread} {name}" for thread, name in threads_of(pid)]
    if shutil.which("gdb"):
        trace = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 12"],
                               capture_output=True, text=True, timeout=60)
        lines += ["    " + line for line in trace.stdout.splitlines()
                  if line.startswith(("#", "Thread"))]
    return "\n".join(lines)


def run_scenario(session: DesktopSession, binary: str, scenario: CloseScenario,
                 report) -> tuple:
    """Closes the window up to ROUNDS * PROGRAMS_AT_ONCE times, stopping after
    the first round with a failure; returns (closes, failures)."""
    closes = 0
    failures = 0
    starved_every_time = True
    for _ in range(ROUNDS):
        programs = [session.start_program([binary], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
                    for _ in range(PROGRAMS_AT_ONCE)]
        try:
            display = WaylandDisplay(session)
            windows = [toplevel_titled(display, program, WINDOW_TITLE) for program in programs]
            if scenario.box_up:
                for program, window in zip(programs, windows):
                    put_box_up(display, program, window)
            for program in programs:
                starved_every_time &= starve_readers(program.pid)
            for window in windows:
                window.request_close()
            deadline = time.monotonic() + EXIT_TIMEOUT
            for program in programs:
                closes += 1
                try:
                    status = program.wait(max(0.0, deadline - time.monotonic()))
                except subprocess.TimeoutExpired:
                    failures += 1
                    report(f"  process {program.pid} still runs {EXIT_TIMEOUT:g} s after its "
                           f"window was closed:\n{describe_stuck(program.pid)}")
                    continue
                if status != 0:
                    failures += 1
                    report(f"  process {program.pid} ended with status {status}, not 0")
        finally:
            for program in programs:
                stop_child(program)
        if failures:
            break
    if not starved_every_time:
        report("  (the reader threads could not be slowed down here; the closes ran as started)")
    return closes, failures


def main(arguments) -> int:
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    options = parser.parse_args(arguments)
    binary = os.path.abspath(options.binary)

    def report(line: str) -> None:
        print(line, flush=True)

    total_closes = 0
    total_failures = 0
    started = time.monotonic()
    for session_bus in (True, False):
        with DesktopSession("wayland", session_bus=session_bus) as session:
            report(f"desktop session: {session.description}")
            for scenario in (s for s in SCENARIOS if s.session_bus == session_bus):
                closes, failures = run_scenario(session, binary, scenario, report)
                verdict = "ok" if failures == 0 else "FAILED"
                report(f"{scenario.name}: {closes - failures} of {closes} closes ended the "
                       f"program with status 0 ... {verdict}")
                total_closes += closes
                total_failures += failures
    report(f"{total_closes - total_failures} of {total_closes} closes ended the program, "
           f"in {time.monotonic() - started:.1f} s")
    return 0 if total_failures == 0 and total_closes > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
