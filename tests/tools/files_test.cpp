// The open and save dialogs driven to completion and to cancel, and the file name of a path.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/threads.h"
#include "support.h"
#include "tools/files.h"

namespace fs = std::filesystem;

// The name is whatever follows the last slash: a path that ends in one has an empty name, and a
// path without one is returned whole.
TEST(FileNameOfPath, Cases) {
  const std::pair<std::string, std::string> cases[] = {
      {"/a/b/c.txt", "c.txt"},
      {"c.txt", "c.txt"},
      {"/a/", ""},
      {"", ""},
      {"/", ""},
      {"/wurzel", "wurzel"},
      {"a/b", "b"},
      {"/x/mein text.txt", "mein text.txt"},
      {"/ordner/Übung.rtf", "Übung.rtf"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(filenameofpath(path), name) << path;
}

// Checks the globals themselves, so a test that changes a prompt has to put it back.
TEST(FilePrompts, GermanDefaults) {
  EXPECT_EQ(openprompt, "Öffnen");
  EXPECT_EQ(chooseprompt, "Wählen");
}

namespace {
// What the driver saw of the dialog it closed.
struct Seen {
  QString acceptLabel, fileNameLabel, title;
  // AcceptOpen is also the value before a dialog was seen, so tests must check found before
  // acceptMode tells them anything.
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  QStringList filters;
  // Read before the driver enters its own file name, so it holds the name the caller suggested.
  QString presetName;
  // Also a latch: once true, a driver ignores further dialogs. A test that opens a second one must
  // reset Seen first.
  bool found = false;
};

// openfile and savefile return only after their dialog has closed, so each test calls drive first.
// Its timer then fires inside the dialog's event loop, records what it finds in seen and closes
// the dialog.
class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("kolvane-files-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    owner = std::make_unique<QObject>();
  }
  void TearDown() override {
    owner.reset();  // no driver may reach the next test's dialog
    fs::remove_all(dir);
  }
  std::string makeFile(const std::string& name) {
    const fs::path p = dir / name;
    std::ofstream(p) << "x";
    return p.string();
  }
  // Waits on the main thread for the next file dialog; chooses path (empty: cancels it).
  void drive(const std::string& path, bool confirmOverwrite = false) {
    auto* timer = new QTimer(owner.get());
    timer->setInterval(5);
    // path is captured by value because drive has returned long before the first tick. this stays
    // valid because TearDown destroys owner, and the timer with it, before the fixture goes.
    QObject::connect(timer, &QTimer::timeout, owner.get(), [this, timer, path, confirmOverwrite] {
      if (confirmOverwrite) {
        // Saving over a file asks first; answer yes.
        if (auto* box = QApplication::activeModalWidget()) {
          if (!qobject_cast<QFileDialog*>(box)) {
            for (auto* button : box->findChildren<QPushButton*>()) {
              if (button->text().contains("Yes") || button->text().contains("Ja") || button->text().contains("&Yes")) {
                button->click();
                return;
              }
            }
          }
        }
      }
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // Until the dialog is up there is nothing to do, and the next tick tries again.
      if (!dialog || seen.found) return;
      // Set before the dialog is closed, so a tick delivered during the closing cannot handle it
      // twice.
      seen.found = true;
      seen.acceptLabel = dialog->labelText(QFileDialog::Accept);
      seen.fileNameLabel = dialog->labelText(QFileDialog::FileName);
      seen.title = dialog->windowTitle();
      seen.mode = dialog->fileMode();
      seen.acceptMode = dialog->acceptMode();
      seen.filters = dialog->nameFilters();
      if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) seen.presetName = edit->text();
      if (path.empty()) {
        static_cast<QDialog&>(*dialog).reject();
        timer->stop();
        return;
      }
      dialog->setDirectory(QString::fromStdString(fs::path(path).parent_path().string()));
      dialog->selectFile(QString::fromStdString(path));
      // fileNameEdit and buttonBox are object names inside Qt's own widget dialog. A native dialog
      // has no such children, so nothing would be typed or clicked.
      if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
        edit->setText(QString::fromStdString(fs::path(path).filename().string()));
      if (auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox")) {
        for (auto* b : box->buttons())
          if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
            b->click();
            break;
          }
      }
      if (!confirmOverwrite) timer->stop();
    });
    timer->start();
  }
  fs::path dir;
  std::unique_ptr<QObject> owner;
  Seen seen;
};
}  // namespace

TEST_F(FileDialogs, OpenFromTheMainThreadReturnsThePathWithItsBlank) {
  const std::string path = makeFile("mein text.txt");
  drive(path);
  const std::string chosen = openfile("Laden", "Eine Datei", "txt,rtf", true, false);
  EXPECT_EQ(chosen, path);
  EXPECT_EQ(filenameofpath(chosen), "mein text.txt");
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.acceptLabel, QString::fromUtf8("Öffnen"));
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
  EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
}

TEST_F(FileDialogs, OpenCancelledGivesTheEmptyString) {
  drive("");
  EXPECT_EQ(openfile("Laden", "", "", true, false), "");
  EXPECT_TRUE(seen.found);
  drive("");
  // Needed before openpanel runs: with found still true the new driver would leave the dialog open
  // and the call would never return. Resetting after drive is early enough, as its timer fires
  // only once events are processed.
  seen = Seen{};
  EXPECT_TRUE(openpanel("Laden", "", "", true, true, false).empty());
}

TEST_F(FileDialogs, ChoosingFoldersShowsTheChooseLabel) {
  drive("");
  EXPECT_EQ(openfile("Ordner", "", "", false, true), "");
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.acceptLabel, QString::fromUtf8("Wählen"));
}

TEST_F(FileDialogs, ChangedPromptIsUsed) {
  const std::string saved = openprompt;
  openprompt = "Laden";
  drive("");
  openfile("", "", "", true, false);
  // Restored before the assertions, because a failing ASSERT_TRUE leaves the test at once and the
  // changed prompt would leak into later tests.
  openprompt = saved;
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.acceptLabel, "Laden");
}

TEST_F(FileDialogs, SaveFromTheMainThreadWithGermanLabels) {
  // The file does not exist yet, so the dialog has no reason to ask about overwriting.
  const std::string path = (dir / "neu.txt").string();
  drive(path);
  const std::string chosen = savefile("vorgabe.txt", "Sichern", "Wohin?", "txt");
  EXPECT_EQ(chosen, path);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
  EXPECT_EQ(seen.acceptLabel, "Sichern");
  EXPECT_EQ(seen.fileNameLabel, "Sichern unter:");
  EXPECT_EQ(seen.presetName, "vorgabe.txt");
}

TEST_F(FileDialogs, SaveCancelledGivesTheEmptyString) {
  drive("");
  EXPECT_EQ(savefile("a.txt", "", "", ""), "");
  EXPECT_TRUE(seen.found);
}

// From a program thread the caller waits while the main thread runs the dialog. (Not a
// Concurrency suite: the dialog's own file-information thread inside Qt, which the thread
// checker cannot see into, is reported when the dialog goes away.)
TEST_F(FileDialogs, OpenAndSaveFromAProgramThread) {
  const std::string path = makeFile("daten.rtf");
  std::string opened, saved, cancelled;
  std::atomic<int> step{0};
  // Starts as true so that the check below passes only if the lambda really ran on another thread.
  bool onMain = true;
  // Called on the main thread, not inside the lambda: a QTimer fires in the thread it lives in,
  // and widgets may be touched only there.
  drive(path);
  ASSERT_TRUE(test::runOnProgramThread(
      [&] {
        onMain = platform::isMainThread();
        opened = openfile("Laden", "", "rtf", true, false);
        step = 1;
      },
      20000));
  EXPECT_FALSE(onMain);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(opened, path);

  seen = Seen{};
  const std::string target = (dir / "kopie.rtf").string();
  drive(target);
  ASSERT_TRUE(test::runOnProgramThread([&] { saved = savefile("kopie.rtf", "", "", "rtf"); }, 20000));
  EXPECT_EQ(saved, target);
  EXPECT_EQ(seen.acceptLabel, "Sichern");

  seen = Seen{};
  drive("");
  // Starts non-empty, so the final comparison proves that savefile returned the empty string.
  cancelled = "nicht leer";
  ASSERT_TRUE(test::runOnProgramThread([&] { cancelled = savefile("x", "", "", ""); }, 20000));
  EXPECT_EQ(cancelled, "");
}
