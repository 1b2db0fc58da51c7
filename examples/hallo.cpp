// hallo: a window with a header, coloured text, one line of input and the answer printed back.
#include <kolvane/kolvane.h>

void Hallo() {
  t_InitWindow(0, 24, 40, 12, 16, "MenloBold 16x32.font");  // 40 x 12 cells, 24 bits
  t_WindowCenter(0);
  t_WindowFront(0);
  t_Header(0, "Hallo", "Kolvane");
  t_Print(0,
          "\x1b"
          "G"
          "Wie heißt du?"
          "\r");  // Escape G: ink 7; code 13: new line
  std::string name = t_InputForm(0, "Name: ", "", false, 0, 20);
  t_Print(0,
          "\x1b"
          "M"
          "Guten Tag, "
          "\x0f" +
              name +
              "\x0e"
              "!"
              "\r");  // ink 13; 15 inverse, 14 normal
  t_QuitProgram(0);
}

int main(int argc, char** argv) { return kolvane_run(argc, argv, Hallo); }
