// The application: the Qt application object, the interface description, the launch callbacks
// and the event loop, which also serves our main queue.
#include "platform/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "platform/entry_points.h"
#include "platform/main_queue.h"
#include "platform/process.h"
#include "platform/qt/native.h"
#include "platform/threads.h"

namespace {
int g_argc = 0;
QApplication* g_app = nullptr;

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a chosen platform Qt looks for an X or Wayland display and aborts when there is none:
// say what is missing instead, and the start ends with status 1.
bool displayAvailable() {
  if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return true;
  const char* line = "kolvane: Keine grafische Anzeige gefunden: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt.\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
  return false;
}
}  // namespace

namespace platform {
void bootApplication(int& argc, char** argv) {
  if (g_app) return;
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  g_app = new QApplication(argc, argv);
  // Hiding windows never ends the application; only Beenden does.
  g_app->setQuitOnLastWindowClosed(false);
  qt::installGermanTexts();
  markMainThread();
  qt::buildInterface();
  QObject::connect(g_app, &QGuiApplication::applicationStateChanged, g_app, [](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive)
      applicationDidBecomeActive();
    else
      applicationWillResignActive();
  });
  qt::scheduleDrain();
}

int runApplication(int argc, char** argv) {
  prepareProcessEdges();
  if (!displayAvailable()) return 1;
  g_argc = argc;
  bootApplication(g_argc, argv);
  applicationWillFinishLaunching();
  QTimer::singleShot(0, g_app, [] { applicationDidFinishLaunching(); });
  return g_app->exec();
}

void finishLaunching() {
  applicationWillFinishLaunching();
  applicationDidFinishLaunching();
}

void processEvents(int ms) {
  if (!g_app) return;
  drainMainQueue();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (ms > 0) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  drainMainQueue();
}

void processEventsUntil(const std::function<bool()>& done) {
  if (!g_app) return;
  drainMainQueue();
  QCoreApplication::sendPostedEvents();
  // As the application's own loop: asleep until an event or queued work arrives.
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  drainMainQueue();
}
}  // namespace platform
