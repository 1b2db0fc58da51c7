#!/usr/bin/env python3
"""spiel: Kolvane's self-playing brick-out game, written in Python on the same operations. A ball
bounces in a field of 40 x 40 blocks, knocks bricks out of a wall of eight columns, and a paddle
follows it; Escape ends a run."""
import time

import kolvane as k

BACKGROUND, BALL, PADDLE, SCORE_TEXT, QUESTION = 2, 15, 13, 15, 12
WHOLE_WALL = 720  # 20 bricks in each column, 1 to 8 points per column


def sign(v):
    return (v > 0) - (v < 0)


class Game:
    def __init__(self):
        self.w = 0
        self.ball_x = self.ball_y = self.step_x = self.step_y = 0
        self.paddle_top = self.old_paddle_top = 0
        self.score = self.delay = 0
        self.from_paddle = self.finished = False

    def take_event(self):
        if k.t_ReadEvent() == 27:
            self.finished = True

    def pause(self, milliseconds):
        if milliseconds >= 1:
            time.sleep(milliseconds / 1000)

    def draw_playfield(self):
        w = self.w
        k.t_LoResOffset(w, 0, 8)
        k.t_LoResMode(w, 1)
        k.t_Color(w, BACKGROUND)
        for x in range(40):
            for y in range(40):
                k.t_Plot(w, x, y)
        k.t_Color(w, SCORE_TEXT)
        k.t_Vtab(w, 25)
        # Blanks up to column 20 clear the digits a longer score of the run before left there.
        k.t_Print(w, "Punkte= 0" + " " * 11)
        k.t_Htab(w, 21)
        k.t_Print(w, "Punkte pro Brick ->")
        for wall_x in range(20, 35, 2):
            k.t_Color(w, SCORE_TEXT)
            k.t_Htab(w, 2 * wall_x + 1)
            k.t_Print(w, k.inttobytes(wall_x // 2 - 9))
            k.t_Color(w, 12)
            for y in range(40):
                k.t_Plot(w, wall_x, y)
            k.t_Color(w, 9)
            for y in range(wall_x % 4, 40, 4):
                k.t_Plot(w, wall_x, y)
                k.t_Plot(w, wall_x, y + 1)

    def move_paddle(self):
        w = self.w
        self.paddle_top = min(max(int((self.ball_y - 5) / 3) + sign(self.step_y) * k.rnd(2) - 1, 0), 34)
        k.t_Color(w, PADDLE)
        for i in range(6):
            k.t_Plot(w, 0, self.paddle_top + i)
        # Clear what is left of the old paddle on the side it moved away from.
        k.t_Color(w, BACKGROUND)
        rows = range(self.paddle_top) if self.paddle_top >= self.old_paddle_top else range(self.paddle_top + 6, 40)
        for y in rows:
            k.t_Plot(w, 0, y)
        self.old_paddle_top = self.paddle_top
        self.pause(self.delay)

    def frame(self):
        """One step of the ball; True when the run is over."""
        w = self.w
        self.take_event()
        new_y = self.ball_y + self.step_y
        if new_y < 0 or new_y > 119:
            self.step_y = -self.step_y
            new_y = self.ball_y
            k.playclick()
        new_x = self.ball_x + self.step_x
        if new_x < 0:
            # Missed by the paddle: nothing moves any more until Escape.
            for _ in range(12):
                k.playclick()
            k.t_WaitEvent(-1)  # asleep until a key comes
            return self.finished
        self.move_paddle()
        ball_row = new_y // 3
        if new_x > 39:
            k.playclick()
            new_x = self.ball_x
            self.from_paddle = False
            self.step_x = -self.step_x
        elif k.t_Scrn(w, new_x, ball_row) != BACKGROUND:
            if new_x < 19:
                self.step_x = 2
                self.step_y = (ball_row - self.paddle_top) * 2 - 5
                self.from_paddle = True
                k.playclick()
            else:
                if self.from_paddle:
                    self.step_x = abs(self.step_x)
                brick_row = ball_row - ball_row % 2
                k.t_Color(w, BACKGROUND)
                k.t_Plot(w, new_x, brick_row)
                k.t_Plot(w, new_x, brick_row + 1)
                self.score += new_x // 2 - 9
                k.t_Color(w, SCORE_TEXT)
                k.t_Htab(w, 9)
                k.t_Print(w, k.inttobytes(self.score))
                k.playclick()
                k.playclick()
                if self.score >= WHOLE_WALL:
                    self.finished = True
                self.step_x = -self.step_x
        k.t_Color(w, BACKGROUND)
        k.t_Plot(w, self.ball_x, self.ball_y // 3)
        if self.finished:
            return True
        k.t_Color(w, BALL)
        k.t_Plot(w, new_x, ball_row)
        self.ball_x, self.ball_y = new_x, new_y
        return self.finished

    def start_run(self):
        self.score = 0
        self.draw_playfield()
        k.playclick()
        self.ball_x, self.ball_y = 19, k.rnd(119)
        k.t_Color(self.w, BACKGROUND)
        k.t_Plot(self.w, self.ball_x, self.ball_y // 3)
        self.step_x, self.step_y = -1, k.rnd(4) - 2
        self.from_paddle = True

    def main(self):
        k.t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font")
        k.t_WindowCenter(0)
        k.t_WindowFront(0)
        self.w = w = k.t_ProgramWindow
        k.t_Header(w, "Kolvane", "© 2026 Die Kolvane-Entwickler")
        k.t_WindowFont(w, k.t_LoadFontResource("MenloRegular 16x32.font"))
        k.t_TextLine(w)
        while True:
            k.t_Vtab(w, 3)
            k.t_Htab(w, 1)
            k.t_ClearEndOfLine(w)
            self.delay = k.bytestoint(k.stringtobytes(k.t_InputForm(w, "Verzögerung in ms: ", "50", False, 2, 5)))
            k.t_Vtab(w, 3)
            k.t_Htab(w, 1)
            k.t_Print(w, "Drücken Sie [Esc] um die Vorführung zu beenden.")
            k.t_ClearEndOfLine(w)
            k.t_Htab(w, 1)
            self.start_run()
            while not self.frame():
                pass
            k.t_Vtab(w, 3)
            k.t_Htab(w, 1)
            k.t_Color(w, QUESTION)
            k.t_Print(w, "Wollen Sie noch einmal zuschauen (J/N) ? ")
            k.t_ClearEndOfLine(w)
            self.finished = False
            if k.t_GetYesNo(w, 1, True) != 1:
                k.t_QuitProgram(0)


if __name__ == "__main__":
    raise SystemExit(k.run(Game().main))
