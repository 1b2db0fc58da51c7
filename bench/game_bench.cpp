// The game's speed: frames at delay 0 on a program thread while the main thread draws the
// window, and the full playfield drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/placement.h"
#include "game/demo.h"
#include "kolvane/recording.h"
#include "platform/application.h"
#include "platform/main_queue.h"
#include "platform/runtime_lock.h"
#include "platform/threads.h"
#include "text/font.h"
#include "text/glyphs.h"
#include "text/print.h"
#include "video/initwindow.h"
#include "video/lowres.h"
#include "video/memory.h"

namespace {
constexpr int kFramesPerBatch = 2000;

// Window 0 as the game sets it up, shown, with the refresh process running.
void setUpGameWindow() {
  static bool done = false;
  if (done) return;
  done = true;
  t_InitWindow(0, 24, 80, 25, 16, "MenloBold 16x32.font");
  t_WindowCenter(0);
  t_WindowFront(0);
  t_Header(0, "Kolvane", "© 2026 Die Kolvane-Entwickler");
  t_WindowFont(0, t_LoadFontResource("MenloRegular 16x32.font"));
  t_TextLine(0);
  Delay = 0;
  DemoStartRun();
}

// New runs started, each with a whole playfield drawn: a visible part of the frames' time.
std::atomic<int64_t> g_runs{0};

// The program thread's own processor time, apart from the main thread's drawing.
std::atomic<double> g_programSeconds{0};
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs frames; a finished run, or a ball stuck behind the paddle, starts a new one.
void runFrames(int count) {
  for (int i = 0; i < count; ++i) {
    if (DemoFrame() || NewX < 0) {
      Finished = false;
      DemoStartRun();
      g_runs.fetch_add(1, std::memory_order_relaxed);
    }
  }
}

// Runs body on a thread favoured as the application's program thread is, while the main thread
// draws the pictures that the refresh process asks for, asleep in between as in the application's
// event loop; returns the seconds it took.
double onProgramThread(std::function<void()> body) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto start = std::chrono::steady_clock::now();
  platform::startThread(
      [done, body] {
        t_RuntimeFavoured favoured;
        body();
        done->store(true);
        platform::runOnMain([] {}, false);  // wakes the main thread's loop
      },
      8 << 20);
  platform::processEventsUntil([&done] { return done->load(); });
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void runGameFrames(benchmark::State& state) {
  int64_t frames = 0;
  const int64_t runsBefore = g_runs.load();
  const double programBefore = g_programSeconds.load();
  for (auto _ : state) {
    state.SetIterationTime(onProgramThread([] {
      const double before = threadSeconds();
      runFrames(kFramesPerBatch);
      g_programSeconds.store(g_programSeconds.load() + threadSeconds() - before);
    }));
    frames += kFramesPerBatch;
  }
  const int64_t runs = g_runs.load() - runsBefore;
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["program_us_per_frame"] =
      (g_programSeconds.load() - programBefore) * 1e6 / static_cast<double>(std::max<int64_t>(1, frames));
  state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(std::max<int64_t>(1, runs));
}

void BM_GameFrame(benchmark::State& state) {
  setUpGameWindow();
  runGameFrames(state);
}
BENCHMARK(BM_GameFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same while window 0 is recorded: the main thread copies each picture shown, a thread of
// the recording's own encodes it.
void BM_GameFrameRecording(benchmark::State& state) {
  setUpGameWindow();
  char folder[] = "/tmp/kolvane-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no folder for the recording");
    return;
  }
  const std::string path = std::string(folder) + "/spiel.webp";
  if (!t_StartRecording(0, path)) {
    state.SkipWithError("the recording did not start");
    return;
  }
  runGameFrames(state);
  const bool written = t_StopRecording(0);
  struct stat st {};
  state.counters["recording_bytes"] = written && ::stat(path.c_str(), &st) == 0 ? double(st.st_size) : -1;
  std::remove(path.c_str());
  ::rmdir(folder);
  if (!written) state.SkipWithError("the recording was not written");
}
BENCHMARK(BM_GameFrameRecording)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DrawPlayfield(benchmark::State& state) {
  setUpGameWindow();
  for (auto _ : state) DrawPlayfield();
  state.counters["playfields_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawPlayfield)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A paddle move with its frame's pause at the typed delay (none at 0 or below), beside a plain
// sleep of the same length: the pause adds nothing of its own.
void BM_PaddleMove(benchmark::State& state) {
  setUpGameWindow();
  for (auto _ : state) {
    Delay = state.range(0);
    BallY = 60;
    StepY = 1;
    MovePaddle();
  }
  Delay = 0;
}
BENCHMARK(BM_PaddleMove)->Arg(300)->Arg(120)->Arg(0)->Arg(-5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SleepFloor(benchmark::State& state) {
  for (auto _ : state) platform::sleepFor(0, state.range(0) * 1000000);
}
BENCHMARK(BM_SleepFloor)->Arg(300)->Arg(120)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A cheap operation in a loop on the program thread: the loop that bench/python_plot.py runs.
void BM_PlotLoop(benchmark::State& state) {
  setUpGameWindow();
  constexpr int64_t kCalls = 1000000;
  for (auto _ : state)
    state.SetIterationTime(onProgramThread([] {
      for (int64_t i = 0; i < kCalls; ++i) t_Plot(0, i & 31, 20);
    }));
  state.counters["calls_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kCalls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlotLoop)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
