#!/usr/bin/python3
"""The program in Wayland sessions, read through the compositor and AT-SPI.

Starts headless sway (as nobody: it refuses to run as root) with a runtime
folder of its own, natively and with its XWayland, and in each a session bus
and accessibility bus; then the program as a user's session would start it.
Checks the platform the program chose, its app id, that Stay On Top is
offered only where it can work (disabled, with its reason, elsewhere), that
the window keeps its design size, and the message where no window system
answers, and that a session whose X display refuses the program (a cookie it
lacks, a server gone) comes up natively. Everything started here is stopped here, by process id.

    sessions.py PATH-TO-qarncalc
"""
import glob
import json
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import processes  # noqa: E402
from accessibletree import descendants  # noqa: E402
from processes import read_line, wait_for  # noqa: E402

WINDOW_TITLE = "Selvo Qarn Stock Market Calculator"
APP_ID = "com.selvoqarn.qarncalc"
DESIGN_SIZE = (406, 262)

failures = []
started = []


def check(condition, what):
    print(("ok:   " if condition else "FAIL: ") + what, flush=True)
    if not condition:
        failures.append(what)


def start(args, env, pass_fds=(), log=None):
    process = processes.start(args, env, pass_fds, log)
    started.append(process)
    return process


def stop(process):
    processes.stop(process)
    if process in started:
        started.remove(process)


def told_display(runtime):
    """The X display a compositor's child wrote down, once it has."""
    try:
        with open(os.path.join(runtime, "display")) as f:
            return f.read().strip() or None
    except OSError:
        return None


class Sway:
    """Headless sway as nobody, in a runtime folder of its own."""

    def __init__(self, base, xwayland):
        nobody = pwd.getpwnam("nobody")
        self.runtime = tempfile.mkdtemp(prefix="qarn-sway-")
        os.chmod(self.runtime, 0o700)
        os.chown(self.runtime, nobody.pw_uid, nobody.pw_gid)
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write(f"xwayland {'force' if xwayland else 'disable'}\n")
            # XWayland takes clients of sway's user only; this test's user
            # is let in before the display is named.
            user = pwd.getpwuid(os.getuid()).pw_name
            f.write(f"exec sh -c 'for i in $(seq 100); do xhost +si:localuser:{user} "
                    f"&& break; sleep 0.2; done; echo $DISPLAY > {self.runtime}/display'\n")
        os.chown(config, nobody.pw_uid, nobody.pw_gid)
        env = dict(base, HOME=self.runtime, XDG_RUNTIME_DIR=self.runtime,
                   WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.process = start(["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                              "--clear-groups", "sway", "-c", config], env)
        self.ipc = wait_for(lambda: (glob.glob(f"{self.runtime}/sway-ipc.*.sock") or [None])[0])
        sockets = wait_for(lambda: [s for s in glob.glob(f"{self.runtime}/wayland-*")
                                    if not s.endswith(".lock")])
        self.socket = sockets[0] if sockets else None
        self.display = None
        if xwayland:
            self.display = wait_for(lambda: told_display(self.runtime))

    def tree(self):
        out = subprocess.run(["swaymsg", "-s", self.ipc, "-t", "get_tree"], capture_output=True,
                             text=True, timeout=20).stdout
        return json.loads(out) if out else {}

    def command(self, text):
        subprocess.run(["swaymsg", "-s", self.ipc, text], capture_output=True, timeout=20)

    def window(self, title):
        def walk(node):
            if node.get("name") == title and node.get("pid"):
                yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from walk(child)
        return next(walk(self.tree()), None)

    def close(self):
        stop(self.process)
        shutil.rmtree(self.runtime, ignore_errors=True)


class KWin:
    """KWin on a virtual output with its XWayland, in a runtime folder of its own.

    It runs from a copy: the installed binary carries file capabilities,
    which a container without them refuses to execute."""

    def __init__(self, bus_env):
        self.runtime = tempfile.mkdtemp(prefix="qarn-kwin-")
        os.chmod(self.runtime, 0o700)
        binary = os.path.join(self.runtime, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), binary)
        tell = os.path.join(self.runtime, "tell.sh")
        with open(tell, "w") as f:
            f.write(f"#!/bin/sh\necho \"$DISPLAY\" > {self.runtime}/display.part\n"
                    f"mv {self.runtime}/display.part {self.runtime}/display\n")
        os.chmod(tell, 0o755)
        self.log_path = os.path.join(self.runtime, "log")
        self.log = open(self.log_path, "w")
        env = dict(bus_env, XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime)
        self.process = start([binary, "--virtual", "--socket", "qarn-kwin", "--xwayland", tell],
                             env, log=self.log)
        self.socket = os.path.join(self.runtime, "qarn-kwin")
        self.display = wait_for(lambda: told_display(self.runtime), 60)
        self.bus_env = bus_env
        self.scripts = 0
        self.captions = set()  # every caption seen, the splash's during the pause included

    def clients(self):
        """Caption, desktop file name and keepAbove of every window, from a script."""
        self.scripts += 1
        mark = f"QARN{self.scripts}"
        script = os.path.join(self.runtime, f"{mark}.js")
        with open(script, "w") as f:
            f.write("workspace.clientList().forEach(function (c) { print('%s|' + c.caption + "
                    "'|' + c.desktopFileName + '|' + c.keepAbove); });\n"
                    "print('%s.');\n" % (mark, mark))
        for args in (["loadScript", f"string:{script}", f"string:{mark}"], ["start"]):
            subprocess.run(["dbus-send", "--session", "--dest=org.kde.KWin", "--print-reply",
                            "/Scripting", f"org.kde.kwin.Scripting.{args[0]}"] + args[1:],
                           env=self.bus_env, capture_output=True, timeout=20)
        # The script's last line says it has listed every window.
        def listed():
            with open(self.log_path, errors="replace") as f:
                text = f.read()
            return text if f"{mark}." in text else None
        text = wait_for(listed, 20) or ""
        lines = [line.split(f"{mark}|", 1)[1].strip() for line in text.splitlines()
                 if f"{mark}|" in line]
        clients = [line.split("|") for line in lines]
        self.captions.update(c[0] for c in clients)
        return clients

    def window(self, title):
        return next((c for c in self.clients() if c[0].startswith(title)), None)

    def close(self):
        stop(self.process)
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


def kwin_session(program, bus_env):
    import pyatspi

    kwin = KWin(bus_env)
    try:
        check(kwin.display is not None and os.path.exists(kwin.socket), "KWin started")
        if kwin.display is None:
            return
        for xwayland in (False, True):
            kind = "KWin, " + ("XWayland" if xwayland else "native Wayland")
            runtime = tempfile.mkdtemp(prefix="qarn-client-")
            config = tempfile.mkdtemp(prefix="qarn-config-")
            env = dict(bus_env, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config,
                       WAYLAND_DISPLAY=kwin.socket, XDG_SESSION_TYPE="wayland",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
            if xwayland:
                env["DISPLAY"] = kwin.display
            kwin.captions.clear()
            app = start([program], env)
            try:
                window = wait_for(lambda: kwin.window(WINDOW_TITLE), 60)
                check(window is not None, f"{kind}: the main window is managed")
                if window is None:
                    continue
                flagged = [c for c in kwin.captions if "Not Responding" in c]
                check(not flagged, f"{kind}: no window flagged not responding ({flagged})")
                if not xwayland:
                    check(window[1] == APP_ID, f"{kind}: app id {window[1]!r}")
                item = wait_for(lambda: accessible_item("Stay On Top"), 30)
                check(item is not None, f"{kind}: Stay On Top is on the accessibility bus")
                if item is None:
                    continue
                enabled = item.getState().contains(pyatspi.STATE_ENABLED)
                check(enabled == xwayland,
                      f"{kind}: Stay On Top {'enabled' if enabled else 'disabled'}")
                if not xwayland:
                    continue
                action = item.queryAction()
                for above in ("true", "false"):
                    action.doAction(0)
                    state = wait_for(lambda: (kwin.window(WINDOW_TITLE) or [""] * 3)[2] == above,
                                     15)
                    check(state, f"{kind}: Stay On Top sets keepAbove {above}")
            finally:
                stop(app)
                shutil.rmtree(runtime, ignore_errors=True)
                shutil.rmtree(config, ignore_errors=True)
    finally:
        kwin.close()


def accessible_item(name):
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
        if app is None:
            continue
        for node in descendants(app):
            # A toggle of a menu reads as a check box (ui/a11y/accessibleroles.h).
            if node.name == name and node.getRole() in (pyatspi.ROLE_CHECK_BOX,
                                                        pyatspi.ROLE_CHECK_MENU_ITEM,
                                                        pyatspi.ROLE_MENU_ITEM):
                return node
    return None


def session(program, base, bus_env, xwayland):
    import pyatspi

    kind = "XWayland" if xwayland else "native Wayland"
    sway = Sway(base, xwayland)
    try:
        check(sway.ipc and sway.socket, f"{kind}: sway started")
        if xwayland:
            check(sway.display is not None, f"{kind}: XWayland started")
        if not (sway.ipc and sway.socket) or (xwayland and not sway.display):
            return
        runtime = tempfile.mkdtemp(prefix="qarn-client-")
        config = tempfile.mkdtemp(prefix="qarn-config-")
        env = dict(bus_env, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config,
                   WAYLAND_DISPLAY=sway.socket, XDG_SESSION_TYPE="wayland",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        if sway.display:
            env["DISPLAY"] = sway.display
        app = start([program], env)
        try:
            node = wait_for(lambda: sway.window(WINDOW_TITLE), 60)
            check(node is not None, f"{kind}: the main window is on the output")
            if node is None:
                return
            shell = node.get("shell")
            check(shell == ("xwayland" if xwayland else "xdg_shell"),
                  f"{kind}: runs {'through X' if xwayland else 'natively'} (shell {shell})")
            if not xwayland:
                check(node.get("app_id") == APP_ID, f"{kind}: app id {node.get('app_id')}")

            item = wait_for(lambda: accessible_item("Stay On Top"), 30)
            check(item is not None, f"{kind}: Stay On Top is on the accessibility bus")
            if item is not None:
                states = item.getState()
                check(not states.contains(pyatspi.STATE_SENSITIVE)
                      and not states.contains(pyatspi.STATE_ENABLED),
                      f"{kind}: Stay On Top is disabled")

            if xwayland:
                # What the window tells the window manager it can shrink to.
                hints = subprocess.run(["xprop", "-display", sway.display, "-name", WINDOW_TITLE,
                                        "WM_NORMAL_HINTS"], capture_output=True, text=True,
                                       timeout=20).stdout
                found = re.search(r"minimum size: (\d+) by (\d+)", hints)
                size = (int(found[1]), int(found[2])) if found else (0, 0)
                check(size[0] >= DESIGN_SIZE[0] and size[1] >= DESIGN_SIZE[1],
                      f"{kind}: cannot be made smaller than its design size ({size})")
        finally:
            stop(app)
            shutil.rmtree(runtime, ignore_errors=True)
            shutil.rmtree(config, ignore_errors=True)
        if not xwayland:
            for refusal in ("refused", "stale"):
                x_refuses(program, sway, bus_env, refusal)
    finally:
        sway.close()


def refusing_x_server(folder):
    """An X server that admits only holders of a cookie the program lacks."""
    cookie = os.path.join(folder, "Xauthority")
    subprocess.run(["xauth", "-f", cookie, "add", ":0", ".", os.urandom(16).hex()],
                   check=True, capture_output=True, timeout=20)
    read_end, write_end = os.pipe()
    server = start(["Xvfb", "-displayfd", str(write_end), "-auth", cookie, "-nolisten", "tcp"],
                   env={"PATH": os.environ["PATH"]}, pass_fds=(write_end,))
    os.close(write_end)
    display = ":" + read_line(read_end)
    os.close(read_end)
    return server, display


def x_refuses(program, sway, bus_env, refusal):
    """A session whose X display refuses the program, or names a server gone."""
    kind = f"native Wayland, X display {refusal}"
    runtime = tempfile.mkdtemp(prefix="qarn-client-")
    config = tempfile.mkdtemp(prefix="qarn-config-")
    server, display = refusing_x_server(runtime)
    if refusal == "stale":
        stop(server)
    app = None
    try:
        env = dict(bus_env, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config, DISPLAY=display,
                   WAYLAND_DISPLAY=sway.socket, XDG_SESSION_TYPE="wayland")
        app = start([program], env)
        node = wait_for(lambda: sway.window(WINDOW_TITLE) or app.poll() is not None, 60)
        node = node if isinstance(node, dict) else None
        check(node is not None, f"{kind}: the main window is on the output "
                                f"(exit status {app.poll()})")
        if node is not None:
            check(node.get("shell") == "xdg_shell",
                  f"{kind}: runs natively (shell {node.get('shell')})")
    finally:
        if app is not None:
            stop(app)
        stop(server)
        shutil.rmtree(runtime, ignore_errors=True)
        shutil.rmtree(config, ignore_errors=True)


def no_compositor(program, base):
    runtime = tempfile.mkdtemp(prefix="qarn-client-")
    try:
        env = dict(base, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="wayland-77",
                   XDG_SESSION_TYPE="wayland")
        env.pop("DISPLAY", None)
        done = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60)
        lines = done.stderr.splitlines()
        expected = (f"qarncalc: cannot open a window (Wayland socket {runtime}/wayland-77, "
                    "DISPLAY is not set): no Wayland compositor answers there; run it in a "
                    "graphical session or under xvfb-run")
        check(done.returncode == 1, f"no compositor: exit status {done.returncode}")
        check(lines[:1] == [expected], f"no compositor: first line {lines[:1]}")
        check(any(re.search(r'platform plugin "wayland"', line) for line in lines[1:]),
              "no compositor: Qt's own lines follow")
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def main():
    program = sys.argv[1]
    base = processes.plain_environment()
    accessibility_runtime = tempfile.mkdtemp(prefix="qarn-a11y-")
    try:
        no_compositor(program, base)

        read_end, write_end = os.pipe()
        start(["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
              env=base, pass_fds=(write_end,))
        os.close(write_end)
        address = read_line(read_end)
        bus_env = dict(base, DBUS_SESSION_BUS_ADDRESS=address)
        # The accessibility bus in a folder of this run's own.
        buses = processes.start_accessibility(bus_env, accessibility_runtime)
        started.extend(buses)
        check(bool(buses), "the accessibility bus and its registry answer")
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=address)

        for xwayland in (False, True):
            session(program, base, bus_env, xwayland)
        if shutil.which("kwin_wayland"):
            kwin_session(program, bus_env)
    finally:
        for process in reversed(list(started)):
            stop(process)
        shutil.rmtree(accessibility_runtime, ignore_errors=True)
    return processes.outcome(failures)


if __name__ == "__main__":
    sys.exit(main())
