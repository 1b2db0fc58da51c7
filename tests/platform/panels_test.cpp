// Open and save dialogs driven to completion and cancelled, as a user would.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "platform/panels.h"

namespace {
class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = std::make_unique<QObject>();
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
    std::ofstream(folder + "/mit Leerzeichen.txt") << "x";
    std::ofstream(folder + "/b.txt") << "y";
  }
  void TearDown() override { owner.reset(); }

  // Runs act on the dialog once it is up (from a timer inside its modal loop).
  void whenShown(std::function<void(QFileDialog*)> act) {
    auto* timer = new QTimer(owner.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      timer->stop();
      seen = dialog;
      act(dialog);
    });
    timer->start();
  }
  static void typeAndAccept(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  static QString acceptLabel(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
    if (!box) return {};
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b->text();
    return {};
  }

  std::unique_ptr<QObject> owner;
  QTemporaryDir dir;
  std::string folder;
  static inline QFileDialog* seen = nullptr;
};
}  // namespace

TEST_F(Panels, OpenReturnsTheChosenAbsolutePathWithItsBlank) {
  QString label, title;
  bool native = true;
  whenShown([&](QFileDialog* d) {
    label = acceptLabel(d);
    title = d->windowTitle();
    native = !d->testOption(QFileDialog::DontUseNativeDialog);
    d->setDirectory(QString::fromStdString(folder));
    typeAndAccept(d, "mit Leerzeichen.txt");
  });
  platform::OpenPanelOptions options;
  options.prompt = "Öffnen";
  options.title = "Datei laden";
  options.fileTypes = {"txt"};
  auto paths = platform::runOpenPanel(options);
  ASSERT_TRUE(paths.has_value());
  ASSERT_EQ(paths->size(), 1u);
  EXPECT_EQ((*paths)[0], folder + "/mit Leerzeichen.txt");
  EXPECT_EQ(label, "Öffnen");
  EXPECT_EQ(title, "Datei laden");
  EXPECT_FALSE(native);
}

TEST_F(Panels, OpenCancelledWithEscapeGivesNone) {
  whenShown([](QFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
  platform::OpenPanelOptions options;
  options.prompt = "Öffnen";
  EXPECT_FALSE(platform::runOpenPanel(options).has_value());
}

TEST_F(Panels, OpenForFoldersChoosesAFolder) {
  QString label;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  whenShown([&](QFileDialog* d) {
    label = acceptLabel(d);
    mode = d->fileMode();
    d->setDirectory(QString::fromStdString(folder));
    static_cast<QDialog*>(d)->accept();
  });
  platform::OpenPanelOptions options;
  options.prompt = "Wählen";
  options.files = false;
  options.folders = true;
  auto paths = platform::runOpenPanel(options);
  EXPECT_EQ(label, "Wählen");
  EXPECT_EQ(mode, QFileDialog::Directory);
  ASSERT_TRUE(paths.has_value());
  ASSERT_EQ(paths->size(), 1u);
  EXPECT_EQ((*paths)[0], folder);
}

TEST_F(Panels, SaveReturnsTheNewPathWithTheLabelsAndPresetName) {
  QString label, preset;
  whenShown([&](QFileDialog* d) {
    label = acceptLabel(d);
    preset = d->findChild<QLineEdit*>("fileNameEdit")->text();
    d->setDirectory(QString::fromStdString(folder));
    typeAndAccept(d, "neu");
  });
  platform::SavePanelOptions options;
  options.prompt = "Sichern";
  options.nameFieldLabel = "Sichern unter:";
  options.fileName = "Vorgabe.txt";
  options.fileTypes = {"txt"};
  auto path = platform::runSavePanel(options);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, folder + "/neu.txt");  // the first type is added
  EXPECT_EQ(label, "Sichern");
  EXPECT_EQ(preset, "Vorgabe.txt");
}

TEST_F(Panels, SaveOverAnExistingFileAfterConfirming) {
  whenShown([&](QFileDialog* d) {
    d->setDirectory(QString::fromStdString(folder));
    // The question whether to replace comes up in a nested loop.
    auto* confirm = new QTimer(owner.get());
    confirm->setInterval(10);
    QObject::connect(confirm, &QTimer::timeout, confirm, [confirm] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      confirm->stop();
      box->button(QMessageBox::Yes)->click();
    });
    confirm->start();
    typeAndAccept(d, "b.txt");
  });
  platform::SavePanelOptions options;
  options.prompt = "Sichern";
  auto path = platform::runSavePanel(options);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, folder + "/b.txt");
}

TEST_F(Panels, SaveCancelledGivesNone) {
  whenShown([](QFileDialog* d) { d->reject(); });
  platform::SavePanelOptions options;
  options.prompt = "Sichern";
  EXPECT_FALSE(platform::runSavePanel(options).has_value());
}
