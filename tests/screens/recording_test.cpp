// Recording a graphic window: every picture the view shows becomes a frame, pixel for pixel, with
// the time it was shown; the ends by the program, the menu item, hiding and Beenden; the faults
// (no such folder, a read-only or full file system, a file removed meanwhile), each one line,
// with nothing left under the chosen name and the application going on.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <sys/mount.h>
#include <unistd.h>

#include "animation_reader.h"
#include "kolvane/recording.h"
#include "platform/menus.h"
#include "platform/recording.h"
#include "screens_fixture.h"
#include "video/refresh.h"

using namespace screentest;

namespace {
using Clock = std::chrono::steady_clock;

struct Shown {
  std::vector<uint32_t> pixels;
  int64_t at;
};

// The pictures a recording was given, collapsed as a file keeps them: the first counts from the
// start, a picture equal to the last adds nothing, one in the same millisecond replaces it.
std::vector<Shown> asKept(const std::vector<Shown>& shown) {
  std::vector<Shown> kept;
  for (const Shown& s : shown) {
    if (kept.empty()) {
      kept.push_back({s.pixels, 0});
      continue;
    }
    if (kept.back().pixels == s.pixels) continue;
    if (s.at <= kept.back().at)
      kept.back().pixels = s.pixels;
    else
      kept.push_back(s);
  }
  return kept;
}

uint32_t grey(uint8_t g) { return 0xFF000000u | uint32_t(g) << 16 | uint32_t(g) << 8 | g; }

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const QString& n : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
    names.push_back(n.toStdString());
  return names;
}

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
    platform::qt::watchRecordedPictures([this](int n, const t_Image& picture, int64_t at) {
      shown[n].push_back({picture.Pixels, at});
    });
  }
  void TearDown() override {
    platform::qt::watchRecordedPictures({});
    for (const std::string& m : mounts) ::umount2(m.c_str(), MNT_DETACH);
  }
  // A small file system of its own (tests run as root); false where it cannot be made.
  bool mountTmpfs(const std::string& at, const char* options, unsigned long flags = 0) {
    QDir().mkpath(QString::fromStdString(at));
    if (::mount("tmpfs", at.c_str(), "tmpfs", flags, options) != 0) return false;
    mounts.push_back(at);
    return true;
  }
  // Changes the picture and has the view show it at once.
  void showGrey(uint8_t window, int64_t x, int64_t y, uint8_t value) {
    setGrey(window, x, y, value);
    t_WindowUpdate(window, false);
  }

  QTemporaryDir dir;
  std::string folder;
  std::vector<std::string> mounts;
  std::vector<Shown> shown[8];
  test::OutputCapture out;
};
}  // namespace

TEST_F(Recording, EveryPictureShownIsAFrameWithTheTimeItWasShown) {
  showGreyWindow(1, 64, 40, 4);
  const std::string path = folder + "/bilder.webp";
  const Clock::time_point started = Clock::now();
  ASSERT_TRUE(t_StartRecording(1, path));
  EXPECT_TRUE(t_Recording(1));
  ASSERT_TRUE(test::pumpUntil([&] { return !shown[1].empty(); }));
  test::pump(50);
  // Changes anywhere, an odd column, the last pixel, a redraw of nothing new, back to an earlier
  // picture, with pauses of their own.
  struct Step {
    int64_t x, y;
    uint8_t value;
    int pauseMs;
  } steps[] = {{0, 0, 200, 120}, {33, 17, 90, 40}, {63, 39, 255, 200}, {63, 39, 255, 80},
               {5, 30, 7, 10},   {5, 30, 0, 60},   {62, 0, 128, 300}};
  std::vector<int64_t> changedAt;  // the test's own clock, ms since the start
  for (const Step& s : steps) {
    showGrey(1, s.x, s.y, s.value);
    changedAt.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
    // The picture shown is the memory as drawn.
    ASSERT_FALSE(shown[1].empty());
    EXPECT_EQ(shown[1].back().pixels[size_t(s.y * 64 + s.x)], grey(s.value));
    test::pump(s.pauseMs);
  }
  const int64_t total = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  ASSERT_TRUE(t_StopRecording(1));
  const int64_t outer = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  EXPECT_FALSE(t_Recording(1));
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"bilder.webp"});

  const test::Decoded file = test::decodeAnimation(path);
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.width, 64);
  EXPECT_EQ(file.height, 40);
  EXPECT_EQ(file.loops, 0u);
  const std::vector<Shown> kept = asKept(shown[1]);
  // The picture at the start, then one frame a change: the step that changed nothing added none,
  // the one back to black did.
  ASSERT_EQ(kept.size(), 7u);
  ASSERT_EQ(file.frames.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(file.frames[i].pixels, kept[i].pixels) << "frame " << i;
    if (i + 1 < kept.size()) {
      EXPECT_EQ(file.frames[i].end, kept[i + 1].at) << "frame " << i;
    }
  }
  // Against the test's own clock: each change begins a frame within one refresh of its time,
  // and the file lasts as long as the recording.
  const int64_t distinctSteps[] = {0, 1, 2, 4, 5, 6};
  for (size_t k = 0; k < 6; ++k)
    EXPECT_NEAR(double(file.frames[k].end), double(changedAt[size_t(distinctSteps[k])]), 33) << k;
  EXPECT_GE(file.frames.back().end, total - 33);
  EXPECT_LE(file.frames.back().end, outer + 1);

  // The independent decoder sees the same frames and durations.
  const std::string pillow = test::pillowFrames(path);
  std::string expected;
  int64_t previous = 0;
  for (const test::DecodedFrame& f : file.frames) {
    expected += std::to_string(f.end - previous) + " " + test::rgbHash(f.pixels) + "\n";
    previous = f.end;
  }
  EXPECT_EQ(pillow, expected);
}

TEST_F(Recording, RefusalsSayWhyInOneLineAndLeaveNoFile) {
  showGreyWindow(1, 64, 40, 4);
  const bool canMount = mountTmpfs(folder + "/nur-lesen", "size=1m", MS_RDONLY);
  QDir().mkpath(QString::fromStdString(folder + "/ordner"));
  struct Case {
    uint8_t window;
    std::string path;
    std::string line;
  } cases[] = {
      {8, folder + "/a.webp", "t_StartRecording: Window is not a graphic window."},
      {255, folder + "/a.webp", "t_StartRecording: Window is not a graphic window."},
      {3, folder + "/a.webp", "t_StartRecording: Window #3 not initialized."},
      {1, "", "t_StartRecording: No file name."},
      {1, folder + "/fehlt/a.webp",
       "t_StartRecording: Could not create \u201E" + folder + "/fehlt/a.webp\u201C (No such file or directory)."},
      {1, folder + "/ordner", "t_StartRecording: Could not create \u201E" + folder + "/ordner\u201C (it is a folder)."},
      {1, folder + "/", "t_StartRecording: Could not create \u201E" + folder + "/\u201C (no file name)."},
      {1, folder + "/nur-lesen/a.webp",
       "t_StartRecording: Could not create \u201E" + folder + "/nur-lesen/a.webp\u201C (Read-only file system)."},
  };
  for (const Case& c : cases) {
    if (c.path.find("nur-lesen") != std::string::npos && !canMount) continue;
    out.clear();
    EXPECT_FALSE(t_StartRecording(c.window, c.path)) << c.line;
    EXPECT_EQ(out.lines(), std::vector<std::string>{c.line});
    EXPECT_FALSE(t_Recording(1));
  }
  out.clear();
  EXPECT_FALSE(t_StopRecording(1));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_StopRecording: Window #1 is not being recorded."});
  // A window that is not shown has no picture to record.
  showGreyWindow(2, 40, 40, 4);
  t_WindowVisible(2, false);
  out.clear();
  EXPECT_FALSE(t_StartRecording(2, folder + "/b.webp"));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_StartRecording: Window #2 is not shown."});
  // Twice the same window.
  ASSERT_TRUE(t_StartRecording(1, folder + "/c.webp"));
  out.clear();
  EXPECT_FALSE(t_StartRecording(1, folder + "/d.webp"));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"t_StartRecording: Window #1 is being recorded already."});
  EXPECT_TRUE(t_StopRecording(1));
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"c.webp"});
  EXPECT_TRUE(test::decodeAnimation(folder + "/c.webp").valid);
  if (!canMount) GTEST_SKIP() << "no tmpfs could be mounted (needs root): the read-only case was left out";
}

// A full disk while recording, and a file removed while recording: one line, nothing under the
// chosen name nor a temporary one, and the next recording works.
TEST_F(Recording, FaultsWhileRecordingEndItWithOneLineAndNothingLeft) {
  const std::string full = folder + "/voll";
  if (!mountTmpfs(full, "size=64k")) GTEST_SKIP() << "no tmpfs could be mounted (needs root)";
  showGreyWindow(1, 256, 256, 4);
  struct Case {
    std::string path;
    bool removeTemporary;
    std::string reason;
  } cases[] = {{full + "/voll.webp", false, "No space left on device"},
               {folder + "/weg.webp", true, "the file was removed while recording"}};
  uint32_t seed = 1;
  const QString title = t_NativeWindow(1)->windowTitle();
  for (const Case& c : cases) {
    out.clear();
    ASSERT_TRUE(t_StartRecording(1, c.path));
    if (c.removeTemporary) {
      for (const std::string& name : filesIn(folder)) ::unlink((folder + "/" + name).c_str());
      ASSERT_TRUE(filesIn(folder).empty());
    }
    const std::string line = "t_RecordingProcess: Window #1: \u201E" + c.path + "\u201C could not be written (" +
                             c.reason + "), the recording has ended.";
    // Noise does not compress: 64 KiB fill within a few pictures.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
          for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) setGrey(1, x, y, uint8_t((seed = seed * 1103515245 + 12345) >> 24));
          t_WindowUpdate(1, false);
          return !t_Recording(1);
        },
        20000));
    EXPECT_EQ(out.lines(), std::vector<std::string>{line});
    EXPECT_EQ(t_NativeWindow(1)->windowTitle(), title);
    const std::string where = c.path.substr(0, c.path.rfind('/'));
    EXPECT_TRUE(filesIn(where).empty()) << where;
    out.clear();
    EXPECT_FALSE(t_StopRecording(1));
    EXPECT_EQ(out.lines(), std::vector<std::string>{"t_StopRecording: Window #1 is not being recorded."});
  }
  // The application goes on: the next recording is whole.
  ASSERT_TRUE(t_StartRecording(1, folder + "/danach.webp"));
  showGrey(1, 1, 1, 9);
  ASSERT_TRUE(t_StopRecording(1));
  EXPECT_TRUE(test::decodeAnimation(folder + "/danach.webp").valid);
}

// At the end: the file removed meanwhile, or a folder made under the chosen name.
TEST_F(Recording, AFileThatCannotBeCompletedAtTheEndLeavesNothing) {
  showGreyWindow(1, 64, 40, 4);
  struct Case {
    bool removeTemporary;
    std::string reason;
  } cases[] = {{true, "the file was removed while recording"}, {false, "Is a directory"}};
  for (const Case& c : cases) {
    const std::string path = folder + "/ende.webp";
    ASSERT_TRUE(t_StartRecording(1, path));
    ASSERT_TRUE(test::pumpUntil([&] { return !shown[1].empty(); }));
    if (c.removeTemporary)
      for (const std::string& name : filesIn(folder)) ::unlink((folder + "/" + name).c_str());
    else
      ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path)));
    out.clear();
    EXPECT_FALSE(t_StopRecording(1));
    EXPECT_EQ(out.lines(), std::vector<std::string>{"t_StopRecording: Could not write \u201E" + path + "\u201C (" +
                                                    c.reason + ")."});
    EXPECT_TRUE(filesIn(folder).empty());
    QDir().rmdir(QString::fromStdString(path));
  }
}

// Hiding the window and a new size of its picture end the recording with a whole file.
TEST_F(Recording, HidingAndANewPictureSizeEndItWithAWholeFile) {
  showGreyWindow(1, 64, 40, 4);
  ASSERT_TRUE(t_StartRecording(1, folder + "/versteckt.webp"));
  showGrey(1, 3, 3, 50);
  t_WindowVisible(1, false);
  EXPECT_FALSE(t_Recording(1));
  test::Decoded file = test::decodeAnimation(folder + "/versteckt.webp");
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.frames.back().pixels[3 * 64 + 3], grey(50));

  showGreyWindow(1, 64, 40, 4);
  ASSERT_TRUE(t_StartRecording(1, folder + "/neu.webp"));
  showGrey(1, 3, 3, 60);
  out.clear();
  t_InitWindow(1, 8, false, 48, 32, 4, 4, t_Font{}, true);
  t_WindowUpdate(1, false);
  ASSERT_TRUE(test::pumpUntil([] { return !t_Recording(1); }));
  EXPECT_TRUE(out.contains("t_RecordingProcess: Window #1 changed its size, the recording has ended."));
  file = test::decodeAnimation(folder + "/neu.webp");
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.width, 64);
  EXPECT_EQ(file.frames.back().pixels[3 * 64 + 3], grey(60));
}

// Bearbeiten > Aufnahme starten: German texts, the save dialog, the title's note, the runtime's
// menu model unchanged; Ctrl+Shift+R starts and ends.
TEST_F(Recording, TheMenuItemAsksForTheFileAndTheTitleSaysSo) {
  NativeMenu* edit = platform::menuWithTitle("Bearbeiten");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(platform::menuItemCount(edit), 3);
  QAction* item = nullptr;
  for (QAction* a : edit->actions())
    if (a->text() == "Aufnahme starten") item = a;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));

  showGreyWindow(1, 64, 40, 4);
  t_WindowTitle(1, "Malen");
  NativeWindow* w = t_NativeWindow(1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  const std::string path = folder + "/menü.webp";
  QObject owner;
  QString title, accept, reject, label;
  int dialogs = 0;
  auto answer = [&](bool take) {
    auto* timer = new QTimer(&owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer, take] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      timer->stop();
      ++dialogs;
      title = dialog->windowTitle();
      if (auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox"))
        for (QAbstractButton* b : box->buttons())
          (box->buttonRole(b) == QDialogButtonBox::AcceptRole ? accept : reject) = b->text();
      for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->buddy() && l->buddy()->objectName() == "fileNameEdit") label = l->text();
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (!take || !name) {
        dialog->reject();
        return;
      }
      name->setText(QString::fromStdString(path));
      QTest::keyClick(name, Qt::Key_Return);
    });
    timer->start();
  };
  // Cancelled: nothing happens.
  answer(false);
  QTest::keyClick(w->view, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(dialogs, 1);
  EXPECT_FALSE(t_Recording(1));
  EXPECT_TRUE(filesIn(folder).empty());
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));

  answer(true);
  QTest::keyClick(w->view, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(dialogs, 2);
  EXPECT_EQ(title, "Aufnahme sichern");
  EXPECT_EQ(accept, "Sichern");
  EXPECT_EQ(reject, "Abbrechen");
  EXPECT_EQ(label, "Sichern unter:");
  ASSERT_TRUE(t_Recording(1));
  // As a window manager does once the dialog is gone.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  emit edit->aboutToShow();
  EXPECT_EQ(item->text(), "Aufnahme beenden");
  EXPECT_EQ(platform::menuItemCount(edit), 3);
  EXPECT_EQ(w->windowTitle(), "Malen \u2013 Aufnahme 0:00");
  // The runtime's own title stays its own, shown with the note.
  t_WindowTitle(1, "Malen 2");
  EXPECT_EQ(platform::windowTitle(w), "Malen 2");
  ASSERT_TRUE(test::pumpUntil([&] { return w->windowTitle() == "Malen 2 \u2013 Aufnahme 0:01"; }, 5000));
  showGrey(1, 10, 10, 77);
  QTest::keyClick(w->view, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dialogs, 2);
  EXPECT_FALSE(t_Recording(1));
  EXPECT_EQ(w->windowTitle(), "Malen 2");
  emit edit->aboutToShow();
  EXPECT_EQ(item->text(), "Aufnahme starten");
  const test::Decoded file = test::decodeAnimation(path);
  ASSERT_TRUE(file.valid);
  EXPECT_GE(file.frames.back().end, 1000);
  EXPECT_EQ(file.frames.back().pixels[10 * 64 + 10], grey(77));
}

// Beenden completes the file before the process ends (in a child process: Beenden ends it).
TEST_F(Recording, BeendenCompletesTheFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* given = std::getenv("KOLVANE_RECORDING_FOLDER");
  if (!given) setenv("KOLVANE_RECORDING_FOLDER", folder.c_str(), 1);
  const std::string where = given ? given : folder;
  const std::string path = where + "/beenden.webp";
  EXPECT_EXIT(
      {
        showGreyWindow(1, 64, 40, 4);
        if (!t_StartRecording(1, path)) std::_Exit(3);
        showGrey(1, 2, 2, 99);
        test::pump(100);
        for (QAction* a : platform::menuWithTitle("Datei")->actions())
          if (a->text() == "Beenden") a->trigger();
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(0), "");
  const test::Decoded file = test::decodeAnimation(path);
  ASSERT_TRUE(file.valid);
  EXPECT_EQ(file.frames.back().pixels[2 * 64 + 2], grey(99));
  EXPECT_GE(file.frames.back().end, 100);
}
