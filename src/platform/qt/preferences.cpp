// The preferences window: what a user may set while Kolvane runs, the display scale of the
// graphic windows and sound on or off. Nothing is stored; every start begins at 100 % with sound.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <atomic>

#include "platform/qt/native.h"

namespace platform::qt {
namespace {
// 0: as large as fits the screen; else the factor (still at most what fits).
std::atomic<int> g_scaleChoice{1};
std::atomic<bool> g_soundOn{true};
}  // namespace

double chosenScale(double fitting) {
  const int choice = g_scaleChoice.load();
  return choice == 0 ? fitting : double(choice);
}

bool soundOn() { return g_soundOn.load(std::memory_order_relaxed); }

void addPreferences(NativeWindow* window) {
  auto* layout = new QVBoxLayout(window->content);
  layout->setContentsMargins(16, 12, 16, 12);

  auto* scaleBox = new QGroupBox(QString::fromUtf8("Anzeigegröße der Grafikfenster"), window->content);
  auto* scaleRow = new QHBoxLayout(scaleBox);
  auto* choices = new QButtonGroup(scaleBox);
  const struct {
    int choice;
    const char* title;
    const char* name;
  } scales[] = {
      {0, "Einpassen", "scaleFit"}, {1, "100 %", "scale100"}, {2, "200 %", "scale200"}, {3, "300 %", "scale300"}};
  for (const auto& s : scales) {
    auto* button = new QRadioButton(QString::fromUtf8(s.title), scaleBox);
    button->setObjectName(QString::fromLatin1(s.name));
    button->setChecked(s.choice == g_scaleChoice.load());
    choices->addButton(button, s.choice);
    scaleRow->addWidget(button);
  }
  QObject::connect(choices, &QButtonGroup::idClicked, scaleBox, [](int choice) {
    if (g_scaleChoice.exchange(choice) != choice) applyDisplayScale();
  });
  layout->addWidget(scaleBox);

  auto* sound = new QCheckBox(QString::fromUtf8("Töne abspielen"), window->content);
  sound->setObjectName(QStringLiteral("sound"));
  sound->setChecked(g_soundOn.load());
  QObject::connect(sound, &QCheckBox::toggled, sound, [](bool on) { g_soundOn.store(on); });
  layout->addWidget(sound);

  auto* note =
      new QLabel(QString::fromUtf8("Die Einstellungen gelten, bis Kolvane beendet wird; gespeichert wird nichts."),
                 window->content);
  note->setWordWrap(true);
  layout->addWidget(note);
  layout->addStretch(1);
}
}  // namespace platform::qt
