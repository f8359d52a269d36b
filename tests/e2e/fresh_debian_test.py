#!/usr/bin/python3
"""The package on a fresh Debian 12: mmdebstrap builds a minimal bookworm system, apt installs the
.deb there with the dependencies it declares, and inside that system stampwell-cli stamps every
sample and stampwell opens its window on this machine's Xvfb.

Usage: fresh_debian_test.py PACKAGE_DIR ARTEFACTS
It downloads a few hundred megabytes and takes minutes, so it runs only as root with
STAMPWELL_TEST_FRESH_DEBIAN=1 (and is skipped otherwise, in CI too)."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import SKIP, Session, TestFailure, check, require_tools, wait_for_main_window
import stamped_documents
import stored_settings

PROGRAM_DIR = "/usr/lib/stampwell"


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise TestFailure("%s failed (%d):\n%s%s" % (" ".join(command), result.returncode,
                                                     result.stdout[-3000:], result.stderr[-3000:]))
    return result.stdout


def make_system(root, deb):
    run(["mmdebstrap", "--variant=apt", "--mode=root",
         "--customize-hook=copy-in %s /tmp" % deb,
         "--customize-hook=chroot \"$1\" env DEBIAN_FRONTEND=noninteractive "
         "apt-get install -y --no-install-recommends /tmp/%s" % os.path.basename(deb),
         "bookworm", root], timeout=900)


def stamp_samples_inside(root):
    inside_output = "/tmp/out"
    os.makedirs(root + inside_output)
    run(["chroot", root, "/usr/bin/stampwell-cli", "-q", "-w", PROGRAM_DIR + "/Watermark/watermark.psd",
         "-o", inside_output, "-p", "bottom-right", PROGRAM_DIR + "/Samples"], timeout=120)
    samples = sorted(glob.glob(root + PROGRAM_DIR + "/Samples/*"))
    watermark = stamped_documents.document_size(root + PROGRAM_DIR + "/Watermark/watermark.psd")
    stamped_documents.check_output_folder(samples, root + inside_output, watermark)
    return [PROGRAM_DIR + "/Samples/" + os.path.basename(s) for s in samples]


def open_window_inside(root, shipped, artefacts):
    """The X server's abstract socket is reachable from the chroot, so no socket folder is shared."""
    config = "/tmp/config"
    with Session(keep_dir=artefacts) as session:
        environment = ["DISPLAY=" + session.xserver.display, "HOME=/root", "XDG_CONFIG_HOME=" + config]
        session.program = subprocess.Popen(["chroot", root, "env", "-i", *environment, "/usr/bin/stampwell"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        main = wait_for_main_window(session, artefacts)
        session.screenshot(main, os.path.join(artefacts, "window.png"))
        recorded = stored_settings.recorded_samples(root + config)
        check(recorded is not None and sorted(recorded) == shipped,
              "the program recorded the samples %s, expected %s" % (recorded, shipped))


def mounted_below(root):
    with open("/proc/mounts") as f:
        return [line.split()[1] for line in f if line.split()[1].startswith(root)]


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if os.environ.get("STAMPWELL_TEST_FRESH_DEBIAN") != "1" or os.geteuid() != 0:
        print("skipped: builds a fresh Debian system; runs as root with STAMPWELL_TEST_FRESH_DEBIAN=1")
        return SKIP
    require_tools("mmdebstrap", "Xvfb", "xdotool", "import")
    debs = glob.glob(os.path.join(sys.argv[1], "stampwell_*.deb"))
    artefacts = sys.argv[2]
    shutil.rmtree(artefacts, ignore_errors=True)
    root = tempfile.mkdtemp(prefix="stampwell-fresh-")
    try:
        check(len(debs) == 1, "expected one stampwell .deb, found %s" % debs)
        make_system(root, debs[0])
        shipped = stamp_samples_inside(root)
        run(["mount", "-t", "proc", "proc", root + "/proc"])  # the program finds its folder through it
        try:
            open_window_inside(root, shipped, artefacts)
        finally:
            run(["umount", root + "/proc"])
        print("on a fresh Debian 12 the package installed, stamped %d samples and opened its window"
              % len(shipped))
    except TestFailure as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        if mounted_below(root):
            print("left %s in place: something is still mounted below it" % root)
        else:
            shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
