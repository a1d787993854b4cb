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
# The longest any one step may take on a loaded machine; a step ends as soon
# as what it waits for is spoken.
STEP = 45
# Timed promises hold on a machine with time to spare; on a loaded one the
# time is reported, not judged.
IDLE = os.getloadavg()[0] < (os.cpu_count() or 1)

failures = []
started = []
timings = []


def check(condition, what, heard=None):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
        if heard is not None:
            print("     heard:", heard, flush=True)


def check_time(seconds, bound, what):
    """A time the program promises on an idle machine; reported always."""
    timings.append(f"{what}: {seconds:.2f} s")
    if IDLE:
        check(seconds <= bound, f"{what} within {bound} s ({seconds:.2f} s)")
    else:
        print(f"info {what}: {seconds:.2f} s (loaded machine, not judged)", flush=True)


def start(args, env, pass_fds=(), **kwargs):
    process = processes.start(args, env, pass_fds, **kwargs)
    started.append(process)
    return process


def wait_for(condition, timeout, step=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


def spoken_lines(text):
    """Every utterance in the reader's debug log, in order. A line reads
    `[TIME - ]SPEECH OUTPUT: 'TEXT'` followed by nothing, by ` voice=NAME`,
    by the voice as a dictionary `{...}`, as a list of them `[{...}]`, or by
    `None`; the text itself may hold quotes and go on over lines indented
    under it."""
    lines = text.replace("\r", "").split("\n")
    joined = []
    for line in lines:
        if joined and line.startswith(" " * 18) and "SPEECH OUTPUT: '" in joined[-1] \
                and not Speech.TAIL.search(joined[-1]):
            joined[-1] += "\n" + line[18:]
        else:
            joined.append(line)
    out = []
    for line in joined:
        head = line.find("SPEECH OUTPUT: '")
        if head < 0:
            continue
        match = Speech.TAIL.search(line, head + len("SPEECH OUTPUT: '") - 1)
        if match:
            out.append(line[head + len("SPEECH OUTPUT: '"):match.start()])
    return out


class Speech:
    """The reader's speech, utterance by utterance, from its debug log."""

    # What follows the closing quote of an utterance, to the end of its line.
    TAIL = re.compile(r"'(?: voice=\S+)?\s*(?:\{.*\}|\[.*\]|None)?\s*$", re.S)

    def __init__(self, path):
        self.path = path
        self.mark = 0
        self.read = b""  # the log as read so far: it only grows

    def log(self):
        # Only what was added since: a wait that reads the whole debug log
        # each time would itself delay what it times.
        try:
            with open(self.path, "rb") as log:
                log.seek(len(self.read))
                self.read += log.read()
        except FileNotFoundError:
            pass
        return self.read.decode("utf-8", errors="replace")

    def all(self):
        return spoken_lines(self.log())

    def since_mark(self):
        return self.all()[self.mark:]

    def set_mark(self):
        self.mark = len(self.all())

    def heard(self):
        return " | ".join(self.since_mark())

    def wait(self, texts, timeout=STEP):
        """Waits until every text was spoken since the mark."""
        return wait_for(lambda: all(t in self.heard() for t in texts), timeout)

    def line_waiter(self, pattern):
        """A wait for a line of the reader's log (an event it took) matching
        `pattern` that comes after the log's present end."""
        start_at = len(self.log())
        regex = re.compile(pattern)
        return lambda timeout=STEP: wait_for(lambda: regex.search(self.log(), start_at), timeout)

    def first(self, text):
        """Index, since the mark, of the first utterance holding `text`."""
        for i, line in enumerate(self.since_mark()):
            if text in line:
                return i
        return None


class Keyboard:
    def __init__(self, env):
        self.env = env
        self.sent = time.monotonic()  # when the last key went

    def _xdotool(self, *args, gap=KEY_GAP):
        subprocess.run(["xdotool", *args], env=self.env, check=True)
        self.sent = time.monotonic()
        time.sleep(gap)

    def timed_key(self, key):
        """Presses `key` with no gap after it; the time it went. A timed
        promise counts from there: neither starting xdotool nor the typist's
        gap is the program's time."""
        self._xdotool("key", key, gap=0)
        return self.sent

    def key(self, *keys):
        for k in keys:
            self._xdotool("key", k)

    def chord(self, modifier, key):
        """A key with a modifier held, pressed as a person does: the
        modifier first, the key, then the modifier let go."""
        self._xdotool("keydown", modifier)
        self._xdotool("key", key)
        self._xdotool("keyup", modifier)

    def twice(self, key, gap_ms=100):
        """A double press, from one process so that a loaded machine keeps
        the two presses close."""
        self._xdotool("key", "--delay", str(gap_ms), key, key)

    def type(self, text):
        for c in text:
            self._xdotool("key", c)


def press(keys, speech, key, texts, what):
    """Presses `key` and waits until the reader says every one of `texts`."""
    speech.set_mark()
    if key.startswith("alt+"):
        keys.chord("alt", key[4:])
    else:
        keys.key(key)
    ok = speech.wait(texts)
    check(ok, what, speech.heard())
    return ok


def move_to(keys, speech, name, key="Tab"):
    """Tabs on until the reader says the focus is on `name`: after each key
    it waits for the reader to name the new focus, however long that takes."""
    for _ in range(8):
        speech.set_mark()
        keys.key(key)
        if not wait_for(lambda: re.search(r"\b(text|push button)\b", speech.heard()), STEP):
            break
        if name in speech.heard():
            return
    check(False, f"{key} reaches {name}", speech.heard())


def to_calculate(keys, speech):
    move_to(keys, speech, "Calculate push button")


def typed(keys, speech, text):
    """Types `text` into the focused field; the reader echoes its last key."""
    speech.set_mark()
    keys.type(text)
    speech.wait([text[-1]])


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
    if not speech.wait(["Entry Price"], 90):
        check(False, "the reader reads the first field at start-up", speech.heard())
        return
    # QARN_ORCA_PARTS=menu (say) runs only the parts named, for a look at one.
    parts = os.environ.get("QARN_ORCA_PARTS", "plan,size,price_targets,menu").split(",")
    for part in parts:
        {"plan": lambda: plan(keys, speech), "size": lambda: size(keys, speech),
         "price_targets": lambda: price_targets(keys, speech),
         "menu": lambda: menu(keys, speech, env)}[part]()

    everything = speech.all()
    for unwanted in ("layered pane", "unselected"):
        said = [line for line in everything if unwanted in line]
        check(not said, f"never says {unwanted!r}", said)

    print("timings (machine load %.1f):" % os.getloadavg()[0])
    for line in timings:
        print("   ", line)
    print("spoken:")
    for line in everything:
        print("   ", line)


def plan(keys, speech):
    """Typed as a user does; Calculate; a failure and its box."""
    for text in ("10", "12", "9"):
        typed(keys, speech, text)
        keys.key("Tab")
    typed(keys, speech, "100")
    to_calculate(keys, speech)
    speech.set_mark()
    pressed = keys.timed_key("Return")
    spoken = speech.wait(RESULTS)
    check(spoken, "the results are spoken after Calculate", speech.heard())
    if spoken:
        check_time(time.monotonic() - pressed, 3, "results spoken after Calculate")

    # A failed calculation: its message, then no old result as if current.
    move_to(keys, speech, "Stop Loss", "shift+Tab")
    keys.key("ctrl+a")
    typed(keys, speech, "10")
    to_calculate(keys, speech)
    press(keys, speech, "Return", ["Floating point division by zero"],
          "the error message is spoken")
    speech.set_mark()
    keys.key("Return")  # OK
    speech.wait(["Calculate", "Last calculation failed"])
    heard = speech.heard()
    check("Calculate" in heard and "Last calculation failed" in heard and
          not any(r in heard for r in RESULTS),
          "after the box, Calculate says its results are not current", heard)


def size(keys, speech):
    """Page names, the unit, the field's name before its value, values
    read whole, and a review of the page that reads each caption once."""
    speech.set_mark()
    pressed = keys.timed_key("ctrl+Next")
    named = speech.wait(["Size page tab"])
    turned = time.monotonic() - pressed
    check(named and speech.wait(["Equity", "thousands"]),
          "Ctrl+PgDn from Plan says Size and Equity in thousands", speech.heard())
    if named:
        check_time(turned, 0.5, "page name spoken after Ctrl+PgDn")
    keys.key("ctrl+a")
    typed(keys, speech, "4567")

    move_to(keys, speech, "Stock Price")
    speech.set_mark()
    keys.key("shift+Tab")
    check(speech.wait(["Equity", "4567"]), "Equity reads 4567 after Tab, Shift+Tab",
          speech.heard())
    name, value = speech.first("Equity"), speech.first("4567")
    lines = speech.since_mark()
    check(name is not None and value is not None and (
        name < value or (name == value and lines[name].index("Equity") < lines[name].index("4567"))),
        "the field's name is said before its value", speech.heard())

    speech.set_mark()
    keys.key("ctrl+Prior")
    speech.wait(["Plan page tab"])
    press(keys, speech, "ctrl+Next", ["Size page tab", "4567"],
          "Equity reads 4567 after a page switch")

    for text in ("20", "19", "500"):
        move_to(keys, speech, {"20": "Stock Price", "19": "Stop Loss",
                               "500": "Avg Volume"}[text])
        keys.key("ctrl+a")
        typed(keys, speech, text)
    move_to(keys, speech, "Avg 5 Day Range")
    keys.key("ctrl+a")
    typed(keys, speech, "1")
    to_calculate(keys, speech)
    hiding = speech.line_waiter(r"object:state-changed:showing for \[notification")
    press(keys, speech, "Return", ["notification", "25% Of Equity 57088"],
          "Size's results are spoken")
    # The announcement goes once spoken; a review then finds only the page.
    check(hiding(), "the announcement hides after it is spoken")
    review = flat_review(keys, speech, ["25% Of Equity", "57088", "1% Loss Rule"])
    check(review and "25% Of Equity 25% Of Equity" not in review and "57088;" not in review,
          "flat review of Size reads each caption once and no announcement", review)


def flat_review(keys, speech, texts):
    """The reader's review of the whole window, read out (after what the
    first press alone says: the focus). What the review read, or None."""
    speech.set_mark()
    keys.twice("KP_Add")
    if not speech.wait(["logo"] + texts):
        return None
    lines = speech.since_mark()
    return " | ".join(lines[next(i for i, line in enumerate(lines) if "logo" in line):])


def price_targets(keys, speech):
    """PTU-L: a page turned to says its name only; its grid read in review."""
    press(keys, speech, "ctrl+Next", ["PTU-L page tab"], "Ctrl+PgDn says PTU-L")
    keys.key("ctrl+a")
    typed(keys, speech, "10")
    keys.key("Tab")
    typed(keys, speech, "1")
    speech.set_mark()
    keys.key("ctrl+Next")
    check(speech.wait(["PTU-S page tab"]) and "PTU-L" not in speech.heard(),
          "Ctrl+PgDn says PTU-S, not PTU-L", speech.heard())
    press(keys, speech, "ctrl+Prior", ["PTU-L page tab"], "Ctrl+PgUp says PTU-L")
    to_calculate(keys, speech)
    hiding = speech.line_waiter(r"object:state-changed:showing for \[notification")
    press(keys, speech, "Return", ["Conservative, Bull Market 6.40"], "PTU-L's results are spoken")
    hiding()
    flat = flat_review(keys, speech, ["Approach", "Bull", "6.40"])
    check(flat, "flat review of PTU-L reads a grid caption and a result", speech.heard())
    check(flat and "Conservative, Bull Market" not in flat,
          "flat review of PTU-L reads no announcement", flat)
    table_cell(keys, speech)
    grid_keys(keys, speech)


def grid_keys(keys, speech):
    """Ctrl+G takes the keyboard into the grid: the reader says the table
    and the row it is in; Right says the next target with its column
    heading; Down the row below; Tab leaves the grid. (Orca 43 reads a
    focused cell's whole row, by its setting for tables of a program's
    window, and then says no row heading.)"""
    press(keys, speech, "ctrl+g", ["table with 3 rows 3 columns", "6.40.", "5.50.", "4.15."],
          "Ctrl+G: the table and the first target's row")
    press(keys, speech, "Right", ["Sideways Market column header 5.50"],
          "Right: the next target with its column heading")
    press(keys, speech, "Down", ["9.55.", "7.75."], "Down: the row below")
    speech.set_mark()
    keys.key("Tab")
    check(speech.wait(["tab"]) and wait_for(
        lambda: re.search(r"\b(text|push button)\b", speech.heard()), STEP),
        "Tab leaves the grid for a control", speech.heard())


def table_cell(keys, speech):
    """The review cursor on a target of the grid: the reader reads it as a
    cell of a table, with the rest of its row (its setting for tables of a
    program's window); the headings are the table's, over AT-SPI."""
    speech.set_mark()
    keys.key("Insert+KP_Home")  # the review cursor to the window's top
    wait_for(lambda: speech.since_mark(), STEP)
    for _ in range(15):
        speech.set_mark()
        keys.key("KP_Page_Up")  # the next line, read out
        if not wait_for(lambda: speech.since_mark(), STEP) or "Conservative" in speech.heard():
            break
    check("Conservative" in speech.heard(), "review reaches the grid's first row",
          speech.heard())
    speech.set_mark()
    keys.key("KP_Right")  # the next item: the row's first target
    check(speech.wait(["6.40"]), "the next item is the first target", speech.heard())
    speech.set_mark()
    keys.key("Insert+KP_Begin")  # the object under the review cursor
    check(speech.wait(["6.40.", "5.50.", "4.15."]),
          "the target is read as a table cell, with its row", speech.heard())


def menu(keys, speech, env):
    """Mode's toggles say whether they are checked, checked or not; Stay On
    Top leaves the focus where it was; where it cannot work, its reason is
    read as the keyboard lands on it."""
    press(keys, speech, "alt+m", ["Stay On Top", "not checked"],
          "Alt+M: Stay On Top, not checked")
    press(keys, speech, "Down", ["Remember Entries", "not checked"],
          "Down: Remember Entries, not checked")
    press(keys, speech, "Up", ["Stay On Top"], "Up: Stay On Top")
    speech.set_mark()
    toggled = speech.mark
    keys.key("Return")
    speech.wait(["text"])
    press(keys, speech, "alt+m", ["Stay On Top", "checked"], "Alt+M: Stay On Top checked")
    # Whatever the reader had queued after the field is said before the menu.
    after = speech.all()[toggled:]
    upto = next((i for i, line in enumerate(after) if "Stay On Top" in line), len(after))
    check(not any(WINDOW_TITLE in line for line in after[:upto]),
          "after Stay On Top the window title does not follow the field", after[:upto])
    check("not checked" not in speech.heard(), "Stay On Top on reads checked", speech.heard())
    keys.key("Return")

    # The window manager goes: Stay On Top cannot work any more.
    openbox = started[[p.args[0] for p in started].index("openbox")]
    stop(openbox)
    window = subprocess.run(["xdotool", "search", "--name", WINDOW_TITLE], env=env,
                            capture_output=True, text=True).stdout.split()
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], env=env)
    speech.set_mark()
    keys.chord("alt", "m")
    check(speech.wait(["Stay On Top", "Always on Top"]),
          "a disabled Stay On Top reads its reason", speech.heard())
    keys.key("Escape")


def main():
    run(sys.argv[1])
    return processes.outcome(failures)


if __name__ == "__main__":
    sys.exit(main())
