// The main queue's Qt side: the event loop watches the queue's eventfd and serves the queue
// when it becomes readable.
#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/main_queue.h"
#include "platform/qt/native.h"

namespace platform::qt {
// On the main thread once the application exists.
void scheduleDrain() {
  static QSocketNotifier* notifier = nullptr;
  if (notifier || !QCoreApplication::instance()) return;
  notifier = new QSocketNotifier(mainQueueWakeFd(), QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { drainMainQueue(); });
}
}  // namespace platform::qt
