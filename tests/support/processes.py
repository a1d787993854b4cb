"""Processes a system test starts for itself, and stops by their ids."""
import os
import signal
import subprocess
import time


def start(args, env=None, pass_fds=(), log=None, **popen):
    # A session of its own: stopping it by its id stops what it started.
    out = log if log is not None else subprocess.DEVNULL
    return subprocess.Popen(args, env=env, pass_fds=pass_fds, start_new_session=True,
                            stdout=popen.pop("stdout", out), stderr=out, **popen)


def read_line(fd, timeout=30):
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        if time.monotonic() > deadline:
            raise RuntimeError("no answer on the pipe")
        chunk = os.read(fd, 256)
        if not chunk:
            break
        data += chunk
    return data.decode().strip()


def stop(process):
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def wait_for(what, timeout=30, step=0.1):
    """What `what()` gives once it is true, asked every `step` seconds; None
    when it is still false after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = what()
        if value:
            return value
        time.sleep(step)
    return None


def plain_environment():
    """The little of this process's environment a started program keeps (the
    rest each test sets itself), with a home folder."""
    base = {k: v for k, v in os.environ.items()
            if k in ("PATH", "HOME", "LANG", "LC_ALL", "TMPDIR", "USER")}
    base.setdefault("HOME", "/tmp")
    return base


def outcome(failures):
    """A system test script's exit status, with its summary line."""
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    print("all checks passed")
    return 0


def _dbus_answer(env, *call):
    done = subprocess.run(["dbus-send", "--print-reply", *call], env=env, capture_output=True,
                          text=True, timeout=10)
    return done.stdout if done.returncode == 0 else ""


def start_accessibility(env, runtime):
    """Starts the accessibility bus and its registry for the session bus that
    `env` names, and waits until both answer. `runtime` is a private folder
    for the bus's socket (else it goes to the shared ~/.cache/at-spi, where
    another run's bus breaks this one). The processes started, to be
    stopped; an empty list when the bus or the registry never answered."""
    env = dict(env, XDG_RUNTIME_DIR=runtime)
    launcher = start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
    address_of = ("--session", "--dest=org.a11y.Bus", "/org/a11y/bus",
                  "org.a11y.Bus.GetAddress")
    reply = wait_for(lambda: _dbus_answer(env, *address_of), 30)
    if not reply:
        stop(launcher)
        return []
    address = reply.split('"')[1]
    registry = start(["/usr/libexec/at-spi2-registryd"], env=env)
    owned = ("--bus=" + address, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.atspi.Registry")
    if not wait_for(lambda: "boolean true" in _dbus_answer(env, *owned), 30):
        stop(registry)
        stop(launcher)
        return []
    return [launcher, registry]
