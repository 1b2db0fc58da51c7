#!/usr/bin/env python3
"""malen: lo-res drawing with the mouse, as examples/malen.cpp does. A click plots a block in the
clicked cell, the keys 0 to 9 and A to F choose its colour, Escape ends."""
import kolvane as k


def click():
    # The mouse routine, on a worker thread after every click: below the header, paint the block.
    while k.t_MouseEventQueue:
        event = k.t_MouseEventQueue.popleft()
        if event.ClickX >= 0 and event.ClickY >= 32:
            k.t_Plot(0, event.ClickX // 16, event.ClickY // 16)


def malen():
    k.t_InitWindow(0, 24, 40, 15, 16, "MenloBold 16x32.font")  # cells of 16 x 32: blocks of 16 x 16
    k.t_WindowCenter(0)
    k.t_WindowFront(0)
    k.t_Header(0, "Malen", "0-9 A-F: Farbe, Esc: Ende")
    k.t_Color(0, 13)
    k.t_MouseHandler = click
    digits = k.digitvalues
    while True:
        key = k.t_ReadEvent()
        if key < 0:
            k.t_WaitEvent(-1)  # asleep until the next key or click
        elif key == 27:
            break
        elif key < 256 and digits[key] >= 0:
            k.t_Color(0, digits[key])
    k.t_QuitProgram(0)


if __name__ == "__main__":
    raise SystemExit(k.run(malen))
