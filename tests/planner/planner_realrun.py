#!/usr/bin/python3
"""The Risk Planner on a real X display, as a user and a screen reader meet it.

Starts its own virtual display, window manager, session and accessibility
buses, then the program; presses Ctrl+R on the main window, finds the "Risk
Planner" window, types the first worked example from the keyboard (Enter
walks the fields and clicks "Calculate") and reads the results and the
targets' table through a real AT-SPI client; then "To Plan", and reads the
Plan page it calculated. Everything started here is
stopped here, by process id.

    planner_realrun.py PATH-TO-qarncalc
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from accessibletree import descendants, frame_named  # noqa: E402
from processes import start, wait_for  # noqa: E402
from readersession import run_with_reader  # noqa: E402

MAIN_TITLE = "Selvo Qarn Stock Market Calculator"
PLANNER_TITLE = "Risk Planner"
# From Equity on, a text a field in tab order ("-" leaves it); Enter after
# each, then Enter on through the empty rows to "Calculate", which it clicks.
TYPED = ["50000", "1", "-", "30", "28.80", "0.005", "-", "-", "1.00", "-", "25", "500", "33"]
ENTERS_TO_CALCULATE = 7
HEARD = ["Side Long", "Shares 413", "Limited By risk budget", "Risk at Stop 499.73",
         "Costs at Stop 4.13", "Target 1 R 2.50", "Net Reward 1234.87", "Break-Even Exit 30.01"]

# What the Plan page then shows of 30, 33, 28.8 and 413.
PLAN_HEARD = ["Reward/Risk Ratio 2.50", "Potential Profit 1239.00", "Potential Loss 495.60"]

failures = []
started = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                          timeout=30).stdout.strip()


def run_checks(env, program):
    import pyatspi  # after the environment names the private buses

    started.append(start([program], env=env))
    main = wait_for(lambda: xdotool(env, "search", "--onlyvisible", "--name", f"^{MAIN_TITLE}$"),
                    timeout=60)
    check(main, "the main window came up")
    if not main:
        return
    main = main.splitlines()[0]
    # Past the start-up pause: the window takes the keyboard.
    xdotool(env, "windowactivate", "--sync", main)
    xdotool(env, "key", "ctrl+r")
    planner = wait_for(lambda: xdotool(env, "search", "--onlyvisible", "--name",
                                       f"^{PLANNER_TITLE}$"), timeout=20)
    check(planner, "Ctrl+R opened the Risk Planner window")
    if not planner:
        return
    planner = planner.splitlines()[0]
    frame = wait_for(lambda: frame_named(PLANNER_TITLE), timeout=20)
    check(frame is not None, "the Risk Planner is on the accessibility bus")
    if frame is None:
        return
    # The planner has the keyboard, its first field the focus.
    focused = wait_for(lambda: xdotool(env, "getactivewindow") == planner, timeout=10)
    check(focused, "the Risk Planner is the active window")

    for text in TYPED:
        if text != "-":
            xdotool(env, "key", "ctrl+a")
            xdotool(env, "type", "--delay", "20", text)
        xdotool(env, "key", "Return")
    for _ in range(ENTERS_TO_CALCULATE + 1):
        xdotool(env, "key", "Return")

    def names():
        return [d.name for d in descendants(frame)
                if d.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_TABLE_CELL)]

    wait_for(lambda: all(h in names() for h in HEARD), timeout=20)
    heard = names()
    for h in HEARD:
        check(h in heard, f"a result reads {h!r}")

    tables = [d for d in descendants(frame) if d.getRole() == pyatspi.ROLE_TABLE]
    check(len(tables) == 1, f"the targets are one table ({len(tables)})")
    if tables:
        table = tables[0].queryTable()
        check((table.nRows, table.nColumns) == (4, 4),
              f"4 x 4 ({table.nRows} x {table.nColumns})")
        rows = [table.getRowHeader(r).name if table.getRowHeader(r) else None for r in range(4)]
        columns = [table.getColumnHeader(c).name if table.getColumnHeader(c) else None
                   for c in range(4)]
        check(rows == ["Target 1", "Target 2", "Target 3", "Target 4"], f"row headers {rows}")
        check(columns == ["Price", "% of Shares", "Shares", "R"], f"column headers {columns}")
        cell = table.getAccessibleAt(0, 0)
        check(cell is not None and cell.name == "Target 1 Price"
              and cell.queryText().getText(0, -1) == "33",
              f"cell 0, 0 is Target 1's price ({cell.name if cell else None!r})")

    # Tab from "Calculate" to "To Plan", Enter: the main window takes the
    # keyboard on its Plan page, calculated there.
    xdotool(env, "key", "Tab", "Return")
    check(wait_for(lambda: xdotool(env, "getactivewindow") == main, timeout=10),
          "To Plan gave the main window the keyboard")
    window = frame_named(MAIN_TITLE)

    def plan_results():
        return [d.name for d in descendants(window) if d.getRole() == pyatspi.ROLE_LABEL]

    wait_for(lambda: all(h in plan_results() for h in PLAN_HEARD), timeout=10)
    for h in PLAN_HEARD:
        check(h in plan_results(), f"the Plan page reads {h!r}")


def main():
    return run_with_reader(run_checks, started, failures, window_manager=True)


if __name__ == "__main__":
    sys.exit(main())
