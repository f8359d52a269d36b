#!/usr/bin/python3
"""Documents opened from a file manager, in a real window under Xvfb: the program started with one
document's path lists it; a second start with another path (relative to its own folder) hands it to
the running window and ends at once with status 0, opening no window of its own; a run then stamps
both documents. Then the window is killed as a crash would end it: a new start is not held up by
what the dead window left behind, and it in turn takes the paths of a later start.

Usage: open_with_test.py PROGRAM ARTEFACT_FOLDER"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (SKIP, TITLE, Session, TestFailure, check, require_tools, test_status, twips,
                             wait_for_main_window)
import stamped_documents
import stored_settings
from window_run_test import (OUTPUT_FOLDER_BOX, START_BUTTON, answer_message, keep_failure_screenshot,
                             sample_documents)

WATERMARK_BOX = twips(120 + 240 + 5895 / 2), twips(3750 + 300 + 345 / 2)  # Text1 inside Frame4
FIRST_LINE = 0  # the placement a fresh start selects
# A later start waits this long for a window that does not answer before opening its own; taking the
# link over from a dead window must be quicker than that.
GIVE_UP_SECONDS = 10


def later_start(session, program, path, cwd):
    """A second start as a file manager makes it; returns (exit status, seconds it took)."""
    began = time.monotonic()
    result = subprocess.run([program, path], env=session.environment(), cwd=cwd, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=60)
    return result.returncode, time.monotonic() - began, result.stdout + result.stderr


def check_handed_over(session, program, path, cwd, main):
    status, seconds, output = later_start(session, program, path, cwd)
    check(status == 0, "the second start ended with status %s: %s" % (status, output))
    check(seconds < GIVE_UP_SECONDS, "the second start took %.1f s to hand over" % seconds)
    time.sleep(1)  # a window of its own would be up by now
    windows = session.visible_windows(TITLE)
    check(windows == [main], "after the second start, windows %s are shown, expected only %s" % (windows, main))


def type_into(session, main, box, text):
    session.focus(main)
    session.click(main, *box)
    session.key("ctrl+a")
    session.type_text(text)


def run_the_job(session, main, watermark, output):
    type_into(session, main, WATERMARK_BOX, watermark)
    type_into(session, main, OUTPUT_FOLDER_BOX, output)
    # Keystrokes arrive in order: once the output folder is stored, the watermark has been typed too.
    session.wait_for("the typed output folder to be stored",
                     lambda: stored_settings.stored_value(session.config, "Text2") == output, 15)
    session.click(main, *START_BUTTON)


def drive(session, program, samples, watermark, artefacts):
    first, second, third = samples[:3]
    session.start(program, first)
    main = wait_for_main_window(session, artefacts)
    check_handed_over(session, program, os.path.basename(second), os.path.dirname(second), main)

    output = tempfile.mkdtemp(prefix="out_", dir=session.workdir)
    run_the_job(session, main, watermark, output)
    answer_message(session, main, "Return", 90)
    stamped_documents.check_output_folder([first, second], output, stamped_documents.document_size(watermark),
                                          FIRST_LINE)

    session.program.send_signal(signal.SIGKILL)
    session.program.wait(10)
    began = time.monotonic()
    session.start(program, third)
    restarted = wait_for_main_window(session, artefacts)
    check(time.monotonic() - began < GIVE_UP_SECONDS, "the start after a crash waited for the dead window")
    check_handed_over(session, program, second, session.home, restarted)


def run(program, artefacts):
    shutil.rmtree(artefacts, ignore_errors=True)
    program_folder = os.path.realpath(os.path.dirname(program))
    samples = sample_documents(program_folder)
    check(len(samples) >= 3, "fewer than three samples beside the program")
    watermark = os.path.join(program_folder, "Watermark", "watermark.psd")
    with Session(keep_dir=artefacts) as session:
        try:
            drive(session, program, samples, watermark, artefacts)
        except TestFailure:
            keep_failure_screenshot(session, artefacts)
            raise
    print("opened with a path, a second start handed over, both stamped; a crash did not block the next start")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    require_tools("Xvfb", "xdotool", "import")
    if stamped_documents.PSDImage is None:
        print("skipped: python3-psd-tools is missing")
        return SKIP
    return test_status(run, sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
