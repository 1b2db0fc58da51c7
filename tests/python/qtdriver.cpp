// The tests' hands for Python programs: real Qt key and mouse events delivered to Kolvane's views
// and real menu actions, from a Python thread, each done on the main thread. It links Qt alone,
// never the runtime, so the application it drives is the module kolvane's.
#include <pybind11/pybind11.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace {
// Runs `work` on the main thread and waits for it; the caller's GIL is let go meanwhile.
void onMainThread(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) throw std::runtime_error("qtdriver: the application does not run yet");
  py::gil_scoped_release released;
  if (QThread::currentThread() == app->thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

QWidget* widget(const QString& name) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == name) return w;
  return nullptr;
}

QWidget* needWidget(const std::string& name) {
  QWidget* w = widget(QString::fromStdString(name));
  if (!w) throw std::runtime_error("qtdriver: no widget " + name);
  return w;
}

// The key of a character on a US layout, as Qt names it: letters and Latin-1 by their capital.
int keyOf(char32_t c) {
  if (c == '\r' || c == '\n') return Qt::Key_Return;
  if (c == 27) return Qt::Key_Escape;
  if (c == 8 || c == 127) return Qt::Key_Backspace;
  if (c == '\t') return Qt::Key_Tab;
  if (c < 256) return QChar(c).toUpper().unicode();
  return Qt::Key_unknown;
}
}  // namespace

PYBIND11_MODULE(_kolvane_qtdriver, m) {
  m.def("ready", [] {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    bool found = false;
    onMainThread([&] { found = widget("View00") != nullptr; });
    return found;
  });
  // One key typed into the view: press and release with its text.
  m.def(
      "key",
      [](const std::string& view, int key, const std::string& text, int modifiers) {
        onMainThread([&] {
          QTest::sendKeyEvent(QTest::Click, needWidget(view), Qt::Key(key), QString::fromStdString(text),
                              Qt::KeyboardModifiers(modifiers));
        });
      },
      py::arg("view"), py::arg("key"), py::arg("text"), py::arg("modifiers") = 0);
  // Each character typed as its own key, capitals with Shift.
  m.def(
      "type",
      [](const std::string& view, const std::string& text) {
        onMainThread([&] {
          QWidget* w = needWidget(view);
          for (char32_t c : QString::fromStdString(text).toStdU32String()) {
            const QString s = QString::fromUcs4(&c, 1);
            const bool capital = s != s.toLower();
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(keyOf(c)), s, capital ? Qt::ShiftModifier : Qt::NoModifier);
          }
        });
      },
      py::arg("view"), py::arg("text"));
  // A left click on picture pixel (x, y) of the view, whatever scale it is shown at.
  m.def(
      "click",
      [](const std::string& view, int x, int y, int pictureWidth, int pictureHeight) {
        onMainThread([&] {
          QWidget* w = needWidget(view);
          const double fx = double(w->width()) / pictureWidth, fy = double(w->height()) / pictureHeight;
          QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(int(x * fx + fx / 2), int(y * fy + fy / 2)));
        });
      },
      py::arg("view"), py::arg("x"), py::arg("y"), py::arg("pictureWidth"), py::arg("pictureHeight"));
  // Triggers the first menu action with this title (without its '&') in the view's window.
  m.def(
      "menu",
      [](const std::string& view, const std::string& title) {
        bool found = false;
        onMainThread([&] {
          QWidget* window = needWidget(view)->window();
          for (QMenuBar* bar : window->findChildren<QMenuBar*>())
            for (QAction* menu : bar->actions()) {
              if (!menu->menu()) continue;
              for (QAction* action : menu->menu()->actions()) {
                if (action->text().remove('&') != QString::fromStdString(title)) continue;
                found = true;
                action->trigger();
                return;
              }
            }
        });
        if (!found) throw std::runtime_error("qtdriver: no menu item " + title);
      },
      py::arg("view"), py::arg("title"));
}
