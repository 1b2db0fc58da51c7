// Recording a graphic window: every picture its view paints goes, copied, through a bounded
// queue to a thread of the recording's own, which encodes it and appends it to the file as it
// comes. The menu item "Aufnahme starten" / "Aufnahme beenden" of the active graphic window, the
// title's note with the elapsed time, and the ends: the item, a program, hiding, Beenden.
// Rules:
// - g_recordings is the main thread's; a recording's queue and spare buffers are under its mutex.
// - At most kFrames pictures exist per recording (queued, spare or being encoded): a painter
//   that finds none free waits for the encoder, so memory stays bounded and no picture is lost.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRegion>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <algorithm>
#include <cmath>
#include <mutex>

#include <cerrno>
#include <unistd.h>
#include <optional>
#include <thread>
#include <vector>

#include "platform/main_queue.h"
#include "platform/qt/animation.h"
#include "platform/qt/native.h"
#include "platform/recording.h"
#include "platform/threads.h"
#include "tools/log.h"

namespace platform::qt {
namespace {
constexpr size_t kFrames = 4;
using Clock = std::chrono::steady_clock;

// The parts of the picture a paint showed anew: the rest of the view still shows what it did.
struct Part {
  int x0, y0, x1, y1;  // picture pixels, x1 and y1 past the end
};
struct Frame {
  std::vector<uint32_t> pixels;  // valid in the parts only
  std::vector<Part> parts;
  int64_t at = 0;  // ms since the start
};

struct Recording {
  uint64_t id = 0;  // tells a later recording of the same view apart
  NativeView* view = nullptr;
  std::string path;
  Clock::time_point start;
  int width = 0, height = 0;
  QString title;            // the runtime's title, shown with the note
  QTimer* clock = nullptr;  // renews the note
  int64_t shownSeconds = -1;
  std::thread encoder;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Frame> queue;
  std::vector<std::vector<uint32_t>> spare;
  size_t made = 0;  // pictures allocated
  bool ending = false;
  int64_t endAt = 0;
  bool failed = false;          // the encoder gave up; the file is gone
  std::vector<uint32_t> shown;  // the encoder's: the whole picture the view shows
  std::string result;           // the encoder's: why the file is not written
  AnimationFile file;
};

std::unique_ptr<Recording> g_recordings[t_GraphicWindowCount];
uint64_t g_lastId = 0;
std::function<void(int, const t_Image&, int64_t)> g_watch;
QAction* g_item = nullptr;

std::string quoted(const std::string& path) { return "\u201E" + path + "\u201C"; }
std::string windowName(const Recording& r) { return "Window #" + std::to_string(r.view->n); }

int64_t millisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

QString elapsed(int64_t seconds) {
  const int64_t h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'))
               : QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

void showNote(Recording& r) {
  const int64_t seconds = millisecondsSince(r.start) / 1000;
  if (seconds == r.shownSeconds) return;
  r.shownSeconds = seconds;
  const QString note = QStringLiteral("Aufnahme ") + elapsed(seconds);
  r.view->window->setWindowTitle(r.title.isEmpty() ? note : r.title + QStringLiteral(" \u2013 ") + note);
}

void updateItem() {
  if (!g_item) return;
  NativeView* view = activeGraphicView();
  const bool recording = view && g_recordings[view->n];
  g_item->setText(recording ? QStringLiteral("Aufnahme beenden") : QStringLiteral("Aufnahme starten"));
}

// The encoder's thread: pictures into the file as they come; after a failure the rest is
// dropped until the end is asked for.
void encode(Recording* r) {
  setThreadName("t_Recording");
  // Behind the program and the painter when processors are scarce; the bounded queue holds it
  // to their pace.
  errno = 0;
  [[maybe_unused]] const int niced = ::nice(10);
  for (;;) {
    Frame frame;
    int64_t endAt = 0;
    {
      std::unique_lock<std::mutex> lock(r->mutex);
      r->changed.wait(lock, [r] { return !r->queue.empty() || r->ending; });
      if (r->queue.empty()) {
        endAt = r->endAt;
      } else {
        frame = std::move(r->queue.front());
        r->queue.pop_front();
      }
    }
    if (frame.pixels.empty()) {
      if (!r->failed) r->result = finishAnimation(r->file, endAt);
      return;
    }
    if (!r->failed) {
      r->shown.resize(size_t(r->width) * size_t(r->height));
      for (const Part& p : frame.parts)
        for (int y = p.y0; y < p.y1; ++y) {
          const size_t row = size_t(y) * size_t(r->width);
          std::copy(frame.pixels.begin() + ptrdiff_t(row + size_t(p.x0)),
                    frame.pixels.begin() + ptrdiff_t(row + size_t(p.x1)),
                    r->shown.begin() + ptrdiff_t(row + size_t(p.x0)));
        }
    }
    if (!r->failed && !addAnimationFrame(r->file, r->shown.data(), r->width, r->height, frame.at)) {
      {
        std::lock_guard<std::mutex> lock(r->mutex);  // the painter reads it
        r->failed = true;
      }
      r->result = r->file.error;
      abandonAnimation(r->file);
      t_WriteLine("t_RecordingProcess: " + windowName(*r) + ": " + quoted(r->path) + " could not be written (" +
                  r->result + "), the recording has ended.");
      NativeView* view = r->view;
      const uint64_t id = r->id;
      runOnMain(
          [view, id] {
            if (g_recordings[view->n] && g_recordings[view->n]->id == id) endRecording(view);
          },
          false);
    }
    {
      std::lock_guard<std::mutex> lock(r->mutex);
      r->spare.push_back(std::move(frame.pixels));
    }
    r->changed.notify_all();
  }
}

// Ends the view's recording: the encoder writes what is queued and completes the file. Gives
// why not when it is not written, and nothing when the encoder said so already.
std::optional<std::string> finish(std::unique_ptr<Recording> r) {
  {
    std::lock_guard<std::mutex> lock(r->mutex);
    r->ending = true;
    r->endAt = millisecondsSince(r->start);
  }
  r->changed.notify_all();
  r->encoder.join();
  delete r->clock;
  r->view->window->setWindowTitle(r->title);
  updateItem();
  if (r->failed) return std::string();
  if (!r->result.empty()) return "Could not write " + quoted(r->path) + " (" + r->result + ").";
  return std::nullopt;
}

std::string begin(NativeView* view, const std::string& path) {
  const int n = view->n;
  if (g_recordings[n]) return "Window #" + std::to_string(n) + " is being recorded already.";
  if (!view->window->isVisible()) return "Window #" + std::to_string(n) + " is not shown.";
  if (path.empty()) return "No file name.";
  auto r = std::make_unique<Recording>();
  r->id = ++g_lastId;
  r->view = view;
  r->path = path;
  const std::string why = openAnimation(r->file, path);
  if (!why.empty()) return "Could not create " + quoted(path) + " (" + why + ").";
  r->title = view->window->windowTitle();
  r->start = Clock::now();
  try {
    r->encoder = std::thread(encode, r.get());
  } catch (...) {
    abandonAnimation(r->file);
    return "Could not start the recording's thread.";
  }
  Recording* shown = r.get();
  r->clock = new QTimer(view->window);
  r->clock->setInterval(200);
  QObject::connect(r->clock, &QTimer::timeout, r->clock, [shown] { showNote(*shown); });
  r->clock->start();
  showNote(*r);
  g_recordings[n] = std::move(r);
  updateItem();
  view->repaint();  // the first frame: what the view shows now
  return {};
}

}  // namespace

NativeView* activeGraphicView() {
  QWidget* active = QApplication::activeWindow();
  for (int n = 0; n < t_GraphicWindowCount; ++n)
    if (g_windows[n] && g_windows[n] == active) return g_windows[n]->view;
  return nullptr;
}

namespace {
// Bearbeiten > Aufnahme starten: the save dialog, then the active graphic window records.
void chooseFileAndBegin(NativeView* view) {
  const std::optional<std::string> path = askSavePath("Aufnahme sichern", "Aufnahme.webp", "webp");
  if (!path) return;
  const std::string why = begin(view, *path);
  if (!why.empty()) t_WriteLine("Aufnahme starten: " + why);
}
}  // namespace

void addRecordingItem(NativeMenu* menu, QAction* item) {
  g_item = item;
  QObject::connect(menu, &QMenu::aboutToShow, item, [] { updateItem(); });
  QObject::connect(qApp, &QApplication::focusChanged, item, [] { updateItem(); });
  updateItem();
}

void toggleRecording() {
  NativeView* view = activeGraphicView();
  if (!view) return;
  if (g_recordings[view->n]) {
    const std::optional<std::string> why = finish(std::move(g_recordings[view->n]));
    if (why && !why->empty()) t_WriteLine("Aufnahme beenden: " + *why);
    return;
  }
  chooseFileAndBegin(view);
}

void recordShownPicture(NativeView* view, const t_Image& picture, const QRegion& painted) {
  Recording* r = g_recordings[view->n].get();
  if (!r) return;
  const bool first = r->width == 0;
  if (first) {  // the first picture gives the size
    r->width = int(std::min<int64_t>(picture.Width, INT32_MAX));
    r->height = int(std::min<int64_t>(picture.Height, INT32_MAX));
  }
  if (picture.Width != r->width || picture.Height != r->height) {
    t_WriteLine("t_RecordingProcess: " + windowName(*r) + " changed its size, the recording has ended.");
    endRecording(view);
    return;
  }
  const int64_t at = millisecondsSince(r->start);
  const size_t count = size_t(r->width) * size_t(r->height);
  if (g_watch) g_watch(view->n, picture, at);
  std::vector<uint32_t> pixels;
  {
    std::unique_lock<std::mutex> lock(r->mutex);
    if (r->failed) return;
    if (r->spare.empty() && r->made < kFrames) {
      ++r->made;
      r->spare.emplace_back(count);
    }
    r->changed.wait(lock, [r] { return !r->spare.empty(); });
    pixels = std::move(r->spare.back());
    r->spare.pop_back();
  }
  // Only what the paint showed anew is copied (a pixel more around it for the scaling), so a
  // small change costs the painter little.
  std::vector<Part> parts;
  const double sx = double(r->width) / std::max(1, view->width()), sy = double(r->height) / std::max(1, view->height());
  for (const QRect& q : painted) {
    if (first) break;
    const int x0 = std::max(0, int(std::floor(q.left() * sx)) - 1), y0 = std::max(0, int(std::floor(q.top() * sy)) - 1);
    const int x1 = std::min(r->width, int(std::ceil((q.right() + 1) * sx)) + 1);
    const int y1 = std::min(r->height, int(std::ceil((q.bottom() + 1) * sy)) + 1);
    if (x0 < x1 && y0 < y1) parts.push_back({x0, y0, x1, y1});
  }
  if (first) parts.push_back({0, 0, r->width, r->height});
  for (const Part& p : parts)
    for (int y = p.y0; y < p.y1; ++y) {
      const size_t row = size_t(y) * size_t(r->width);
      std::copy(picture.Pixels.begin() + ptrdiff_t(row + size_t(p.x0)),
                picture.Pixels.begin() + ptrdiff_t(row + size_t(p.x1)), pixels.begin() + ptrdiff_t(row + size_t(p.x0)));
    }
  {
    std::lock_guard<std::mutex> lock(r->mutex);
    r->queue.push_back({std::move(pixels), std::move(parts), at});
  }
  r->changed.notify_all();
}

void watchRecordedPictures(std::function<void(int, const t_Image&, int64_t)> watch) { g_watch = std::move(watch); }

void endRecording(NativeView* view) {
  if (view && g_recordings[view->n]) {
    const std::optional<std::string> why = finish(std::move(g_recordings[view->n]));
    if (why && !why->empty()) t_WriteLine("t_RecordingProcess: " + *why);
  }
}

void endAllRecordings() {
  for (NativeWindow* window : g_windows)
    if (window && window->view) endRecording(window->view);
}

void showRuntimeTitle(NativeWindow* window, const QString& title) {
  Recording* r = window->view ? g_recordings[window->view->n].get() : nullptr;
  if (!r) {
    window->setWindowTitle(title);
    return;
  }
  r->title = title;
  r->shownSeconds = -1;
  showNote(*r);
}

QString runtimeTitle(const NativeWindow* window) {
  const Recording* r = window->view ? g_recordings[window->view->n].get() : nullptr;
  return r ? r->title : window->windowTitle();
}
}  // namespace platform::qt

namespace platform {
std::string startRecording(NativeView* view, const std::string& path) {
  return view ? qt::begin(view, path) : "no view";
}

std::string stopRecording(NativeView* view) {
  const std::string none = "Window #" + std::to_string(view ? view->n : 0) + " is not being recorded.";
  if (!view || !qt::g_recordings[view->n]) return none;
  const std::optional<std::string> why = qt::finish(std::move(qt::g_recordings[view->n]));
  // After a failure the encoder has said why, and the recording was over then.
  return !why ? std::string() : why->empty() ? none : *why;
}

bool isRecording(NativeView* view) { return view && qt::g_recordings[view->n]; }
}  // namespace platform
