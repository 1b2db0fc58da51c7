// The real executable as a desktop meets it: its process name, and the clipboard handed to the
// desktop's clipboard manager when the user quits (under Xvfb, with a stand-in manager).
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/lookups.h"
#include "events/event.h"
#include "events/keyboard.h"
#include "platform/qt/native.h"
#include "platform/windows.h"
#include "support.h"
#include "tools/tables.h"
#include "video/initwindow.h"
#include "video/memory.h"

// After gtest and Qt: Xlib defines None and other plain names as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Starts Kolvane and an Xvfb server as child processes, steers them with xdotool and judges them
// by their output, exit status, /proc entries and X properties. Child is the base: the text from
// its pipe is both what a test asserts on and the sign that a step was reached, so the tests wait
// for a line before they act. An XServer must outlive its clients, hence it is declared before
// them and destroyed after them. The clipboard tests add a StandInManager on a thread of its own,
// which has to own its selection before the application starts. The keyboard test runs its own
// binary again on such a display and types into a window of that process.
extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
const std::string kExecutable = std::string(KOLVANE_TEST_BUNDLE) + "/Contents/bin/kolvane";

// A started program whose standard output and error come through one pipe.
struct Child {
  // Stays -1 when the pipe or the spawn failed; the destructor signals only a pid above 0.
  pid_t pid = -1;
  int out = -1;
  // Grows for the whole life of the child and is never trimmed, so a needle that came earlier is
  // still found.
  std::string text;
  // Set once waitpid has collected the child. From then on the pid may belong to another process
  // and must not be signalled.
  bool ended = false;
  int status = 0;

  // Overrides are "NAME=value" entries that replace inherited ones of the same name or are added.
  // If no pipe can be made, the object is left with pid and out at -1.
  Child(const std::vector<std::string>& args, const std::vector<std::string>& overrides, bool quietErrors = false) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      bool replaced = false;
      // Compares the name together with its '=': for "DISPLAY=:5" that is the first 8 characters,
      // so a longer name that merely starts with DISPLAY is kept.
      for (const std::string& o : overrides) replaced |= entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
      if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    // The pointers lead into args and env, which must not change before the spawn; both arrays
    // need the closing null pointer.
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of this child and of others started
    // later. The copies made by dup2 as 1 and 2 do not inherit the flag and stay open.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (quietErrors)
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    else
      posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    // Looks the program up in PATH when its name has no slash, as with Xvfb. The pid is not to be
    // relied on after a failure, so it is reset.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this writing end, read would never report the end of the output after
    // the child's exit.
    close(fds[1]);
    out = fds[0];
  }
  ~Child() {
    // Kills a child that a failed or finished test left running, and waits for it so that no
    // zombie remains.
    if (pid > 0 && !ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (out >= 0) close(out);
  }
  // Reads what has come until text holds needle; false after timeoutMs.
  bool readUntil(const std::string& needle, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Searches all text so far, so a needle already read succeeds without touching the pipe.
    while (text.find(needle) == std::string::npos) {
      if (Clock::now() > end || out < 0) return false;
      pollfd p{out, POLLIN, 0};
      // Short waits of 50 ms let the loop look at the deadline again even when the child is
      // silent.
      if (poll(&p, 1, 50) > 0) {
        char buffer[4096];
        ssize_t got = read(out, buffer, sizeof buffer);
        // End of output or an error: nothing more will come, so the answer is final before the
        // limit.
        if (got <= 0) return text.find(needle) != std::string::npos;
        text.append(buffer, std::size_t(got));
      }
    }
    return true;
  }
  // Waits for the end; false after timeoutMs.
  bool waitForEnd(int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended && Clock::now() < end) {
      // The needle is a byte not expected in the output, so the call just collects for about 20
      // ms. A child facing a full pipe would block in its write and never exit.
      readUntil("\x01", 20);  // keeps the pipe drained
      // Without blocking: waitpid gives 0 while the child runs, so status has a meaning only once
      // ended is true.
      if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
    }
    return ended;
  }
};

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Runs the command in a shell and returns its standard output with line ends kept; empty if the
// shell could not be started.
std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  return text;
}

std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The desktop's clipboard manager, as far as a test needs it: owns CLIPBOARD_MANAGER, answers
// (or, when silent, ignores) every request and notes its target.
class StandInManager {
 public:
  // The thread begins here, in the initializer list, and uses the other members at once.
  StandInManager(const std::string& display, bool answers)
      : thread_([this, display, answers] { serve(display, answers); }) {}
  // serve notices the flag in its next round, about 5 ms later; the join keeps the members alive
  // until it has left.
  ~StandInManager() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> targets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
  }
  // Written by the manager's thread and polled by the test's. If the display cannot be opened,
  // ready stays false.
  std::atomic<bool> ready{false}, clipboardOwned{false};

 private:
  void serve(const std::string& name, bool answers) {
    // The connection is opened, used and closed on this one thread, so Xlib needs no locking
    // between threads.
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return;
    // A selection belongs to a window, so one is made to receive the requests; it is never mapped.
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, manager, window, CurrentTime);
    // Setting the owner reports no result, so the owner is read back.
    ready = XGetSelectionOwner(display, manager) == window;
    while (!stop_) {
      // Asked anew each round, since X sends no event here when another client takes CLIPBOARD.
      clipboardOwned = XGetSelectionOwner(display, clipboard) != None;
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        char* target = XGetAtomName(display, request.target);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          targets_.push_back(target ? target : "?");
        }
        XFree(target);
        // The target has been noted by now, so a silent manager still shows what it was asked; the
        // requestor gets no reply.
        if (!answers) continue;
        // The reply repeats the request's selection, target, property and time, by which the
        // requestor recognises its answer.
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.property = request.property;
        reply.time = request.time;
        // An empty property stands for success without data; a request that names no property gets
        // the notification alone.
        if (request.property != None)
          XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace, nullptr, 0);
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(display);
  }
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> targets_;
  // Declared last so that the flags, the mutex and the list exist before the thread starts.
  std::thread thread_;
};

// An X server of its own for one test.
struct XServer {
  std::unique_ptr<Child> server;
  std::string display;
  XServer() {
    // Errors go to /dev/null because the display number is read from the start of the text: "99\n"
    // becomes ":99". If no pure number arrives, display stays empty, which the tests check.
    server = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, true);
    // Xvfb writes the number of the display it found free, then a line end.
    if (server->readUntil("\n", 10000)) {
      const std::string number = server->text.substr(0, server->text.find('\n'));
      if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) display = ":" + number;
    }
  }
};

// Kolvane on display: shows its game window; the test copies its screen text with the menu's key
// and quits with Ctrl+Q. Answers the manager's targets and how long the quit took.
struct QuitRun {
  std::vector<std::string> targets;
  double seconds = -1;
  bool ended = false;
  // Copied from Child, where it starts at 0, so it counts only together with ended.
  int status = -1;
  std::string output;
};

QuitRun copyAndQuit(const std::string& display, bool managerAnswers) {
  QuitRun run;
  StandInManager manager(display, managerAnswers);
  // Waits up to about 2 s, so that the application finds a manager from its start.
  for (int i = 0; i < 200 && !manager.ready; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(manager.ready) << "the stand-in manager could not own CLIPBOARD_MANAGER";
  Child app({kExecutable}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"});
  EXPECT_TRUE(app.readUntil("applicationDidFinishLaunching: End.", 10000)) << app.text;
  const std::string x = "DISPLAY=" + display + " xdotool ";
  std::string window;
  // The window may appear later than the log line, hence up to 100 tries with 50 ms between them.
  for (int i = 0; i < 100 && window.empty(); ++i) {
    window = output(x + "search --onlyvisible --name '^Kolvane$' 2>/dev/null | head -1");
    if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(window.empty()) << "no game window";
  // Drops the line end, which would otherwise split the next shell command in two.
  if (!window.empty()) window.pop_back();
  // The key is sent again until some client owns the clipboard, as a press may come before the
  // window handles input. Focus is set explicitly, since no window manager is started on this
  // display.
  for (int i = 0; i < 50 && !manager.clipboardOwned; ++i) {
    EXPECT_EQ(std::system((x + "windowfocus --sync " + window + " key --clearmodifiers ctrl+shift+c").c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(manager.clipboardOwned) << "Text kopieren did not take the clipboard";
  EXPECT_EQ(std::system((x + "key --clearmodifiers ctrl+q").c_str()), 0);
  // Timed from the quit's own line, so that a slow machine's key delivery does not count.
  EXPECT_TRUE(app.readUntil("applicationWillTerminate: Called.", 10000)) << app.text;
  const auto start = Clock::now();
  // The limit only bounds a hang; the measured time is as coarse as the 20 ms rounds of
  // waitForEnd.
  run.ended = app.waitForEnd(60000);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.status = app.status;
  run.output = app.text;
  run.targets = manager.targets();
  return run;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

TEST(Process, TheRunningApplicationIsCalledKolvane) {
  Child app({kExecutable}, {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_GT(app.pid, 0);
  ASSERT_TRUE(app.readUntil("applicationDidFinishLaunching: End.", 10000)) << app.text;
  const std::string proc = "/proc/" + std::to_string(app.pid);
  EXPECT_EQ(fileText(proc + "/comm"), "kolvane\n");
  EXPECT_EQ(fileText(proc + "/task/" + std::to_string(app.pid) + "/comm"), "kolvane\n");
  // The program thread still carries its own name.
  ASSERT_TRUE(app.readUntil("Program", 5000));
  // The thread may take its name a little after its output appears, so the names are polled for
  // about 2 s.
  bool programThread = false;
  for (int i = 0; i < 100 && !programThread; ++i) {
    programThread = output("cat " + proc + "/task/*/comm").find("Main Program") != std::string::npos;
    if (!programThread) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(programThread);
  // Without pgrep the output is empty and nothing is found, which equals onPath's false; the check
  // then holds without testing the name.
  EXPECT_EQ(output("pgrep -x kolvane").find(std::to_string(app.pid)) != std::string::npos, onPath("pgrep"));
}

TEST(ClipboardHandOver, BeendenHandsTheClipboardToTheManager) {
  if (!onPath("Xvfb") || !onPath("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is missing: no X display to try the hand-over on";
  XServer x;
  ASSERT_FALSE(x.display.empty()) << x.server->text;
  QuitRun run = copyAndQuit(x.display, true);
  ASSERT_TRUE(run.ended) << run.output;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  // SAVE_TARGETS is the request by which a clipboard owner asks the manager to take over its
  // contents.
  EXPECT_TRUE(contains(run.targets, "SAVE_TARGETS")) << ::testing::PrintToString(run.targets);
  EXPECT_NE(run.output.find("applicationWillTerminate: Called."), std::string::npos) << run.output;
}

TEST(ClipboardHandOver, AManagerThatDoesNotAnswerLetsTheProgramEnd) {
  if (!onPath("Xvfb") || !onPath("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is missing: no X display to try the hand-over on";
  XServer x;
  ASSERT_FALSE(x.display.empty()) << x.server->text;
  QuitRun run = copyAndQuit(x.display, false);
  ASSERT_TRUE(run.ended) << run.output;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  EXPECT_TRUE(contains(run.targets, "SAVE_TARGETS")) << ::testing::PrintToString(run.targets);
  // Qt itself would wait five seconds for the manager; how long the exit took is a figure of
  // bench/test-timings (the property quit_ms).
  RecordProperty("quit_ms", static_cast<int>(run.seconds * 1000));
}

namespace {
// One window property as 32-bit items (Xlib hands them over as longs) or as bytes.
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name) {
  // Stays empty when the property is missing or its format is not 32.
  std::vector<unsigned long> items;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is in units of 4 bytes, so 1 << 24 allows 64 MiB, far more than a set of icons
  // needs.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 24, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32)
    items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
  if (data) XFree(data);
  return items;
}

// Gives the rest of the first line that begins with key and '=': for StartupWMClass it cuts 15
// characters. Empty if there is none.
std::string desktopEntryValue(const std::string& key) {
  std::ifstream entry(std::string(KOLVANE_SOURCE_DIR) + "/packaging/io.github.kolvane.Kolvane.desktop");
  std::string line;
  while (std::getline(entry, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}
}  // namespace

// On a real X display the game window carries the icon's pixels in _NET_WM_ICON (among smaller
// sizes for task bars), and its WM_CLASS is the desktop entry's StartupWMClass, so docks put the
// window under the menu entry.
TEST(TaskBar, TheWindowsCarryTheIconAndTheDesktopEntrysClass) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing: no X display to look at";
  const std::string wmClass = desktopEntryValue("StartupWMClass");
  ASSERT_FALSE(wmClass.empty()) << "the desktop entry names no StartupWMClass";
  QImage icon(QString::fromUtf8(KOLVANE_SOURCE_DIR "/packaging/kolvane.png"));
  ASSERT_FALSE(icon.isNull());
  icon = icon.convertToFormat(QImage::Format_ARGB32);
  XServer x;
  ASSERT_FALSE(x.display.empty()) << x.server->text;
  Child app({kExecutable}, {"DISPLAY=" + x.display, "QT_QPA_PLATFORM=xcb"});
  ASSERT_TRUE(app.readUntil("applicationDidFinishLaunching: End.", 10000)) << app.text;
  std::string found;
  for (int i = 0; i < 100 && found.empty(); ++i) {
    found = output("DISPLAY=" + x.display + " xdotool search --onlyvisible --name '^Kolvane$' 2>/dev/null | head -1");
    if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(found.empty()) << "no game window";
  Display* display = XOpenDisplay(x.display.c_str());
  ASSERT_NE(display, nullptr);
  const Window window = std::stoul(found);

  XClassHint hint{};
  ASSERT_NE(XGetClassHint(display, window, &hint), 0);
  const std::string instance = hint.res_name ? hint.res_name : "", className = hint.res_class ? hint.res_class : "";
  // Xlib allocated both strings; they are freed only after being copied.
  XFree(hint.res_name);
  XFree(hint.res_class);
  EXPECT_EQ(className, wmClass);
  EXPECT_EQ(instance, wmClass);

  // _NET_WM_ICON: width, height, then width × height pixels 0xAARRGGBB, one entry after another.
  const std::vector<unsigned long> items = cardinals(display, window, "_NET_WM_ICON");
  std::vector<int> sizes;
  bool pixelsMatch = false;
  // Each turn steps over one whole entry: a 32 × 32 icon takes 2 + 1024 items, so the next begins
  // 1026 further on. The size check in the loop comes before any pixel is read.
  for (std::size_t at = 0; at + 2 <= items.size();) {
    const std::size_t w = items[at], h = items[at + 1];
    ASSERT_LE(at + 2 + w * h, items.size()) << "a truncated entry";
    sizes.push_back(int(w));
    if (int(w) == icon.width() && int(h) == icon.height()) {
      pixelsMatch = true;
      // Row by row: in an entry 48 wide, pixel (3, 2) lies at at + 2 + 2 * 48 + 3. The mask drops
      // the upper half of a 64-bit long, which is no part of the pixel.
      for (int y = 0; y < icon.height() && pixelsMatch; ++y)
        for (int px = 0; px < icon.width() && pixelsMatch; ++px)
          pixelsMatch = (items[at + 2 + std::size_t(y) * w + std::size_t(px)] & 0xffffffffu) == icon.pixel(px, y);
    }
    at += 2 + w * h;
  }
  XCloseDisplay(display);
  EXPECT_TRUE(pixelsMatch) << "no entry holds the icon's own pixels; sizes " << ::testing::PrintToString(sizes);
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end()) << ::testing::PrintToString(sizes);
}

namespace {
// Empties the queue and clears the flag under one lock, so that the flag afterwards speaks only of
// newer keys.
std::vector<t_Event> takeKeys() {
  std::lock_guard<std::mutex> lock(t_EventQueueLock);
  std::vector<t_Event> out(t_EventQueue.begin(), t_EventQueue.end());
  t_EventQueue.clear();
  t_EventAvailable = false;
  return out;
}

// On a real X display: keys typed by xdotool into window 0's view, with X11's key codes and
// modifier state.
void typeUnderX() {
  if (!toolsready) initzebtools();
  t_InitWindow(0, 24, 40, 12, 16, "MenloBold 16x32.font");
  NativeWindow* window = t_NativeWindow(0);
  ASSERT_NE(window, nullptr);
  platform::makeKeyAndOrderFront(window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const std::string x = "xdotool ";
  ASSERT_EQ(std::system((x + "windowfocus --sync " + std::to_string(window->winId())).c_str()), 0);
  // std::system held up this thread's event loop, so Qt learns of the new focus only while events
  // are pumped here.
  ASSERT_TRUE(test::pumpUntil([&] { return QApplication::activeWindow() == window; }));
  window->view->setFocus();
  takeKeys();
  struct Typed {
    const char* keys;
    // -1 marks a key that must queue no event.
    int64_t index;
    // -1 leaves the value unchecked.
    int64_t value;
    std::string description;
  };
  const Typed typed[] = {
      {"e", 14, 'e', "e"},     {"KP_Home", 115, 2, "\xEF\x9C\xA9"},  // keypad 7 without Num Lock: Home
      {"Num_Lock", -1, 0, ""},                                       // no key at all
      {"KP_7", 89, -1, "7"},                                         // with Num Lock: the keypad digit
      {"Num_Lock", -1, 0, ""},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.keys);
    ASSERT_EQ(std::system((x + "key --delay 30 " + t.keys).c_str()), 0);
    if (t.index < 0) {
      // An absent event cannot be waited for, so a stray one gets 300 ms to show up.
      test::pump(300);
      EXPECT_TRUE(takeKeys().empty());
      continue;
    }
    ASSERT_TRUE(test::pumpUntil([] { return t_EventAvailable.load(); }, 3000));
    // Leaves time for a second event, which the size check below would then catch.
    test::pump(100);
    std::vector<t_Event> events = takeKeys();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Index, t.index);
    if (t.value >= 0) {
      EXPECT_EQ(events[0].Value, t.value);
    }
    EXPECT_EQ(events[0].Description, t.description);
  }
  // Caps Lock: on at its press, off at once at the next.
  ASSERT_EQ(std::system((x + "key Caps_Lock").c_str()), 0);
  EXPECT_TRUE(test::pumpUntil([] { return t_CapsLockPressed.load(); }, 3000));
  // Only the press is sent, so the flag has to drop before the key is released.
  ASSERT_EQ(std::system((x + "keydown Caps_Lock").c_str()), 0);
  EXPECT_TRUE(test::pumpUntil([] { return !t_CapsLockPressed.load(); }, 3000));
  ASSERT_EQ(std::system((x + "keyup Caps_Lock").c_str()), 0);
  test::pump(100);
  // The release must not switch it on again, and none of the three steps may have queued a key.
  EXPECT_FALSE(t_CapsLockPressed.load());
  EXPECT_TRUE(takeKeys().empty());
}
}  // namespace

TEST(KeysUnderX, KeypadAndLockKeys) {
  // True in the child started below, and in a run already on X: there the keys are typed directly,
  // with xdotool using the inherited DISPLAY.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    typeUnderX();
    return;
  }
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing: no X display to type on";
  XServer x;
  ASSERT_FALSE(x.display.empty()) << x.server->text;
  // The same test once more, as a program on that display.
  Child run({"/proc/self/exe", "--gtest_filter=KeysUnderX.KeypadAndLockKeys"},
            {"DISPLAY=" + x.display, "QT_QPA_PLATFORM=xcb"});
  EXPECT_TRUE(run.waitForEnd(60000));
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.text;
  // Exit status 0 alone would also come from a skipped test or a filter that matches nothing; this
  // line shows that the test ran and passed.
  EXPECT_NE(run.text.find("[  PASSED  ] 1 test"), std::string::npos) << run.text;
}
