"""The Python module kolvane: its operations and records, and Python programs run on the real
application (offscreen) with real key and mouse events, each in a process of its own."""
import os
import re
import signal
import subprocess
import sys
import time

import pytest

import kolvane

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
QUIT_LINE = "t_QuitProgram: Quitting current thread with message in window #0."


def run_case(name, timeout=120):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([sys.executable, os.path.join(HERE, "cases.py"), name], env=env, capture_output=True,
                          text=True, timeout=timeout)
    assert done.returncode == 0, "status %d\n--- stdout\n%s\n--- stderr\n%s" % (done.returncode, done.stdout, done.stderr)
    return done


def test_hallo_greets_the_name_typed_into_its_view():
    done = run_case("hallo")
    assert QUIT_LINE in done.stdout.splitlines()


def test_records_carry_their_fields():
    run_case("records")


def test_a_picture_is_a_buffer_equal_to_the_window():
    run_case("image_buffer")


def test_a_python_callable_is_the_mouse_routine():
    run_case("mouse_routine")


def test_an_exception_in_main_prints_its_traceback_and_ends_the_program():
    done = run_case("exception_in_main")
    assert "Traceback (most recent call last)" in done.stderr
    assert "ValueError: kaputt" in done.stderr
    assert QUIT_LINE in done.stdout.splitlines()


def test_an_exception_in_a_routine_ends_the_program_and_keeps_the_application():
    done = run_case("exception_in_routine")
    assert "KeyError: 'im Mausprogramm'" in done.stderr
    lines = done.stdout.splitlines()
    # The program unwinds (its finally block runs) and then ends as t_QuitProgram ends it.
    assert "finally in the program" in lines
    assert QUIT_LINE in lines
    assert lines.index("finally in the program") < lines.index(QUIT_LINE)


def test_t_quitprogram_unwinds_the_program_then_ends_it():
    done = run_case("quit_program_unwinds")
    lines = done.stdout.splitlines()
    assert "finally after t_QuitProgram" in lines and "not reached" not in lines
    assert lines.count(QUIT_LINE) == 1
    assert "Traceback" not in done.stderr


def test_other_python_threads_run_while_the_program_waits_for_a_key():
    run_case("thread_runs_while_waiting")


def test_pixels_are_drawn_read_back_and_written_through_the_graphic_block():
    run_case("pixels")


def test_a_wait_for_events_times_out_and_wakes_for_a_real_key():
    run_case("wait_event")


def test_the_games_and_examples_run():
    run_case("spiel", timeout=180)
    run_case("malen")


def test_ctrl_c_ends_the_program_and_the_application():
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    program = subprocess.Popen([sys.executable, os.path.join(SOURCE, "examples", "python", "hallo.py")], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        # Once the program waits for the name, the terminal's Ctrl+C arrives.
        for out_line in program.stdout:
            if "t_InitWindow" in out_line and "End" in out_line:
                break
        time.sleep(0.2)
        program.send_signal(signal.SIGINT)
        status = program.wait(timeout=60)
    finally:
        program.kill()
    errors = program.stderr.read()
    # Ended as Beenden ends it: status 0, no Python traceback.
    assert status == 0 and "KeyboardInterrupt" not in errors, errors


# --- The module itself, in this process -------------------------------------------------------


def public_names():
    headers = sorted(os.path.join(SOURCE, "include", "kolvane", f) for f in os.listdir(
        os.path.join(SOURCE, "include", "kolvane")) if f.endswith(".h"))
    listed = subprocess.run([sys.executable, os.path.join(SOURCE, "python", "docstrings.py"), "--names"] + headers,
                            capture_output=True, text=True, check=True).stdout.split("\n")
    return [tuple(entry.split()) for entry in listed if entry]


def test_every_public_operation_record_and_variable_is_there():
    names = public_names()
    assert len([n for kind, n in names if kind == "function"]) > 100
    # The locks are the module's own business: every queue operation takes its queue's lock.
    missing = [n for kind, n in names if not hasattr(kolvane, n) and not n.endswith("Lock")]
    assert missing == []


@pytest.mark.parametrize("name, words", [
    ("t_Plot", "Plots the block (x, y) in the current colour"),
    ("t_InputForm", "lets the user edit the line"),
    ("t_Print", "Prints a byte string at the cursor"),
    ("t_Image", "A picture"),
])
def test_help_is_the_headers_comment(name, words):
    assert words in getattr(kolvane, name).__doc__


@pytest.mark.parametrize("call", [
    lambda: kolvane.t_Plot("0", 1, 2),
    lambda: kolvane.t_Plot(0, 1.5, 2),
    lambda: kolvane.t_Plot(256, 1, 2),
    lambda: kolvane.t_Plot(-1, 1, 2),
    lambda: kolvane.t_Plot(0, 2 ** 63, 2),
    lambda: kolvane.t_Print(0, 5),
    lambda: kolvane.t_Print(0),
    lambda: kolvane.t_InitWindow(0, "24", 40, 12, 16, "MenloBold 16x32.font"),
    lambda: kolvane.t_PrintSymbol(0, 300, 0, 1, 1),
    lambda: kolvane.bytestostring("kein bytes"),
    lambda: kolvane.joinbytes(["a", "b"], 44),
    lambda: kolvane.t_GetScreen(0, None),
])
def test_wrong_types_raise_type_error_naming_the_operation(call):
    with pytest.raises(TypeError) as raised:
        call()
    name = re.search(r"kolvane\.(\w+)\(", __import__("inspect").getsource(call)).group(1)
    assert str(raised.value).startswith(name + "()"), str(raised.value)


def test_routines_take_callables_only():
    with pytest.raises(TypeError, match="t_MouseHandler"):
        kolvane.t_MouseHandler = 5
    kolvane.t_MenuHandler = print
    assert kolvane.t_MenuHandler is print
    kolvane.t_MenuHandler = None
    assert kolvane.t_MenuHandler is None


@pytest.mark.parametrize("call, result", [
    (lambda: kolvane.bytestostring(bytes([65, 0xE4, 0x1B]) + b"20AC\x1d"), "A\u00e4\u20ac"),
    (lambda: kolvane.stringtobytes("Äpfel"), "Äpfel".encode()),
    (lambda: kolvane.inttobytes(-1234), b"-1234"),
    (lambda: kolvane.bytestoint(b"  -42x"), -42),
    (lambda: kolvane.formatnumber(32, 12, 2, True, 1234567.891), "   1.234.567,89"),
    (lambda: kolvane.splitbytes(b"a,b,,c", 44), [b"a", b"b", b"", b"c"]),
    (lambda: kolvane.joinbytes([b"a", b"b"], 44), b"a,b"),
    (lambda: kolvane.utf8toscalars("a€"), [97, 0x20AC]),
    (lambda: kolvane.scalarstoutf8([97, 0xD800, 0x20AC]), "a\x00€"),
    (lambda: kolvane.mid("Grüße", 3, 2), "üß"),
    (lambda: kolvane.hex8(-1), "FFFFFFFF"),
    (lambda: kolvane.filenameofpath("/tmp/bild.png"), "bild.png"),
])
def test_tools_convert_with_python_types(call, result):
    assert call() == result


def test_event_queues_are_changed_under_their_locks():
    event = kolvane.t_Event()
    event.Kind, event.Value = 1, 65
    kolvane.t_EventQueue.append(event)
    assert kolvane.t_EventAvailable and len(kolvane.t_EventQueue) == 1
    assert kolvane.t_ReadEvent() == 65
    assert not kolvane.t_EventAvailable and not kolvane.t_EventQueue
    with pytest.raises(IndexError):
        kolvane.t_MouseEventQueue.popleft()
