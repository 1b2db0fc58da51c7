// Makes the bundle's two short sounds, 16-bit mono AIFF: the click and the warning beep.
// Usage: kolvane_soundgen <resources folder>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

bool writeAiff(const std::string& path, const std::vector<short>& samples) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  const sf_count_t written = sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  std::printf("%s: %zu samples, %.3f s\n", path.c_str(), samples.size(), static_cast<double>(samples.size()) / kRate);
  return written == static_cast<sf_count_t>(samples.size());
}

short sample(double v) { return static_cast<short>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767)); }

// A 25 ms knock: a falling 2.2 kHz tone with a fast decay.
std::vector<short> click() {
  const int n = kRate * 25 / 1000;
  std::vector<short> out(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 2 * kPi * (2200 - 20000 * t) / kRate;
    const double attack = std::fmin(1.0, i / 40.0);
    out[i] = sample(0.7 * attack * std::exp(-t * 180) * std::sin(phase));
  }
  return out;
}

// A 150 ms beep: 880 Hz with a little of its octave, soft edges so it does not crackle.
std::vector<short> beep() {
  const int n = kRate * 150 / 1000;
  std::vector<short> out(n);
  const int edge = kRate * 5 / 1000;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope =
        std::fmin(1.0, std::fmin(static_cast<double>(i) / edge, static_cast<double>(n - 1 - i) / edge));
    const double v = 0.8 * std::sin(2 * kPi * 880 * t) + 0.2 * std::sin(2 * kPi * 1760 * t);
    out[i] = sample(0.6 * envelope * v);
  }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const bool ok = writeAiff(folder + "/click.aif", click()) && writeAiff(folder + "/sysbeep.aif", beep());
  return ok ? 0 : 1;
}
