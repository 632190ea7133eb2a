"""A private desktop session for the end-to-end tests: an Xvfb server on a
free display, a D-Bus session bus and the accessibility bus that screen
readers use. Everything it starts is stopped when the session ends, and is
also told to stop should the test runner itself die."""

import ctypes
import os
import signal
import subprocess
import tempfile
import time

_PR_SET_PDEATHSIG = 1


def _die_with_parent() -> None:
    """Runs in each child before exec: a SIGTERM reaches it when the test
    runner goes away, even if the runner is killed and cannot clean up."""
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)
    os.setpgrp()


def start_child(command, env=None, **options) -> subprocess.Popen:
    """Starts a process in a process group of its own, tied to this one."""
    return subprocess.Popen(command, env=env, preexec_fn=_die_with_parent, **options)


def stop_child(process: subprocess.Popen, grace: float = 3.0) -> None:
    """Stops a process and everything in its process group."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


class XSession:
    """Use as a context manager; env holds what a program needs to join."""

    def __init__(self, screen: str = "1024x768x24"):
        self._screen = screen
        self._children = []
        self._runtime_dir = None
        self.env = {}

    def __enter__(self) -> "XSession":
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_exception) -> None:
        for child in reversed(self._children):
            stop_child(child)
        self._children.clear()
        if self._runtime_dir is not None:
            self._runtime_dir.cleanup()
            self._runtime_dir = None

    def _start(self) -> None:
        self._runtime_dir = tempfile.TemporaryDirectory(prefix="quanvel-e2e-")
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DISPLAY", "DBUS_", "AT_SPI", "WAYLAND", "XDG_SESSION",
                                      "QT_"))}
        env["XDG_RUNTIME_DIR"] = self._runtime_dir.name
        env["HOME"] = env.get("HOME", self._runtime_dir.name)

        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        xvfb = start_child(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self._screen,
                            "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                           env=env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        self._children.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        env["DISPLAY"] = f":{display}"

        bus = start_child(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self._children.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

        accessibility = start_child(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        self._children.append(accessibility)
        self.env = env
        self._wait_for_accessibility_bus()
        # The registry lists the programs that a screen reader can see. The
        # accessibility bus would start it on first use, but not reliably
        # without a full desktop session, so it is started here.
        registry = start_child(["/usr/libexec/at-spi2-registryd"], env=self.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._children.append(registry)

    def _wait_for_accessibility_bus(self, timeout: float = 10.0) -> None:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            probe = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                env=self.env, capture_output=True, text=True)
            if probe.returncode == 0 and "unix:" in probe.stdout:
                address = probe.stdout.split('"')[1]
                self.env["AT_SPI_BUS_ADDRESS"] = address
                return
            time.sleep(0.05)
        raise RuntimeError("the accessibility bus did not start")
