// The application: the Qt application object, the interface description, the launch callbacks
// and the event loop, which also serves our main queue.
#include "platform/application.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QPixmap>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/bundle.h"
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

// A display that is set but answers not (a stale DISPLAY, a WAYLAND_DISPLAY without its socket)
// ends in Qt's fatal message during the application's construction. Until that construction is
// through, Qt's messages wait here; a fatal one gives our German line instead and status 1.
struct Held {
  QtMsgType type;
  QByteArray category;
  QString text;
};
QtMessageHandler g_previousHandler = nullptr;
std::vector<Held>* g_held = nullptr;

// The variable's value as it may stand in one line: control characters become '?'.
std::string shown(const char* name) {
  std::string value = std::getenv(name);
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return std::string(name) + "=" + value;
}

[[noreturn]] void displayUnreachable() {
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    if (!isSet(name)) continue;
    named += named.empty() ? "" : ", ";
    named += shown(name);
  }
  const std::string line = "kolvane: Die grafische Anzeige ist nicht erreichbar: " + named + ".\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  ::_exit(1);
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) displayUnreachable();
  g_held->push_back({type, QByteArray(context.category ? context.category : ""), text});
}

QApplication* constructApplication(int& argc, char** argv) {
  std::vector<Held> held;
  g_held = &held;
  g_previousHandler = qInstallMessageHandler(holdMessage);
  auto* app = new QApplication(argc, argv);
  qInstallMessageHandler(g_previousHandler);
  g_held = nullptr;
  for (const Held& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    if (g_previousHandler)
      g_previousHandler(message.type, context, message.text);
    else
      qt_message_output(message.type, context, message.text);
  }
  return app;
}

// The icon at the sizes docks and task bars ask for, drawn from the one picture.
QIcon kolvaneIcon() {
  const QPixmap picture(QStringLiteral(":/kolvane/kolvane.png"));
  QIcon icon(picture);
  for (int size : {16, 24, 32, 48, 64, 128})
    icon.addPixmap(picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return icon;
}

// SIGINT, SIGTERM and SIGHUP end the application as Beenden does, clipboard hand-over
// included. The handler only writes the signal's number into a pipe, which the main thread's
// loop watches; a signal ignored at the start (nohup, a background job) stays ignored.
int g_signalPipe[2] = {-1, -1};

extern "C" void quitSignalArrived(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

void quitOnSignals() {
  if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, g_app);
  QObject::connect(notifier, &QSocketNotifier::activated, g_app, [] {
    unsigned char bytes[16];
    while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
    platform::qt::quitApplication();
  });
  struct sigaction action {};
  action.sa_handler = quitSignalArrived;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(number, &action, nullptr);
  }
}
}  // namespace

// The icon lives in the executable, so an installed or moved program always has it.
static void initIconResource() { Q_INIT_RESOURCE(kolvane); }

namespace platform {
void bootApplication(int& argc, char** argv) {
  if (g_app) return;
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  g_app = constructApplication(argc, argv);
  initIconResource();
  QApplication::setWindowIcon(kolvaneIcon());
  // The application itself: docks match its windows to its desktop entry (Wayland by this
  // name, X by WM_CLASS, whose class is the application's name).
  if (hasBundle()) {
    QGuiApplication::setApplicationName(QStringLiteral("kolvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kolvane.Kolvane"));
  }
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
  quitOnSignals();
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
