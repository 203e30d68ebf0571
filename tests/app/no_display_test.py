#!/usr/bin/env python3
"""vantrel-ladder where no display can be reached: one line on standard error
naming the cause, exit status 1 (no abort, no core dump, no plugin list), and
nothing else. Where one can be reached (a real X server here, Xvfb) or a
platform without a display server is chosen, the program goes on and shows its
windows.

    no_display_test.py VANTREL_LADDER
"""
import os
import re
import subprocess
import sys
import tempfile
import time

program = sys.argv[1]
LINE = "vantrel-ladder: no display to show the calculator on ({})\n"
# Everything that tells Qt (and the program) where to show its windows.
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                     "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP")

# The main window's caption as the build took it from the Designer file (ctest
# sets it), as an exact xdotool pattern (a POSIX extended regular expression).
MAIN_WINDOW_PATTERN = "^" + re.sub(r"[][\\.^$*+?(){}|]", r"\\\g<0>", os.environ["LADDER_MAIN_WINDOW_TITLE"]) + "$"

failures = []


def environment(changes):
    env = {k: v for k, v in os.environ.items() if k not in DISPLAY_VARIABLES}
    env.update(changes)
    return env


def expect_no_display(name, changes, reason):
    try:
        run = subprocess.run([program], env=environment(changes), capture_output=True,
                             text=True, timeout=60)
    except subprocess.TimeoutExpired:
        failures.append(f"{name}: still running after 60 s")
        return
    problems = []
    if run.returncode != 1:
        problems.append(f"exit status {run.returncode}, expected 1")
    if run.stderr != LINE.format(reason):
        problems.append(f"standard error {run.stderr!r}, expected {LINE.format(reason)!r}")
    if run.stdout:
        problems.append(f"standard output {run.stdout!r}, expected nothing")
    report(name, problems)


def report(name, problems):
    if problems:
        failures.append(f"{name}: " + "; ".join(problems))
        print(f"FAIL {name}")
    else:
        print(f"ok   {name}")


def start_xvfb():
    """A private X server; returns it and its display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                               "-screen", "0", "1024x768x24"],
                              pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        sys.exit("no_display_test: Xvfb did not start")
    return server, ":" + number


def expect_windows(name, changes, wait_for_window):
    """The program passes the check: it shows its main window (or, with no
    display server to look at, is still running a while later)."""
    program_run = subprocess.Popen([program], env=environment(changes), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
    problems = []
    try:
        if wait_for_window:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                    MAIN_WINDOW_PATTERN],
                                   env=environment(changes), capture_output=True, timeout=60)
            if found.returncode != 0 or not found.stdout.strip():
                problems.append("no main window appeared")
        else:
            time.sleep(2)
        if program_run.poll() is not None:
            problems.append(f"ended with exit status {program_run.returncode}")
    except subprocess.TimeoutExpired:
        problems.append("no main window within 60 s")
    finally:
        program_run.kill()
        _, errors = program_run.communicate()
    if "no display" in errors:
        problems.append(f"standard error {errors!r}")
    report(name, problems)


with tempfile.TemporaryDirectory() as runtime:
    # A runtime directory with no compositor's socket in it.
    no_compositor = {"XDG_RUNTIME_DIR": runtime}
    cases = [
        ("no display variables", {}, "DISPLAY is not set"),
        ("empty DISPLAY", {"DISPLAY": ""}, "DISPLAY is not set"),
        ("DISPLAY of no server", {"DISPLAY": ":987"}, "cannot connect to display :987"),
        ("DISPLAY no display name", {"DISPLAY": "nowhere"}, "DISPLAY=nowhere names no display"),
        ("xcb chosen, no DISPLAY", {"QT_QPA_PLATFORM": "xcb"}, "DISPLAY is not set"),
        ("xcb with options, no server", {"QT_QPA_PLATFORM": "xcb:nograb", "DISPLAY": ":987"},
         "cannot connect to display :987"),
        ("Wayland session, no compositor", {"XDG_SESSION_TYPE": "wayland", **no_compositor},
         "cannot connect to Wayland display wayland-0; DISPLAY is not set"),
        ("Wayland session, no runtime directory", {"XDG_SESSION_TYPE": "wayland", "XDG_RUNTIME_DIR": ""},
         "XDG_RUNTIME_DIR is not set for Wayland display wayland-0; DISPLAY is not set"),
        # Qt stays on X11 in GNOME's Wayland session.
        ("GNOME Wayland session", {"XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "ubuntu:GNOME",
                                   **no_compositor}, "DISPLAY is not set"),
        ("Wayland chosen, named socket missing",
         {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-7", **no_compositor},
         "cannot connect to Wayland display wayland-7"),
        ("Wayland then xcb chosen, neither there",
         {"QT_QPA_PLATFORM": "wayland;xcb", "WAYLAND_DISPLAY": runtime + "/none", "DISPLAY": ":987"},
         f"cannot connect to Wayland display {runtime}/none; cannot connect to display :987"),
    ]
    for name, changes, reason in cases:
        expect_no_display(name, changes, reason)

    server, display = start_xvfb()
    try:
        expect_no_display("screen the X server lacks", {"DISPLAY": display + ".5"},
                          f"display {display}.5 has no such screen")
        expect_windows("X server reachable", {"DISPLAY": display}, wait_for_window=True)
        expect_windows("X server after a missing compositor",
                       {"QT_QPA_PLATFORM": "wayland;xcb", "DISPLAY": display, **no_compositor},
                       wait_for_window=True)
        expect_windows("offscreen chosen, no display", {"QT_QPA_PLATFORM": "offscreen"},
                       wait_for_window=False)
    finally:
        server.terminate()
        server.wait()

if failures:
    print("\n".join(failures), file=sys.stderr)
    sys.exit(1)
