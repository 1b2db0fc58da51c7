// A program on the runtime that makes one endless call, for the tests that end the application
// from outside while it runs: longcall <hline|spc|tab|print> <beenden|wait>.
// Once the call runs, a watcher has the main thread repaint window 0's view and says so
// ("longcall: drawn."); with "beenden" it then types Ctrl+Q into the window.
#include <kolvane/kolvane.h>

#include <QApplication>
#include <QMetaObject>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace {
std::string g_call;
std::atomic<bool> g_calling{false};

void Program() {
  t_InitWindow(0, 24, 40, 12, 16, "MenloBold 16x32.font");
  t_WindowFront(0);
  t_WriteLine("longcall: calling " + g_call + ".");
  g_calling = true;
  if (g_call == "hline") t_TextHline(0, 0, INT64_MAX, 3, 'A');
  if (g_call == "spc") t_PrintSpc(0, INT64_MAX);
  if (g_call == "tab") t_PrintTab(0, INT64_MAX, '*');
  if (g_call == "print") t_Print(0, std::string(std::size_t(1) << 24, 'x'));
  t_WriteLine("longcall: the call returned.");
}

QWidget* view0() {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QStringLiteral("View00")) return w;
  return nullptr;
}

// Runs on the main thread, as a queued call: it is served only while the main thread is free.
void onMain(void (*work)()) { QMetaObject::invokeMethod(qApp, work, Qt::QueuedConnection); }
}  // namespace

int main(int argc, char** argv) {
  g_call = argc > 1 ? argv[1] : "hline";
  const bool beenden = argc > 2 && std::string(argv[2]) == "beenden";
  std::thread([beenden] {
    while (!g_calling.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Well into the call.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    onMain([] {
      if (QWidget* view = view0()) view->repaint();
      t_WriteLine("longcall: drawn.");
    });
    if (!beenden) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    onMain([] {
      if (QWidget* view = view0()) QTest::keyClick(view->window(), Qt::Key_Q, Qt::ControlModifier);
    });
  }).detach();
  return kolvane_run(argc, argv, Program);
}
