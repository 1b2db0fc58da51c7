// The display state of a graphic window's text: its font, where its output goes, the display
// mode, and normal or inverse printing.
#include "kolvane/text.h"
#include "platform/runtime_lock.h"
#include "text/font.h"
#include "text/glyphs.h"
#include "video/memory.h"

// Each function here holds a t_RuntimeGuard for its whole body, checks the window number before
// using it as an index into t_Windows, and then changes one text field, so a refused number leaves
// the fields untouched.
void t_WindowFont(uint8_t window, const t_Font& font) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_WindowFont", window)) return;
  t_Windows[window].Font = font;
}

// The mode is stored as given; only the window number is checked.
void t_RedirectOutput(uint8_t window, int64_t mode) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_RedirectOutput", window)) return;
  t_Windows[window].TextRedirectOutput = mode;
}

void t_DisplayMode(uint8_t window, int64_t mode) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_DisplayMode", window)) return;
  t_Windows[window].TextDisplayMode = mode;
}

void t_Normal(uint8_t window) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_Normal", window)) return;
  t_Windows[window].TextInverse = false;
}

void t_Inverse(uint8_t window) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_Inverse", window)) return;
  t_Windows[window].TextInverse = true;
}

// Unlike t_Normal and t_Inverse, which give the same result however often they are repeated, this
// depends on the current flag: from false, one call gives true and a second gives false again.
void t_Reverse(uint8_t window) {
  t_RuntimeGuard guard;
  if (!t_CheckGraphicWindow("t_Reverse", window)) return;
  t_Windows[window].TextInverse = !t_Windows[window].TextInverse;
}
