"""End-to-end driving of the built program, the way a screen-reader user reaches it.

A Session starts Xvfb, the accessibility bus, the service stand-in and `tepo`,
with settings that point it at the stand-in, and finds widgets through the
accessibility tree (pyatspi). It must run inside tests/support/e2e/run-session.sh,
which gives it a private D-Bus session, keyring and home.

Waiting is done by `wait_for`: it polls something observable (the tree, the
stand-in's request log, a file) until it holds, and fails with the message
given after the timeout; there are no fixed sleeps.
"""

import atexit
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import socket
import urllib.request
import uuid
import xmlrpc.client

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests

SOURCE_DIR = os.environ.get("TEPO_SOURCE_DIR", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..")))
SHARED_DIR = os.environ.get("TEPO_SHARED_DIR", os.path.join(SOURCE_DIR, "..", "shared"))
TEPO = os.environ.get("TEPO_PROGRAM", os.path.join(SOURCE_DIR, "build", "Tepo", "tepo"))
TEPO_SHARE = os.environ.get("TEPO_SHARE_PROGRAM", os.path.join(SOURCE_DIR, "build", "Tepo_Share", "tepo-share"))
SCREENSHOTS = os.environ.get("TEPO_SCREENSHOTS", os.path.join(SOURCE_DIR, "build", "screenshots", "e2e"))
TOKEN = "T1"  # accepted by the stand-in for the account "mara"
APP_GROUP_SUITE = os.environ.get("TEPO_APP_GROUP_SUITE_NAME", "group.app.tepo")


class Failure(AssertionError):
    pass


def wait_for(condition, message, timeout=20.0, interval=0.05):
    """Polls `condition` until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the tree changes under us while it is read
            last_error = error
        time.sleep(interval)
    raise Failure("timed out: %s%s" % (message, " (%s)" % last_error if last_error else ""))


def skip(reason):
    print("SKIP: " + reason, flush=True)
    sys.exit(SKIP)


class StandIn:
    """The service stand-in on a free loopback port."""

    def __init__(self, folder, tokens=(TOKEN,), data=None):
        port_file = os.path.join(folder, "standin.port")
        if os.path.exists(port_file):
            os.remove(port_file)
        args = ["/usr/bin/python3", os.path.join(SHARED_DIR, "service", "tepo-service.py"), "--port", "0",
                "--data", data or os.path.join(SHARED_DIR, "service", "data"), "--port-file", port_file,
                "--profile-base", "https://pond.example"]
        for token in tokens:
            args += ["--token", token]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(port_file), "the stand-in to listen")
        with open(port_file) as handle:
            self.port = int(handle.read().strip())
        self.base = "http://127.0.0.1:%d" % self.port

    def get(self, path):
        with urllib.request.urlopen(self.base + path, timeout=10) as answer:
            return json.loads(answer.read().decode("utf-8"))

    def post(self, path, body=None):
        data = json.dumps(body).encode("utf-8") if body is not None else b""
        request = urllib.request.Request(self.base + path, data=data, method="POST",
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.read()

    def requests(self, path_prefix=None, since=None):
        query = []
        if path_prefix:
            query.append("path=" + urllib.request.quote(path_prefix, safe=""))
        if since is not None:
            query.append("since=%d" % since)
        return self.get("/__requests" + ("?" + "&".join(query) if query else ""))

    def get_as(self, path, token=TOKEN):
        """A GET the way the signed-in program sends it (the token as the Authorization header)."""
        request = urllib.request.Request(self.base + path, headers={"Authorization": token})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read().decode("utf-8"))

    def control(self, name, **params):
        """One of the stand-in's controls: control("fail", path="/posts/all$", status=503)."""
        return self.post("/__control/" + name, params)

    def answer_once(self, path, document, count=1):
        """The next `count` requests of `path` (a route; exact with a trailing "$") get
        `document` as their JSON answer instead of the stand-in's own."""
        return self.control("fail", path=path, status=200, count=count, body=json.dumps(document),
                            content_type="application/json")

    def last_seq(self):
        entries = self.requests()
        return entries[-1]["seq"] if entries else 0

    def wait_for_requests(self, path_prefix, since=None, method=None, count=1, timeout=20):
        """Waits until the stand-in has answered at least `count` requests under the path."""
        def answered():
            found = [entry for entry in self.requests(path_prefix, since)
                     if (method is None or entry["method"] == method) and
                     (entry["status"] is not None or entry.get("dropped"))]
            return found if len(found) >= count else None
        return wait_for(answered, "%d %s request(s) of %s" % (count, method or "", path_prefix), timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


# Ends the processes whose environment holds the mark once the test script
# `$1` has gone (also when it was killed before it could stop the peer).
_PEER_WATCHER = """
while kill -0 "$1" 2>/dev/null; do sleep 1; done
for e in /proc/[0-9]*/environ; do
  if tr '\\0' '\\n' 2>/dev/null <"$e" | grep -qxF "$2"; then p=${e#/proc/}; kill "${p%/environ}" 2>/dev/null; fi
done
"""


class WordPressPeer:
    """The real blog server of shared/peers on a free port, its state in a
    folder of the session; use it in a `with` block. The script hands its
    servers to new sessions, so every process it starts carries a mark in its
    environment, and stopping ends each process with the mark."""

    USER = "admin"
    PASSWORD = "admin-pass-123"

    def __init__(self, folder):
        self.dir = os.path.join(folder, "wordpress")
        self.port = free_port()
        self.mark = "TEPO_E2E_PEER=" + uuid.uuid4().hex
        self.environment = dict(os.environ, WP_DIR=self.dir, WP_PORT=str(self.port))
        self.environment[self.mark.split("=")[0]] = self.mark.split("=")[1]
        self.home = "http://127.0.0.1:%d/" % self.port
        self.output = ""

    def __enter__(self):
        plain = dict(os.environ)
        subprocess.Popen(["bash", "-c", _PEER_WATCHER, "watcher", str(os.getpid()), self.mark], env=plain,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            done = subprocess.run(["bash", os.path.join(SHARED_DIR, "peers", "wordpress-peer.sh"), "start"],
                                  env=self.environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=300)
            self.output = done.stdout.decode("utf-8", "replace")
            if done.returncode != 0:
                raise Failure("the blog server did not start:\n" + self.output)
            wait_for(lambda: self.call("wp.getUsersBlogs", self.USER, self.PASSWORD), "the blog's XML-RPC", 30)
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def call(self, method, *params):
        proxy = xmlrpc.client.ServerProxy(self.home + "xmlrpc.php")
        return getattr(proxy, method)(*params)

    def posts(self):
        """The blog's posts, newest first, as wp.getPosts gives them."""
        return self.call("wp.getPosts", 1, self.USER, self.PASSWORD, {"number": 20})

    def stop(self):
        subprocess.run(["bash", os.path.join(SHARED_DIR, "peers", "wordpress-peer.sh"), "stop"],
                       env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        entry = self.mark.encode()
        for name in os.listdir("/proc"):
            if not name.isdigit() or int(name) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % name, "rb") as handle:
                    if entry in handle.read().split(b"\0"):
                        os.kill(int(name), signal.SIGTERM)
            except OSError:
                continue


_current = None
_accessibility_bus = None
_xvfb = None


class Session:
    """Everything one test needs, stopped again on exit."""

    def __init__(self, name, settings=None, standard_defaults=None, width=1100, height=780, extra_posts=None,
                 palette="light", extra_media=None):
        """`extra_posts` are fixture posts (as in the stand-in's posts.json)
        that the stand-in serves beside its own; `extra_media` maps paths under
        its /media/ ("video/long.mp4") to files the test made. `palette`
        "dark" gives the program a desktop with a dark colour scheme."""
        self.name = name
        self.extra_posts = extra_posts
        self.extra_media = extra_media or {}
        self.palette = palette
        self.home = os.environ.get("TEPO_E2E_HOME")
        if not self.home or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise SystemExit("run end-to-end tests through tests/support/e2e/run-session.sh")
        self.width, self.height = width, height
        self.extra_settings = settings or {}
        self.standard_defaults = standard_defaults
        self.processes = []
        self.tepo = None
        self.xvfb = None
        self.standin = None
        self.output_path = os.path.join(self.home, "tepo.out")

    # --- set-up ---------------------------------------------------------

    def __enter__(self):
        try:
            self._start_xvfb()
            self._start_accessibility_bus()
            self.standin = StandIn(self.home, data=self._fixture_data())
            self._write_settings()
            self._install_recording_xdg_open()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if exc and exc[0] is not None and self.xvfb is not None and self.xvfb.poll() is None:
            try:
                print("screenshot at the failure: " + self.screenshot("failure"), flush=True)
            except Exception:
                pass
            if self.tepo is not None:
                # The program's warnings (a lost key's trace among them) end with it.
                print("keys now: %s\nthe program's last output:\n%s" % (
                    self._focus_report(), "".join(self.program_output().splitlines(True)[-15:])), flush=True)
        for process in reversed([self.tepo] + self.processes):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        if self.standin:
            self.standin.stop()
        return False

    def _start_xvfb(self):
        # One X server for the whole script, like the accessibility bus,
        # which ends with the display it started on.
        global _xvfb
        if _xvfb is not None and _xvfb[0].poll() is None:
            self.xvfb, self.display = _xvfb
            os.environ["DISPLAY"] = self.display
            return
        if not shutil.which("Xvfb"):
            skip("Xvfb is not installed")
        read_fd, write_fd = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (self.width, self.height),
                 "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        except OSError as error:
            skip("Xvfb cannot start: %s" % error)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip():
            self.xvfb.kill()
            skip("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.display
        _xvfb = (self.xvfb, self.display)
        atexit.register(self.xvfb.terminate)

    def _start_accessibility_bus(self):
        # One accessibility bus for the whole script: pyatspi keeps its
        # connection to the first one it meets.
        global pyatspi, _accessibility_bus
        if _accessibility_bus is None or _accessibility_bus.poll() is not None:
            # A client that asks for the bus before the launcher below has
            # taken its name makes the session bus start one of its own,
            # from the session bus's environment. Without the display there,
            # that launcher's registry cannot send synthesised keys and
            # clicks to the X server, and every one of them is lost.
            subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + self.display], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _accessibility_bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            atexit.register(_accessibility_bus.terminate)
            wait_for(_accessibility_bus_named, "the accessibility bus launcher to take its name")
        import pyatspi  # needs the session bus of run-session.sh
        wait_for(lambda: pyatspi.Registry.getDesktop(0) is not None, "the accessibility registry")
        _watch_popups()

    def _fixture_data(self):
        """A copy of the stand-in's fixtures with the extra posts, the media
        linked rather than copied; None without extra posts."""
        if not self.extra_posts and not self.extra_media:
            return None
        source = os.path.join(SHARED_DIR, "service", "data")
        folder = os.path.join(self.home, "standin-data")
        os.makedirs(folder, exist_ok=True)

        # The stand-in serves only what lies inside its media folder, links
        # resolved: with extra media that folder is a copy (under a megabyte).
        for name in os.listdir(source):
            target = os.path.join(folder, name)
            if name == "posts.json" or os.path.lexists(target):
                continue
            if name == "media" and self.extra_media:
                shutil.copytree(os.path.join(source, name), target)
            else:
                os.symlink(os.path.join(source, name), target)
        for relative, made in self.extra_media.items():
            target = os.path.join(folder, "media", relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(made, target)
        with open(os.path.join(source, "posts.json")) as handle:
            posts = json.load(handle)
        with open(os.path.join(folder, "posts.json"), "w") as handle:
            json.dump(posts + list(self.extra_posts or []), handle)
        return folder

    def settings_path(self):
        return os.path.join(os.environ["XDG_CONFIG_HOME"], "tepo", APP_GROUP_SUITE + ".json")

    def standard_defaults_path(self):
        return os.path.join(os.environ["XDG_CONFIG_HOME"], "tepo", "tepo.json")

    def _write_settings(self):
        folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "tepo")
        os.makedirs(folder, exist_ok=True)
        settings = {
            "serviceBaseURL": self.standin.base,
            "discoverCategoriesURL": self.standin.base + "/discoverCategories/discoverCategories.json",
        }
        settings.update(self.extra_settings)
        with open(self.settings_path(), "w") as handle:
            json.dump(settings, handle)
        if self.standard_defaults is not None:
            with open(self.standard_defaults_path(), "w") as handle:
                json.dump(self.standard_defaults, handle)

    def add_settings(self, **values):
        """More stored settings for the next start (for values known only once the stand-in runs)."""
        self.extra_settings.update(values)
        self._write_settings()

    def read_settings(self):
        with open(self.settings_path()) as handle:
            return json.load(handle)

    def _install_recording_xdg_open(self):
        folder = os.path.join(self.home, "bin")
        os.makedirs(folder, exist_ok=True)
        self.opened_path = os.path.join(self.home, "xdg-open.log")
        script = os.path.join(folder, "xdg-open")
        with open(script, "w") as handle:
            handle.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % self.opened_path)
        os.chmod(script, 0o755)
        os.environ["PATH"] = folder + os.pathsep + os.environ.get("PATH", "")

    def opened_urls(self):
        if not os.path.exists(self.opened_path):
            return []
        with open(self.opened_path) as handle:
            return [line.strip() for line in handle if line.strip()]

    def install_mime_defaults(self, defaults):
        """A stand-in `xdg-mime` first on PATH that answers `query default
        TYPE` from `defaults` ({"x-scheme-handler/mailto": "mail.desktop"}),
        as a desktop with those handlers would."""
        folder = os.path.join(self.home, "bin")
        lines = ['#!/bin/sh', '[ "$1" = query ] && [ "$2" = default ] || exit 1', 'case "$3" in']
        for mime, handler in defaults.items():
            lines.append('  "%s") echo "%s" ;;' % (mime, handler))
        lines += ['  *) exit 4 ;;', 'esac', '']
        script = os.path.join(folder, "xdg-mime")
        with open(script, "w") as handle:
            handle.write("\n".join(lines))
        os.chmod(script, 0o755)

    # --- the program ----------------------------------------------------

    def program_environment(self):
        env = dict(os.environ)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "DISPLAY": self.display, "NO_AT_BRIDGE": "0"})
        env.pop("QT_QPA_PLATFORMTHEME", None)
        # Xvfb offers only software OpenGL, on which the video pipeline's GL
        # upload fails and the clip stops; the widgets need no OpenGL.
        env["QT_XCB_GL_INTEGRATION"] = "none"
        if self.palette == "dark":
            env.update(self._dark_desktop())
        return env

    def _dark_desktop(self):
        """A desktop whose colour scheme is dark, as Qt reads it from the
        desktop's settings file; the environment that names that desktop."""
        groups = {"Window": ("32,35,38", "252,252,252"), "View": ("27,30,32", "252,252,252"),
                  "Button": ("41,44,48", "252,252,252"), "Selection": ("61,174,233", "252,252,252"),
                  "Tooltip": ("41,44,48", "252,252,252")}
        with open(os.path.join(os.environ["XDG_CONFIG_HOME"], "kdeglobals"), "w") as handle:
            for group, (background, foreground) in groups.items():
                handle.write("[Colors:%s]\nBackgroundNormal=%s\nBackgroundAlternate=%s\nForegroundNormal=%s\n"
                             "ForegroundInactive=161,169,177\n\n" % (group, background, background, foreground))
        return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}

    def start(self, *arguments, timeout=30):
        """Starts the first instance of tepo and waits for its main window."""
        self.output = open(self.output_path, "a")
        self.tepo = subprocess.Popen([TEPO] + list(arguments), env=self.program_environment(), stdout=self.output,
                                     stderr=subprocess.STDOUT)
        return self.app(timeout)

    def run_again(self, *arguments, timeout=20):
        """A second start of tepo; gives its exit code (0 when it handed over)."""
        return subprocess.run([TEPO] + list(arguments), env=self.program_environment(), timeout=timeout,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode

    def start_signed_in(self, *arguments):
        """Starts tepo signed in as mara: an earlier version's store that holds the
        token, which the first start moves to the keychain."""
        with open(self.standard_defaults_path(), "w") as handle:
            json.dump({"token": TOKEN, "username": "mara"}, handle)
        return self.start(*arguments)

    def quit_program(self):
        """Ends the running tepo (SIGTERM) and waits until it has left the accessibility
        tree, so that the next start is found rather than the old one."""
        if self.tepo and self.tepo.poll() is None:
            self.tepo.terminate()
            try:
                self.tepo.wait(10)
            except subprocess.TimeoutExpired:
                self.tepo.kill()
                self.tepo.wait(5)
        wait_for(lambda: not [c for c in _application_nodes() if c.childCount > 0], "tepo gone from the tree")

    def cached_file(self, name):
        """The path of a file the program keeps in its cache folder, or None."""
        for folder, _, files in os.walk(os.environ["XDG_CACHE_HOME"]):
            if name in files:
                return os.path.join(folder, name)
        return None

    def program_output(self):
        self.output.flush()
        with open(self.output_path) as handle:
            return handle.read()

    def app(self, timeout=30):
        def find():
            if self.tepo.poll() is not None:
                raise Failure("tepo ended with %s:\n%s" % (self.tepo.returncode, self.program_output()))
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.name in ("tepo", "Tepo") and child.childCount > 0:
                    return child
            return None
        return wait_for(find, "the tepo application in the accessibility tree", timeout)

    def stop_tepo(self):
        """Ends the running tepo, as logging out of the desktop would."""
        if self.tepo and self.tepo.poll() is None:
            self.tepo.terminate()
            self.tepo.wait(10)

    def start_share(self, *arguments, stdin_text=None):
        """Starts tepo-share as another program would start it; gives the
        process. Its output goes to share_output()."""
        self.share_output_path = os.path.join(self.home, "tepo-share.out")
        output = open(self.share_output_path, "w")
        process = subprocess.Popen([TEPO_SHARE] + list(arguments), env=self.program_environment(),
                                   stdin=subprocess.PIPE if stdin_text is not None else subprocess.DEVNULL,
                                   stdout=output, stderr=subprocess.STDOUT)
        output.close()
        if stdin_text is not None:
            process.stdin.write(stdin_text.encode("utf-8"))
            process.stdin.close()
        self.processes.append(process)
        return process

    def share_output(self):
        with open(self.share_output_path) as handle:
            return handle.read()

    def program_app(self, process, name, timeout=30):
        """The application `name` that `process` shows in the accessibility tree."""
        def find():
            if process.poll() is not None:
                raise Failure("%s ended with %s" % (name, process.returncode))
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.name == name and child.childCount > 0:
                    return child
            return None
        return wait_for(find, "the %s application in the accessibility tree" % name, timeout)

    def windows(self):
        app = self.app()
        return [app.getChildAtIndex(i) for i in range(app.childCount)]

    # --- finding and acting ---------------------------------------------

    @staticmethod
    def role_name(node):
        try:
            return node.getRoleName()
        except Exception:
            return ""

    def find_all(self, root=None, role=None, name=None, showing=True):
        """Every node below `root` with that role name (as pyatspi spells it) and accessible name."""
        root = root or self.app()
        found = []

        def visit(node, depth):
            if node is None or depth > 60:
                return
            try:
                states = node.getState()
                if showing and not states.contains(pyatspi.STATE_SHOWING) and node.getRole() != pyatspi.ROLE_APPLICATION:
                    return
                if (role is None or self.role_name(node) == role) and (name is None or node.name == name):
                    found.append(node)
                for i in range(node.childCount):
                    visit(node.getChildAtIndex(i), depth + 1)
            except Exception:
                return

        visit(root, 0)
        return found

    def find(self, role=None, name=None, root=None, timeout=20, showing=True):
        return wait_for(lambda: (self.find_all(root, role, name, showing) or [None])[0],
                        "a %s named %r" % (role or "node", name), timeout)

    def absent(self, role=None, name=None, root=None, timeout=20):
        wait_for(lambda: not self.find_all(root, role, name), "no %s named %r" % (role or "node", name), timeout)

    def list_rows(self, list_name, root=None):
        """The rows now shown of the list screen titled `list_name`."""
        lists = self.find_all(root, None, list_name)
        rows = []
        for node in lists:
            rows += self.find_all(node, "list item")
        return rows

    def wait_for_rows(self, list_name, root=None, timeout=20):
        return wait_for(lambda: self.list_rows(list_name, root), "rows in the list %r" % list_name, timeout)

    def dump(self, root=None, depth=0, limit=8):
        """The tree below `root` as text (role, name), for writing tests."""
        root = root or self.app()
        lines = []

        def visit(node, level):
            if node is None or level > limit:
                return
            lines.append("%s%s %r" % ("  " * level, self.role_name(node), node.name))
            for i in range(min(node.childCount, 40)):
                visit(node.getChildAtIndex(i), level + 1)

        visit(root, depth)
        return "\n".join(lines)

    @staticmethod
    def press(node):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) in ("Press", "press", "click", "SetFocus"):
                if action.getName(i) != "SetFocus":
                    action.doAction(i)
                    return
        action.doAction(0)

    @staticmethod
    def set_text(node, text):
        editable = node.queryEditableText()
        editable.setTextContents(text)

    @staticmethod
    def text_of(node):
        text = node.queryText()
        return text.getText(0, text.characterCount)

    @staticmethod
    def is_enabled(node):
        return node.getState().contains(pyatspi.STATE_ENABLED)

    @staticmethod
    def has_focus(node):
        return node.getState().contains(pyatspi.STATE_FOCUSED)

    @staticmethod
    def is_selected(node):
        states = node.getState()
        return states.contains(pyatspi.STATE_SELECTED) or states.contains(pyatspi.STATE_CHECKED)

    MODIFIER_MASKS = {"Control": 1 << 2, "Alt": 1 << 3, "Shift": 1 << 0}
    KEYSYMS = {"Left": 0xFF51, "Right": 0xFF53, "Up": 0xFF52, "Down": 0xFF54, "Return": 0xFF0D, "Escape": 0xFF1B,
               "Tab": 0xFF09, "space": 0x20, "Delete": 0xFFFF, "BackSpace": 0xFF08, "Home": 0xFF50, "End": 0xFF57,
               "Page_Up": 0xFF55, "Page_Down": 0xFF56, "Menu": 0xFF67, "F10": 0xFFC7}

    def has_keyboard(self):
        """Whether a key sent now reaches the program: the X server's input
        focus is in a window one of the session's programs shows, and that
        program has taken the focus-in (a window of it is active). A window
        just shown or activated has neither for a moment; a key sent then goes
        to no window, or reaches one the program does not yet treat as active,
        and its shortcuts do not fire."""
        pids = {process.pid for process in [self.tepo] + self.processes if process and process.poll() is None}
        focus, top, owner, shown = _focus_state(self.display)
        if focus in (0, 1, _root_window(self.display)):
            # No window has the focus: the focused one went (a question or a
            # sheet closed) and, with no window manager, nobody passed it on.
            # Do what a window manager does: give it to the topmost window.
            ours = [window for window, pid, override in shown if pid in pids and not override]
            if ours:
                _set_focus(self.display, ours[-1])
            return False
        if not top or owner not in pids:
            return False
        _pump_events()  # states that changed reach the tree's cached copies
        for app in _application_nodes(("tepo", "Tepo", "tepo-share")):
            for i in range(app.childCount):
                window = app.getChildAtIndex(i)
                if window is not None and window.getState().contains(pyatspi.STATE_ACTIVE):
                    return True
        return False

    def wait_for_keyboard(self, timeout=20):
        try:
            wait_for(self.has_keyboard, "the program to have the keyboard", timeout)
        except Failure as failure:
            raise Failure("%s (%s)" % (failure, self._focus_report())) from None

    def _focus_report(self):
        try:
            focus, top, owner, shown = _focus_state(self.display)
            return "X focus %#x, keys to the top-level %#x of pid %s; tepo is %s; shown: %s" % (
                focus, top, owner, self.tepo.pid if self.tepo else None,
                ", ".join("%#x of %s%s" % (w, p, " (override-redirect)" if o else "") for w, p, o in shown))
        except Exception as error:
            return "X focus unknown: %s" % error

    def key(self, key, modifiers=()):
        """Presses a key, with modifiers held: key("1", ["Control"]), key("Left", ["Alt"]).
        Waits first until the program has the keyboard, so a key sent as a
        window appears is not lost."""
        self.wait_for_keyboard()
        mask = 0
        for modifier in modifiers:
            mask |= self.MODIFIER_MASKS[modifier]
        keysym = self.KEYSYMS.get(key, ord(key.lower()) if len(key) == 1 else None)
        if mask:
            pyatspi.Registry.generateKeyboardEvent(mask, None, pyatspi.KEY_LOCKMODIFIERS)
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
        if mask:
            pyatspi.Registry.generateKeyboardEvent(mask, None, pyatspi.KEY_UNLOCKMODIFIERS)

    def key_until(self, key, modifiers, condition, message, attempts=3):
        """Presses the key until `condition` holds, giving its value: a key sent
        just as a window becomes active can be lost before it has the X keyboard.
        Only for keys where a first press arriving late and a second do no harm."""
        for _ in range(attempts):
            self.key(key, modifiers)
            try:
                return wait_for(condition, message, timeout=5)
            except Failure:
                continue
        raise Failure("timed out: " + message)

    def type_text(self, text):
        """Types `text` on the keyboard into the focused widget, as a person would."""
        self.wait_for_keyboard()
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)

    @staticmethod
    def focus(node):
        return node.queryComponent().grabFocus()

    @staticmethod
    def extents(node):
        """The node's rectangle on the screen (x, y, width, height)."""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def center(self, node):
        x, y, width, height = self.extents(node)
        return x + width // 2, y + height // 2

    def below(self, upper, lower):
        """Whether `upper` ends where `lower` begins or above it, on the screen."""
        _, top, _, height = self.extents(upper)
        return top + height <= self.extents(lower)[1]

    @staticmethod
    def click_at(x, y):
        pyatspi.Registry.generateMouseEvent(int(x), int(y), "b1c")

    @staticmethod
    def scroll_at(x, y, notches=1):
        """Turns the mouse wheel down by `notches` over the point, through the X server."""
        for _ in range(notches):
            pyatspi.Registry.generateMouseEvent(int(x), int(y), "b5c")

    def click(self, node):
        """A left click in the middle of the node, through the X server."""
        self.click_at(*self.center(node))

    @staticmethod
    def drag(start, end, steps=16):
        """Presses the left button at `start`, moves to `end` in `steps` even
        steps as fast as the X server takes them, and lets go there: a flick."""
        (x0, y0), (x1, y1) = start, end
        registry = pyatspi.Registry
        registry.generateMouseEvent(int(x0), int(y0), "abs")
        registry.generateMouseEvent(int(x0), int(y0), "b1p")
        for step in range(1, steps + 1):
            registry.generateMouseEvent(int(x0 + (x1 - x0) * step / steps), int(y0 + (y1 - y0) * step / steps), "abs")
        registry.generateMouseEvent(int(x1), int(y1), "b1r")

    def close_windows_of(self, process):
        """Asks every window `process` shows to close, as a window manager's
        close button does (WM_DELETE_WINDOW); gives how many were asked."""
        return _close_windows_of(self.display, process.pid)

    def move_top_window(self, x, y):
        """Moves tepo's topmost window so that its corner is at (x, y) on the screen."""
        _move_top_window_of(self.display, self.tepo.pid, x, y)

    def rows(self, list_name, root=None):
        """The rows in sight of the lists named `list_name`: their own rows only,
        not the items of a post's media strip."""
        _pump_events()  # names that changed reach the tree's cached copies
        rows = []
        for node in self.find_all(root, "list", list_name):
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None and self.role_name(child) == "list item":
                    rows.append(child)
        return rows

    def wait_for_row(self, list_name, containing, root=None, timeout=20):
        """The first row in sight of the list whose name holds `containing`."""
        return wait_for(lambda: next((row for row in self.rows(list_name, root) if containing in row.name), None),
                        "a row holding %r in the list %r" % (containing, list_name), timeout)

    def gallery_page(self, gallery):
        """The gallery's page that fills it now ("Page 2 of 3"), or None while
        none does (between two pages)."""
        left = self.extents(gallery)[0]
        for node in self.find_all(gallery):
            if node.name.startswith("Page ") and self.extents(node)[0] == left:
                return node
        return None

    LOADING = "Loading…"  # the loading banner's text

    def wait_until_loaded(self, root=None, timeout=20):
        """Waits until no loading banner shows: the answer of the load that raised it has been applied."""
        wait_for(lambda: not self.find_all(root, "status bar", self.LOADING), "the loading banner gone", timeout)

    @staticmethod
    def action_names(node):
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]

    @staticmethod
    def do_action(node, name):
        """Runs the action of that name (a row's "Links (2)", "SetFocus")."""
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == name:
                action.doAction(i)
                return
        raise Failure("no action %r on %r (has %r)" % (name, node.name, Session.action_names(node)))

    def focus_row(self, node):
        """Makes a row its list's current row, as a screen reader's "focus this" does, and
        waits until it has the focus."""
        self.do_action(node, "SetFocus")
        self.wait_for_focus(node)

    def wait_for_focus(self, node, message=None, timeout=20):
        """Waits until `node` has the keyboard focus."""
        wait_for(lambda: self.has_focus(node), message or "the focus on %r" % node.name[:60], timeout)

    def popup(self, entry=None, timeout=20):
        """The popup menu now shown (a context menu, an action sheet) that holds a menu
        item named `entry`. Popups are not children of the application in the tree:
        they are found through the events announcing them."""
        _watch_popups()

        def shown():
            _pump_events()
            for menu in reversed(_shown_popups):
                try:
                    if not menu.getState().contains(pyatspi.STATE_SHOWING):
                        continue
                    if entry is None or self.find_all(menu, "menu item", entry):
                        return menu
                except Exception:
                    continue
            return None
        return wait_for(shown, "a popup menu holding %r" % entry, timeout)

    def choose(self, entry, timeout=20):
        """Presses the entry of the popup menu now shown that holds it."""
        menu = self.popup(entry, timeout)
        self.press(self.find("menu item", entry, root=menu))
        return menu

    def wait_popup_closed(self, menu, timeout=20):
        def closed():
            _pump_events()
            try:
                return not menu.getState().contains(pyatspi.STATE_SHOWING)
            except Exception:
                return True
        wait_for(closed, "the popup menu to close", timeout)

    # --- looking at it --------------------------------------------------

    def wait_until_still(self, timeout=20):
        """Waits until the screen shows the same picture three times running
        (a slide or fade has ended), grabbing it as raw pixels."""
        def grab():
            return subprocess.run(["import", "-display", self.display, "-window", "root", "rgb:-"], check=True,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        seen = []

        def still():
            seen.append(grab())
            del seen[:-3]
            return len(seen) == 3 and seen[0] == seen[1] == seen[2]
        wait_for(still, "the screen to stop changing", timeout, interval=0.1)

    def wait_until_slid_in(self, node, timeout=20):
        """Waits until a sliding node (a banner) has slid all the way in: its
        height no longer changes from one look to the next."""
        heights = []

        def settled():
            heights.append(self.extents(node)[3])
            return len(heights) > 2 and heights[-1] > 0 and heights[-1] == heights[-2] == heights[-3]
        wait_for(settled, "%r to slide all the way in" % node.name[:60], timeout)

    def screenshot(self, name, region=None):
        """The screen, or the `region` (x, y, width, height) of it."""
        os.makedirs(SCREENSHOTS, exist_ok=True)
        path = os.path.join(SCREENSHOTS, "%s-%s.png" % (self.name, name))
        crop = ["-crop", "%dx%d+%d+%d" % (region[2], region[3], region[0], region[1])] if region else []
        subprocess.run(["import", "-display", self.display, "-window", "root"] + crop + [path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def resize_window(self, frame, width, height):
        """Moves tepo's window holding `frame` to the top left corner at this
        size, as a window manager would, and waits until it is laid out so."""
        before = self.extents(frame)
        _move_resize_window_of(self.display, self.tepo.pid, before[2:], width, height)
        wait_for(lambda: self.extents(frame)[2:] == (width, height), "the window at %dx%d" % (width, height))
        return (0, 0, width, height)


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 17)]


def _x11():
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def _viewable_windows_of(x11, connection, pid):
    """The mapped top-level windows whose _NET_WM_PID is `pid`, bottom first."""
    pid_atom = x11.XInternAtom(connection, b"_NET_WM_PID", 0)
    root_out, parent_out = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x11.XQueryTree(connection, x11.XDefaultRootWindow(connection), ctypes.byref(root_out),
                   ctypes.byref(parent_out), ctypes.byref(children), ctypes.byref(count))
    windows = [children[i] for i in range(count.value)]
    if children:
        x11.XFree(children)
    found = []
    for window in windows:
        kind, size, items, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        value = ctypes.c_void_p()
        if x11.XGetWindowProperty(connection, window, pid_atom, 0, 1, 0, 6, ctypes.byref(kind),
                                  ctypes.byref(size), ctypes.byref(items), ctypes.byref(after),
                                  ctypes.byref(value)) != 0 or not value.value:
            continue
        owner = ctypes.cast(value, ctypes.POINTER(ctypes.c_ulong))[0] if items.value else None
        x11.XFree(value)
        attributes = _XWindowAttributes()
        if owner != pid or not x11.XGetWindowAttributes(connection, window, ctypes.byref(attributes)):
            continue
        if attributes.map_state == 2:  # IsViewable
            found.append(window)
    return found


def _close_windows_of(display, pid):
    """WM_DELETE_WINDOW to the mapped top-level windows whose _NET_WM_PID is
    `pid`, through libX11 (there is no window manager under Xvfb)."""
    x11 = _x11()
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display %s" % display)
    try:
        protocols = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        delete = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        asked = 0
        for window in _viewable_windows_of(x11, connection, pid):
            event = _XClientMessageEvent(type=33, window=window, message_type=protocols, format=32)  # ClientMessage
            event.data[0] = delete
            x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
            asked += 1
        x11.XFlush(connection)
        return asked
    finally:
        x11.XCloseDisplay(connection)


def _move_top_window_of(display, pid, x, y):
    """Moves the topmost mapped window of `pid` to (x, y), as a person drags
    it aside (no window manager places windows under Xvfb)."""
    x11 = _x11()
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display %s" % display)
    try:
        windows = _viewable_windows_of(x11, connection, pid)
        if not windows:
            raise Failure("no window of %d to move" % pid)
        x11.XMoveWindow(connection, windows[-1], int(x), int(y))
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


def _move_resize_window_of(display, pid, size, width, height):
    """XMoveResizeWindow to the top left corner on the mapped top-level
    window of `pid` whose size is `size` (no window manager does it under Xvfb)."""
    x11 = _x11()
    x11.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display %s" % display)
    try:
        for window in _viewable_windows_of(x11, connection, pid):
            attributes = _XWindowAttributes()
            x11.XGetWindowAttributes(connection, window, ctypes.byref(attributes))
            if (attributes.width, attributes.height) == tuple(size):
                x11.XMoveResizeWindow(connection, window, 0, 0, width, height)
                x11.XFlush(connection)
                return
        raise Failure("no window of %d at %dx%d" % (pid, size[0], size[1]))
    finally:
        x11.XCloseDisplay(connection)


def _window_of(display, pid):
    """Whether `pid` shows a window on the display."""
    x11 = _x11()
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display %s" % display)
    try:
        return bool(_viewable_windows_of(x11, connection, pid))
    finally:
        x11.XCloseDisplay(connection)


def _focus_state(display):
    """Where the X server sends keys now: (focus window, the top-level window
    (a child of the root) keys reach or 0 for none, that top-level's
    _NET_WM_PID or None, the viewable top-level windows of any program bottom
    first as (window, pid, override_redirect))."""
    x11 = _x11()
    x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display %s" % display)
    try:
        root = x11.XDefaultRootWindow(connection)
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        x11.XGetInputFocus(connection, ctypes.byref(focus), ctypes.byref(revert))
        top = focus.value if focus.value not in (0, 1, root) else 0
        if focus.value in (1, root):
            # PointerRoot or the root (where the focus reverts when the
            # focused window goes, with no window manager to pass it on):
            # keys go to the window under the pointer.
            x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.POINTER(ctypes.c_ulong)] * 2 + \
                [ctypes.POINTER(ctypes.c_int)] * 4 + [ctypes.POINTER(ctypes.c_uint)]
            root_out, child = ctypes.c_ulong(), ctypes.c_ulong()
            coordinates = [ctypes.c_int() for _ in range(4)]
            mask = ctypes.c_uint()
            x11.XQueryPointer(connection, root, ctypes.byref(root_out), ctypes.byref(child),
                              *[ctypes.byref(c) for c in coordinates], ctypes.byref(mask))
            top = child.value
        while top:
            root_out, parent_out = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            if not x11.XQueryTree(connection, top, ctypes.byref(root_out), ctypes.byref(parent_out),
                                  ctypes.byref(children), ctypes.byref(count)):
                top = 0
                break
            if children:
                x11.XFree(children)
            if parent_out.value == root:
                break
            top = parent_out.value
        shown = []
        pid_atom = x11.XInternAtom(connection, b"_NET_WM_PID", 0)
        root_out, parent_out = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        x11.XQueryTree(connection, root, ctypes.byref(root_out), ctypes.byref(parent_out), ctypes.byref(children),
                       ctypes.byref(count))
        windows = [children[i] for i in range(count.value)]
        if children:
            x11.XFree(children)
        owner_of = {}
        for window in windows:
            attributes = _XWindowAttributes()
            if not x11.XGetWindowAttributes(connection, window, ctypes.byref(attributes)):
                continue
            kind, size, items, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
            value = ctypes.c_void_p()
            owner = None
            if x11.XGetWindowProperty(connection, window, pid_atom, 0, 1, 0, 6, ctypes.byref(kind),
                                      ctypes.byref(size), ctypes.byref(items), ctypes.byref(after),
                                      ctypes.byref(value)) == 0 and value.value:
                owner = ctypes.cast(value, ctypes.POINTER(ctypes.c_ulong))[0] if items.value else None
                x11.XFree(value)
            owner_of[window] = owner
            if attributes.map_state == 2:
                shown.append((window, owner, bool(attributes.override_redirect)))
        return focus.value, top, owner_of.get(top), shown
    finally:
        x11.XCloseDisplay(connection)


def _root_window(display):
    x11 = _x11()
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display %s" % display)
    try:
        return x11.XDefaultRootWindow(connection)
    finally:
        x11.XCloseDisplay(connection)


def _set_focus(display, window):
    """XSetInputFocus to `window`, reverting to its parent when it goes, as a window manager gives it."""
    x11 = _x11()
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display %s" % display)
    try:
        x11.XSetInputFocus(connection, window, 2, 0)  # RevertToParent, CurrentTime
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


def _application_nodes(names=("tepo", "Tepo")):
    desktop = pyatspi.Registry.getDesktop(0)
    nodes = []
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name in names:
            nodes.append(child)
    return nodes


_shown_popups = []
_popup_listener = None


def _watch_popups():
    # Registered once for the script, like the accessibility bus: the
    # connection outlives each session.
    global _popup_listener
    if _popup_listener is not None:
        return

    def listener(event):
        try:
            if event.detail1 == 1 and event.source.getRoleName() == "popup menu":
                _shown_popups.append(event.source)
                del _shown_popups[:-20]
        except Exception:
            pass

    _popup_listener = listener
    pyatspi.Registry.registerEventListener(listener, "object:state-changed:showing")
    # Listened to, so the program announces new names (a row refilled in
    # place) and the client's cached copies follow once the events arrive.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:property-change:accessible-name")


def _accessibility_bus_named():
    """Whether a launcher owns the accessibility bus's name on the session bus."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", ("org.a11y.Bus",)), GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE,
                          -1, None)
    return reply.unpack()[0]


def _pump_events():
    """Delivers the accessibility events that have arrived."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def main(test):
    """Runs `test(session_factory)`, exiting 0 on success, 1 on a failure, 77 when skipped."""
    try:
        test()
    except Failure as failure:
        # The flow's own line that failed, for a failure seen only in a busy run.
        frames = [frame for frame in traceback.extract_tb(failure.__traceback__) if frame.filename != __file__]
        where = " (at %s:%d)" % (os.path.basename(frames[-1].filename), frames[-1].lineno) if frames else ""
        print("FAIL: %s%s" % (failure, where), flush=True)
        sys.exit(1)
    print("PASS", flush=True)
    sys.exit(0)
