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
import collections
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from accessibletree import descendants, frame_named  # noqa: E402
from processes import start, wait_for  # noqa: E402
from readersession import run_with_reader  # noqa: E402

# The pages as a user meets them, written once by hand for every test that
# expects them: the tab names in order, and each page's edit boxes in tab
# order by the captions beside them.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                       "pages.json"), encoding="utf-8") as pages_file:
    _PAGES_AS_SEEN = json.load(pages_file)["pages"]
PAGES = [page["tab"] for page in _PAGES_AS_SEEN]
CAPTIONS = {page["tab"]: [caption for _, caption in page["editBoxes"]] for page in _PAGES_AS_SEEN}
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

    began = time.monotonic()
    app_process = start([program], env=program_env)
    started.append(app_process)

    window = wait_for(lambda: frame_named(WINDOW_TITLE), timeout=60, step=0.3)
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
    edit_boxes = sum(len(captions) for captions in CAPTIONS.values())
    check(len(entries) == edit_boxes, f"{edit_boxes} edit boxes ({len(entries)})")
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
            names = [d.name for d in descendants(page)
                     if d.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_TABLE_CELL)]
            if all(h in names for h in heard):
                break
            time.sleep(0.2)
        for h in heard:
            check(h in names, f"{name}: a result label reads {h!r}")
        description = button.description
        check(all(h in description for h in heard),
              f"{name}: Calculate describes the results ({description!r})")

    print(f"info tree and calculations read in {time.monotonic() - began:.1f} s", flush=True)
    check_grid(pages.get("PTU-S"))
    check_menu_items(window)
    print(f"info grid and menu read in {time.monotonic() - began:.1f} s", flush=True)
    check_events(window, program_env, pages)
    print(f"info events read in {time.monotonic() - began:.1f} s", flush=True)


def check_grid(page):
    """A price-target grid is a table whose cells have their headers."""
    import pyatspi
    if page is None:
        return
    tables = [d for d in descendants(page) if d.getRole() == pyatspi.ROLE_TABLE]
    check(len(tables) == 1, f"PTU-S has one table ({len(tables)})")
    if not tables:
        return
    table = tables[0].queryTable()
    check((table.nRows, table.nColumns) == (3, 3), f"3 x 3 ({table.nRows} x {table.nColumns})")
    rows = [table.getRowHeader(r).name if table.getRowHeader(r) else None for r in range(3)]
    columns = [table.getColumnHeader(c).name if table.getColumnHeader(c) else None
               for c in range(3)]
    check(rows == ["Conservative", "Neutral", "Aggressive"], f"row headers {rows}")
    check(columns == ["Bull Market", "Sideways Market", "Bear Market"],
          f"column headers {columns}")
    cell = table.getAccessibleAt(0, 0)
    text = cell.queryText().getText(0, -1) if cell else None
    check(cell is not None and cell.getRole() == pyatspi.ROLE_TABLE_CELL and text == "6.85",
          f"cell 0, 0 reads its target ({text!r})")


class Events:
    """The program's AT-SPI events as a client receives them, in order."""

    def __init__(self, kinds):
        import pyatspi
        self.got = []
        self.kinds = kinds
        for kind in kinds:
            pyatspi.Registry.registerEventListener(self.got.append, kind)

    def close(self):
        import pyatspi
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self.got.append, kind)

    def until(self, condition, timeout=30):
        """Takes events in until `condition` holds for those taken."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            if condition(self.got):
                return True
            time.sleep(0.01)
        print(f"info waited {timeout} s for events in vain: {[e.type for e in self.got]}",
              flush=True)
        return condition(self.got)


def check_events(window, env, pages):
    """What the program tells a reader: a page turn in a few events, a
    field's focus before its selection, and no selection news from a field
    left."""
    import pyatspi
    import subprocess

    # The tab bar, near the top: looked for level by level.
    level, tab_list = [window], None
    while level and tab_list is None:
        tab_list = next((n for n in level if n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST), None)
        level = [n.getChildAtIndex(i) for n in level for i in range(n.childCount)]
    tabs = [tab_list.getChildAtIndex(i) for i in range(tab_list.childCount)] if tab_list else []
    tabs = [t for t in tabs if t.getRole() == pyatspi.ROLE_PAGE_TAB]
    by_name = {t.name: t for t in tabs}
    check(sorted(by_name) == sorted(PAGES), f"the tab bar's tabs ({sorted(by_name)})")
    if sorted(by_name) != sorted(PAGES):
        return

    # Each page turn, to a page and back, counted up to a marker: a text set
    # on the page's first field after the turn, which arrives after all the
    # turn's own events.
    for start, to, first in (("Plan", "Size", "Equity"), ("PTU-L", "PTU-S", "High")):
        turn_to(by_name[start], pages[start])
        events = Events(["object:state-changed", "object:children-changed",
                         "object:text-changed", "object:property-change"])
        turn_to(by_name[to], pages[to])
        field = next(d for d in descendants(pages[to])
                     if d.getRole() == pyatspi.ROLE_TEXT and d.name == first)
        field.queryEditableText().setTextContents("7")
        events.until(lambda got: any(e.type.startswith("object:text-changed")
                                     and same(e.source, field) for e in got))
        turned = [e for e in events.got if not e.type.startswith("object:text-changed")]
        events.close()
        kinds = collections.Counter(f"{e.type} {e.source.getRoleName() if e.source else ''}"
                                    for e in turned)
        print(f"info turning {start} to {to}: {len(turned)} events", flush=True)
        check(0 < len(turned) <= 30,
              f"turning {start} to {to} tells {len(turned)} events (at most 30): {dict(kinds)}")
        field.queryEditableText().setTextContents("0")

    # Tab from one field to the next: the next one's focus, then (if at all)
    # its selection; nothing about the selection the field left had.
    turn_to(by_name["Plan"], pages["Plan"])
    plan = pages["Plan"]
    fields = {d.name: d for d in descendants(plan) if d.getRole() == pyatspi.ROLE_TEXT}
    fields["Entry Price"].queryEditableText().setTextContents("4567")
    fields["Target Price"].queryEditableText().setTextContents("12")
    fields["Entry Price"].queryComponent().grabFocus()
    wait_state(fields["Entry Price"], pyatspi.STATE_FOCUSED)
    subprocess.run(["xdotool", "key", "ctrl+a"], env=env, check=True)
    events = Events(["object:state-changed:focused", "object:text-selection-changed",
                     "object:text-changed"])
    subprocess.run(["xdotool", "key", "Tab"], env=env, check=True)
    events.until(lambda got: any(e.type.startswith("object:state-changed:focused")
                                 and e.detail1 and same(e.source, fields["Target Price"])
                                 for e in got))
    # A marker: a selection told after the focus would come before it.
    fields["Target Price"].queryEditableText().setTextContents("13")
    events.until(lambda got: any(e.type.startswith("object:text-changed")
                                 and same(e.source, fields["Target Price"]) for e in got))
    order = [(e.type, e.source.name if e.source else None, e.detail1) for e in events.got
             if not e.type.startswith("object:text-changed")]
    events.close()
    focus_at = next((i for i, (kind, name, detail) in enumerate(order)
                     if kind.startswith("object:state-changed:focused") and detail
                     and name == "Target Price"), None)
    selections = [i for i, (kind, name, _) in enumerate(order)
                  if kind.startswith("object:text-selection-changed")]
    check(focus_at is not None and all(i > focus_at for i in selections),
          f"focus before selection on Tab ({order})")
    check(not any(order[i][1] == "Entry Price" for i in selections),
          f"no selection news from the field left ({order})")

    # A menu opened and closed leaves the window active: once told active,
    # it is not told so again (a reader would take it for a window come
    # back and say its title after the field). Without a window manager the
    # window may first be told active as the first menu closes.
    for round_ in ("first", "second"):
        events = Events(["window:activate", "object:state-changed:active",
                         "object:state-changed:focused", "object:text-changed"])
        subprocess.run(["xdotool", "key", "alt+m"], env=env, check=True)
        events.until(lambda got: any(e.type.startswith("object:state-changed:focused")
                                     and e.detail1 and e.source is not None
                                     and e.source.name == "Stay On Top" for e in got))
        subprocess.run(["xdotool", "key", "Escape", "Escape"], env=env, check=True)
        events.until(lambda got: any(e.type.startswith("object:state-changed:focused")
                                     and e.detail1 and same(e.source, fields["Target Price"])
                                     for e in got))
        # A marker after whatever the bridge sends with the focus.
        fields["Target Price"].queryEditableText().setTextContents(round_)
        events.until(lambda got: any(e.type.startswith("object:text-changed")
                                     and same(e.source, fields["Target Price"]) for e in got))
        told = [e.type for e in events.got if same(e.source, window)]
        events.close()
    check(not told, f"a menu opened and closed again tells the window nothing ({told})")


def same(node, other):
    """Whether two references name one object (the client's wrappers of
    one object are not always one)."""
    try:
        return node is not None and node.path == other.path
    except AttributeError:
        return node == other


def turn_to(tab, page):
    """Turns to the page `tab` names, as a click on the tab does."""
    import pyatspi
    action = tab.queryAction()
    action.doAction(0)
    wait_state(page, pyatspi.STATE_SHOWING)


def wait_state(node, state, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and not node.getState().contains(state):
        time.sleep(0.05)
    if not node.getState().contains(state):
        print(f"info {node.name} never took state {state}", flush=True)


def check_menu_items(window):
    """Mode's two items read their checked state, checked or not; Stay On
    Top, disabled here (no window manager keeps windows above), says why.
    Qt 6.4's bridge does not carry the checkable state itself (nor for a
    check box): tst_accessiblenames checks it on the interface."""
    import pyatspi

    items = {}
    for node in descendants(window):
        # Check boxes: a reader says "not checked" for those.
        if node.getRole() == pyatspi.ROLE_CHECK_BOX and node.name in CHECK_ITEMS:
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
    return run_with_reader(run_checks, started, failures)


if __name__ == "__main__":
    sys.exit(main())
