"""`scripts/run.sh --stand-in`, started exactly as the README says, shows
the signed-in home timeline from a service stand-in of its own, in a
throw-away profile, and stops that stand-in when tepo ends."""

import json
import os
import re
import socket
import subprocess
import sys
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import SOURCE_DIR, Failure, Session, _close_windows_of, _window_of, check, main, wait_for  # noqa: E402


def listening(port):
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", port)) == 0


def test():
    with Session("stand-in-run") as session:
        output_path = os.path.join(session.home, "run.out")
        with open(output_path, "w") as output:
            run = subprocess.Popen(["scripts/run.sh", "--stand-in"], cwd=SOURCE_DIR, env=session.program_environment(),
                                   stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
        session.processes.append(run)

        def said():
            with open(output_path) as handle:
                return handle.read()

        def named():
            if run.poll() is not None:
                raise Failure("run.sh ended with %s:\n%s" % (run.returncode, said()))
            return re.search(r"at (http://127\.0\.0\.1:(\d+)), signed in as @mara", said())
        address = wait_for(named, "run.sh to name its stand-in and the account", timeout=180)
        standin, port = address.group(1), int(address.group(2))

        # The program runs in a session bus of its own, out of the test's
        # accessibility tree: its own stand-in's log shows what it loaded.
        def timeline():
            with urllib.request.urlopen(standin + "/__requests?path=/posts/all", timeout=10) as answer:
                entries = json.loads(answer.read().decode("utf-8"))
            return [e for e in entries if e["status"] == 200 and e["headers"].get("Authorization") == "T1"]
        wait_for(timeline, "the signed-in home timeline loaded from the run's stand-in", timeout=60)
        check(not session.standin.requests(), "the run used a stand-in of its own, not the test's")
        tepo = wait_for(lambda: [int(p) for p in os.listdir("/proc") if p.isdigit() and parent_of(int(p)) and
                                 os.path.basename(executable(int(p))) == "tepo" and descends(int(p), run.pid)],
                        "the tepo that run.sh started")[0]
        wait_for(lambda: _window_of(session.display, tepo), "tepo's window on the screen")
        wait_for(lambda: rows_drawn(session.screenshot("timeline")), "the timeline's rows drawn in the window")
        with open("/proc/%d/environ" % tepo, "rb") as handle:
            environ = dict(entry.split(b"=", 1) for entry in handle.read().split(b"\0") if b"=" in entry)
        home = environ[b"HOME"].decode()
        check(home != os.environ["HOME"] and "tepo-stand-in-" in home, "tepo runs with a throw-away home: %s" % home)
        check(environ[b"DBUS_SESSION_BUS_ADDRESS"] != os.environ["DBUS_SESSION_BUS_ADDRESS"].encode(),
              "and a session bus of its own for the keychain")
        check(listening(port), "the stand-in listens while tepo runs")

        # Closing the window ends tepo, and with it the run.
        check(_close_windows_of(session.display, tepo), "tepo's window asked to close")
        check(run.wait(60) == 0, "run.sh ends with tepo: %s" % said())
        check(not listening(port), "the stand-in stopped with tepo")
        check(not os.path.exists(os.path.dirname(home)), "the throw-away profile is gone: %s" % home)


def rows_drawn(path):
    """Whether the list's part of a screenshot holds more than its blank background."""
    spread = subprocess.run(["convert", path, "-crop", "800x500+150+120", "-colorspace", "gray", "-format",
                             "%[fx:standard_deviation]", "info:"], check=True, capture_output=True, text=True).stdout
    return float(spread) > 0.05


def parent_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as handle:
            return int(handle.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return 0


def executable(pid):
    try:
        return os.readlink("/proc/%d/exe" % pid)
    except OSError:
        return ""


def descends(pid, ancestor):
    while pid > 1:
        pid = parent_of(pid)
        if pid == ancestor:
            return True
    return False


main(test)
