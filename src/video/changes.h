// What each window's view has been given: the last picture, the source bytes it was built from,
// and the rows that still have to reach the screen. A refresh compares the window's block with
// those bytes, so writes straight into the memory are found as well as the runtime's own.
// Everything here is called with the runtime lock held.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/image.h"

struct t_Window;

// Rows First to Last of a picture, both inclusive.
struct t_Rows {
  int64_t First = 0;
  int64_t Last = -1;
};

// The refresh process: the bands of rows of the window's view to repaint now (empty when the
// screen already shows the memory); they count as marked until the view draws.
std::vector<t_Rows> t_RowsToShow(uint8_t window, const t_Window& w);
// The view draws: what was marked is being repainted with the picture it takes.
void t_MarksDrawn(uint8_t window);

// t_WindowImage: the last picture with only its changed rows converted again, when the window's
// layout is the same and no one still holds that picture; none otherwise.
t_ImageRef t_ChangedPicture(uint8_t window, const t_Window& w);
// Keeps a picture built in full from the window's block as its last one, with copy (sized to the
// block's bytes, swapped for the old copy) as its source bytes; returns what to hand out.
t_ImageRef t_KeepPicture(uint8_t window, const t_Window& w, t_ImageRef picture, std::vector<uint8_t>& copy);
// The next picture of the window is built in full. Takes the lock itself and frees the kept
// picture without it.
void t_ForgetPicture(uint8_t window);
