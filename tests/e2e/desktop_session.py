"""A private X server with real input events, for tests that drive Stampwell's window as a person
does: Xvfb on a display number it picks itself, xdotool for the pointer and keyboard, and a home and
configuration folder of the test's own so that no real settings are touched."""
import os
import random
import re
import select
import shutil
import subprocess
import tempfile
import time

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests
TWIPS_PER_PIXEL = 15
TITLE = "Stampwell"
ERROR_TITLE = "Application Error"


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def test_status(steps, *arguments):
    """A test script's exit status: what its steps return (SKIP, say), else 0; 1, after saying
    why, when a check fails."""
    try:
        status = steps(*arguments)
    except TestFailure as failure:
        print("FAILED: %s" % failure)
        return 1
    return 0 if status is None else status


def twips(value):
    return value / TWIPS_PER_PIXEL


CLIENT_SIZE = (round(twips(8040)), round(twips(7485)))


def require_tools(*names):
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        raise SystemExit(SKIP)


class XServer:
    """Xvfb on a display number drawn at random from a wide range, so parallel tests do not take
    over each other's numbers as they come and go. -noreset: by default the server starts afresh
    each time its last client leaves, and a program connecting just then (while xdotool polls for
    its window) is refused."""

    def __init__(self, workdir):
        self.process = None
        for _ in range(10):
            number = random.randrange(100, 30000)
            if self._start(workdir, number):
                self.display = ":%d" % number
                return
        raise TestFailure("Xvfb did not start")

    def _start(self, workdir, number):
        """Starts Xvfb on `number`; False when it did not come up (the number is taken, say)."""
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(workdir, "xvfb.log"), "a"))
        os.close(write_end)
        ready = b""
        deadline = time.monotonic() + 20
        while not ready.endswith(b"\n") and time.monotonic() < deadline:
            if not select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))[0]:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            ready += chunk
        os.close(read_end)
        if ready.strip() == str(number).encode():
            return True
        self.stop()
        return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Session:
    """The X server, a private home for the program, and the program itself once started."""

    def __init__(self, keep_dir=None):
        self.workdir = tempfile.mkdtemp(prefix="stampwell-desktop-")
        self.keep_dir = keep_dir
        self.home = self._folder("home")
        self.config = self._folder("config")
        self.runtime = self._folder("runtime")
        os.chmod(self.runtime, 0o700)
        self.xserver = XServer(self.workdir)
        self.program = None

    def _folder(self, name):
        path = os.path.join(self.workdir, name)
        os.makedirs(path)
        return path

    def environment(self):
        keep = ("PATH", "LANG", "LC_ALL", "TZ")
        env = {k: v for k, v in os.environ.items() if k in keep}
        env.update({
            "DISPLAY": self.xserver.display,
            "QT_QPA_PLATFORM": "xcb",
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": self.runtime,
        })
        return env

    def start(self, executable, *arguments):
        self.program_log = open(os.path.join(self.workdir, "program.log"), "a")
        self.program = subprocess.Popen([executable, *arguments], env=self.environment(), cwd=self.home,
                                        stdin=subprocess.DEVNULL, stdout=self.program_log,
                                        stderr=subprocess.STDOUT)

    def program_output(self):
        with open(os.path.join(self.workdir, "program.log")) as f:
            return f.read()

    def xdotool(self, *args, check_result=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.environment(),
                                capture_output=True, text=True, timeout=30)
        if check_result and result.returncode != 0:
            raise TestFailure("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr.strip()))
        return result.stdout

    def visible_windows(self, name):
        """Ids of the visible top-level windows whose title is exactly `name`."""
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % name, check_result=False)
        return [int(w) for w in out.split()]

    def wait_for(self, what, predicate, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = predicate()
            if value:
                return value
            if self.program is not None and self.program.poll() is not None:
                raise TestFailure("the program ended (exit %s) while waiting for %s\n%s"
                                  % (self.program.returncode, what, self.program_output()))
            time.sleep(0.1)
        raise TestFailure("timed out waiting for " + what)

    def wait_until_gone(self, window, timeout):
        def gone():
            out = self.xdotool("search", "--onlyvisible", "--name", ".", check_result=False)
            return window not in [int(w) for w in out.split()]
        self.wait_for("window %d to close" % window, gone, timeout)

    def geometry(self, window):
        """(x, y, width, height) of a window, from xdotool's shell-style output."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def click(self, window, x, y):
        """A real button press and release at window-relative pixel (x, y)."""
        self.xdotool("mousemove", "--window", window, round(x), round(y))
        self.xdotool("click", 1)

    def property_text(self, window, name):
        result = subprocess.run(["xprop", "-id", str(window), name], env=self.environment(),
                                capture_output=True, text=True, timeout=30)
        return result.stdout

    def icon_sizes(self, window):
        """The sizes of the pictures the window hands to the desktop as its icon."""
        text = self.property_text(window, "_NET_WM_ICON")
        return {(int(w), int(h)) for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", text)}

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", 5, text)

    def screenshot(self, window, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        target = "root" if window is None else str(window)
        subprocess.run(["import", "-display", self.xserver.display, "-window", target, path],
                       check=True, timeout=30, env=self.environment())
        return path

    def close(self):
        if self.program is not None and self.program.poll() is None:
            self.program.terminate()
            try:
                self.program.wait(10)
            except subprocess.TimeoutExpired:
                self.program.kill()
                self.program.wait()
        self.xserver.stop()
        if self.keep_dir:
            for name in ("program.log", "xvfb.log"):
                source = os.path.join(self.workdir, name)
                if os.path.exists(source):
                    os.makedirs(self.keep_dir, exist_ok=True)
                    shutil.copy(source, os.path.join(self.keep_dir, name))
        shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def fail_on_error_report(session):
    reports = session.visible_windows(ERROR_TITLE)
    check(not reports, '"%s" was shown' % ERROR_TITLE)


def wait_for_main_window(session, artefacts):
    """The main window, once start-up is over; start-up must show nothing else."""
    session.wait_for("the main window", lambda: session.visible_windows(TITLE), 30)
    time.sleep(1)  # a message box of start-up would be up by now
    fail_on_error_report(session)
    windows = session.visible_windows(TITLE)
    sizes = [session.geometry(w)[2:] for w in windows]
    if sizes != [CLIENT_SIZE]:
        session.screenshot(None, os.path.join(artefacts, "start-up.png"))
        raise TestFailure("after start-up, expected only the main window with the designed client size "
                          "%dx%d; saw windows of sizes %s" % (CLIENT_SIZE + (sizes,)))
    return windows[0]


def folder_state(folder):
    """Every entry below `folder` with its size and modification time, to show nothing was
    written there."""
    state = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            state[os.path.relpath(path, folder)] = (info.st_size, info.st_mtime_ns)
    return state
