#!/usr/bin/python3
"""The splash and About windows on screens of several sizes and scales.

For each screen size and scale factor, a virtual X server of the test's own
(Xvfb, no window manager, so nothing moves a window back on screen for the
program) and the real program with QT_SCALE_FACTOR: the splash and, opened
from the menu, the About window must lie wholly on the screen, unchanged
where their design size fits and smaller as a whole, keeping their
proportions, where it does not. At 2x the portrait must be drawn for 2x, not
the 1x picture doubled. Everything started here is stopped here, by its id.

    screens.py PATH-TO-qarncalc
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import processes  # noqa: E402
from processes import read_line, wait_for  # noqa: E402

SPLASH = "Splash"
MAIN = "Selvo Qarn Stock Market Calculator"
ABOUT = "About"
SPLASH_SIZE = (468, 451)
ABOUT_SIZE = (416, 271)
# The portrait's place on the splash at design size: the card's edge, its
# frame's place and the picture's place in the frame; the part of it shown.
PORTRAIT_AT = (3 + 156 + 7, 3 + 5 + 7)
PORTRAIT_SIZE = (144, 194)
# ImageMagick's own tools: another `convert` may come first on the PATH.
IMPORT = "/usr/bin/import"
CONVERT = "/usr/bin/convert"
PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res", "pictures")
COMPARE = "/usr/bin/compare"

SCREENS = [((1280, 800), 1), ((1280, 800), 2), ((1280, 800), 3),
           ((1920, 1080), 1), ((1920, 1080), 2), ((1920, 1080), 3)]

failures = []


def check(condition, what):
    print(("ok:   " if condition else "FAIL: ") + what, flush=True)
    if not condition:
        failures.append(what)


def run(args, env):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=60)


def visible_window(name, env):
    found = run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], env).stdout.split()
    return found[0] if found else None


def geometry(window, env):
    """The window's place and size on the screen, in device pixels."""
    info = run(["xwininfo", "-id", window], env).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    try:
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                               "Width", "Height"))
    except (KeyError, ValueError):
        return None


def grab(env, crop, path):
    x, y, w, h = crop
    run([IMPORT, "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path], env)
    return os.path.exists(path)


def deviation(path, env):
    out = run([CONVERT, path, "-format", "%[fx:standard_deviation]", "info:"], env).stdout
    try:
        return float(out)
    except ValueError:
        return 0.0


def painted_crop(env, crop, path, program):
    """The crop once the window is painted: not flat, and the same twice
    running. Each grab is made with the program stopped (SIGSTOP), so the
    splash its start-up pause takes away stays while it is read, however
    slow the machine; the program is left stopped once the crop settled."""
    previous = path + ".before.png"

    def settled():
        os.kill(program.pid, signal.SIGSTOP)
        if grab(env, crop, path) and deviation(path, env) >= 0.05:
            same = os.path.exists(previous) and differing_pixels(previous, path, env) == 0
            shutil.copy(path, previous)
            if same:
                return True
        os.kill(program.pid, signal.SIGCONT)
        return False
    return wait_for(settled, 20)


def differing_pixels(a, b, env):
    done = run([COMPARE, "-metric", "AE", a, b, "null:"], env)
    try:
        return int(float(done.stderr.split()[0]))
    except (IndexError, ValueError):
        return -1


def check_on_screen(kind, where, screen, design, scale, framed=False):
    if where is None:
        check(False, f"{kind}: its geometry is read")
        return
    x, y, w, h = where
    sw, sh = screen
    check(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh,
          f"{kind}: {w}x{h}+{x}+{y} lies wholly on the {sw}x{sh} screen")
    if design[0] * scale <= sw and design[1] * scale <= sh:
        check((w, h) == (design[0] * scale, design[1] * scale),
              f"{kind}: {w}x{h}, its design size at {scale}x, where that fits")
    else:
        check(abs(w / h - design[0] / design[1]) < 0.02,
              f"{kind}: {w}x{h} keeps the proportions of {design[0]}x{design[1]}")
        # A framed window leaves room for a frame it is not given here.
        least = 0.85 if framed else 0.95
        check(max(w / sw, h / sh) > least, f"{kind}: {w}x{h} no smaller than the screen needs")


def open_about(main, env):
    # The menu bar from the keyboard: Alt, then right to "About" and its
    # first item. Tried again should the first keys go astray.
    for _ in range(3):
        run(["xdotool", "windowfocus", "--sync", main], env)
        run(["xdotool", "key", "Escape", "Escape", "alt"], env)
        run(["xdotool", "key", "Right", "Right", "Right", "Return", "Return"], env)
        about = wait_for(lambda: visible_window(ABOUT, env), 10)
        if about:
            return about
    return None


def one_screen(program, base, screen, scale, shots):
    kind = f"{screen[0]}x{screen[1]} at {scale}x"
    started = []
    config = tempfile.mkdtemp(prefix="qarn-screens-")
    try:
        read_end, write_end = os.pipe()
        started.append(processes.start(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{screen[0]}x{screen[1]}x24", "-nolisten", "tcp"], base, pass_fds=(write_end,)))
        os.close(write_end)
        env = dict(base, DISPLAY=":" + read_line(read_end))
        os.close(read_end)
        app = processes.start([program], dict(env, QT_SCALE_FACTOR=str(scale),
                                               XDG_CONFIG_HOME=config))
        started.append(app)

        splash = wait_for(lambda: visible_window(SPLASH, env), 60)
        check(splash is not None, f"{kind}: the splash shows")
        if splash:
            # Read with the program stopped: the splash stays up meanwhile.
            os.kill(app.pid, signal.SIGSTOP)
            where = geometry(splash, env)
            os.kill(app.pid, signal.SIGCONT)
            check_on_screen(f"{kind}, splash", where, screen, SPLASH_SIZE, scale)
            if screen == (1920, 1080) and scale in (1, 2) and where:
                crop = (where[0] + PORTRAIT_AT[0] * scale, where[1] + PORTRAIT_AT[1] * scale,
                        PORTRAIT_SIZE[0] * scale, PORTRAIT_SIZE[1] * scale)
                path = os.path.join(config, f"portrait-{scale}.png")
                painted = painted_crop(env, crop, path, app)
                check(painted and visible_window(SPLASH, env) == splash,
                      f"{kind}: the portrait is painted, read from the splash")
                os.kill(app.pid, signal.SIGCONT)
                shots[scale] = path
            print(f"size: {kind}: splash {where[2]}x{where[3]}" if where else "", flush=True)

        main = wait_for(lambda: visible_window(MAIN, env), 60)
        check(main is not None, f"{kind}: the main window shows")
        if main:
            about = open_about(main, env)
            check(about is not None, f"{kind}: About opens from the menu")
            if about:
                where = geometry(about, env)
                check_on_screen(f"{kind}, About", where, screen, ABOUT_SIZE, scale, framed=True)
                print(f"size: {kind}: About {where[2]}x{where[3]}" if where else "", flush=True)
    finally:
        for process in reversed(started):
            processes.stop(process)
        if not shots:
            shutil.rmtree(config, ignore_errors=True)
    return config


def main():
    program = sys.argv[1]
    base = processes.plain_environment()
    folders = []
    shots = {}
    try:
        for screen, scale in SCREENS:
            folders.append(one_screen(program, base, screen, scale, shots))
        if 1 in shots and 2 in shots:
            # The 1x portrait doubled pixel for pixel, against the 2x one.
            doubled = shots[1] + ".doubled.png"
            subprocess.run([CONVERT, shots[1], "-filter", "point", "-resize", "200%", doubled],
                           check=True, timeout=60)
            differing = differing_pixels(doubled, shots[2], base)
            total = PORTRAIT_SIZE[0] * PORTRAIT_SIZE[1] * 4
            equal = 1 - differing / total
            print(f"portrait at 2x: {equal:.1%} of its pixels equal the 1x one doubled")
            # Flat areas stay equal; a doubled picture leaves nearly all (97%).
            check(differing >= 0 and equal < 0.9,
                  f"2x: the portrait is drawn for 2x, not the 1x one doubled ({equal:.1%} equal)")
        for scale, path in shots.items():
            # What the screen shows is the drawing made for its scale, pixel
            # for pixel.
            drawn = os.path.join(PICTURES, "portrait.png" if scale == 1 else f"portrait@{scale}x.png")
            expected = path + ".drawn.png"
            w, h = PORTRAIT_SIZE[0] * scale, PORTRAIT_SIZE[1] * scale
            subprocess.run([CONVERT, drawn, "-crop", f"{w}x{h}+0+0", "+repage", expected],
                           check=True, timeout=60)
            differing = differing_pixels(expected, path, base)
            check(differing == 0, f"{scale}x: the portrait shows its {scale}x drawing as drawn "
                                  f"({differing} pixels differ)")
    finally:
        for folder in folders:
            shutil.rmtree(folder, ignore_errors=True)
    return processes.outcome(failures)


if __name__ == "__main__":
    sys.exit(main())
