// The Python module kolvane._kolvane: every operation of the public headers under its own name,
// with Python types. Operations that can wait or take long let other Python threads run.
#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <kolvane/kolvane.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "bindings.h"

namespace py = pybind11;

namespace {
// Lets other Python threads run while the runtime works or waits.
using released = py::call_guard<py::gil_scoped_release>;

// Copies the object's contents into storage of its own, so the result stays usable after the GIL
// is released, as the bytes form of t_Print relies on. The length is fetched with the pointer, so
// zero bytes inside the data are kept. Needs the GIL.
Bytes toBytes(const py::bytes& b) {
  char* data = nullptr;
  Py_ssize_t size = 0;
  PyBytes_AsStringAndSize(b.ptr(), &data, &size);
  return Bytes(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + size);
}

// The length is passed along, so a zero byte does not end the result early. Creates a Python
// object and so needs the GIL.
py::bytes fromBytes(const Bytes& b) { return py::bytes(reinterpret_cast<const char*>(b.data()), b.size()); }

// The runtime's strings are UTF-8; a stray byte becomes U+FFFD rather than an exception.
py::str text(const std::string& s) {
  // With "replace" malformed input is no error; a null result means some other failure, such as
  // lack of memory, and leaves a Python exception set for the next line to pass on.
  PyObject* decoded = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "replace");
  if (!decoded) throw py::error_already_set();
  // The decoder hands over a new reference. Stealing it gives that reference to the result;
  // borrowing would add a second one and leak the string.
  return py::reinterpret_steal<py::str>(decoded);
}

// An operation that can wait, called without the GIL; its result converted with the GIL held.
template <typename R, typename... A>
auto waiting(R (*op)(A...)) {
  // The lambda repeats the parameter types of `op`, so pybind11 can read the Python signature from
  // it. A call guard would not do in its place: it would span the whole lambda, including text(),
  // which creates a Python object.
  return [op](A... args) {
    // Declared outside the inner block so that it outlives the release of the GIL; R must
    // therefore be default constructible and assignable.
    R result{};
    {
      py::gil_scoped_release released;
      result = op(args...);
    }
    // A t_ImageRef loses its const because t_Image is registered with a holder of the non-const
    // type. Python still cannot change the picture: the class offers its fields and its buffer
    // read-only. Other types pass through to pybind11's own conversion, which runs after the
    // lambda has returned.
    if constexpr (std::is_same_v<R, std::string>)
      return text(result);
    else if constexpr (std::is_same_v<R, t_ImageRef>)
      return std::const_pointer_cast<t_Image>(result);
    else
      return result;
  };
}

// Widened to numbers so that Python receives a list of ints; pybind11 would turn a u32string
// itself into a str. "A" gives [65]. The widening is unsigned: 0xFFFFFFFF becomes 4294967295, not
// -1.
std::vector<int64_t> scalars(const std::u32string& s) { return std::vector<int64_t>(s.begin(), s.end()); }

// --- The end of a program ---------------------------------------------------------------------

// Raised by t_QuitProgram: unwinds the Python program (finally blocks run) to the thread's entry,
// which then ends the thread as the runtime's t_QuitProgram does.
PyObject* g_programEnd = nullptr;
// The program's main callable: stored by run() while it holds the GIL, before the application
// starts, and called by programEntry() on the program thread.
py::object g_main;
// Python's identifier of the program thread while main runs, 0 otherwise. runCallable() uses it to
// raise ProgramEnd in that thread from another one.
std::atomic<unsigned long> g_programThread{0};

// The window that an escaping ProgramEnd names; the program's window when it names none.
int quitWindowOf(const py::error_already_set& e) {
  // A ProgramEnd raised without arguments, as the asynchronous one from runCallable() is, has an
  // empty tuple here and falls back to the program's window.
  py::tuple args = py::getattr(e.value(), "args", py::tuple());
  if (args.empty() || !py::isinstance<py::int_>(args[0])) return t_ProgramWindow.load();
  // Masked to the range of a window number, so that the callers' cast to uint8_t loses nothing:
  // 300 gives 44, -1 gives 255. The result is thus never negative and cannot be mistaken for
  // runCallable()'s -1.
  return args[0].cast<int>() & 0xFF;
}

// Prints through Python's own traceback module and flushes at once, because the process can end
// before a buffer is written. Needs the GIL.
void printTraceback(py::error_already_set& e) {
  try {
    py::module_::import("traceback").attr("print_exception")(e.type(), e.value(), e.trace());
    py::module_::import("sys").attr("stderr").attr("flush")();
  } catch (py::error_already_set&) {
    // A failure while printing, for instance when sys.stderr is None, is dropped: no Python
    // exception may leave a thread that the runtime started.
    PyErr_Clear();
  }
}

// Runs a Python callable on a thread of the runtime. Returns the window to end the thread with
// (t_QuitProgram called, or an exception escaped), -1 to return normally.
int runCallable(const py::object& callable, bool programThread) {
  // The caller must hold the GIL and must give it up before it acts on the result, because
  // t_QuitProgram ends the thread.
  try {
    callable();
    return -1;
  } catch (py::error_already_set& e) {
    // Tested before the general case, so a wanted end prints no traceback.
    if (e.matches(g_programEnd)) return quitWindowOf(e);
    // sys.exit() counts as a quiet end of the program as well; its exit code is not used.
    if (e.matches(PyExc_SystemExit)) return t_ProgramWindow.load();
    printTraceback(e);
    // Only the program thread is ended for an escaping exception. A routine's own thread returns
    // normally to the runtime and passes the end on to the program thread instead.
    if (!programThread) {
      // An exception in a routine ends the program too: at its next Python step.
      const unsigned long program = g_programThread.load();
      // Python raises the exception when the program thread next runs bytecode, so a thread inside
      // a native call sees it only after that call returns. The class is passed without arguments,
      // hence quitWindowOf() picks the program's window. With no program running there is nothing
      // to interrupt.
      if (program) PyThreadState_SetAsyncExc(program, g_programEnd);
      return -1;
    }
    return t_ProgramWindow.load();
  }
}

// Atomic because `_program_running` may read it on one thread while the program thread starts or
// ends.
std::atomic<bool> g_programRunning{false};

// Body of the program thread, handed to kolvane_run_from_header() by run(). The GIL is held only
// in the inner block; t_QuitProgram is called after that block, so a thread that ends there no
// longer holds it.
void programEntry() {
  // Cleared when the thread ends, also by t_QuitProgram's end of the thread, which unwinds.
  struct Running {
    Running() { g_programRunning = true; }
    ~Running() { g_programRunning = false; }
  } running;
  int quitWindow = -1;
  {
    py::gil_scoped_acquire gil;
    // The same kind of identifier that PyThreadState_SetAsyncExc() expects; an operating system
    // handle would not match.
    g_programThread = PyThread_get_thread_ident();
    quitWindow = runCallable(g_main, true);
    // Reset before the GIL is given up. A routine reads the identifier with the GIL held, so it
    // sees either a program that can still be interrupted or 0, not the number of a finished
    // thread.
    g_programThread = 0;
  }
  // -1 means main returned by itself, and the entry simply returns. Other values lie in 0 to 255,
  // so the cast is exact.
  if (quitWindow >= 0) t_QuitProgram(static_cast<uint8_t>(quitWindow));
}

// A Python callable as a routine of the runtime. The callable is shared without the GIL (the
// runtime copies routines on its workers) and let go of with it.
std::function<void()> routine(py::object callable) {
  // Copying the std::function then copies only the shared_ptr, whose count is atomic and
  // independent of Python's reference count. The custom deleter takes the GIL because the last
  // copy can vanish on a thread without it.
  std::shared_ptr<py::object> held(new py::object(std::move(callable)), [](py::object* p) {
    // After the interpreter has shut down the GIL can no longer be taken, so the object is
    // deliberately left undeleted.
    if (!Py_IsInitialized()) return;
    py::gil_scoped_acquire gil;
    delete p;
  });
  // Each call takes the GIL for the callable only and returns to the runtime without it, so that a
  // thread ended by t_QuitProgram below does not keep it.
  return [held] {
    int quitWindow = -1;
    {
      py::gil_scoped_acquire gil;
      quitWindow = runCallable(*held, false);
    }
    if (quitWindow >= 0) t_QuitProgram(static_cast<uint8_t>(quitWindow));
  };
}

// Where the module's installation keeps the public headers: its resources lie beside them.
std::string g_header;
// Owns the characters that g_argv points into. Both live outside run() and must stay unchanged
// once g_argv is filled: a reallocation would move the strings and leave its pointers dangling.
std::vector<std::string> g_arguments;
std::vector<char*> g_argv;
// Changed only with the GIL held, which stands in for a lock, and never reset: a second run() is
// refused even after the first has returned.
bool g_running = false;

// Checks its arguments, stores what the application needs in the globals, then gives the calling
// thread to the application until it ends. Its result is the exit status.
int run(py::object main, std::optional<std::vector<std::string>> arguments) {
  if (!PyCallable_Check(main.ptr())) throw py::type_error("run(): main must be callable");
  if (g_running) throw std::runtime_error("run(): the application runs once in a process");
  g_running = true;
  g_main = std::move(main);
  // Without an explicit list the program gets Python's own sys.argv.
  g_arguments = arguments ? *arguments : py::module_::import("sys").attr("argv").cast<std::vector<std::string>>();
  // Guarantees that argv[0] exists, as C programs expect.
  if (g_arguments.empty()) g_arguments.push_back("kolvane");
  // The loop variable must be a reference: with a copy the stored pointer would refer to a string
  // that dies at the end of each pass.
  for (std::string& a : g_arguments) g_argv.push_back(a.data());
  // The closing null is not counted in argc: two arguments make three entries here and argc 2.
  g_argv.push_back(nullptr);
  // Beenden ends the process at once: printed lines must not wait in Python's buffer.
  py::module_ sys = py::module_::import("sys");
  for (const char* stream : {"stdout", "stderr"}) {
    py::object s = sys.attr(stream);
    // Streams replaced by other objects, such as a StringIO, may lack reconfigure() and are left
    // as they are.
    if (py::hasattr(s, "reconfigure")) s.attr("reconfigure")(py::arg("line_buffering") = true);
  }
  int argc = static_cast<int>(g_arguments.size());
  // Released for the whole life of the application. Otherwise programEntry() and the routines
  // would wait for the GIL for ever while this thread holds it.
  py::gil_scoped_release released;
  return kolvane_run_from_header(g_header.c_str(), argc, g_argv.data(), programEntry);
}

// --- Routines and the runtime's variables -----------------------------------------------------

struct Routine {
  // Points to the runtime's handler variable. The callable is kept beside it because a
  // std::function cannot give back the Python object it wraps, and `_routine` has to return it.
  std::function<void()>* slot;
  py::object callable;
};

// Returns the one record for a handler's name, or raises KeyError. The records are created at the
// first call, not at load time, because py::none() needs a running interpreter.
Routine& routineSlot(const std::string& name) {
  static Routine mouse{&t_MouseHandler, py::none()}, menu{&t_MenuHandler, py::none()},
      action{&t_WindowActionHandler, py::none()};
  if (name == "t_MouseHandler") return mouse;
  if (name == "t_MenuHandler") return menu;
  if (name == "t_WindowActionHandler") return action;
  throw py::key_error(name);
}

// Installs a callable as a handler, or removes the handler with None. The check comes first, so a
// refused value leaves the old handler in place.
void setRoutine(const std::string& name, py::object callable) {
  Routine& slot = routineSlot(name);
  if (!callable.is_none() && !PyCallable_Check(callable.ptr()))
    throw py::type_error(name + ": a callable or None is needed");
  // None becomes an empty std::function. The callable is copied into the routine, so the runtime's
  // slot and the record below hold separate references.
  std::function<void()> body = callable.is_none() ? std::function<void()>() : routine(callable);
  {
    // The GIL must go before the lock is taken, or a thread that holds t_HandlerLock and waits for
    // the GIL would block both for ever. The assignment can itself wait for the GIL, as dropping
    // the former routine may run its deleter; so nobody may wait for t_HandlerLock with the GIL
    // held.
    py::gil_scoped_release released;
    std::lock_guard<std::mutex> lock(t_HandlerLock);
    *slot.slot = std::move(body);
  }
  // Done with the GIL back, since it drops the reference to the previous callable.
  slot.callable = std::move(callable);
}

// Finds one of the runtime's flags by its name and returns a reference to the variable itself, so
// `_flag` and `_set_flag` act on what the runtime sees. An unknown name raises KeyError.
std::atomic<bool>& flag(const std::string& name) {
  static const std::vector<std::pair<std::string, std::atomic<bool>*>> flags = {
      {"t_EventAvailable", &t_EventAvailable},         {"t_MouseEventAvailable", &t_MouseEventAvailable},
      {"t_MenuEventAvailable", &t_MenuEventAvailable}, {"t_MouseLeftPressed", &t_MouseLeftPressed},
      {"t_MouseRightPressed", &t_MouseRightPressed},   {"t_KeyPressed", &t_KeyPressed},
      {"t_CapsLockPressed", &t_CapsLockPressed},       {"t_ShiftPressed", &t_ShiftPressed},
      {"t_ControlPressed", &t_ControlPressed},         {"t_OptionPressed", &t_OptionPressed},
      {"t_CommandPressed", &t_CommandPressed},         {"t_FnPressed", &t_FnPressed},
  };
  for (const auto& [n, f] : flags)
    if (n == name) return *f;
  throw py::key_error(name);
}

// The three queues, each changed under its own lock as the runtime does.
template <typename Event>
struct Queue {
  // The pointers refer to the runtime's global variables, so copies of this record all describe
  // the same queue.
  std::mutex* lock;
  std::deque<Event>* events;
  std::atomic<bool>* available;
  bool clearsFlag;  // the menu queue's flag is never cleared
};

// Handed to bindQueue() as a function, which the bound operations call anew each time instead of
// keeping a record.
Queue<t_Event> keyQueue() { return {&t_EventQueueLock, &t_EventQueue, &t_EventAvailable, true}; }
Queue<t_Event> mouseQueue() { return {&t_MouseEventQueueLock, &t_MouseEventQueue, &t_MouseEventAvailable, true}; }
Queue<t_MenuEvent> menuQueue() { return {&t_MenuEventQueueLock, &t_MenuEventQueue, &t_MenuEventAvailable, false}; }

// Registers five hidden functions for a queue, such as `_t_EventQueue_len` and
// `_t_EventQueue_popleft`. `name` is captured as a bare pointer and read long after this call, so
// it must be a string literal.
template <typename Event>
void bindQueue(py::module_& m, const char* name, Queue<Event> (*queue)()) {
  const std::string prefix = std::string("_") + name;
  m.def((prefix + "_len").c_str(), [queue] {
    Queue<Event> q = queue();
    // Taken here and in the functions below while the GIL is held. Hence no thread may wait for
    // the GIL while it holds a queue's lock, and no Python object is touched inside the locked
    // part.
    std::lock_guard<std::mutex> lock(*q.lock);
    return q.events->size();
  });
  m.def((prefix + "_popleft").c_str(), [queue, name]() -> py::object {
    Queue<Event> q = queue();
    // Carries the event out of the locked block, so that raising IndexError and building the
    // Python object happen after the lock is released.
    std::optional<Event> taken;
    {
      std::lock_guard<std::mutex> lock(*q.lock);
      if (!q.events->empty()) {
        taken = std::move(q.events->front());
        q.events->pop_front();
      }
      // Recomputed under the same lock as the removal, so flag and queue agree: taking one of two
      // events leaves it true, taking the last makes it false. An empty queue sets it to false as
      // well, before the error is raised.
      if (q.clearsFlag) *q.available = !q.events->empty();
    }
    if (!taken) throw py::index_error(std::string(name) + ": the queue is empty");
    // Python receives its own copy; changing it does not affect the queue.
    return py::cast(*taken);
  });
  m.def((prefix + "_append").c_str(), [queue](const Event& event) {
    Queue<Event> q = queue();
    std::lock_guard<std::mutex> lock(*q.lock);
    // The queue keeps a copy, and the flag is raised under the same lock, for the menu queue too:
    // `clearsFlag` governs only the clearing.
    q.events->push_back(event);
    *q.available = true;
  });
  m.def((prefix + "_list").c_str(), [queue] {
    Queue<Event> q = queue();
    std::lock_guard<std::mutex> lock(*q.lock);
    // A snapshot: it is converted to a Python list after the lock is released, and later changes
    // to the queue do not show in it.
    return std::vector<Event>(q.events->begin(), q.events->end());
  });
  m.def((prefix + "_clear").c_str(), [queue] {
    Queue<Event> q = queue();
    std::lock_guard<std::mutex> lock(*q.lock);
    q.events->clear();
    // For the menu queue the flag keeps its value although the queue is now empty, so a true flag
    // there does not prove that an event is waiting.
    if (q.clearsFlag) *q.available = false;
  });
}

// Builds a picture from nothing, a buffer or a sequence, in that order of tests. The pixels are
// copied in each case, so the picture does not depend on the source object afterwards.
t_Image imageFrom(int64_t width, int64_t height, const py::object& pixels) {
  if (width < 0 || height < 0) throw py::value_error("t_Image: width and height must not be negative");
  // Unsigned arithmetic, because an overflow there wraps in a defined way and can be detected on
  // the next line.
  const unsigned long long count = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
  // Dividing back reveals a wrapped product: for 2^33 x 2^33 the count wraps to 0, and 0 / 2^33 is
  // not 2^33. A height of 0 is excluded to avoid the division by zero; its count is 0.
  if (height != 0 && count / static_cast<unsigned long long>(height) != static_cast<unsigned long long>(width))
    throw py::value_error("t_Image: too many pixels");
  t_Image image;
  image.Width = width;
  image.Height = height;
  if (pixels.is_none()) {
    image.Pixels.assign(count, 0xFF000000u);
    return image;
  }
  // Asked before the sequence conversion, so that arrays are copied as a block instead of number
  // by number.
  if (PyObject_CheckBuffer(pixels.ptr())) {
    // A buffer of 32-bit words, or of their bytes in the machine's order: row after row.
    Py_buffer view;
    // This request also admits read-only buffers and those whose rows or items are not adjacent in
    // memory.
    if (PyObject_GetBuffer(pixels.ptr(), &view, PyBUF_FULL_RO) != 0) throw py::error_already_set();
    // Gives the buffer back on every way out, including the exceptions below; an unreleased view
    // could keep the source object locked against resizing.
    struct Release {
      Py_buffer* view;
      ~Release() { PyBuffer_Release(view); }
    } release{&view};
    // The total length in bytes decides, not the shape: a 3 x 2 picture needs 24 bytes, whether
    // they come as 24 single bytes, 6 words in a row or 2 rows of 3 words.
    if ((view.itemsize != 4 && view.itemsize != 1) || static_cast<unsigned long long>(view.len) != count * 4)
      throw py::value_error("t_Image: the pixels must be width x height 32-bit words");
    image.Pixels.resize(count);
    // Gathers the items in row order ('C'), so a sliced or transposed array arrives as it reads by
    // index, not as it lies in memory. The vector must already have its full size.
    if (PyBuffer_ToContiguous(image.Pixels.data(), &view, view.len, 'C') != 0) throw py::error_already_set();
    return image;
  }
  // The slow way for lists and other sequences: the cast throws when an item does not fit an
  // unsigned 32-bit word.
  std::vector<uint32_t> words = pixels.cast<std::vector<uint32_t>>();
  if (words.size() != count) throw py::value_error("t_Image: the pixels must be width x height words");
  image.Pixels = std::move(words);
  return image;
}
}  // namespace

// Runs once at import. The exception and the record types come first: t_QuitProgram raises the
// one, and pybind11 can name the others in the signatures of later functions only if they are
// already registered.
PYBIND11_MODULE(_kolvane, m) {
  m.doc() = "Kolvane's runtime for Python programs: the operations of the public headers.";
  // Derived from BaseException, so a program's `except Exception` does not swallow the end. The
  // global keeps its reference for the life of the process.
  g_programEnd = PyErr_NewExceptionWithDoc(
      "kolvane.ProgramEnd", "Raised by t_QuitProgram: ends the program once it reaches the thread's entry.",
      PyExc_BaseException, nullptr);
  m.attr("ProgramEnd") = py::handle(g_programEnd);

  // Records.
  py::class_<t_Event>(m, "t_Event", doc("t_Event"))
      .def(py::init<>())
      .def_readwrite("Kind", &t_Event::Kind)
      .def_readwrite("Index", &t_Event::Index)
      .def_readwrite("Description", &t_Event::Description)
      .def_readwrite("Value", &t_Event::Value)
      .def_readwrite("WindowX", &t_Event::WindowX)
      .def_readwrite("WindowY", &t_Event::WindowY)
      .def_readwrite("ClickX", &t_Event::ClickX)
      .def_readwrite("ClickY", &t_Event::ClickY)
      .def_readwrite("Mods", &t_Event::Mods)
      .def_readwrite("Window", &t_Event::Window)
      .def_readwrite("Time", &t_Event::Time)
      .def_readwrite("CloseBox", &t_Event::CloseBox)
      .def_readwrite("CapsLockPressed", &t_Event::CapsLockPressed)
      .def_readwrite("ShiftPressed", &t_Event::ShiftPressed)
      .def_readwrite("ControlPressed", &t_Event::ControlPressed)
      .def_readwrite("OptionPressed", &t_Event::OptionPressed)
      .def_readwrite("CommandPressed", &t_Event::CommandPressed)
      .def_readwrite("NumericPadPressed", &t_Event::NumericPadPressed)
      .def_readwrite("HelpPressed", &t_Event::HelpPressed)
      .def_readwrite("FnPressed", &t_Event::FnPressed)
      .def_readwrite("CursorKeyPressed", &t_Event::CursorKeyPressed)
      .def_readwrite("FunctionKeyPressed", &t_Event::FunctionKeyPressed)
      .def("__repr__", [](const t_Event& e) {
        return "t_Event(Kind=" + std::to_string(e.Kind) + ", Value=" + std::to_string(e.Value) +
               ", Window=" + std::to_string(e.Window) + ", ClickX=" + std::to_string(e.ClickX) +
               ", ClickY=" + std::to_string(e.ClickY) + ")";
      });
  py::class_<t_MenuEvent>(m, "t_MenuEvent", doc("t_MenuEvent"))
      .def(py::init<>())
      .def_readwrite("Kind", &t_MenuEvent::Kind)
      .def_readwrite("MenuTitle", &t_MenuEvent::MenuTitle)
      .def_readwrite("ItemTitle", &t_MenuEvent::ItemTitle)
      .def_readwrite("ItemKeyChar", &t_MenuEvent::ItemKeyChar)
      .def_readwrite("ItemKeyMods", &t_MenuEvent::ItemKeyMods)
      .def_readwrite("ItemKeyAsc", &t_MenuEvent::ItemKeyAsc)
      .def_readwrite("ItemAction", &t_MenuEvent::ItemAction)
      .def_readwrite("Time", &t_MenuEvent::Time)
      .def("__repr__", [](const t_MenuEvent& e) {
        return "t_MenuEvent(MenuTitle='" + e.MenuTitle + "', ItemTitle='" + e.ItemTitle +
               "', ItemAction=" + std::to_string(e.ItemAction) + ")";
      });
  // Identifier and Data cross the border as Python bytes, copied at each read and write. To change
  // a single byte, a program must assign the whole value anew.
  py::class_<t_Font>(m, "t_Font", doc("t_Font"))
      .def(py::init<>())
      .def_readwrite("HeaderSize", &t_Font::HeaderSize)
      .def_property(
          "Identifier", [](const t_Font& f) { return fromBytes(f.Identifier); },
          [](t_Font& f, const py::bytes& b) { f.Identifier = toBytes(b); })
      .def_readwrite("Format", &t_Font::Format)
      .def_readwrite("Size", &t_Font::Size)
      .def_readwrite("Start", &t_Font::Start)
      .def_readwrite("End", &t_Font::End)
      .def_readwrite("Width", &t_Font::Width)
      .def_readwrite("Height", &t_Font::Height)
      .def_readwrite("Reserved", &t_Font::Reserved)
      .def_property(
          "Data", [](const t_Font& f) { return fromBytes(f.Data); },
          [](t_Font& f, const py::bytes& b) { f.Data = toBytes(b); });
  // Pictures are shared and unchangeable: read as a buffer of Height x Width 32-bit words.
  py::class_<t_Image, std::shared_ptr<t_Image>>(m, "t_Image", py::buffer_protocol(), doc("t_Image"))
      .def(py::init(&imageFrom), py::arg("width"), py::arg("height"), py::arg("pixels") = py::none(),
           "A picture of width x height pixels 0xAARRGGBB, row after row from the top left: from a buffer of "
           "32-bit words (bytes of 4 x width x height, array('I'), a numpy array of uint32) or a sequence of ints; "
           "opaque black when no pixels are given.")
      .def_readonly("Width", &t_Image::Width)
      .def_readonly("Height", &t_Image::Height)
      .def_property_readonly("Pixels", [](py::object self) { return py::memoryview(self); })
      .def("__len__", [](const t_Image& i) { return i.Pixels.size(); })
      .def("__getitem__",
           [](const t_Image& i, int64_t n) {
             // Negative indices count from the end as in Python: with 6 pixels -1 becomes 5, while
             // -7 becomes -1 and is refused. The IndexError also ends a `for` loop over the
             // picture, since the class defines no iterator of its own.
             if (n < 0) n += static_cast<int64_t>(i.Pixels.size());
             if (n < 0 || n >= static_cast<int64_t>(i.Pixels.size())) throw py::index_error("t_Image: no such pixel");
             return i.Pixels[static_cast<size_t>(n)];
           })
      .def_buffer([](t_Image& i) {
        // Exposes the pixels without copying, row by row: at a width of 320 a row takes 1280
        // bytes, and the pixel in row 2, column 5 lies at 2 x 1280 + 5 x 4 = 2580. The last
        // argument marks the buffer read-only. Pixels must not be resized while a view exists, as
        // views point into it. The `Pixels` property is a memoryview of this buffer.
        return py::buffer_info(i.Pixels.data(), 4, py::format_descriptor<uint32_t>::format(), 2, {i.Height, i.Width},
                               {i.Width * 4, int64_t{4}}, true);
      })
      .def("__repr__", [](const t_Image& i) {
        return "t_Image(Width=" + std::to_string(i.Width) + ", Height=" + std::to_string(i.Height) + ")";
      });
  py::class_<t_PauseResult>(m, "t_PauseResult", doc("t_PauseResult"))
      .def_readonly("Paused", &t_PauseResult::Paused)
      .def_readonly("Value", &t_PauseResult::Value);

  // The program entry.
  m.def("run", &run, py::arg("main"), py::arg("argv") = py::none(),
        "Starts the application on the calling thread and runs main() on the program thread, as kolvane_run "
        "does; returns the application's exit status. Beenden (Ctrl+Q) and the signals SIGINT, SIGTERM and "
        "SIGHUP end the process at once with status 0, as they end Kolvane. Once in a process.");
  // Takes its arguments in the order of the C++ function, list first, and swaps them for run().
  m.def(
      "kolvane_run", [](const std::vector<std::string>& argv, py::object main) { return run(std::move(main), argv); },
      py::arg("argv"), py::arg("program"), doc("kolvane_run"));
  m.def(
      "kolvane_run_from_header",
      [](const std::string& header, const std::vector<std::string>& argv, py::object main) {
        // Must be stored before run() is called, which passes the global on to the runtime.
        g_header = header;
        return run(std::move(main), argv);
      },
      py::arg("header"), py::arg("argv"), py::arg("program"), doc("kolvane_run_from_header"));
  m.def("_set_install_header", [](const std::string& header) { g_header = header; });
  m.def(
      "t_QuitProgram",
      [](uint8_t window) {
        // Python takes a tuple given as the value for the exception's arguments, so window 3
        // yields args (3,), whose first item quitWindowOf() reads back.
        PyErr_SetObject(g_programEnd, py::make_tuple(window).ptr());
        // Picks up the exception just set and carries it through the C++ frames; pybind11 then
        // raises it in the calling Python code.
        throw py::error_already_set();
      },
      py::arg("window"),
      (std::string(doc("t_QuitProgram")) +
       "\n\nIn Python it raises kolvane.ProgramEnd, which unwinds the program to its thread's entry; there the "
       "thread ends as described.")
          .c_str());

  // Windows.
  m.def("t_InitWindow",
        py::overload_cast<uint8_t, int64_t, int64_t, int64_t, int64_t, const std::string&>(&t_InitWindow),
        py::arg("window"), py::arg("bitDepth"), py::arg("columns"), py::arg("lines"), py::arg("border"),
        py::arg("fontName"), doc("t_InitWindow#2"), released());
  // The number of arguments, nine against six, tells this form from the one above. The docstring
  // keys count the header's declarations, where this form stands first, so the order here does not
  // change them.
  m.def(
      "t_InitWindow",
      py::overload_cast<uint8_t, int64_t, bool, int64_t, int64_t, int64_t, int64_t, const t_Font&, bool>(&t_InitWindow),
      py::arg("window"), py::arg("bitDepth"), py::arg("autoUpdate"), py::arg("width"), py::arg("height"),
      py::arg("borderWidth"), py::arg("borderHeight"), py::arg("font"), py::arg("titleVisible"), doc("t_InitWindow#1"),
      released());
  // With the call guard the arguments are converted before the GIL is released and the result
  // after it is back. It therefore suits functions that touch no Python object themselves.
  m.def("t_WindowPos", &t_WindowPos, py::arg("window"), py::arg("item"), doc("t_WindowPos"), released());
  m.def("t_WindowSize", &t_WindowSize, py::arg("window"), py::arg("x"), py::arg("y"), py::arg("width"),
        py::arg("height"), doc("t_WindowSize"), released());
  m.def("t_WindowTitle", &t_WindowTitle, py::arg("window"), py::arg("title"), doc("t_WindowTitle"), released());
  m.def("t_WindowTitleVisible", &t_WindowTitleVisible, py::arg("window"), py::arg("visible"),
        doc("t_WindowTitleVisible"), released());
  m.def("t_WindowFront", &t_WindowFront, py::arg("window"), doc("t_WindowFront"), released());
  m.def("t_WindowCenter", &t_WindowCenter, py::arg("window"), doc("t_WindowCenter"), released());
  m.def("t_WindowVisible", &t_WindowVisible, py::arg("window"), py::arg("visible"), doc("t_WindowVisible"), released());
  m.def("t_WindowUpdate", &t_WindowUpdate, py::arg("window"), py::arg("deferred"), doc("t_WindowUpdate"), released());

  // Fonts and pictures.
  m.def("t_LoadFontResource", &t_LoadFontResource, py::arg("fileName"), doc("t_LoadFontResource"), released());
  m.def("t_WindowFont", &t_WindowFont, py::arg("window"), py::arg("font"), doc("t_WindowFont"), released());
  m.def("t_WindowImage", waiting(&t_WindowImage), py::arg("window"), doc("t_WindowImage"));
  m.def("t_WindowNSImage", waiting(&t_WindowNSImage), py::arg("window"), doc("t_WindowNSImage"));

  // Pixels.
  bindPixels(m);

  // Text.
  m.def(
      "t_Print",
      [](uint8_t window, const py::bytes& bytes) {
        // Copied while the GIL is still held; from the next line on the Python object must not be
        // touched.
        std::vector<uint8_t> b = toBytes(bytes);
        py::gil_scoped_release released;
        t_Print(window, b);
      },
      py::arg("window"), py::arg("bytes"), doc("t_Print#2"));
  // Must stay after the bytes form: overloads are tried in order of registration, and pybind11
  // also accepts a bytes object for a std::string, so this form would otherwise catch both.
  m.def("t_Print", py::overload_cast<uint8_t, const std::string&>(&t_Print), py::arg("window"), py::arg("text"),
        doc("t_Print#1"), released());
  m.def("t_PrintChar", &t_PrintChar, py::arg("window"), py::arg("code"), doc("t_PrintChar"));
  m.def("t_PrintSpc", &t_PrintSpc, py::arg("window"), py::arg("n"), doc("t_PrintSpc"), released());
  m.def("t_PrintTab", &t_PrintTab, py::arg("window"), py::arg("column"), py::arg("fill"), doc("t_PrintTab"),
        released());
  m.def("t_PrintControl", &t_PrintControl, py::arg("window"), py::arg("code"), doc("t_PrintControl"), released());
  m.def("t_PrintSymbol", &t_PrintSymbol, py::arg("window"), py::arg("code"), py::arg("colour"), py::arg("x"),
        py::arg("y"), doc("t_PrintSymbol"));
  m.def("t_Header", &t_Header, py::arg("window"), py::arg("title"), py::arg("copyright"), doc("t_Header"), released());
  m.def("t_TextLine", &t_TextLine, py::arg("window"), doc("t_TextLine"), released());
  m.def("t_TextHline", &t_TextHline, py::arg("window"), py::arg("from"), py::arg("to"), py::arg("line"),
        py::arg("code"), doc("t_TextHline"), released());
  m.def("t_RedirectOutput", &t_RedirectOutput, py::arg("window"), py::arg("mode"), doc("t_RedirectOutput"), released());
  m.def("t_DisplayMode", &t_DisplayMode, py::arg("window"), py::arg("mode"), doc("t_DisplayMode"), released());
  // The first pair fixes the type of the list, so only operations with the same signature, a
  // window alone, fit here. One with further parameters needs its own definition, as t_Htab has.
  for (auto [name, op] : {std::pair{"t_Normal", &t_Normal},
                          {"t_Inverse", &t_Inverse},
                          {"t_Reverse", &t_Reverse},
                          {"t_CursorHome", &t_CursorHome},
                          {"t_CursorEnd", &t_CursorEnd},
                          {"t_CursorRight", &t_CursorRight},
                          {"t_CursorLeft", &t_CursorLeft},
                          {"t_CursorDown", &t_CursorDown},
                          {"t_CursorUp", &t_CursorUp},
                          {"t_Cr", &t_Cr},
                          {"t_ClearEndOfLine", &t_ClearEndOfLine},
                          {"t_ClearEndOfWindow", &t_ClearEndOfWindow},
                          {"t_CursorDraw", &t_CursorDraw},
                          {"t_CursorOn", &t_CursorOn},
                          {"t_CursorOff", &t_CursorOff},
                          {"t_FullArea", &t_FullArea},
                          {"t_ScrollUp", &t_ScrollUp},
                          {"t_ScrollDown", &t_ScrollDown}})
    m.def(name, op, py::arg("window"), doc(name), released());
  m.def("t_Htab", &t_Htab, py::arg("window"), py::arg("n"), doc("t_Htab"), released());
  m.def("t_Vtab", &t_Vtab, py::arg("window"), py::arg("n"), doc("t_Vtab"), released());
  m.def("t_PausePrinting", &t_PausePrinting, py::arg("key"), py::arg("wait"), doc("t_PausePrinting"), released());

  // Blocks and areas.
  m.def("t_Color", &t_Color, py::arg("window"), py::arg("colour"), doc("t_Color"));
  m.def("t_Plot", &t_Plot, py::arg("window"), py::arg("x"), py::arg("y"), doc("t_Plot"));
  m.def("t_Scrn", &t_Scrn, py::arg("window"), py::arg("x"), py::arg("y"), doc("t_Scrn"));
  m.def("t_PlotHalfSize", &t_PlotHalfSize, py::arg("window"), py::arg("x"), py::arg("y"), py::arg("set"),
        doc("t_PlotHalfSize"));
  m.def("t_LoResMode", &t_LoResMode, py::arg("window"), py::arg("mode"), doc("t_LoResMode"));
  m.def("t_LoResOffset", &t_LoResOffset, py::arg("window"), py::arg("x"), py::arg("y"), doc("t_LoResOffset"));
  m.def("t_ColorBorder", &t_ColorBorder, py::arg("window"), py::arg("colour"), doc("t_ColorBorder"), released());
  m.def("t_InvertRect", &t_InvertRect, py::arg("window"), py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"),
        doc("t_InvertRect"), released());
  m.def("t_GetScreen", waiting(&t_GetScreen), py::arg("window"), py::arg("lineEnd"), doc("t_GetScreen"));

  // Keys, line input and events.
  m.def("t_GetKey", waiting(&t_GetKey), py::arg("window"), doc("t_GetKey"));
  m.def("t_GetYesNo", &t_GetYesNo, py::arg("window"), py::arg("defaultValue"), py::arg("echo"), doc("t_GetYesNo"),
        released());
  m.def("t_InputForm", waiting(&t_InputForm), py::arg("window"), py::arg("prompt"), py::arg("preset"),
        py::arg("noWait"), py::arg("mode"), py::arg("maxCharacters"), doc("t_InputForm"));
  m.def("t_InputEdit", &t_InputEdit, py::arg("window"), py::arg("key"), doc("t_InputEdit"), released());
  m.def("t_InputInsert", &t_InputInsert, py::arg("window"), py::arg("code"), doc("t_InputInsert"), released());
  m.def("t_PostText", &t_PostText, py::arg("text"), doc("t_PostText"), released());
  m.def("t_ReadEvent", &t_ReadEvent, doc("t_ReadEvent"));
  // The guard matters for a wait: routines written in Python need the GIL to run meanwhile.
  m.def("t_WaitEvent", &t_WaitEvent, py::arg("milliseconds"), doc("t_WaitEvent"), released());
  m.def("t_MenuItemIndex", &t_MenuItemIndex, py::arg("menuTitle"), py::arg("itemTitle"), doc("t_MenuItemIndex"),
        released());
  m.def("t_MenuItemDelete", &t_MenuItemDelete, py::arg("menuTitle"), py::arg("position"), doc("t_MenuItemDelete"),
        released());
  m.def("t_MenuItemTitle", waiting(&t_MenuItemTitle), py::arg("menuTitle"), py::arg("position"),
        doc("t_MenuItemTitle"));

  // Recording.
  m.def("t_StartRecording", &t_StartRecording, py::arg("window"), py::arg("path"), doc("t_StartRecording"), released());
  m.def("t_StopRecording", &t_StopRecording, py::arg("window"), doc("t_StopRecording"), released());
  m.def("t_Recording", &t_Recording, py::arg("window"), doc("t_Recording"), released());
  m.def("t_SavePicture", &t_SavePicture, py::arg("window"), py::arg("path"), doc("t_SavePicture"), released());

  // Files and sounds.
  m.def("openpanel", &openpanel, py::arg("title"), py::arg("message"), py::arg("fileTypes"), py::arg("multiple"),
        py::arg("files"), py::arg("folders"), doc("openpanel"), released());
  m.def("openfile", &openfile, py::arg("title"), py::arg("message"), py::arg("fileTypes"), py::arg("files"),
        py::arg("folders"), doc("openfile"), released());
  m.def("savepanel", &savepanel, py::arg("fileName"), py::arg("title"), py::arg("message"), py::arg("fileTypes"),
        doc("savepanel"), released());
  m.def("savefile", &savefile, py::arg("fileName"), py::arg("title"), py::arg("message"), py::arg("fileTypes"),
        doc("savefile"), released());
  m.def("filenameofpath", &filenameofpath, py::arg("path"), doc("filenameofpath"));
  m.def("playclick", &playclick, doc("playclick"), released());
  m.def("playsysbeep", &playsysbeep, doc("playsysbeep"), released());

  // Tools: lines, tables, random numbers, conversions.
  m.def(
      "t_WriteLine", [](const std::string& line) { t_WriteLine(line); }, py::arg("line"), doc("t_WriteLine"),
      released());
  m.def(
      "t_WriteText", [](const std::string& s) { t_WriteText(s); }, py::arg("text"), doc("t_WriteText"), released());
  m.def("initzebtools", &initzebtools, doc("initzebtools"), released());
  m.def("t_ThreadNumber", &t_ThreadNumber, doc("t_ThreadNumber"));
  m.def("rnd", &rnd, py::arg("n"), doc("rnd"));
  // No guard here or on the similar conversions below: fromBytes() and text() create Python
  // objects inside the lambda and need the GIL.
  m.def(
      "stringtobytes", [](const std::string& s) { return fromBytes(stringtobytes(s)); }, py::arg("s"),
      doc("stringtobytes"));
  m.def(
      "bytestostring", [](const py::bytes& b) { return text(bytestostring(toBytes(b))); }, py::arg("b"),
      doc("bytestostring"));
  m.def(
      "bytestoint", [](const py::bytes& b) { return bytestoint(toBytes(b)); }, py::arg("b"), doc("bytestoint"));
  m.def(
      "inttobytes", [](int64_t n) { return fromBytes(inttobytes(n)); }, py::arg("n"), doc("inttobytes"));
  m.def(
      "doubletostring", [](double x) { return text(doubletostring(x)); }, py::arg("x"), doc("doubletostring"));
  m.def(
      "formatnumber",
      [](int64_t fill, int64_t width, int64_t decimals, bool grouping, double x) {
        return text(formatnumber(fill, width, decimals, grouping, x));
      },
      py::arg("fill"), py::arg("width"), py::arg("decimals"), py::arg("grouping"), py::arg("x"), doc("formatnumber"));
  m.def(
      "hex2", [](int64_t n) { return text(hex2(n)); }, py::arg("n"), doc("hex2"));
  m.def(
      "hex4bytes", [](int64_t n) { return fromBytes(hex4bytes(n)); }, py::arg("n"), doc("hex4bytes"));
  m.def(
      "hex8bytes", [](int64_t n) { return fromBytes(hex8bytes(n)); }, py::arg("n"), doc("hex8bytes"));
  m.def(
      "hex8", [](int64_t n) { return text(hex8(n)); }, py::arg("n"), doc("hex8"));
  m.def("firstscalar", &firstscalar, py::arg("s"), doc("firstscalar"));
  m.def("lowerscalar", &lowerscalar, py::arg("k"), doc("lowerscalar"));
  m.def(
      "charat", [](const std::string& s, int64_t n) { return text(charat(s, n)); }, py::arg("s"), py::arg("n"),
      doc("charat"));
  m.def(
      "midfrom", [](const std::string& s, int64_t n) { return text(midfrom(s, n)); }, py::arg("s"), py::arg("n"),
      doc("midfrom"));
  m.def(
      "mid", [](const std::string& s, int64_t start, int64_t length) { return text(mid(s, start, length)); },
      py::arg("s"), py::arg("start"), py::arg("length"), doc("mid"));
  m.def(
      "left", [](const std::string& s, int64_t n) { return text(left(s, n)); }, py::arg("s"), py::arg("n"),
      doc("left"));
  m.def(
      "right", [](const std::string& s, int64_t n) { return text(right(s, n)); }, py::arg("s"), py::arg("n"),
      doc("right"));
  m.def("instr", &instr, py::arg("s"), py::arg("pattern"), py::arg("start"), doc("instr"));
  m.def(
      "repeatstring", [](const std::string& s, int64_t n) { return text(repeatstring(s, n)); }, py::arg("s"),
      py::arg("n"), doc("repeatstring"));
  m.def(
      "spaces", [](int64_t n) { return text(spaces(n)); }, py::arg("n"), doc("spaces"));
  m.def(
      "justify", [](const std::string& l, const std::string& r, int64_t width) { return text(justify(l, r, width)); },
      py::arg("left"), py::arg("right"), py::arg("width"), doc("justify"));
  m.def(
      "firstline", [](const std::string& s) { return text(firstline(s)); }, py::arg("s"), doc("firstline"));
  // The separator is a number from 0 to 255, such as 44 for a comma, not a bytes object. Each
  // piece is copied into a bytes object of its own.
  m.def(
      "splitbytes",
      [](const py::bytes& b, uint8_t separator) {
        py::list pieces;
        for (const Bytes& piece : splitbytes(toBytes(b), separator)) pieces.append(fromBytes(piece));
        return pieces;
      },
      py::arg("b"), py::arg("separator"), doc("splitbytes"));
  m.def(
      "joinbytes",
      [](const std::vector<py::bytes>& pieces, uint8_t separator) {
        std::vector<Bytes> parts;
        // An item that is not a bytes object is refused by pybind11 before this code runs, so
        // toBytes() meets only bytes.
        for (const py::bytes& p : pieces) parts.push_back(toBytes(p));
        return fromBytes(joinbytes(parts, separator));
      },
      py::arg("pieces"), py::arg("separator"), doc("joinbytes"));
  m.def(
      "utf8toscalars", [](const std::string& s) { return scalars(utf8toscalars(s)); }, py::arg("s"),
      doc("utf8toscalars"));
  m.def(
      "scalarstoutf8",
      [](const std::vector<int64_t>& values) {
        std::u32string s;
        // Tested at full width, before the narrowing to 32 bits: 4294967361 would otherwise be cut
        // to 65 and come out as "A". The substitute 0xFFFFFFFF lies outside Unicode, so it cannot
        // be confused with a character.
        for (int64_t v : values) s.push_back(isvalidscalar(v) ? static_cast<char32_t>(v) : char32_t(0xFFFFFFFF));
        return text(scalarstoutf8(s));
      },
      py::arg("s"), doc("scalarstoutf8"));
  m.def("isvalidscalar", &isvalidscalar, py::arg("v"), doc("isvalidscalar"));

  // The runtime's variables, read and set by the package's module properties.
  m.def("_routine", [](const std::string& name) { return routineSlot(name).callable; });
  m.def("_set_routine", &setRoutine);
  m.def("_flag", [](const std::string& name) { return flag(name).load(); });
  // Writes only the flag; the events of the matching queue stay as they are.
  m.def("_set_flag", [](const std::string& name, bool value) { flag(name) = value; });
  m.def("_program_running", [] { return g_programRunning.load(); });
  // 255 as long as no graphic window has been initialised.
  m.def("_program_window", [] { return t_ProgramWindow.load(); });
  // Returned by value, so changing the object in Python does not change the runtime's variable.
  m.def("_current_event", [] { return t_CurrentEvent; });
  m.def("_tools_ready", [] { return toolsready; });
  // Any name other than "chooseprompt" stands for openprompt, here and in `_set_prompt`, so the
  // caller has to pass the names exactly.
  m.def("_prompt", [](const std::string& name) { return text(name == "chooseprompt" ? chooseprompt : openprompt); });
  m.def("_set_prompt", [](const std::string& name, const std::string& value) {
    (name == "chooseprompt" ? chooseprompt : openprompt) = value;
  });
  // The lengths are given explicitly, so the tables need no terminating zero and may contain one.
  // Any other name yields digitvalues, as a list of 256 ints instead of bytes.
  m.def("_table", [](const std::string& name) -> py::object {
    if (name == "uppercasetable") return py::bytes(reinterpret_cast<const char*>(uppercasetable), 256);
    if (name == "lowercasetable") return py::bytes(reinterpret_cast<const char*>(lowercasetable), 256);
    if (name == "hexdigits") return py::bytes(reinterpret_cast<const char*>(hexdigits), 16);
    return py::cast(std::vector<int64_t>(digitvalues, digitvalues + 256));
  });
  m.def("_docs", [] { return headerDocs(); });
  // The address of each accessor is passed, not its result. The event types were registered above,
  // which the conversion of popped and listed events needs.
  bindQueue<t_Event>(m, "t_EventQueue", &keyQueue);
  bindQueue<t_Event>(m, "t_MouseEventQueue", &mouseQueue);
  bindQueue<t_MenuEvent>(m, "t_MenuEventQueue", &menuQueue);
}
