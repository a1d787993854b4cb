#!/usr/bin/python3
"""What a blind trader hears: the real screen reader against the program.

Starts its own virtual display with a window manager, session bus and
accessibility bus, a speech server with its synthesiser on a null audio
output, the screen reader with settings of its own, then the program; types
as a user does, at human speed, and reads what the reader speaks from its
debug log. Everything started here is stopped here, by process id; the
reader runs under a name of its own, so that a reader another user of this
machine runs is never taken for it (nor it for theirs).

    orca_speech.py PATH-TO-qarncalc
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import processes  # noqa: E402
from processes import read_line, stop  # noqa: E402

WINDOW_TITLE = "Selvo Qarn Stock Market Calculator"
KEY_GAP = 0.2  # seconds between keys, as a quick typist
RESULTS = ["Reward/Risk Ratio 2.00", "Potential Profit 200.00", "Potential Loss 100.00"]

failures = []
started = []


def check(condition, what, heard=None):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
        if heard is not None:
            print("     heard:", heard, flush=True)


def start(args, env, pass_fds=(), **kwargs):
    process = processes.start(args, env, pass_fds, **kwargs)
    started.append(process)
    return process


def wait_for(condition, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


class Speech:
    """The reader's speech, line by line, from its debug log."""

    LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\s*\{|None|\s*$)", re.M)

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def all(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        return [m.group(1) for m in self.LINE.finditer(text.replace("\r", ""))]

    def since_mark(self):
        return self.all()[self.mark:]

    def set_mark(self):
        self.mark = len(self.all())

    def heard(self):
        return " | ".join(self.since_mark())

    def wait(self, texts, timeout):
        """Waits until every text was spoken since the mark."""
        return wait_for(lambda: all(t in self.heard() for t in texts), timeout)

    def settle(self, quiet=0.6, timeout=8):
        """Waits until the reader has said nothing for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        count, since = len(self.all()), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(self.all())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return


class Keyboard:
    def __init__(self, env):
        self.env = env

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)
        time.sleep(KEY_GAP)

    def key(self, *keys):
        for k in keys:
            self._xdotool("key", k)

    def type(self, text):
        for c in text:
            self._xdotool("key", c)


def move_to(keys, speech, name, key="Tab"):
    """Tabs on until the reader says the focus is on `name`."""
    for _ in range(6):
        speech.settle()
        speech.set_mark()
        keys.key(key)
        if speech.wait([name], 5):
            speech.settle()
            return
    check(False, f"{key} reaches {name}", speech.heard())


def to_calculate(keys, speech):
    move_to(keys, speech, "Calculate push button")


def speech_server_config(folder):
    """A copy of the system's speech server settings: the synthesiser module
    only, its sound on a null output."""
    config = os.path.join(folder, "speechd")
    shutil.copytree("/etc/speech-dispatcher", config, symlinks=True)
    with open(os.path.join(config, "speechd.conf"), "a", encoding="utf-8") as conf:
        conf.write('\nAudioOutputMethod "libao"\n'
                   'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                   'DefaultModule espeak-ng\n')
    return config


def reader_launcher(folder):
    """The reader's own launcher, under another name: the system's one calls
    every process named like it another instance and refuses to start."""
    with open("/usr/bin/orca", encoding="utf-8") as source:
        text = source.read()
    text = text.replace("setProcessName('orca')", "setProcessName('qarn-reader')")
    text = text.replace("    if otherOrcas():", "    if False:")
    launcher = os.path.join(folder, "qarn-reader")
    with open(launcher, "w", encoding="utf-8") as out:
        out.write(text)
    os.chmod(launcher, 0o755)
    return launcher


def run(program):
    folder = tempfile.mkdtemp(prefix="qarn-orca-")
    try:
        return session(program, folder)
    finally:
        for process in reversed(started):
            stop(process)
        # Kept on request, for a look at all the reader logged.
        log = os.path.join(folder, "reader.log")
        if os.environ.get("QARN_READER_LOG") and os.path.exists(log):
            shutil.copy(log, os.environ["QARN_READER_LOG"])
        shutil.rmtree(folder, ignore_errors=True)


def session(program, folder):
    home = os.path.join(folder, "home")
    runtime = os.path.join(folder, "run")
    for d in (home, runtime):
        os.makedirs(d, mode=0o700)
    # The null sound output, for the synthesiser's sound library.
    with open(os.path.join(home, ".libao"), "w", encoding="utf-8") as ao:
        ao.write("default_driver=null\n")
    base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8", "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"), "GSETTINGS_BACKEND": "memory",
            "TMPDIR": folder}

    read_end, write_end = os.pipe()
    start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp"], base, pass_fds=(write_end,))
    os.close(write_end)
    display = ":" + read_line(read_end)

    read_end, write_end = os.pipe()
    start(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"], base,
          pass_fds=(write_end,))
    os.close(write_end)
    bus = read_line(read_end)
    env = dict(base, DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=bus)

    start(["openbox", "--sm-disable"], env)
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env)
    wait_for(lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], env=env, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL).returncode == 0, 20)
    start(["/usr/libexec/at-spi2-registryd"], env)

    socket = os.path.join(runtime, "speechd.sock")
    start(["speech-dispatcher", "--run-single", "--timeout", "0", "--communication-method",
           "unix_socket", "--socket-path", socket, "--config-dir", speech_server_config(folder),
           "--pid-file", os.path.join(runtime, "speechd.pid")], env)
    if not wait_for(lambda: os.path.exists(socket), 20):
        check(False, "the speech server started")
        return
    env["SPEECHD_ADDRESS"] = "unix_socket:" + socket

    log = os.path.join(folder, "reader.log")
    speech = Speech(log)
    start(["script", "-qfc", reader_launcher(folder) + " --debug-file=/dev/tty", log], env,
          stdin=subprocess.DEVNULL)
    if not wait_for(lambda: "Screen reader on" in speech.heard(), 60):
        check(False, "the screen reader started", speech.heard())
        return

    speech.set_mark()
    start([program], dict(env, QT_QPA_PLATFORM="xcb"))
    keys = Keyboard(env)
    # The window comes up with its first field focused.
    if not speech.wait(["Entry Price"], 60):
        check(False, "the reader reads the first field at start-up", speech.heard())
        return
    speech.settle()

    # Plan: typed as a user does, Enter walks to Calculate.
    keys.type("10")
    keys.key("Tab")
    keys.type("12")
    keys.key("Tab")
    keys.type("9")
    keys.key("Tab")
    keys.type("100")
    to_calculate(keys, speech)
    speech.set_mark()
    pressed = time.monotonic()
    keys.key("Return")
    spoken = speech.wait(RESULTS, 3 - (time.monotonic() - pressed))
    check(spoken, "the results are spoken within 3 s of Calculate", speech.heard())
    speech.settle()

    # A failed calculation: its message, then no old result as if current.
    move_to(keys, speech, "Stop Loss", "shift+Tab")
    keys.key("ctrl+a")
    keys.type("10")
    to_calculate(keys, speech)
    speech.set_mark()
    keys.key("Return")
    check(speech.wait(["Floating point division by zero"], 10),
          "the error message is spoken", speech.heard())
    speech.settle()
    speech.set_mark()
    keys.key("Return")  # OK
    speech.wait(["Calculate"], 10)
    speech.settle()
    heard = speech.heard()
    check("Calculate" in heard and "Last calculation failed" in heard and
          not any(r in heard for r in RESULTS),
          "after the box, Calculate says its results are not current", heard)

    # Page names, the unit, and a value read whole.
    speech.set_mark()
    keys.key("ctrl+Next")
    check(speech.wait(["Size page tab", "Equity", "thousands"], 10),
          "Ctrl+PgDn from Plan says Size and Equity in thousands", speech.heard())
    speech.settle()
    keys.key("ctrl+a")
    keys.type("4567")
    speech.settle()
    speech.set_mark()
    keys.key("ctrl+Prior")
    speech.settle()
    keys.key("ctrl+Next")
    check(speech.wait(["Size page tab", "4567"], 10),
          "Equity reads 4567 after a page switch", speech.heard())
    speech.settle()
    speech.set_mark()
    keys.key("Tab")
    speech.settle()
    keys.key("shift+Tab")
    check(speech.wait(["4567"], 10), "Equity reads 4567 after Tab, Shift+Tab", speech.heard())
    speech.settle()

    speech.set_mark()
    keys.key("ctrl+Next")
    check(speech.wait(["PTU-L page tab"], 10), "Ctrl+PgDn says PTU-L", speech.heard())
    speech.settle()
    # PTU-L: High 10, Low 1, Calculate; then flat review reads it all.
    keys.key("ctrl+a")
    keys.type("10")
    keys.key("Tab")
    keys.type("1")
    speech.settle()
    speech.set_mark()
    keys.key("ctrl+Next")
    check(speech.wait(["PTU-S page tab"], 10) and "PTU-L" not in speech.heard(),
          "Ctrl+PgDn says PTU-S, not PTU-L", speech.heard())
    speech.settle()
    keys.key("ctrl+Prior")
    to_calculate(keys, speech)
    keys.key("Return")
    speech.settle()
    speech.set_mark()
    keys.key("KP_Add")
    time.sleep(0.05)  # a double press: 200 ms apart in all
    keys.key("KP_Add")
    flat = speech.wait(["Approach", "Bull Market"], 10) and wait_for(
        lambda: re.search(r"\b\d+\.\d\d\b", speech.heard()), 5)
    check(flat, "flat review of PTU-L reads a grid caption and a result", speech.heard())
    speech.settle()

    print("spoken:")
    for line in speech.all():
        print("   ", line)


def main():
    run(sys.argv[1])
    return processes.outcome(failures)


if __name__ == "__main__":
    sys.exit(main())
