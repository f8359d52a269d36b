#!/usr/bin/python3
"""The Debian package, in three steps that CTest runs in order:

  package_test.py build BUILD_DIR PACKAGE_DIR   cpack builds the .deb; its control data and layout
  package_test.py unpacked PACKAGE_DIR          dpkg-deb -x, then its stampwell-cli stamps a sample
  package_test.py thumbnails PACKAGE_DIR CORPUS dpkg-deb -x, then its thumbnailer, run as its
                                                .thumbnailer file says under bwrap, pictures the corpus
  package_test.py installed PACKAGE_DIR ARTEFACTS
                                                dpkg -i, the installed stampwell opens its window,
                                                dpkg -r; only as root with CI=true or
                                                STAMPWELL_TEST_INSTALL=1, as it changes the machine
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (SKIP, Session, TestFailure, check, folder_state, require_tools, test_status,
                             wait_for_main_window)
import stored_settings
import stamped_documents
import thumbnail_check

PREFIX = "usr"
PROGRAM_DIR = "usr/lib/stampwell"
PROGRAM_FILES = ["stampwell", "stampwell-cli", "stampwell-thumbnailer", "HAND-M.CUR", "drag.ico", "Watermark/watermark.psd"]
SHARE_FILES = ["usr/share/applications/org.quorvane.Stampwell.desktop",
               "usr/share/metainfo/org.quorvane.Stampwell.metainfo.xml",
               "usr/share/thumbnailers/stampwell.thumbnailer",
               "usr/share/icons/hicolor/32x32/apps/stampwell.png",
               "usr/share/icons/hicolor/256x256/apps/stampwell.png"]


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise TestFailure("%s failed (%d):\n%s%s" % (" ".join(command), result.returncode,
                                                     result.stdout, result.stderr))
    return result.stdout


def the_package(package_dir):
    debs = glob.glob(os.path.join(package_dir, "stampwell_*.deb"))
    check(len(debs) == 1, "expected one stampwell .deb in %s, found %s" % (package_dir, debs))
    return debs[0]


def build(build_dir, package_dir):
    shutil.rmtree(package_dir, ignore_errors=True)
    run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", package_dir])
    deb = the_package(package_dir)
    fields = run(["dpkg-deb", "-f", deb, "Package", "Architecture", "Depends"])
    print(fields)
    check("Package: stampwell" in fields, "the package is not named stampwell")
    check("libqt6widgets6" in fields and "libc6" in fields,
          "the library dependencies were not computed")
    check("fonts-liberation2" in fields, "the font the layout is designed for is not a dependency")


def check_layout(root):
    for name in PROGRAM_FILES:
        check(os.path.isfile(os.path.join(root, PROGRAM_DIR, name)), "%s/%s is missing" % (PROGRAM_DIR, name))
    for name in ("stampwell", "stampwell-cli", "stampwell-thumbnailer"):
        check(os.access(os.path.join(root, PROGRAM_DIR, name), os.X_OK), name + " is not executable")
        link = os.path.join(root, PREFIX, "bin", name)
        check(os.path.islink(link), "usr/bin/%s is not a link" % name)
        check(os.readlink(link) == "../lib/stampwell/" + name,
              "usr/bin/%s points to %s, not relatively into the program folder" % (name, os.readlink(link)))
    samples = glob.glob(os.path.join(root, PROGRAM_DIR, "Samples", "*"))
    check(samples, "no samples in the package")
    for name in SHARE_FILES:
        check(os.path.isfile(os.path.join(root, name)), name + " is missing")
    return sorted(samples)


def unpacked(package_dir):
    deb = the_package(package_dir)
    root = tempfile.mkdtemp(prefix="stampwell-deb-")
    try:
        run(["dpkg-deb", "-x", deb, root])
        samples = check_layout(root)
        output = os.path.join(root, "out")
        os.makedirs(output)
        watermark = os.path.join(root, PROGRAM_DIR, "Watermark", "watermark.psd")
        cli = os.path.join(root, PREFIX, "bin", "stampwell-cli")
        run([cli, "-w", watermark, "-o", output, "-p", "bottom-right", "-q", samples[0]], timeout=60)
        stamped_documents.check_output_folder(samples[:1], output, stamped_documents.document_size(watermark))
        print("the unpacked stampwell-cli stamped %s" % os.path.basename(samples[0]))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def thumbnails(package_dir, corpus):
    deb = the_package(package_dir)
    root = tempfile.mkdtemp(prefix="stampwell-deb-")
    try:
        run(["dpkg-deb", "-x", deb, root])
        check_layout(root)
        thumbnail_check.check_all(root, corpus)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def install_allowed():
    wanted = os.environ.get("CI") == "true" or os.environ.get("STAMPWELL_TEST_INSTALL") == "1"
    return wanted and os.geteuid() == 0


def installed(package_dir, artefacts):
    if not install_allowed():
        print("skipped: installs the package; runs as root with CI=true or STAMPWELL_TEST_INSTALL=1")
        return SKIP
    require_tools("Xvfb", "xdotool", "import", "dpkg")
    if subprocess.run(["dpkg", "-s", "stampwell"], capture_output=True).returncode == 0:
        print("note: replacing the stampwell package already installed (left by an interrupted run?)")
    deb = the_package(package_dir)
    shutil.rmtree(artefacts, ignore_errors=True)
    run(["dpkg", "-i", deb])
    try:
        program_folder = "/" + PROGRAM_DIR
        before = folder_state(program_folder)
        with Session(keep_dir=artefacts) as session:
            session.start("/usr/bin/stampwell")
            main = wait_for_main_window(session, artefacts)
            shot = session.screenshot(main, os.path.join(artefacts, "window.png"))
            recorded = stored_settings.recorded_samples(session.config)
            shipped = sorted(os.path.join(program_folder, "Samples", n)
                             for n in os.listdir(os.path.join(program_folder, "Samples")))
            check(recorded is not None and sorted(recorded) == shipped,
                  "started from /usr/bin, the program recorded the samples %s, expected %s"
                  % (recorded, shipped))
        check(folder_state(program_folder) == before, "the installed program wrote into its own folder")
        print("installed window screenshot: " + shot)
    finally:
        run(["dpkg", "-r", "stampwell"])
    return 0


def main():
    return test_status(chosen_step)


def chosen_step():
    """The step the arguments name; None when it passed, or a status of its own."""
    if len(sys.argv) == 4 and sys.argv[1] == "build":
        return build(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 3 and sys.argv[1] == "unpacked":
        if stamped_documents.PSDImage is None:
            print("skipped: python3-psd-tools is missing")
            return SKIP
        return unpacked(sys.argv[2])
    if len(sys.argv) == 4 and sys.argv[1] == "thumbnails":
        if not thumbnail_check.can_check(sys.argv[3]):
            return SKIP
        return thumbnails(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 4 and sys.argv[1] == "installed":
        return installed(sys.argv[2], sys.argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
