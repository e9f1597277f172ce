#!/usr/bin/python3
"""Start-up time and idle memory of lanxi-gui on the X display (run under
xvfb-run). For each run: the time from just before the process is started
to the X server's MapNotify for the main window, then VmRSS and VmHWM from
/proc/PID/status two seconds after that; then the window is closed through
the exit question. The first run is a warm-up and is not counted.

    gui_startup.py PROGRAM RUNS

Prints one line per counted run: "startup_ms RSS_kB HWM_kB"."""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, error

# Closing a window as a user would: the same request the smoke test sends.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "ui"))
from smoke import ask_to_close  # noqa: E402

TITLE = "『澜析』V1.0"
QUESTION = "确认"


def window_name(d, w):
    try:
        name = w.get_full_text_property(d.intern_atom("_NET_WM_NAME"), 0) or w.get_wm_name()
    except error.XError:
        return None
    return name if isinstance(name, str) else None


def wait_for_map(d, predicate, seconds):
    """The first window mapped from now on whose name satisfies predicate,
    with the time its MapNotify arrived."""
    deadline = time.monotonic() + seconds
    while True:
        while d.pending_events():
            event = d.next_event()
            if event.type == X.MapNotify:
                now = time.monotonic()
                name = window_name(d, event.window)
                if name is not None and predicate(name):
                    return event.window, now
        left = deadline - time.monotonic()
        if left <= 0:
            return None, None
        select.select([d.fileno()], [], [], min(left, 0.05))


def memory_kb(pid):
    values = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values["VmRSS"], values["VmHWM"]


def one_run(d, program):
    config = tempfile.mkdtemp(prefix="lanxi-gui-bench-")
    env = dict(os.environ, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
    while d.pending_events():
        d.next_event()
    start = time.monotonic()
    gui = subprocess.Popen([program], env=env)
    try:
        w, mapped = wait_for_map(d, lambda n: n.startswith(TITLE), 60)
        if w is None:
            raise SystemExit("gui_startup: the main window did not appear")
        time.sleep(2)
        rss, hwm = memory_kb(gui.pid)
        ask_to_close(d, w)
        box, _ = wait_for_map(d, lambda n: n == QUESTION, 30)
        if box is None:
            raise SystemExit("gui_startup: the exit question did not appear")
        ask_to_close(d, box)
        if gui.wait(timeout=30) != 0:
            raise SystemExit("gui_startup: lanxi-gui ended with status %d" % gui.returncode)
        return (mapped - start) * 1000, rss, hwm
    finally:
        if gui.poll() is None:
            gui.kill()
            gui.wait()
        shutil.rmtree(config, ignore_errors=True)


def main():
    program, runs = sys.argv[1], int(sys.argv[2])
    d = display.Display()
    d.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    one_run(d, program)  # warm-up: font and shader caches, page cache
    for _ in range(runs):
        startup_ms, rss, hwm = one_run(d, program)
        print("%.1f %d %d" % (startup_ms, rss, hwm), flush=True)


if __name__ == "__main__":
    main()
