#!/usr/bin/env python3
"""hallo: asks for a name and greets it, as examples/hallo.cpp does."""
import kolvane as k


def hallo():
    k.t_InitWindow(0, 24, 40, 12, 16, "MenloBold 16x32.font")  # 40 x 12 cells, 24 bits
    k.t_WindowCenter(0)
    k.t_WindowFront(0)
    k.t_Header(0, "Hallo", "Kolvane")
    k.t_Print(0, "\x1bG" "Wie heißt du?" "\r")  # Escape G: ink 7; code 13: new line
    name = k.t_InputForm(0, "Name: ", "", False, 0, 20)
    k.t_Print(0, "\x1bM" "Guten Tag, " "\x0f" + name + "\x0e" "!" "\r")  # ink 13; 15 inverse, 14 normal
    k.t_QuitProgram(0)


if __name__ == "__main__":
    raise SystemExit(k.run(hallo))
