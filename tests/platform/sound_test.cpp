// Sounds: decoding the bundle's files, playing them into a private PulseAudio server with a null
// sink (recorded from its monitor), and staying silent without a server.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QTest>

#include "app/lookups.h"
#include "platform/bundle.h"
#include "platform/qt/native.h"
#include "platform/windows.h"
#include "platform/sound.h"
#include "platform/threads.h"
#include "support.h"

namespace {
bool have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The largest sample of a recording, 0 to 1.
double peakOf(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return -1;
  std::vector<float> samples(static_cast<std::size_t>(info.frames) * info.channels);
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  double peak = 0;
  for (float s : samples) peak = std::max(peak, double(std::fabs(s)));
  return peak;
}

// A PulseAudio server of our own with one null sink, ended with the test.
class PrivateServer {
 public:
  PrivateServer() {
    char pattern[] = "/tmp/kolvane-pulse-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    chmod(dir_.c_str(), 0700);
    env_ = "XDG_RUNTIME_DIR=" + dir_ + " PULSE_SERVER=unix:" + dir_ + "/pulse/native ";
    // Whether it started shows in the wait for it below.
    [[maybe_unused]] int started =
        std::system((env_ + "pulseaudio --daemonize=yes -n --exit-idle-time=-1 --load=module-native-protocol-unix "
                            "--load='module-null-sink sink_name=testsink rate=44100 channels=2' >/dev/null 2>&1")
                        .c_str());
    for (int i = 0; i < 100 && !ready_; ++i) {
      ready_ = std::system((env_ + "pactl info >/dev/null 2>&1").c_str()) == 0;
      if (!ready_) usleep(100000);
    }
  }
  ~PrivateServer() {
    if (!dir_.empty()) {
      // Wait for the server to end before its folder goes.
      [[maybe_unused]] int ended =
          std::system(("p=$(cat " + dir_ +
                       "/pulse/pid 2>/dev/null); [ -n \"$p\" ] && kill $p 2>/dev/null; "
                       "for i in $(seq 50); do kill -0 $p 2>/dev/null || break; sleep 0.05; done")
                          .c_str());
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }
  bool ready() const { return ready_; }
  const std::string& dir() const { return dir_; }
  const std::string& env() const { return env_; }
  std::string socket() const { return "unix:" + dir_ + "/pulse/native"; }

 private:
  std::string dir_, env_;
  bool ready_ = false;
};
}  // namespace

TEST(Sounds, BundleSoundsDecodeAndMissingOnesAreNone) {
  NativeSound* click = platform::soundNamed("click.aif");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(platform::soundNamed("click.aif"), click);  // decoded once
  EXPECT_NE(platform::soundNamed("sysbeep.aif"), nullptr);
  EXPECT_EQ(platform::soundNamed("gibtsnicht.aif"), nullptr);
  EXPECT_FALSE(platform::soundIsPlaying(click));
  EXPECT_FALSE(platform::soundIsPlaying(nullptr));
  platform::soundPlay(nullptr);  // nothing happens
}

TEST(Sounds, WithoutAServerPlayingIsSilentAndEnds) {
  setenv("PULSE_SERVER", "unix:/nonexistent/kolvane/pulse/native", 1);
  NativeSound* click = platform::soundNamed("click.aif");
  ASSERT_NE(click, nullptr);
  platform::soundPlay(click);
  EXPECT_TRUE(platform::soundIsPlaying(click));
  EXPECT_TRUE(test::pumpUntil([&] { return !platform::soundIsPlaying(click); }, 10000));
  platform::beep();  // no error either
}

TEST(Sounds, ClickIsAudibleOnAServer) {
  if (!have("pulseaudio") || !have("pactl") || !have("parecord"))
    GTEST_SKIP() << "pulseaudio, pactl or parecord missing: the sound cannot be heard here";
  PrivateServer server;
  ASSERT_TRUE(server.ready()) << "the private PulseAudio server did not start";
  setenv("PULSE_SERVER", server.socket().c_str(), 1);
  std::string recording = server.dir() + "/rec.wav";
  std::string pid = shell(server.env() + "sh -c 'parecord -d testsink.monitor --latency-msec=20 --file-format=wav " +
                          recording + " >/dev/null 2>&1 & echo $!'");
  ASSERT_FALSE(pid.empty());
  // Until the recorder is attached nothing would be caught.
  ASSERT_TRUE(test::pumpUntil(
      [&] { return !shell(server.env() + "pactl list short source-outputs 2>/dev/null").empty(); }, 5000));
  test::pump(200);

  NativeSound* click = platform::soundNamed("click.aif");
  ASSERT_NE(click, nullptr);
  platform::soundPlay(click);
  EXPECT_TRUE(platform::soundIsPlaying(click));
  platform::soundPlay(click);  // while it plays: ignored, no second stream
  ASSERT_TRUE(test::pumpUntil([&] { return !platform::soundIsPlaying(click); }, 10000));
  test::pump(300);
  [[maybe_unused]] int stopped = std::system(("kill -INT " + pid + " 2>/dev/null; sleep 0.3").c_str());

  double peak = peakOf(recording);
  EXPECT_GT(peak, 0.05) << "nothing audible was recorded (peak " << peak << ")";
  // Played once: the recording holds about one click, not two.
  SF_INFO info{};
  if (SNDFILE* file = sf_open(recording.c_str(), SFM_READ, &info)) {
    std::vector<float> samples(static_cast<std::size_t>(info.frames) * info.channels);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    long loud = 0;
    for (float v : samples) loud += std::fabs(v) > 0.01f;
    SF_INFO source{};
    SNDFILE* clickFile = sf_open(platform::resourcePath("click.aif").c_str(), SFM_READ, &source);
    ASSERT_NE(clickFile, nullptr);
    sf_close(clickFile);
    EXPECT_GT(loud, 0);
    EXPECT_LE(loud, source.frames * info.channels);
  }
}

// A game clicks several times a second: one stream serves click after click, and it is closed
// once the sound has not been asked for a while.
TEST(Sounds, OneStreamServesRepeatedClicksAndClosesWhenIdle) {
  if (!have("pulseaudio") || !have("pactl")) GTEST_SKIP() << "pulseaudio or pactl missing";
  PrivateServer server;
  ASSERT_TRUE(server.ready()) << "the private PulseAudio server did not start";
  setenv("PULSE_SERVER", server.socket().c_str(), 1);
  const std::string inputs = server.env() + "pactl list short sink-inputs 2>/dev/null";
  NativeSound* click = platform::soundNamed("click.aif");
  ASSERT_NE(click, nullptr);
  std::string first;
  for (int round = 0; round < 3; ++round) {
    platform::soundPlay(click);
    ASSERT_TRUE(test::pumpUntil([&] { return !platform::soundIsPlaying(click); }, 10000));
    const std::string now = shell(inputs);
    // The same single stream after every click (its index leads the line).
    EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), 1) << now;
    if (round == 0) first = now.substr(0, now.find('\t'));
    EXPECT_EQ(now.substr(0, now.find('\t')), first);
  }
  EXPECT_TRUE(test::pumpUntil([&] { return shell(inputs).empty(); }, 8000)) << "the idle stream stayed open";
}

// Without a working server a game's rapid clicks do not each try to connect: a listening socket
// that hangs up on every client counts the attempts.
TEST(Sounds, WithoutAServerRapidClicksRarelyTryToConnect) {
  char pattern[] = "/tmp/kolvane-nopulse-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/native";
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 64), 0);
  setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
  NativeSound* click = platform::soundNamed("click.aif");
  ASSERT_NE(click, nullptr);
  int attempts = 0;
  auto hangUp = [&] {
    for (int client; (client = accept(listener, nullptr, nullptr)) >= 0; ++attempts) close(client);
  };
  constexpr int kClicks = 40;
  const uint64_t requestsBefore = platform::soundRequests(click);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kClicks; ++i) {
    platform::soundPlay(click);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
          hangUp();
          return !platform::soundIsPlaying(click);
        },
        60000))
        << "click " << i << " never ended";
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  hangUp();
  close(listener);
  std::filesystem::remove_all(pattern);
  EXPECT_EQ(platform::soundRequests(click) - requestsBefore, uint64_t{kClicks});
  EXPECT_GE(attempts, 1);
  // A server that failed is tried again after a quarter of a second at the soonest, however
  // slowly the clicks came; how many clicks a second get through is a figure of bench/test-timings.
  EXPECT_LE(attempts, 2 * (1 + ms / 250)) << "in " << ms << " ms";
  RecordProperty("clicks_per_second", static_cast<int>(kClicks * 1000 / std::max<int64_t>(1, ms)));
}

namespace {
// The voluntary context switches of the process's thread named name; -1 when there is none.
long switchesOfThread(const std::string& name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (!std::getline(comm, line) || line != name) continue;
    std::ifstream status(task.path() / "status");
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return -1;
}
}  // namespace

// Clicks while no server can be tried again are silent without waking the player each time:
// a fast game asks for hundreds a second.
TEST(Sounds, WithoutAServerClicksInTheRetryPauseLeaveThePlayerAsleep) {
  setenv("PULSE_SERVER", "unix:/nonexistent/kolvane/native", 1);
  NativeSound* click = platform::soundNamed("click.aif");
  ASSERT_NE(click, nullptr);
  platform::soundPlay(click);
  ASSERT_TRUE(test::pumpUntil([&] { return !platform::soundIsPlaying(click) && switchesOfThread("Klang") >= 0; }));
  const long before = switchesOfThread("Klang");
  const uint64_t requestsBefore = platform::soundRequests(click);
  for (int i = 0; i < 50; ++i) {
    platform::soundPlay(click);
    ASSERT_TRUE(test::pumpUntil([&] { return !platform::soundIsPlaying(click); }, 2000));
  }
  const long after = switchesOfThread("Klang");
  EXPECT_EQ(platform::soundRequests(click) - requestsBefore, 50u) << "every click is still counted";
  // 50 clicks take far less than the pause; at most one may reach its end.
  EXPECT_LE(after - before, 2) << "the player woke for silent clicks";
}

// Sound off in the preferences window (a real click on its box): a click is not played, no stream
// reaches the server, and the recording stays silent; switched on again, the click sounds.
TEST(Sounds, TheSoundBoxOfThePreferencesSilencesTheSounds) {
  if (!have("pulseaudio") || !have("pactl") || !have("parecord"))
    GTEST_SKIP() << "pulseaudio, pactl or parecord missing: the sound cannot be heard here";
  PrivateServer server;
  ASSERT_TRUE(server.ready()) << "the private PulseAudio server did not start";
  setenv("PULSE_SERVER", server.socket().c_str(), 1);
  NativeWindow* preferences = t_NativeWindow(11);
  auto* box = preferences->findChild<QCheckBox*>("sound");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), "Töne abspielen");
  ASSERT_TRUE(box->isChecked());  // sound is on at every start
  platform::orderFront(preferences);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences));
  auto click = [&] {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->sizeHint().width() / 2, box->height() / 2));
  };
  const std::string inputs = server.env() + "pactl list short sink-inputs 2>/dev/null";
  auto record = [&](const std::string& name) {
    const std::string path = server.dir() + "/" + name;
    const std::string pid =
        shell(server.env() + "sh -c 'parecord -d testsink.monitor --latency-msec=20 --file-format=wav " + path +
              " >/dev/null 2>&1 & echo $!'");
    EXPECT_TRUE(test::pumpUntil(
        [&] { return !shell(server.env() + "pactl list short source-outputs 2>/dev/null").empty(); }, 5000));
    test::pump(200);
    return std::make_pair(path, pid);
  };
  auto stop = [&](const std::string& pid) {
    [[maybe_unused]] int stopped = std::system(("kill -INT " + pid + " 2>/dev/null; sleep 0.3").c_str());
  };
  NativeSound* sound = platform::soundNamed("click.aif");
  ASSERT_NE(sound, nullptr);

  click();
  ASSERT_FALSE(box->isChecked());
  const auto silent = record("off.wav");
  for (int i = 0; i < 3; ++i) {
    platform::soundPlay(sound);
    EXPECT_FALSE(platform::soundIsPlaying(sound));
    test::pump(150);
  }
  EXPECT_EQ(shell(inputs), "") << "a stream was opened with sound off";
  platform::beep();  // no error, no sound
  stop(silent.second);
  EXPECT_LT(peakOf(silent.first), 0.01);

  click();
  ASSERT_TRUE(box->isChecked());
  const auto audible = record("on.wav");
  platform::soundPlay(sound);
  EXPECT_TRUE(platform::soundIsPlaying(sound));
  ASSERT_TRUE(test::pumpUntil([&] { return !platform::soundIsPlaying(sound); }, 10000));
  test::pump(300);
  stop(audible.second);
  EXPECT_GT(peakOf(audible.first), 0.05);
}
