// Open and save dialogs for programs, from any thread, and the file name of a path.
//
// The dialogs are the window system's and run on the main thread only; a caller on another
// thread hands them over and waits, polling, until the user has closed them.
#include "tools/files.h"

#include <atomic>
#include <memory>

#include "platform/dispatch.h"
#include "platform/panels.h"
#include "platform/threads.h"

std::string openprompt = "Öffnen";
std::string chooseprompt = "Wählen";

namespace {
const std::string kFilePrefix = "file://";

std::vector<std::string> splitTypes(const std::string& types) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  for (;;) {
    const auto comma = types.find(',', start);
    out.push_back(types.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

bool startsWithFilePrefix(const std::string& s) { return s.compare(0, kFilePrefix.size(), kFilePrefix) == 0; }

// Runs the dialog on the main thread; from elsewhere after a short pause, polling its end.
template <class Result, class Dialog>
Result runDialog(Dialog dialog) {
  if (platform::isMainThread()) return dialog();
  struct Handover {
    Result result{};
    std::atomic<bool> finished{false};
  };
  auto handover = std::make_shared<Handover>();
  platform::sleepFor(0, 20'000'000);
  t_OnMainThread(
      [handover, dialog] {
        handover->result = dialog();
        handover->finished.store(true, std::memory_order_release);
      },
      false);
  while (!handover->finished.load(std::memory_order_acquire)) platform::sleepFor(0, 1'000'000);
  return handover->result;
}
}  // namespace

std::vector<std::string> openpanel(const std::string& title, const std::string& message, const std::string& fileTypes,
                                   bool multiple, bool files, bool folders) {
  platform::OpenPanelOptions options;
  options.prompt = folders ? chooseprompt : openprompt;
  options.title = title;
  options.message = message;
  if (!fileTypes.empty()) options.fileTypes = splitTypes(fileTypes);
  options.multiple = multiple;
  options.files = files;
  options.folders = folders;
  const auto chosen = platform::runOpenPanel(options);
  std::vector<std::string> paths;
  if (!chosen) return paths;
  for (const std::string& p : *chosen) paths.push_back(startsWithFilePrefix(p) ? p.substr(kFilePrefix.size()) : p);
  return paths;
}

std::string openfile(const std::string& title, const std::string& message, const std::string& fileTypes, bool files,
                     bool folders) {
  const auto paths =
      runDialog<std::vector<std::string>>([=] { return openpanel(title, message, fileTypes, false, files, folders); });
  return paths.empty() ? std::string() : paths.front();
}

std::string savepanel(const std::string& fileName, const std::string& title, const std::string& message,
                      const std::string& fileTypes) {
  platform::SavePanelOptions options;
  options.prompt = "Sichern";
  options.nameFieldLabel = "Sichern unter:";
  options.title = title;
  options.message = message;
  options.fileName = fileName;
  options.fileTypes = splitTypes(fileTypes);  // an empty string gives one empty type
  const auto chosen = platform::runSavePanel(options);
  if (!chosen) return {};
  const std::string& path = *chosen;
  if (path.size() > kFilePrefix.size() && startsWithFilePrefix(path)) return path.substr(kFilePrefix.size());
  return path;
}

std::string savefile(const std::string& fileName, const std::string& title, const std::string& message,
                     const std::string& fileTypes) {
  return runDialog<std::string>([=] { return savepanel(fileName, title, message, fileTypes); });
}

std::string filenameofpath(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
