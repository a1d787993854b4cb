#!/usr/bin/python3
"""Reads the running program through a real AT-SPI client.

Starts its own virtual display, session bus and accessibility bus, then the
program with Qt's accessibility bridge on; checks that every edit box reads
its caption (and is labelled by it), that the pages are page tabs with their
tab names,
and that after a calculation the result labels read caption and value.
Everything started here is stopped here, by process id.

    atspi_tree.py PATH-TO-qarncalc
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import processes  # noqa: E402
from accessibletree import descendants  # noqa: E402
from processes import read_line, start, stop  # noqa: E402

PAGES = ["Plan", "Size", "PTU-L", "PTU-S", "PTD-L", "PTD-S", "Stop-L", "Stop-S"]
# Each page's edit boxes in tab order, by the captions beside them.
CAPTIONS = {
    "Plan": ["Entry Price", "Target Price", "Stop Loss", "Position Size", "Ticker"],
    "Size": ["Equity", "Stock Price", "Stop Loss", "Avg Volume", "Avg 5 Day Range"],
    "PTU-L": ["High", "Low", "Ticker", "Price"],
    "PTU-S": ["High", "Low", "Ticker", "Price"],
    "PTD-L": ["High", "Low", "Ticker", "Price"],
    "PTD-S": ["High", "Low", "Ticker", "Price"],
    "Stop-L": ["High Since Entry", "Entry Price", "Target Price", "Position Size",
               "Initial Stop Price", "Ticker"],
    "Stop-S": ["Low Since Entry", "Entry Price", "Target Price", "Position Size",
               "Initial Stop Price", "Ticker"],
}
# What the reader hears after a calculation, and the texts typed for it.
CALCULATIONS = [
    ("Plan", {"Entry Price": "10", "Target Price": "12", "Stop Loss": "9",
              "Position Size": "100"},
     ["Reward/Risk Ratio 2.00", "Potential Profit 200.00", "Potential Loss 100.00"]),
    ("PTU-S", {"High": "10", "Low": "1"},
     ["Conservative, Bull Market 6.85", "Neutral, Sideways Market 3.25",
      "Aggressive, Bull Market N/A", "Aggressive, Sideways Market 1.45",
      "Aggressive, Bear Market N/A"]),
    ("Stop-L", {"High Since Entry": "13.8", "Entry Price": "10", "Target Price": "20",
                "Position Size": "100", "Initial Stop Price": "9"},
     ["Max Trailing Stop 11.75"]),
]
CHECK_ITEMS = ["Stay On Top", "Remember Entries"]
WINDOW_TITLE = "Selvo Qarn Stock Market Calculator"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def run_checks(program_env, program):
    import pyatspi  # after the environment names the private buses

    app_process = start([program], env=program_env)
    started.append(app_process)

    window = None
    deadline = time.monotonic() + 60
    while window is None and time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
            if app is None:
                continue
            for i in range(app.childCount):
                frame = app.getChildAtIndex(i)
                if frame is not None and frame.name == WINDOW_TITLE:
                    window = frame
        time.sleep(0.3)
    if window is None:
        check(False, "the main window never appeared on the accessibility bus")
        return

    nodes = list(descendants(window))
    pages = {}
    for name in PAGES:
        # The page itself, a page tab holding its edit boxes (the tab bar's
        # tabs hold none).
        found = [n for n in nodes if n.name == name and n.getRole() == pyatspi.ROLE_PAGE_TAB
                 and any(d.getRole() == pyatspi.ROLE_TEXT for d in descendants(n))]
        check(len(found) == 1, f"page {name!r} is named once ({len(found)})")
        if found:
            pages[name] = found[0]

    entries = [n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT]
    check(len(entries) == 38, f"38 edit boxes ({len(entries)})")
    for entry in entries:
        labels = [t.name for r in entry.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for t in (r.getTarget(i) for i in range(r.getNTargets()))]
        check(entry.name and labels == [entry.name],
              f"edit box {entry.name!r} is labelled by its caption ({labels})")
    for name, page in pages.items():
        names = sorted(d.name for d in descendants(page) if d.getRole() == pyatspi.ROLE_TEXT)
        check(names == sorted(CAPTIONS[name]), f"{name} edit boxes read {names}")
        logos = [d for d in descendants(page) if d.getRole() == pyatspi.ROLE_IMAGE]
        check([d.name for d in logos] == ["Qarn Calc logo"], f"{name} logo is named")

    for name, texts, heard in CALCULATIONS:
        page = pages.get(name)
        if page is None:
            continue
        inside = list(descendants(page))
        for caption, text in texts.items():
            entry = next(d for d in inside
                         if d.getRole() == pyatspi.ROLE_TEXT and d.name == caption)
            entry.queryEditableText().setTextContents(text)
        button = next(d for d in inside if d.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        action = button.queryAction()
        press = [i for i in range(action.nActions) if action.getName(i).lower() == "press"]
        check(press, f"{name} Calculate can be pressed")
        action.doAction(press[0])

        deadline = time.monotonic() + 10
        names = []
        while time.monotonic() < deadline:
            names = [d.name for d in descendants(page) if d.getRole() == pyatspi.ROLE_LABEL]
            if all(h in names for h in heard):
                break
            time.sleep(0.2)
        for h in heard:
            check(h in names, f"{name}: a result label reads {h!r}")
        description = button.description
        check(all(h in description for h in heard),
              f"{name}: Calculate describes the results ({description!r})")

    check_menu_items(window)


def check_menu_items(window):
    """Mode's two items read their checked state, checked or not; Stay On
    Top, disabled here (no window manager keeps windows above), says why.
    Qt 6.4's bridge does not carry the checkable state itself (nor for a
    check box): tst_accessiblenames checks it on the interface."""
    import pyatspi

    items = {}
    for node in descendants(window):
        if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name in CHECK_ITEMS:
            items[node.name] = node
    check(sorted(items) == sorted(CHECK_ITEMS), f"Mode's items are found ({sorted(items)})")
    for name, item in items.items():
        check(not item.getState().contains(pyatspi.STATE_CHECKED), f"{name} starts unchecked")
    stay = items.get("Stay On Top")
    if stay is not None:
        check(not stay.getState().contains(pyatspi.STATE_ENABLED), "Stay On Top is disabled")
        check("Keep Above" in stay.description or "Always on Top" in stay.description,
              f"disabled Stay On Top says why ({stay.description!r})")
    remember = items.get("Remember Entries")
    if remember is not None:
        check(remember.description == "", "Remember Entries has no reason to give")
        action = remember.queryAction()
        action.doAction(0)
        deadline = time.monotonic() + 10
        while (time.monotonic() < deadline
               and not remember.getState().contains(pyatspi.STATE_CHECKED)):
            time.sleep(0.2)
        check(remember.getState().contains(pyatspi.STATE_CHECKED),
              "Remember Entries, pressed, reads checked")


started = []


def main():
    program = sys.argv[1]
    base = {k: v for k, v in os.environ.items()
            if k in ("PATH", "HOME", "LANG", "LC_ALL", "TMPDIR", "USER")}
    base.setdefault("HOME", "/tmp")
    try:
        read_end, write_end = os.pipe()
        xvfb = start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp"], env=base, pass_fds=(write_end,))
        started.append(xvfb)
        os.close(write_end)
        display = ":" + read_line(read_end)

        read_end, write_end = os.pipe()
        bus = start(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
                    env=base, pass_fds=(write_end,))
        started.append(bus)
        os.close(write_end)
        address = read_line(read_end)

        env = dict(base, DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address)
        launcher = start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)
        started.append(launcher)
        time.sleep(1)
        registry = start(["/usr/libexec/at-spi2-registryd"], env=env)
        started.append(registry)
        time.sleep(0.5)

        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address)
        # Remember Entries is checked here: its file goes to a folder of ours.
        config = tempfile.TemporaryDirectory()
        program_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                           QT_ACCESSIBILITY="1", XDG_CONFIG_HOME=config.name)
        run_checks(program_env, program)
    finally:
        for process in reversed(started):
            stop(process)
    return processes.outcome(failures)


if __name__ == "__main__":
    sys.exit(main())
