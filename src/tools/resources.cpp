// Where the resources were looked for: the first missing font says so, once per process.
#include "tools/resources.h"

#include <atomic>

#include "platform/bundle.h"
#include "tools/log.h"

namespace {
// Turns the candidates of platform::resourceSearch into one German sentence, one phrase per
// folder, and hands it to t_WriteLine. The flag guards only t_ReportResourceSearch;
// t_ResourceSearchLine searches afresh at each call.
std::atomic<bool> g_reported{false};

std::string quoted(const std::string& folder) { return "\u201E" + folder + "\u201C"; }

std::string describe(const platform::ResourceCandidate& c, bool last) {
  using Kind = platform::ResourceCandidate::Kind;
  // Both must hold: a folder that exists but is not last in the list still reads "fehlt".
  const std::string state = c.exists && last ? "gewählt" : "fehlt";
  switch (c.kind) {
    case Kind::Bundle: return quoted(c.folder) + " (eigenes Bündel: " + state + ")";
    case Kind::Environment:
      if (c.folder.empty()) return "KOLVANE_RESOURCES (nicht gesetzt)";
      // Here last plays no part: existence alone decides the wording.
      return "KOLVANE_RESOURCES = " + quoted(c.folder) + (c.exists ? " (gewählt)" : " (kein Ordner)");
    case Kind::Program: return quoted(c.folder) + " (Installation des Programms: " + state + ")";
    case Kind::Installed: return quoted(c.folder) + " (installiert: " + state + ")";
    case Kind::Fallback: break;
  }
  return quoted(c.folder) + " (" + state + ")";
}
}  // namespace

std::string t_ResourceSearchLine(const std::string& operation) {
  const std::vector<platform::ResourceCandidate> tried = platform::resourceSearch();
  std::string line = operation + ": Ressourcen gesucht in: ";
  // With two candidates, i = 1 gets the comma and is the one described as last.
  for (std::size_t i = 0; i < tried.size(); ++i) line += (i ? ", " : "") + describe(tried[i], i + 1 == tried.size());
  // A bundle's program never reads the variable.
  if (tried.size() == 1 && tried[0].kind == platform::ResourceCandidate::Bundle)
    line += "; KOLVANE_RESOURCES gilt nur für Programme ohne eigenes Bündel";
  return line + ".";
}

void t_ReportResourceSearch(const std::string& operation) {
  // The exchange lets one thread through even when several arrive together; the others skip the
  // search too.
  if (!g_reported.exchange(true)) t_WriteLine(t_ResourceSearchLine(operation));
}
