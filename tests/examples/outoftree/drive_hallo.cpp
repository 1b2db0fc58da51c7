// Runs the example hallo as built against an installed Kolvane, types a name into its view as
// the window system would, and reads its screen back; exits with 0 when it greeted the name.
// It knows only the installed headers and Qt: the view is found by its class's name.
#include <kolvane/kolvane.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

// The example's own file, its main set aside for the one below.
#define main hallo_main
#include "hallo.cpp"
#undef main

namespace {
[[noreturn]] void finish(int status, const std::string& message) {
  std::printf("drive_hallo: %s\n", message.c_str());
  std::fflush(stdout);
  std::_Exit(status);
}

std::string line(int n) {
  std::istringstream screen(t_GetScreen(0, "\n"));
  std::string text;
  for (int i = 0; i < n; ++i)
    if (!std::getline(screen, text)) return {};
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void waitFor(const std::function<bool()>& done, const std::string& what) {
  for (int i = 0; i < 2000; ++i) {
    if (done()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  finish(1, "no " + what + "; the screen:\n" + t_GetScreen(0, "\n"));
}

// Keys go to the view on the main thread, as the window system delivers them.
void typeOnMain(const char* text) {
  QMetaObject::invokeMethod(
      qApp,
      [text] {
        QWidget* view = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
          if (!view) view = window->findChild<QWidget*>("View00");
        if (!view) finish(1, "no view View00");
        QTest::keyClicks(view, text);
        QTest::keyClick(view, Qt::Key_Return);
      },
      Qt::BlockingQueuedConnection);
}

void drive() {
  waitFor([] { return t_ProgramWindow.load() == 0; }, "window 0");
  waitFor([] { return line(3) == "Name:"; }, "question for the name");
  typeOnMain("Welt");
  waitFor([] { return line(4) == "Guten Tag, Welt!"; }, "greeting");
  waitFor([] { return line(12) == "(Programm Ende)"; }, "end of the program");
  if (line(2) != "Wie heißt du?") finish(1, "line 2 reads " + line(2));
  finish(0, "hallo greeted Welt");
}
}  // namespace

int main(int argc, char** argv) {
  std::thread(drive).detach();
  return hallo_main(argc, argv);
}
