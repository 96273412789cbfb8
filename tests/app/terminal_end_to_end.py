#!/usr/bin/env python3
"""The terminal program end to end: under Xvfb against the simulator, the login screen comes up without
WebKitGTK or FFmpeg in the process, the test member signs in by synthetic typing and reaches the main frame,
the terminal's own capture (F12) of the home panel is checked for its size and content and kept as
terminal-home-panel.png, and a SIGTERM closes it cleanly with the profile and preference.xml saved.

Usage: terminal_end_to_end.py <terminal> (MT_SIMULATOR_STATE names the simulator fixture's state folder)."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

ACCOUNT = "0912345678"
PASSWORD = "Sim-pass-2468"
SCOPE = "/terminal-e2e/"
WIDTH, HEIGHT = 1600, 900
HEAVY_LIBRARIES = ("mt_webkit.so", "libwebkit2gtk", "libgtk-3", "mt_media.so", "libavcodec", "libavformat")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(condition, what, seconds=60.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            fail("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def main():
    terminal = os.path.abspath(sys.argv[1])
    state = os.environ["MT_SIMULATOR_STATE"]
    with open(os.path.join(state, "ports.json")) as f:
        ports = json.load(f)
    control = f"http://127.0.0.1:{ports['control']}"
    request = urllib.request.Request(control + "/service/reset", data=json.dumps({"path": SCOPE}).encode(),
                                     headers={"Content-Type": "application/json"}, method="POST")
    urllib.request.urlopen(request, timeout=10).read()

    home = tempfile.mkdtemp(prefix="terminal-e2e-")
    documents = os.path.join(home, "MarketTerminal")
    xvfb, display = start_xvfb()
    log_path = os.path.join(home, "terminal.log")
    try:
        env = dict(os.environ, DISPLAY=display, XDG_DOCUMENTS_DIR=home, HOME=home,
                   SSL_CERT_FILE=os.path.join(state, "ca.pem"), LANG="zh_TW.UTF-8",
                   MT_SERVICE_REWRITE=f"https://127.0.0.1:47443/=https://127.0.0.1:{ports['https']}{SCOPE}")
        with open(log_path, "w") as log:
            process = subprocess.Popen([terminal], env=env, stdout=log, stderr=subprocess.STDOUT)
        read_log = lambda: open(log_path, errors="replace").read()
        xdo = lambda *args: subprocess.run(["xdotool", *args], env=env, check=False, capture_output=True)
        window = wait_for(lambda: xdo("search", "--name", "Market Terminal").stdout.split(), "the window")[0]
        wait_for(lambda: "login screen shown" in read_log() or process.poll() is not None, "the login screen")
        if process.poll() is not None:
            fail("the terminal exited early:\n" + read_log())
        # Web views and audio are loaded on their first use, which the login screen is not.
        with open(f"/proc/{process.pid}/maps") as f:
            maps = f.read()
        loaded = [name for name in HEAVY_LIBRARIES if name in maps]
        if loaded:
            fail("loaded before their first use: " + ", ".join(loaded))
        xdo("windowfocus", "--sync", window)
        xdo("type", "--delay", "30", ACCOUNT)
        xdo("key", "Tab")
        xdo("type", "--delay", "30", PASSWORD)
        xdo("key", "Return")
        wait_for(lambda: "signed in: login state 3" in read_log(), "login state 3")
        # The login screen hands over to the main frame with its home panel.
        wait_for(lambda: "main frame shown" in read_log(), "the main frame")

        capture = os.path.join(documents, "screencapture.png")
        xdo("key", "F12")
        wait_for(lambda: os.path.exists(capture) and os.path.getsize(capture) > 0, "the screen capture")
        time.sleep(0)  # the file is renamed into place whole
        size = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env,
                              capture_output=True, text=True).stdout
        geometry = dict(line.split("=") for line in size.split())
        identify = subprocess.run(["identify", "-format", "%w %h %[fx:standard_deviation]", capture],
                                  capture_output=True, text=True, check=True).stdout.split()
        if (identify[0], identify[1]) != (geometry["WIDTH"], geometry["HEIGHT"]):
            fail(f"capture {identify[0]}x{identify[1]}, window {geometry['WIDTH']}x{geometry['HEIGHT']}")
        if float(identify[2]) < 0.02:
            fail("the capture is blank")
        shutil.copy(capture, os.path.join(os.getcwd(), "terminal-home-panel.png"))

        process.send_signal(signal.SIGTERM)
        try:
            code = process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            fail("the terminal did not exit")
        if code != 0:
            fail(f"exit status {code}:\n" + read_log())
        for name in ("user_profile.xml", "preference.xml"):
            if not os.path.exists(os.path.join(documents, name)):
                fail(name + " was not saved")
        preference = open(os.path.join(documents, "preference.xml")).read()
        if f"<width>{geometry['WIDTH']}</width>" not in preference:
            fail("preference.xml holds another size: " + preference)
        profile = open(os.path.join(documents, "user_profile.xml")).read()
        if PASSWORD in profile:
            fail("the password reached the profile without being asked to")
        print("terminal signed in, captured and closed cleanly")
    finally:
        if 'process' in locals() and process.poll() is None:
            process.kill()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
