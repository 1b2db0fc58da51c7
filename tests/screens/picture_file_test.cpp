// Saving a window's picture as a PNG file: read back pixel for pixel by Qt's own decoder at
// several depths; every fault (no such window, no name, a folder, a missing folder, a read-only
// or full file system) one line, with nothing left under the name or a temporary one.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QImage>
#include <QTemporaryDir>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>

#include "kolvane/pixels.h"
#include "platform/entry_points.h"
#include "platform/menus.h"
#include "screens_fixture.h"

using namespace screentest;

namespace {
// Hidden files are listed too, so a temporary file with a leading dot would be noticed. Folders
// are left out, so the subfolders and mount points the tests create do not count.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const QString& n : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
    names.push_back(n.toStdString());
  return names;
}

// The file as an independent decoder reads it: 0xFFRRGGBB words, or none.
t_Image decoded(const std::string& path) {
  QImage png;
  t_Image out;
  // A file that does not load as PNG gives an image without pixels, which the comparisons then
  // report.
  if (!png.load(QString::fromStdString(path), "PNG")) return out;
  // RGB32 sets the top byte to 0xFF, so the words can be compared directly with those of
  // t_GetImage.
  png = png.convertToFormat(QImage::Format_RGB32);
  out.Width = png.width(), out.Height = png.height();
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) out.Pixels.push_back(png.pixel(x, y));
  return out;
}

// Pixels no encoder could guess, so a small file system fills up.
void noise(uint8_t window, int64_t width, int64_t height, unsigned seed) {
  // The seed is fixed, so each run of a test draws the same picture.
  std::mt19937 random(seed);
  for (int64_t y = 0; y < height; ++y)
    for (int64_t x = 0; x < width; ++x) {
      // One draw supplies all three channels from its low bytes: 0x00332211 gives red 0x11, green
      // 0x22, blue 0x33.
      const uint32_t v = random();
      t_SetPixel(window, x, y, t_RGB(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)));
    }
}

// Each test gets its own temporary folder, and the output capture that lets it compare messages
// line by line. File systems mounted below the folder are noted in mounts and released in
// TearDown, which runs before the destructor of dir removes the tree.
class PictureFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
  }
  void TearDown() override {
    for (const std::string& m : mounts) ::umount2(m.c_str(), MNT_DETACH);
  }
  bool mountTmpfs(const std::string& at, const char* options, unsigned long flags = 0) {
    QDir().mkpath(QString::fromStdString(at));
    // Mounting usually needs root, so a failure is returned for the caller to skip on. Only a
    // successful mount is noted, so TearDown never unmounts anything else.
    if (::mount("tmpfs", at.c_str(), "tmpfs", flags, options) != 0) return false;
    mounts.push_back(at);
    return true;
  }
  QTemporaryDir dir;
  std::string folder;
  std::vector<std::string> mounts;
  test::OutputCapture out;
};
}  // namespace

TEST_F(PictureFile, ThePictureIsReadBackPixelForPixelAtEveryDepth) {
  // The sizes vary with the depth. At 24 bits a row of 123 pixels takes 369 bytes, not a multiple
  // of four, so confusing padded with packed rows would show.
  struct Case {
    int depth;
    int64_t width, height;
  } cases[] = {{1, 64, 32}, {4, 48, 33}, {8, 32, 32}, {16, 32, 40}, {24, 123, 45}, {32, 40, 32}};
  for (const Case& c : cases) {
    prepare();
    t_InitWindow(1, c.depth, false, c.width, c.height, 4, 4, t_Font{}, true);
    showAndSettle(1);
    noise(1, c.width, c.height, unsigned(c.depth));
    t_SetPixel(1, c.width - 1, c.height - 1, t_RGB(255, 255, 255));  // the last pixel
    // The expected pixels are read back from the window, not taken from the noise, because low
    // depths cannot hold every colour drawn.
    const t_Image expected = t_GetImage(1, 0, 0, c.width, c.height);
    ASSERT_EQ(expected.Width, c.width);
    const std::string path = folder + "/bild " + std::to_string(c.depth) + ".png";
    out.clear();
    ASSERT_TRUE(t_SavePicture(1, path)) << c.depth;
    EXPECT_TRUE(out.lines().empty());
    const t_Image file = decoded(path);
    EXPECT_EQ(file.Width, c.width) << c.depth;
    EXPECT_EQ(file.Height, c.height) << c.depth;
    EXPECT_EQ(file.Pixels, expected.Pixels) << c.depth;
    EXPECT_EQ(file.Pixels.back(), 0xFFFFFFFFu) << c.depth;
    // Saved again over itself: still one whole file, nothing temporary beside it.
    t_SetPixel(1, 0, 0, t_RGB(255, 255, 255));
    ASSERT_TRUE(t_SavePicture(1, path));
    EXPECT_EQ(decoded(path).Pixels, t_GetImage(1, 0, 0, c.width, c.height).Pixels) << c.depth;
    std::remove(path.c_str());
    // With the picture itself removed, anything still listed would be a leftover.
    EXPECT_TRUE(filesIn(folder).empty()) << c.depth;
  }
}

TEST_F(PictureFile, TheFileHasTheProgramsOrdinaryPermissions) {
  showGreyWindow(1, 32, 32, 2);
  const mode_t old = ::umask(027);
  const bool saved = t_SavePicture(1, folder + "/a.png");
  ::umask(old);
  // Checked only after the old umask is back: a failed ASSERT returns at once, and the umask
  // belongs to the whole process.
  ASSERT_TRUE(saved);
  struct stat st {};
  ASSERT_EQ(::stat((folder + "/a.png").c_str(), &st), 0);
  // An ordinary new file asks for 0666, and 0666 without the bits of 027 is 0640. A temporary file
  // made with mode 0600 and merely renamed would fail here.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PictureFile, FaultsSayWhyInOneLineAndLeaveNoFile) {
  showGreyWindow(1, 64, 40, 4);
  const bool canMount = mountTmpfs(folder + "/nur-lesen", "size=1m", MS_RDONLY);
  QDir().mkpath(QString::fromStdString(folder + "/ordner"));
  const std::string q = "\u201E", p = "\u201C";
  // Each case names the window, the path and the exact line expected. A line break in the path
  // must appear as a question mark, or the message would not stay on one line.
  struct Case {
    uint8_t window;
    std::string path;
    std::string line;
  } cases[] = {
      {8, folder + "/a.png", "t_SavePicture: Window is not a graphic window."},
      {255, folder + "/a.png", "t_SavePicture: Window is not a graphic window."},
      {3, folder + "/a.png", "t_SavePicture: Window #3 not initialized."},
      {1, "", "t_SavePicture: Could not write " + q + p + " (no file name)."},
      {1, folder + "/", "t_SavePicture: Could not write " + q + folder + "/" + p + " (no file name)."},
      {1, folder + "/..", "t_SavePicture: Could not write " + q + folder + "/.." + p + " (no file name)."},
      {1, folder + "/ordner", "t_SavePicture: Could not write " + q + folder + "/ordner" + p + " (it is a folder)."},
      {1, folder + "/fehlt/a.png",
       "t_SavePicture: Could not write " + q + folder + "/fehlt/a.png" + p + " (No such file or directory)."},
      {1, folder + "/fehlt\n/a.png",
       "t_SavePicture: Could not write " + q + folder + "/fehlt?/a.png" + p + " (No such file or directory)."},
      {1, folder + "/nur-lesen/a.png",
       "t_SavePicture: Could not write " + q + folder + "/nur-lesen/a.png" + p + " (Read-only file system)."},
  };
  for (const Case& c : cases) {
    if (c.path.find("nur-lesen") != std::string::npos && !canMount) continue;
    out.clear();
    EXPECT_FALSE(t_SavePicture(c.window, c.path)) << c.line;
    EXPECT_EQ(out.lines(), std::vector<std::string>{c.line});
  }
  EXPECT_TRUE(filesIn(folder).empty());
  EXPECT_TRUE(filesIn(folder + "/ordner").empty());
  // The skip comes after the other checks so that they still count without root; it returns, so
  // the mounted folder is not looked at.
  if (!canMount) GTEST_SKIP() << "no tmpfs could be mounted (needs root): the read-only case was left out";
  EXPECT_TRUE(filesIn(folder + "/nur-lesen").empty());
}

TEST_F(PictureFile, AFullDiskLeavesNothingAndTheNextSaveWorks) {
  const std::string full = folder + "/voll";
  // The file system holds 64 KiB, while the noise is 200 * 200 * 3 = 120000 bytes that compression
  // cannot shrink to fit.
  if (!mountTmpfs(full, "size=64k")) GTEST_SKIP() << "no tmpfs could be mounted (needs root)";
  prepare();
  t_InitWindow(1, 24, false, 200, 200, 4, 4, t_Font{}, true);  // 120 KB of noise
  showAndSettle(1);
  noise(1, 200, 200, 7);
  // Repeated because a remnant of one failed save would take space from the next and show up in
  // the listing.
  for (int round = 0; round < 3; ++round) {
    out.clear();
    EXPECT_FALSE(t_SavePicture(1, full + "/gross.png"));
    EXPECT_EQ(out.lines(), std::vector<std::string>{"t_SavePicture: Could not write \u201E" + full +
                                                    "/gross.png\u201C (No space left on device)."});
    EXPECT_TRUE(filesIn(full).empty()) << round;
  }
  // The space the failed file took is free again: a small picture fits.
  t_FillRect(1, 0, 0, 199, 199, t_RGB(10, 20, 30));
  out.clear();
  // The picture is still 200 by 200, but a single colour compresses to far less than 64 KiB.
  ASSERT_TRUE(t_SavePicture(1, full + "/klein.png"));
  EXPECT_TRUE(out.lines().empty());
  EXPECT_EQ(filesIn(full), std::vector<std::string>{"klein.png"});
  const t_Image file = decoded(full + "/klein.png");
  ASSERT_EQ(file.Pixels.size(), 40000u);
  // Index 12345 is row 61, column 145, as 61 * 200 + 145 = 12345; the fill colour 10, 20, 30 is
  // 0A, 14, 1E in hex.
  EXPECT_EQ(file.Pixels[12345], 0xFF0A141Eu);
}

TEST_F(PictureFile, TheMenuItemAsksForTheFileInGermanAndSavesTheActiveWindow) {
  NativeMenu* file = platform::menuWithTitle("Datei");
  ASSERT_NE(file, nullptr);
  // The runtime's model of the menu is as before: the item is the layer's alone.
  EXPECT_EQ(platform::menuItemCount(file), 4);
  QAction* item = nullptr;
  QStringList order;
  // Searches Qt's own action list, which also holds the item that the runtime's count leaves out.
  for (QAction* a : file->actions()) {
    order << a->text();
    if (a->text() == QString::fromUtf8("Bild sichern \u2026")) item = a;
  }
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  // This also fails when Beenden is missing, since its index is then -1.
  EXPECT_LT(order.indexOf(item->text()), order.indexOf("Beenden"));

  prepare();
  t_InitWindow(1, 24, false, 64, 40, 4, 4, t_Font{}, true);
  showAndSettle(1);
  noise(1, 64, 40, 3);
  NativeWindow* w = t_NativeWindow(1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QObject owner;
  QString title, accept, reject, label, suggested;
  int dialogs = 0;
  // Arms a timer that will answer the next file dialog. It must be called before the dialog opens,
  // because the opening call returns only after the dialog closes; the timer fires inside the
  // dialog's own event loop. The timer and path are captured by value, since both are used after
  // this lambda has returned.
  auto answer = [&](const std::string& path) {
    auto* timer = new QTimer(&owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer, path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // Not open yet: the timer keeps running and looks again 10 ms later.
      if (!dialog || !dialog->isVisible()) return;
      // Stopped before the dialog is touched, so each call of answer serves one dialog.
      timer->stop();
      ++dialogs;
      title = dialog->windowTitle();
      if (auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox"))
        for (QAbstractButton* b : box->buttons())
          (box->buttonRole(b) == QDialogButtonBox::AcceptRole ? accept : reject) = b->text();
      // The label is found through its buddy, the file name field, so its text need not be known
      // beforehand.
      for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->buddy() && l->buddy()->objectName() == "fileNameEdit") label = l->text();
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      // Read before the field is overwritten below, to catch the name the dialog proposes.
      if (name) suggested = name->text();
      // An empty path stands for cancelling. A dialog without the name field is rejected as well,
      // otherwise it would stay open and block the test.
      if (path.empty() || !name) {
        dialog->reject();
        return;
      }
      name->setText(QString::fromStdString(path));
      QTest::keyClick(name, Qt::Key_Return);
    });
    timer->start();
  };
  // Cancelled: nothing is written.
  answer("");
  QTest::keyClick(w->view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  // Already counted here, because the key press returned only after the dialog was answered.
  ASSERT_EQ(dialogs, 1);
  EXPECT_EQ(title, "Bild sichern");
  EXPECT_EQ(accept, "Sichern");
  EXPECT_EQ(reject, "Abbrechen");
  EXPECT_EQ(label, "Sichern unter:");
  EXPECT_EQ(suggested, "Bild.png");
  EXPECT_TRUE(filesIn(folder).empty());
  // The item saves the active window, so window 1 has to be active again after the dialog closed.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));

  // Through the menu's own action.
  const std::string path = folder + "/menü bild.png";
  // The name holds a space and an umlaut, so the path must come through the dialog's text field
  // unchanged.
  answer(path);
  out.clear();
  item->trigger();
  ASSERT_EQ(dialogs, 2);
  EXPECT_TRUE(out.lines().empty());
  EXPECT_EQ(decoded(path).Pixels, t_GetImage(1, 0, 0, 64, 40).Pixels);
  // The menu's faults are its own lines.
  QDir().mkpath(QString::fromStdString(folder + "/ordner"));
  out.clear();
  // Called directly, without a dialog. The reason reads as in t_SavePicture, but the line begins
  // with the menu item's name.
  EXPECT_FALSE(viewSavePicture(1, folder + "/ordner"));
  EXPECT_EQ(out.lines(), std::vector<std::string>{"Bild sichern: Could not write \u201E" + folder +
                                                  "/ordner\u201C (it is a folder)."});
  EXPECT_EQ(platform::menuItemCount(file), 4);
}
