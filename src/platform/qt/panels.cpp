// Open and save dialogs: Qt's own file dialog (never a native one), run modally, German labels.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>

#include "platform/panels.h"
#include "platform/qt/native.h"

namespace {
// Turns option records into file dialogs and hands back the chosen paths. Both panels go through
// the same order: prepare, accept mode, file mode, name filters, button labels, then exec, which
// blocks until the user decides; nullopt means no choice was made. askSavePath is a shorthand that
// fills the options and goes through runSavePanel. showAlert stands apart: it returns at once and
// leaves its box open.
const QString kAllFiles = QStringLiteral("Alle Dateien (*)");

QString q(const std::string& s) { return QString::fromStdString(s); }

// Empty types are skipped, so a list holding only empty strings counts as no restriction: the
// callers then fall back to kAllFiles.
QStringList patternsOf(const std::vector<std::string>& types) {
  QStringList patterns;
  for (const std::string& type : types)
    if (!type.empty()) patterns << QStringLiteral("*.") + q(type);
  return patterns;
}

void prepare(QFileDialog& dialog, const std::string& title, const std::string& message) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setWindowTitle(q(title));
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
  if (!message.empty()) {
    // With the native dialog ruled out above, the layout is Qt's own grid; the message takes a new
    // last row across all its columns. Were the layout of another kind, the message would be left
    // out.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
      grid->addWidget(new QLabel(q(message), &dialog), grid->rowCount(), 0, 1, grid->columnCount());
  }
}

// After everything that rebuilds the dialog's buttons (setAcceptMode does).
void setButtonLabels(QFileDialog& dialog, const std::string& prompt) {
  dialog.setLabelText(QFileDialog::Accept, q(prompt));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
}

// Collapses "." and ".." by text alone, without resolving symbolic links: "/a/b/../c.png" becomes
// "/a/c.png".
std::string absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toStdString(); }
}  // namespace

namespace platform {
std::optional<std::vector<std::string>> runOpenPanel(const OpenPanelOptions& options) {
  QFileDialog dialog;
  prepare(dialog, options.title, options.message);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Folders are offered only when files are not; with both allowed the dialog picks files.
  // multiple counts for files alone.
  if (options.folders && !options.files) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
  } else {
    dialog.setFileMode(options.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  QStringList patterns = patternsOf(options.fileTypes);
  // The types "png" and "webp" give the single filter "Dateien (*.png *.webp)".
  dialog.setNameFilter(patterns.isEmpty() ? kAllFiles : QStringLiteral("Dateien (") + patterns.join(' ') + ')');
  setButtonLabels(dialog, options.prompt);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<std::string> paths;
  for (const QString& file : dialog.selectedFiles()) paths.push_back(absolute(file));
  return paths;
}

std::optional<std::string> runSavePanel(const SavePanelOptions& options) {
  QFileDialog dialog;
  prepare(dialog, options.title, options.message);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList patterns = patternsOf(options.fileTypes);
  // Other types stay allowed; a name without a type gets the first one.
  if (!patterns.isEmpty()) {
    dialog.setNameFilters({QStringLiteral("Dateien (") + patterns.join(' ') + ')', kAllFiles});
    // mid(2) drops the "*." again: "*.png" gives the suffix "png".
    dialog.setDefaultSuffix(patterns.front().mid(2));
  } else {
    dialog.setNameFilter(kAllFiles);
  }
  setButtonLabels(dialog, options.prompt);
  if (!options.nameFieldLabel.empty()) dialog.setLabelText(QFileDialog::FileName, q(options.nameFieldLabel));
  // Before exec: a shown, focused name field ignores selectFile. Only the preset's file name: a
  // folder part would save outside the folder the dialog shows.
  const QString preset = QFileInfo(q(options.fileName)).fileName();
  // "x/Bild.png" has become "Bild.png" here; "." and ".." name folders, so they preset nothing.
  if (!preset.isEmpty() && preset != QLatin1String(".") && preset != QLatin1String("..")) dialog.selectFile(preset);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return absolute(files.front());
}
void showAlert(const std::string& title, const std::string& text) {
  // The main window carries the menu bar with Beenden: the user can always end the application.
  NativeWindow* main = qt::g_windows[12];
  makeKeyAndOrderFront(main);
  // On the heap because show() does not wait; WA_DeleteOnClose frees the box once the user closes
  // it.
  auto* box = new QMessageBox(QMessageBox::Warning, q(title), q(text), QMessageBox::Ok, main);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}
}  // namespace platform

namespace platform::qt {
std::optional<std::string> askSavePath(const std::string& title, const std::string& fileName, const std::string& type) {
  SavePanelOptions options;
  options.prompt = "Sichern";
  options.nameFieldLabel = "Sichern unter:";
  options.title = title;
  options.fileName = fileName;
  // With "png", a typed "Bild" comes back as "Bild.png"; an empty type leaves all files and adds
  // no suffix.
  options.fileTypes = {type};
  return runSavePanel(options);
}
}  // namespace platform::qt
