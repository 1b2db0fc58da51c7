"""Python programs on Kolvane, each run in a process of its own: `cases.py NAME` runs case NAME.

A case is a program (run by kolvane.run on the program thread) and a driver, a Python thread that
types keys and clicks into the real views through _kolvane_qtdriver and reads the screen back. The
process ends with status 0 when the driver is done, 1 when it failed.
"""
import os
import sys
import threading
import time
import traceback

import kolvane as k
import _kolvane_qtdriver as qt

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples", "python")
sys.path.insert(0, EXAMPLES)

QUIT_LINE = "t_QuitProgram: Quitting current thread with message in window #0."


def finish(status):
    sys.stdout.flush()
    sys.stderr.flush()
    if status == 0 and qt.ready():
        # Beenden, as a user ends: the runtime's last lines are written before the process ends.
        qt.menu("View00", "Beenden")
        time.sleep(5)
    os._exit(status)


def wait_for(condition, what, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.01)
    raise AssertionError("gave up waiting for " + what + "; the screen:\n" + screen())


def screen(window=0):
    return k.t_GetScreen(window, "\n")


def line(n, window=0):
    lines = screen(window).split("\n")
    return lines[n - 1].rstrip() if n <= len(lines) else ""


def drive(program, driver):
    def run_driver():
        try:
            wait_for(qt.ready, "the views")
            driver()
            # What the program's end writes comes before the process ends.
            if "(Programm Ende)" in screen():
                wait_for(lambda: not k._kolvane._program_running(), "the program's end")
            finish(0)
        except BaseException:
            traceback.print_exc()
            finish(1)

    threading.Thread(target=run_driver, daemon=True).start()
    status = k.run(program)
    print("run returned", status)
    finish(2)


def text_window(lines=12):
    k.t_InitWindow(0, 24, 40, lines, 16, "MenloBold 16x32.font")
    k.t_WindowFront(0)


# --- The cases ------------------------------------------------------------------------------


def case_hallo():
    import hallo

    def driver():
        wait_for(lambda: line(3).startswith("Name:"), "the prompt")
        qt.type("View00", "Jörg Ähre")
        qt.key("View00", 0x01000004, "\r")  # Return
        wait_for(lambda: "Guten Tag" in screen(), "the greeting")
        assert line(4) == "Guten Tag, Jörg Ähre!", line(4)
        wait_for(lambda: "(Programm Ende)" in screen(), "the end")

    drive(hallo.hallo, driver)


def case_records():
    seen = {}

    def program():
        text_window()
        font = k.t_LoadFontResource("MenloRegular 16x32.font")
        seen["font"] = (font.Identifier, font.Width, font.Height, font.Start, font.End, len(font.Data) > 0)
        k.t_WindowFont(0, font)
        k.t_Print(0, "Taste:")
        seen["key"] = k.t_GetKey(0)
        event = k.t_CurrentEvent
        seen["event"] = (event.Kind, event.Value, event.Description, event.Window, event.ShiftPressed)
        while not k.t_MenuEventQueue:
            time.sleep(0.01)
        menu = k.t_MenuEventQueue.popleft()
        seen["menu"] = (menu.Kind, menu.MenuTitle, menu.ItemTitle, menu.ItemAction, menu.ItemKeyChar)
        seen["done"] = True

    def driver():
        wait_for(lambda: line(1) == "Taste:", "the prompt")
        qt.type("View00", "Q")
        qt.menu("View00", "Text kopieren")
        wait_for(lambda: "done" in seen, "the program")
        assert seen["font"] == (b"zebf", 16, 32, 0, 255, True), seen["font"]
        assert seen["key"] == "Q"
        assert seen["event"] == (1, ord("Q"), "Q", 0, True), seen["event"]
        assert seen["menu"] == (3, "Bearbeiten", "Text kopieren", 111, "c"), seen["menu"]
        record = k.t_Event()
        record.Value, record.Description, record.Window = 65, "Ä", 7
        assert (record.Value, record.Description, record.Window) == (65, "Ä", 7)

    drive(program, driver)


def case_image_buffer():
    def program():
        text_window()
        k.t_Color(0, 13)
        k.t_Plot(0, 5, 4)
        k.t_Color(0, 1)
        k.t_Plot(0, 39, 23)
        k.t_WindowUpdate(0, False)

    def driver():
        import numpy
        from PIL import Image

        wait_for(lambda: k.t_Scrn(0, 39, 23) == 1, "the blocks")
        image = k.t_WindowImage(0)
        assert (image.Width, image.Height) == (640, 384)
        view = memoryview(image)
        assert view.shape == (384, 640) and view.format == "I" and view.readonly
        pixels = numpy.asarray(image)
        assert pixels.shape == (384, 640) and pixels.dtype == numpy.uint32
        # numpy reads the picture's own words: no copy.
        assert numpy.shares_memory(pixels, numpy.asarray(image))
        assert pixels[4 * 16 + 8, 5 * 16 + 8] == 0xFFFFFF00, hex(pixels[4 * 16 + 8, 5 * 16 + 8])
        assert pixels[23 * 16 + 8, 39 * 16 + 8] == 0xFFFF0000
        assert image[(4 * 16 + 8) * 640 + 5 * 16 + 8] == 0xFFFFFF00
        # Every word equals the picture's: the buffer is the picture, row after row.
        words = list(image.Pixels.cast("B").cast("I"))
        assert words == pixels.reshape(-1).tolist()
        # Pillow maps the words without a copy; their bytes are blue, green, red and alpha.
        picture = Image.frombuffer("RGBA", (640, 384), image, "raw", "RGBA", 0, 1)
        assert picture.getpixel((5 * 16 + 8, 4 * 16 + 8)) == (0, 255, 255, 255)
        assert picture.getpixel((39 * 16 + 8, 23 * 16 + 8)) == (0, 0, 255, 255)
        # A picture made in Python, from a buffer or from numbers.
        own = k.t_Image(2, 1, numpy.array([[0xFF102030, 0xFF405060]], dtype=numpy.uint32))
        assert (own[0], own[1]) == (0xFF102030, 0xFF405060)
        assert list(k.t_Image(2, 2)) == [0xFF000000] * 4
        try:
            k.t_Image(2, 2, [1, 2, 3])
            raise AssertionError("three pixels made a 2 x 2 picture")
        except ValueError:
            pass
        assert k.t_WindowImage(5) is None

    drive(program, driver)


def case_mouse_routine():
    seen = []

    def on_click():
        while k.t_MouseEventQueue:
            click = k.t_MouseEventQueue.popleft()
            seen.append((k.t_ThreadNumber(), click.Kind, click.ClickX // 16, click.ClickY // 16))
            k.t_Plot(0, click.ClickX // 16, click.ClickY // 16)

    def program():
        text_window()
        k.t_Color(0, 9)
        k.t_MouseHandler = on_click
        assert k.t_MouseHandler is on_click
        k.t_GetKey(0)

    def driver():
        wait_for(lambda: k.t_MouseHandler is not None, "the routine")
        qt.click("View00", 7 * 16 + 8, 3 * 16 + 8, 640, 384)
        wait_for(lambda: k.t_Scrn(0, 7, 3) == 9, "the block")
        qt.click("View00", 20 * 16 + 8, 10 * 16 + 8, 640, 384)
        wait_for(lambda: k.t_Scrn(0, 20, 10) == 9, "the second block")
        assert [s[1:] for s in seen] == [(2, 7, 3), (2, 20, 10)], seen
        # The routine runs on a worker of the runtime, never on the program's thread.
        assert all(s[0] >= 3 for s in seen), seen

    drive(program, driver)


def case_exception_in_main():
    def program():
        text_window()
        k.t_Print(0, "Gleich geht es schief")
        raise ValueError("kaputt")

    def driver():
        wait_for(lambda: "(Programm Ende)" in screen(), "the end message")
        # The application goes on: its menu still works, the window still draws.
        qt.menu("View00", "Text kopieren")
        k.t_PrintSymbol(0, 65, 0x1F, 1, 5)
        wait_for(lambda: line(5).startswith("A"), "a cell drawn after the end")

    drive(program, driver)


def case_exception_in_routine():
    def on_click():
        raise KeyError("im Mausprogramm")

    def program():
        text_window()
        k.t_MouseHandler = on_click
        k.t_Print(0, "Klick")
        try:
            while True:
                time.sleep(0.01)
        finally:
            k.t_WriteLine("finally in the program")

    def driver():
        wait_for(lambda: line(1) == "Klick", "the program")
        qt.click("View00", 8, 40, 640, 384)
        wait_for(lambda: "(Programm Ende)" in screen(), "the end message")
        qt.menu("View00", "Text kopieren")

    drive(program, driver)


def case_quit_program_unwinds():
    def program():
        text_window()
        try:
            k.t_QuitProgram(0)
        finally:
            k.t_WriteLine("finally after t_QuitProgram")
        k.t_WriteLine("not reached")

    def driver():
        wait_for(lambda: "(Programm Ende)" in screen(), "the end message")

    drive(program, driver)


def case_thread_runs_while_waiting():
    counter = [0]
    state = {}

    def count():
        while True:
            counter[0] += 1
            time.sleep(0.001)

    def program():
        text_window()
        threading.Thread(target=count, daemon=True).start()
        k.t_Print(0, "Warte")
        state["waiting"] = True
        state["key"] = k.t_GetKey(0)

    def driver():
        wait_for(lambda: state.get("waiting"), "the wait")
        time.sleep(0.05)
        before = counter[0]
        wait_for(lambda: counter[0] > before + 20, "the other thread to run while the program waits")
        assert "key" not in state
        qt.type("View00", "x")
        wait_for(lambda: "key" in state, "the key")
        assert state["key"] == "x"

    drive(program, driver)


def case_pixels():
    state = {}

    def program():
        k.t_InitWindow(0, 24, True, 64, 48, 8, 8, k.t_Font(), True)
        k.t_WindowFront(0)
        k.t_FillRect(0, 0, 0, 63, 47, (0, 0, 0))
        k.t_SetPixel(0, 3, 4, k.t_RGB(10, 20, 30))
        k.t_SetPixel(0, 5, 4, 13)  # a palette index: yellow
        k.t_DrawLine(0, 0, 10, 63, 10, (255, 0, 0))
        k.t_FillCircle(0, 40, 30, 5, k.t_PaletteColor(15))
        with k.t_GraphicAccess(0) as block:
            state["layout"] = (block.BitDepth, block.Width, block.Height, block.BytesPerRow)
            rows = memoryview(block)
            assert rows.shape == (48, 192) and not rows.readonly
            flat = rows.cast("B")
            at = 20 * block.BytesPerRow + 3 * 7
            flat[at:at + 3] = bytes([1, 2, 3])  # pixel (7, 20): red, green, blue
            del flat, rows
        after = memoryview(block)
        state["closed"] = (after.nbytes, after.readonly, block.Pixels)
        state["done"] = True

    def driver():
        wait_for(lambda: state.get("done"), "the drawing")
        assert state["layout"] == (24, 64, 48, 192), state["layout"]
        assert state["closed"] == (0, True, False), state["closed"]
        assert k.t_GetPixel(0, 3, 4) == k.t_RGBColor(10, 20, 30)
        assert k.t_GetPixel(0, 5, 4) == k.t_PaletteColor(13)
        assert k.t_GetPixel(0, 30, 10) == k.t_RGBColor(255, 0, 0)
        assert k.t_GetPixel(0, 40, 30) == k.t_RGBColor(255, 255, 255)
        assert k.t_GetPixel(0, 64, 0).Alpha == 0
        part = k.t_GetImage(0, 6, 19, 3, 3)
        assert (part.Width, part.Height, part[4]) == (3, 3, 0xFF010203), (part, hex(part[4]))
        # What the window shows is what was drawn, also the bytes written through the block.
        wait_for(lambda: k.t_WindowImage(0) is not None and k.t_WindowImage(0)[20 * 64 + 7] == 0xFF010203,
                 "the block's bytes on the screen")
        k.t_PutImage(0, 0, 0, k.t_Image(2, 1, [0xFF00FF00, 0x00000000]))
        assert k.t_GetPixel(0, 0, 0) == k.t_RGBColor(0, 255, 0)

    drive(program, driver)


def case_wait_event():
    state = {"waits": []}

    def program():
        text_window()
        state["waits"].append(k.t_WaitEvent(50))  # nothing comes: False after the time
        state["waiting"] = True
        state["waits"].append(k.t_WaitEvent(-1))  # a key typed into the view wakes it
        state["key"] = k.t_ReadEvent()

    def driver():
        wait_for(lambda: state.get("waiting"), "the wait")
        time.sleep(0.1)
        assert "key" not in state
        qt.type("View00", "w")
        wait_for(lambda: "key" in state, "the key")
        assert state["waits"] == [False, True] and state["key"] == ord("w"), state

    drive(program, driver)


def case_spiel():
    import spiel

    def driver():
        wait_for(lambda: line(3).startswith("Verzögerung in ms:"), "the question")
        qt.key("View00", 0x01000004, "\r")
        wait_for(lambda: line(25).startswith("Punkte="), "the playfield")
        # The ball moves: some block has the ball's colour, and later another.
        ball = lambda: [(x, y) for x in range(40) for y in range(40) if k.t_Scrn(0, x, y) == 15]
        wait_for(lambda: ball(), "the ball")
        first = ball()
        wait_for(lambda: ball() and ball() != first, "the ball to move")
        qt.key("View00", 0x01000000, "\x1b")  # Escape
        wait_for(lambda: "Wollen Sie noch einmal zuschauen" in screen(), "the question after the run")
        qt.type("View00", "n")
        wait_for(lambda: "(Programm Ende)" in screen(), "the end")

    drive(spiel.Game().main, driver)


def case_malen():
    import malen

    def driver():
        wait_for(lambda: line(1).startswith("Malen"), "the header")
        qt.click("View00", 5 * 16 + 8, 4 * 16 + 8, 640, 480)
        wait_for(lambda: k.t_Scrn(0, 5, 4) == 13, "the block")
        qt.type("View00", "3")
        wait_for(lambda: not k.t_EventAvailable, "the key taken")
        qt.click("View00", 6 * 16 + 8, 4 * 16 + 8, 640, 480)
        wait_for(lambda: k.t_Scrn(0, 6, 4) == 3, "the block in colour 3")
        qt.key("View00", 0x01000000, "\x1b")
        wait_for(lambda: "(Programm Ende)" in screen(), "the end")

    drive(malen.malen, driver)


if __name__ == "__main__":
    globals()["case_" + sys.argv[1]]()
