// The application: the Qt application object, the interface description, the launch callbacks
// and the event loop, which also serves our main queue.
#include "platform/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "platform/entry_points.h"
#include "platform/main_queue.h"
#include "platform/qt/native.h"
#include "platform/threads.h"

namespace {
int g_argc = 0;
QApplication* g_app = nullptr;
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
}  // namespace platform
