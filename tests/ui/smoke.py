#!/usr/bin/python3
"""Starts the real lanxi-gui on the X display, waits for its main window,
closes it through the exit question, and checks that the program ends well
and writes its settings. Run under xvfb-run."""
import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

TITLE = "『澜析』V1.0"


def windows(d):
    """(window, title) for every window with a name, the whole tree."""
    found = []
    stack = [d.screen().root]
    while stack:
        w = stack.pop()
        try:
            name = w.get_full_text_property(d.intern_atom("_NET_WM_NAME"), 0) or w.get_wm_name()
            children = w.query_tree().children
        except Exception:
            continue
        if name:
            found.append((w, name))
        stack.extend(children)
    return found


def wait_for(d, predicate, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for w, name in windows(d):
            if predicate(name):
                return w, name
        time.sleep(0.2)
    return None, None


def ask_to_close(d, w):
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=w, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    w.send_event(event)
    d.flush()


def press_return(d, w):
    """Return on window w, as a person answering with the default button.
    The box may not be mapped yet when it is found: a focus it cannot take
    yet is ignored, and the caller tries again."""
    w.set_input_focus(X.RevertToParent, X.CurrentTime, onerror=lambda *_: None)
    d.sync()
    code = d.keysym_to_keycode(XK.string_to_keysym("Return"))
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    d.sync()


def main():
    program = sys.argv[1]
    config = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=config, ASAN_OPTIONS="detect_leaks=0")
    gui = subprocess.Popen([program], env=env)
    d = display.Display()
    try:
        w, name = wait_for(d, lambda n: n.startswith(TITLE), 60)
        if w is None:
            print("smoke: the main window did not appear", file=sys.stderr)
            return 1
        print("smoke: window %r" % name)
        ask_to_close(d, w)
        box, _ = wait_for(d, lambda n: n == "确认", 30)
        if box is None:
            print("smoke: the exit question did not appear", file=sys.stderr)
            return 1
        ask_to_close(d, box)  # closing the question itself answers no
        time.sleep(2)
        if gui.poll() is not None:
            print("smoke: closing the exit question ended the program", file=sys.stderr)
            return 1
        ask_to_close(d, w)
        box, _ = wait_for(d, lambda n: n == "确认", 30)
        if box is None:
            print("smoke: the exit question did not come again", file=sys.stderr)
            return 1
        for _ in range(60):  # yes, the default button
            press_return(d, box)
            time.sleep(0.5)
            if gui.poll() is not None:
                break
        status = gui.wait(timeout=30)
        if status != 0:
            print("smoke: lanxi-gui ended with status %d" % status, file=sys.stderr)
            return 1
        settings = os.path.join(config, "lanxi-ini")
        with open(settings, "rb") as f:
            text = f.read()
        if not text.startswith(b"[config]\r\nsavedir=\r\ndelay=1000\r\ninfo=excel\r\n"):
            print("smoke: unexpected settings %r" % text, file=sys.stderr)
            return 1
        return 0
    finally:
        if gui.poll() is None:
            gui.kill()


if __name__ == "__main__":
    sys.exit(main())
