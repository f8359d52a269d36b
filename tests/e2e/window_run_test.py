#!/usr/bin/python3
"""The whole sample job in a real window: start the program under Xvfb, load the samples, answer
the question, type the output folder, run, close "Done." and read every result back.

Usage: window_run_test.py PROGRAM ARTEFACT_FOLDER
The program is started through a symbolic link in another folder, as bin/stampwell is installed, so
the run also shows that the program finds its samples beside the real executable."""
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (SKIP, TITLE, Session, TestFailure, check, fail_on_error_report,
                             folder_state, require_tools, test_status, twips, wait_for_main_window)
import stamped_documents
import stored_settings


def centre(left, top, width, height):
    """Window-relative pixel centre of a control placed in twips."""
    return twips(left + width / 2), twips(top + height / 2)


LOAD_SAMPLES_BUTTON = centre(4080, 3260, 3840, 405)
OUTPUT_FOLDER_BOX = centre(120 + 240, 5520 + 300, 6600, 345)  # Text2 inside Frame1
START_BUTTON = centre(120, 6435, 7800, 405)


def sample_documents(program_folder):
    folder = os.path.join(program_folder, "Samples")
    check(os.path.isdir(folder), "no Samples folder beside the program: " + folder)
    names = sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)))
    check(names, "the Samples folder is empty")
    return [os.path.join(folder, n) for n in names]


def answer_message(session, main_window, key, timeout, shot=None):
    """Waits for a message box of the program, optionally photographs the screen, and answers it
    with one key press."""
    def next_box():
        fail_on_error_report(session)  # a failure report is never the awaited answer
        fresh = [w for w in session.visible_windows(TITLE) if w != main_window]
        return fresh[0] if fresh else None

    box = session.wait_for("a message box", next_box, timeout)
    if shot:
        session.screenshot(None, shot)
    session.focus(box)
    session.key(key)
    session.wait_until_gone(box, 10)


def run(program, artefacts):
    shutil.rmtree(artefacts, ignore_errors=True)  # no picture from an earlier run may pass for this one
    program_folder = os.path.realpath(os.path.dirname(program))
    samples = sample_documents(program_folder)
    watermark = os.path.join(program_folder, "Watermark", "watermark.psd")
    check(os.path.isfile(watermark), "no sample watermark beside the program: " + watermark)
    watermark_size = stamped_documents.document_size(watermark)
    program_before = folder_state(program_folder)

    with Session(keep_dir=artefacts) as session:
        try:
            drive_the_window(session, program, samples, watermark_size, artefacts)
        except TestFailure:
            keep_failure_screenshot(session, artefacts)
            raise
    check(folder_state(program_folder) == program_before, "the program folder changed during the run")
    print("%d samples stamped through the window; screenshots in %s" % (len(samples), artefacts))


def keep_failure_screenshot(session, artefacts):
    try:
        session.screenshot(None, os.path.join(artefacts, "failure.png"))
    except Exception as error:  # the failure being reported matters more than its picture
        print("no failure screenshot: %s" % error)


def drive_the_window(session, program, samples, watermark_size, artefacts):
    launcher = os.path.join(session.workdir, "bin")
    os.makedirs(launcher)
    link = os.path.join(launcher, "stampwell")
    os.symlink(os.path.realpath(program), link)
    output = tempfile.mkdtemp(prefix="out_", dir=session.workdir)

    session.start(link)
    main = wait_for_main_window(session, artefacts)
    check((32, 32) in session.icon_sizes(main), "the window shows no 32x32 icon")
    recorded = stored_settings.recorded_samples(session.config)
    check(recorded is not None and sorted(recorded) == samples,
          "started through a link, the program recorded the samples %s, expected %s" % (recorded, samples))

    session.click(main, *LOAD_SAMPLES_BUTTON)
    answer_message(session, main, "n", 30)  # No: open no file manager

    session.focus(main)
    session.click(main, *OUTPUT_FOLDER_BOX)
    session.key("ctrl+a")
    session.type_text(output)
    # The box stores its text at every keystroke: once the whole path is stored, the typing is done.
    session.wait_for("the typed output folder to be stored",
                     lambda: stored_settings.stored_value(session.config, "Text2") == output, 15)
    session.screenshot(main, os.path.join(artefacts, "window.png"))

    session.click(main, *START_BUTTON)
    answer_message(session, main, "Return", 90, os.path.join(artefacts, "done.png"))
    check(session.program.poll() is None, "the program ended after the run")
    check(session.visible_windows(TITLE) == [main], "the main window is gone after the run")
    stamped_documents.check_output_folder(samples, output, watermark_size)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    require_tools("Xvfb", "xdotool", "xprop", "import")
    if stamped_documents.PSDImage is None:
        print("skipped: python3-psd-tools is missing")
        return SKIP
    return test_status(run, sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
