// Open and save dialogs driven to completion and cancelled, as a user would.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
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
// Both panel functions block until their dialog closes. A test therefore arms whenShown first,
// then calls the panel, and checks afterwards what the action picked up. The action has to bring
// the dialog to an end, or the call never returns.
class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = std::make_unique<QObject>();
    // A fatal failure in SetUp keeps the test body from running, so no test works with a missing
    // folder.
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
    // The temporary streams close at the end of their statements, so both files are complete on
    // disk before a dialog lists them. One name has a blank, the other serves as the file to be
    // overwritten.
    std::ofstream(folder + "/mit Leerzeichen.txt") << "x";
    std::ofstream(folder + "/b.txt") << "y";
  }
  // Deletes the timers parented to it, so one that never met its dialog cannot fire into a later
  // test.
  void TearDown() override { owner.reset(); }

  // Runs act on the dialog once it is up (from a timer inside its modal loop).
  void whenShown(std::function<void(QFileDialog*)> act) {
    // Repeats instead of firing once, since the dialog does not exist yet when the timer is armed
    // and may take several ticks to appear. The action is copied into the connection, but what it
    // captures by reference must live until the panel call returns.
    auto* timer = new QTimer(owner.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
      // The cast gives null for no modal widget and for one of another kind, such as a message
      // box; the timer then simply tries again.
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      // Stopped before the action runs: an action can open a nested loop, as the overwrite
      // question does, and a running timer would then start the same action a second time.
      timer->stop();
      seen = dialog;
      act(dialog);
    });
    timer->start();
  }
  static void typeAndAccept(QFileDialog* dialog, const QString& name) {
    // The object name is the one Qt gives the name field of its own dialog. A failed ASSERT leaves
    // only this helper, not the calling test.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    // Return in the name field accepts the dialog. When the name belongs to an existing file, this
    // call comes back only after the question has been answered.
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // Looks for the button by its role, because its text is what the tests want to find out. Without
  // a button box or a matching button the result is empty, which fails the comparison with the
  // expected label.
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
  // Starts with the value that fails, so the check at the end passes only if the action really
  // looked at the dialog.
  bool native = true;
  whenShown([&](QFileDialog* d) {
    label = acceptLabel(d);
    title = d->windowTitle();
    native = !d->testOption(QFileDialog::DontUseNativeDialog);
    // Set before the name is typed, since a bare file name is taken relative to the folder the
    // dialog shows.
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

TEST_F(Panels, OpenForFoldersChoosesAFolder) {
  QString label;
  // Starts as a mode other than the expected one, so an action that never ran cannot pass the
  // check.
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  whenShown([&](QFileDialog* d) {
    label = acceptLabel(d);
    mode = d->fileMode();
    d->setDirectory(QString::fromStdString(folder));
    // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so
    // the file dialog's own version still runs. Nothing is selected or typed, and the folder being
    // shown is the answer.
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
    // Read before typeAndAccept replaces the text with the new name.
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
      // While the question is up it is the active modal widget, in front of the file dialog. Until
      // then the cast gives null and the timer goes on.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      confirm->stop();
      // Yes closes the question and lets the file dialog finish with the chosen path.
      box->button(QMessageBox::Yes)->click();
    });
    // Must run before the name is accepted: the key click below stays inside the question's loop,
    // and a timer started after it would come too late to answer.
    confirm->start();
    typeAndAccept(d, "b.txt");
  });
  platform::SavePanelOptions options;
  options.prompt = "Sichern";
  auto path = platform::runSavePanel(options);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, folder + "/b.txt");
}

// Either panel cancelled, by the Escape key or by the dialog's rejection, gives no path.
TEST_F(Panels, CancelledPanelsGiveNone) {
  // Spelled out as std::function because two lambdas have different types, and the list in the
  // loop needs pairs of one type.
  const std::function<void(QFileDialog*)> escape = [](QFileDialog* d) { QTest::keyClick(d, Qt::Key_Escape); };
  const std::function<void(QFileDialog*)> reject = [](QFileDialog* d) { d->reject(); };
  for (const auto& [how, cancel] : {std::pair{"Escape", escape}, std::pair{"reject", reject}}) {
    SCOPED_TRACE(how);
    // Armed again for each panel, since a timer stops after its first dialog.
    whenShown(cancel);
    platform::OpenPanelOptions open;
    open.prompt = "Öffnen";
    EXPECT_FALSE(platform::runOpenPanel(open).has_value());
    whenShown(cancel);
    platform::SavePanelOptions save;
    save.prompt = "Sichern";
    EXPECT_FALSE(platform::runSavePanel(save).has_value());
  }
}

namespace {
// Every text a user can read in a dialog: labels, buttons and their tips, list entries, column
// titles, the name field's context menu.
QStringList textsOf(QWidget* dialog) {
  QStringList texts{dialog->windowTitle()};
  // The search goes through all levels of children, so widgets that are hidden at the moment are
  // read as well.
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    texts << w->toolTip();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    // A header may have no model yet, which is why the model is tested before its columns are
    // counted.
    if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
      for (int i = 0; i < h->model()->columnCount(); ++i) texts << h->model()->headerData(i, Qt::Horizontal).toString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // The call builds a new menu that belongs to the caller, so it is deleted here. It is never
      // shown; its texts are enough.
      std::unique_ptr<QMenu> menu(e->createStandardContextMenu());
      for (QAction* a : menu->actions()) texts << a->text();
    }
  }
  // The search above covers children only, so the box's own texts are asked for directly.
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) texts << box->text() << box->informativeText();
  // Drops empty entries from missing tips and separators, so that a list which is not empty holds
  // real text.
  texts.removeAll(QString());
  return texts;
}

// English words of Qt's own dialogs and menus (whole words).
QStringList englishIn(const QStringList& texts) {
  static const QStringList words = {"Cancel",
                                    "Open",
                                    "Save",
                                    "Choose",
                                    "Look in",
                                    "File name",
                                    "Files of type",
                                    "All Files",
                                    "Size",
                                    "Type",
                                    "Date Modified",
                                    "Back",
                                    "Forward",
                                    "Parent Directory",
                                    "Create New Folder",
                                    "List View",
                                    "Detail View",
                                    "Yes",
                                    "No",
                                    "already exists",
                                    "replace",
                                    "Undo",
                                    "Redo",
                                    "Cut",
                                    "Copy",
                                    "Paste",
                                    "Delete",
                                    "Select All",
                                    "Directory",
                                    "Folder",
                                    "Kind",
                                    "Recent Places"};
  QStringList found;
  for (const QString& text : texts) {
    // Mnemonics can split a word: "Cu&t" matches "Cut" only without the ampersand. The report
    // below still quotes the text as it was.
    QString plain = QString(text).remove('&');
    // Matching respects case and word boundaries, so "No" is not found in "Normal". A text can be
    // reported more than once: "Create New Folder" also contains "Folder".
    for (const QString& word : words)
      if (plain.contains(QRegularExpression("\\b" + QRegularExpression::escape(word) + "\\b")))
        found << word + " in \"" + text + "\"";
  }
  return found;
}

// The counterpart of acceptLabel for the button with the reject role, with the same empty result
// when nothing is found.
QString cancelLabel(QWidget* dialog) {
  auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
  if (!box) return {};
  for (QAbstractButton* b : box->buttons())
    if (box->buttonRole(b) == QDialogButtonBox::RejectRole) return b->text();
  return {};
}
}  // namespace

TEST_F(Panels, EveryDialogSpeaksGerman) {
  struct Seen {
    QStringList texts;
    QString cancel;
  };
  // Only arms the timer; the given Seen is filled while the next panel runs. Each call therefore
  // has to be followed by its own panel, and the Seen must outlive that panel.
  auto look = [&](Seen& seen) {
    whenShown([&seen](QFileDialog* d) {
      seen.texts = textsOf(d);
      seen.cancel = cancelLabel(d);
      d->reject();
    });
  };
  Seen open, folders, save, saveTyped;
  look(open);
  platform::OpenPanelOptions openOptions;
  openOptions.prompt = "Öffnen";
  EXPECT_FALSE(platform::runOpenPanel(openOptions).has_value());
  look(folders);
  // The options are reused, so only what differs from the first dialog is set; the same goes for
  // the second save dialog.
  openOptions.prompt = "Wählen";
  openOptions.files = false;
  openOptions.folders = true;
  EXPECT_FALSE(platform::runOpenPanel(openOptions).has_value());
  look(save);
  platform::SavePanelOptions saveOptions;
  saveOptions.prompt = "Sichern";
  saveOptions.nameFieldLabel = "Sichern unter:";
  EXPECT_FALSE(platform::runSavePanel(saveOptions).has_value());
  look(saveTyped);
  saveOptions.fileTypes = {"txt"};
  EXPECT_FALSE(platform::runSavePanel(saveOptions).has_value());

  for (const Seen* seen : {&open, &folders, &save, &saveTyped}) {
    ASSERT_FALSE(seen->texts.isEmpty());
    EXPECT_EQ(seen->cancel, "Abbrechen");
    // Comparing the joined findings with an empty text makes a failure print the English words
    // themselves, followed by all the texts of the dialog.
    EXPECT_EQ(englishIn(seen->texts).join(" / ").toStdString(), "") << seen->texts.join(" | ").toStdString();
  }
  // The entry for all files is expected with and without given file types. The folder dialog is
  // left out of this check.
  EXPECT_TRUE(open.texts.contains("Alle Dateien (*)")) << open.texts.join(" | ").toStdString();
  EXPECT_TRUE(save.texts.contains("Alle Dateien (*)"));
  EXPECT_TRUE(saveTyped.texts.contains("Alle Dateien (*)"));
}

TEST_F(Panels, TheOverwriteQuestionIsGerman) {
  QStringList question;
  whenShown([&](QFileDialog* d) {
    d->setDirectory(QString::fromStdString(folder));
    auto* confirm = new QTimer(owner.get());
    confirm->setInterval(10);
    QObject::connect(confirm, &QTimer::timeout, confirm, [confirm, &question] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      confirm->stop();
      // Read before the click, because the box closes with it.
      question = textsOf(box);
      box->button(QMessageBox::No)->click();
      // After No the file dialog is still open and would keep the panel call waiting. The zero
      // timer fires once an event loop runs again; by then the question is gone, the file dialog
      // is the active modal widget, and rejecting it gives the missing path expected below.
      QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
      });
    });
    confirm->start();
    typeAndAccept(d, "b.txt");
  });
  platform::SavePanelOptions options;
  options.prompt = "Sichern";
  EXPECT_FALSE(platform::runSavePanel(options).has_value());
  ASSERT_FALSE(question.isEmpty());
  EXPECT_EQ(englishIn(question).join(" / ").toStdString(), "") << question.join(" | ").toStdString();
  // Searches the joined text, so the file name may stand anywhere in a sentence. The next check
  // instead needs a whole entry equal to the button's text, with or without its mnemonic.
  EXPECT_TRUE(question.join(" ").contains("b.txt")) << question.join(" | ").toStdString();
  EXPECT_TRUE(question.contains("&Ja") || question.contains("Ja")) << question.join(" | ").toStdString();
}

TEST(QtTexts, TextFieldMenusAreGerman) {
  QPlainTextEdit edit;
  edit.setPlainText("x");
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  // Separators have no text; without this they alone could satisfy the check that follows.
  texts.removeAll(QString());
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(englishIn(texts).join(" / ").toStdString(), "") << texts.join(" | ").toStdString();
}

// A preset name with a folder part gives only its file name, in the folder the dialog shows: a
// user who just presses Return saves there, never in the folder the name pointed to.
TEST_F(Panels, SaveTakesOnlyTheFileNameOfThePreset) {
  struct Case {
    std::string preset, shown;
  };
  // What counts is the part after the last slash: "a/b/Bild.png" gives "Bild.png", while "unter/"
  // leaves nothing. ".." names a folder and gives nothing either.
  const std::vector<Case> cases = {{"Vorgabe.txt", "Vorgabe.txt"},
                                   {"/etc/evil", "evil"},
                                   {"../../x", "x"},
                                   {"a/b/Bild.png", "Bild.png"},
                                   {"/tmp/../etc/y.txt", "y.txt"},
                                   {"..", ""},
                                   {"/", ""},
                                   {"unter/", ""}};
  // Filled by the first case and then the measure for all the others, so a preset without a folder
  // part has to stay first in the list.
  QString plainFolder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    QString preset, shownFolder;
    whenShown([&](QFileDialog* d) {
      preset = d->findChild<QLineEdit*>("fileNameEdit")->text();
      shownFolder = d->directory().absolutePath();
      // With an empty name there is nothing to save, so the dialog is cancelled and the case
      // expects no path.
      if (preset.isEmpty()) {
        d->reject();
        return;
      }
      // Nothing is typed: the result must come from the preset alone.
      QTest::keyClick(d->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    platform::SavePanelOptions options;
    options.prompt = "Sichern";
    options.fileName = c.preset;
    const auto path = platform::runSavePanel(options);
    EXPECT_EQ(preset.toStdString(), c.shown);
    if (plainFolder.isEmpty()) plainFolder = shownFolder;
    // The preset does not move the dialog to another folder.
    EXPECT_EQ(shownFolder, plainFolder);
    if (c.shown.empty()) {
      EXPECT_FALSE(path.has_value());
      continue;
    }
    ASSERT_TRUE(path.has_value());
    // No file types are given, so no ending is added and "evil" stays "evil".
    EXPECT_EQ(*path, (shownFolder + '/' + QString::fromStdString(c.shown)).toStdString());
  }
}
