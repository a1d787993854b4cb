"""A desktop of a test's own for a screen-reader client: a virtual display,
a session bus, the accessibility bus and its registry, and optionally a
window manager. Each process started is appended to `started`, for the test
to stop by its id."""
import os
import subprocess
import sys
import tempfile

import processes
from processes import read_line, start, stop, wait_for


_runtimes = []


def managed(env):
    """Whether a window manager has taken the display of `env`."""
    return "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                         capture_output=True, text=True).stdout


def reader_session(base, started, window_manager=False):
    """Starts the session on the environment `base`; returns the environment
    that names it (DISPLAY, DBUS_SESSION_BUS_ADDRESS), which this process
    takes too, so that its own client finds the buses."""
    read_end, write_end = os.pipe()
    started.append(start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                          "-nolisten", "tcp"], env=base, pass_fds=(write_end,)))
    os.close(write_end)
    display = ":" + read_line(read_end)

    read_end, write_end = os.pipe()
    started.append(start(["dbus-daemon", "--session", "--nofork",
                          f"--print-address={write_end}"], env=base, pass_fds=(write_end,)))
    os.close(write_end)
    address = read_line(read_end)

    env = dict(base, DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address)
    if window_manager:
        # Once more if the first one ends without taking the display, as one
        # did once under load; what it said is kept for the message.
        log = tempfile.TemporaryFile(mode="w+")
        for _ in range(2):
            openbox = start(["openbox", "--sm-disable"], env=env, log=log)
            started.append(openbox)
            wait_for(lambda: managed(env) or openbox.poll() is not None)
            if managed(env) or openbox.poll() is None:
                break
        if not managed(env):
            log.seek(0)
            raise RuntimeError(f"openbox did not come up (status {openbox.poll()}): {log.read()}")
    # The accessibility bus in a folder of this run's own, waited for.
    runtime = tempfile.TemporaryDirectory(prefix="qarn-a11y-")
    _runtimes.append(runtime)  # removed when the test ends
    buses = processes.start_accessibility(env, runtime.name)
    if not buses:
        raise RuntimeError("the accessibility bus and its registry did not answer")
    started.extend(buses)

    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address)
    return env


def run_with_reader(run_checks, started, failures, window_manager=False):
    """The main of a reader's test: starts the session, calls
    run_checks(program_env, program) for the program named first on the
    command line, with Qt's bridge on and a configuration folder of its own,
    stops everything in `started` and returns the exit status for
    `failures`."""
    program = sys.argv[1]
    try:
        env = reader_session(processes.plain_environment(), started, window_manager)
        config = tempfile.TemporaryDirectory()
        program_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                           QT_ACCESSIBILITY="1", XDG_CONFIG_HOME=config.name)
        run_checks(program_env, program)
    finally:
        for process in reversed(started):
            stop(process)
    return processes.outcome(failures)
