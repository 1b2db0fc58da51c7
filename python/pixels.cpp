// The pixel operations for Python: colours as t_RGBColor, a palette index or (red, green, blue),
// and a window's graphic block as a writable buffer while it is open.
#include <pybind11/operators.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <kolvane/kolvane.h>

#include <memory>
#include <string>

#include "bindings.h"

namespace py = pybind11;

namespace {
using released = py::call_guard<py::gil_scoped_release>;

// An open graphic block as Python holds it: closed by close(), by the end of a with block, or
// when the object goes; once closed, its buffer has no bytes.
struct GraphicBlock {
  // The block as t_OpenGraphicBlock returned it. close() does not reset these fields itself, so
  // whether Pixels may still be used is told by open and not by the pointer alone.
  t_GraphicBlock block;
  // True from a successful openBlock until close() or the destructor clears it. It is what makes
  // t_CloseGraphicBlock run once for each opened block.
  bool open = false;
  void close() {
    // A script may call close() inside a with block; the __exit__ that follows then ends here
    // instead of closing the block twice.
    if (!open) return;
    // Cleared while the GIL is still held. Once it is released below, another Python thread may
    // call close() or ask for the buffer, and it must already find the block closed.
    open = false;
    // Other Python threads run while the block is being closed, so nothing up to the end of this
    // scope may touch a Python object.
    py::gil_scoped_release released;
    t_CloseGraphicBlock(block);
  }
  // Closes a block that the script never closed. It does not go through close(), so it leaves the
  // GIL as it finds it.
  ~GraphicBlock() {
    if (open) {
      open = false;
      t_CloseGraphicBlock(block);
    }
  }
};

// Returns an object even when the window gives no pixels. Such a block starts as closed: Pixels
// reads False in Python, its buffer is empty and close() does nothing. A script has to test
// Pixels, as no exception is raised here.
std::unique_ptr<GraphicBlock> openBlock(uint8_t window) {
  auto g = std::make_unique<GraphicBlock>();
  {
    // The GIL can be given up here because g is still local and no Python thread can reach it yet.
    py::gil_scoped_release released;
    g->block = t_OpenGraphicBlock(window);
  }
  // Only a block with pixels counts as open, so a failed opening is never handed to
  // t_CloseGraphicBlock.
  g->open = g->block.Pixels != nullptr;
  return g;
}
}  // namespace

void bindPixels(py::module_& m) {
  // pybind11 tries the constructors in the order they are registered. The one-number and the tuple
  // constructor are also what the implicit conversions below call, so removing either would stop
  // functions from taking that form of colour.
  py::class_<t_RGBColor>(m, "t_RGBColor", doc("t_RGBColor"))
      .def(py::init<>())
      .def(py::init([](int64_t index) { return t_PaletteColor(index); }), py::arg("index"),
           "The palette colour index (taken mod 16), as t_PaletteColor gives it.")
      .def(py::init([](int64_t red, int64_t green, int64_t blue) { return t_RGB(red, green, blue); }), py::arg("red"),
           py::arg("green"), py::arg("blue"), "Red, green and blue, each held to 0 to 255.")
      .def(py::init([](const py::tuple& rgb) {
             // Called directly, a tuple of the wrong length raises this TypeError. During an
             // implicit conversion pybind11 drops the error and reports that the arguments do not
             // match the function.
             if (rgb.size() != 3) throw py::type_error("t_RGBColor: (red, green, blue) is needed");
             // Each element must convert to a 64-bit integer, otherwise cast throws. The values
             // then take the same way as three separate numbers: (0, 128, 255) becomes t_RGB(0,
             // 128, 255).
             return t_RGB(rgb[0].cast<int64_t>(), rgb[1].cast<int64_t>(), rgb[2].cast<int64_t>());
           }),
           py::arg("rgb"))
      .def_readwrite("Alpha", &t_RGBColor::Alpha)
      .def_readwrite("Red", &t_RGBColor::Red)
      .def_readwrite("Green", &t_RGBColor::Green)
      .def_readwrite("Blue", &t_RGBColor::Blue)
      .def(py::self == py::self)
      .def(py::self != py::self)
      .def("__repr__", [](const t_RGBColor& c) {
        return "t_RGBColor(Alpha=" + std::to_string(c.Alpha) + ", Red=" + std::to_string(c.Red) +
               ", Green=" + std::to_string(c.Green) + ", Blue=" + std::to_string(c.Blue) + ")";
      });
  // A colour argument may be a palette index or (red, green, blue).
  py::implicitly_convertible<py::int_, t_RGBColor>();
  // Only a real tuple is converted. A list such as [255, 0, 0] does not match a colour argument.
  py::implicitly_convertible<py::tuple, t_RGBColor>();

  m.def("t_PaletteColor", &t_PaletteColor, py::arg("index"), doc("t_PaletteColor"));
  m.def("t_RGB", &t_RGB, py::arg("red"), py::arg("green"), py::arg("blue"), doc("t_RGB"));
  // Setting and reading a single pixel keep the GIL for the whole call, unlike the shapes, fills
  // and images below.
  m.def("t_SetPixel", &t_SetPixel, py::arg("window"), py::arg("x"), py::arg("y"), py::arg("colour"), doc("t_SetPixel"));
  m.def("t_GetPixel", &t_GetPixel, py::arg("window"), py::arg("x"), py::arg("y"), doc("t_GetPixel"));
  // The first pair fixes the type of the whole list, so only functions with exactly this signature
  // can be added. The guard drops the GIL after pybind11 has converted the arguments, which
  // matters because turning an index or tuple into a colour needs Python.
  for (auto [name, op] :
       {std::pair{"t_DrawLine", &t_DrawLine}, {"t_DrawRect", &t_DrawRect}, {"t_FillRect", &t_FillRect}})
    m.def(name, op, py::arg("window"), py::arg("x1"), py::arg("y1"), py::arg("x2"), py::arg("y2"), py::arg("colour"),
          doc(name), released());
  for (auto [name, op] : {std::pair{"t_DrawCircle", &t_DrawCircle}, {"t_FillCircle", &t_FillCircle}})
    m.def(name, op, py::arg("window"), py::arg("cx"), py::arg("cy"), py::arg("radius"), py::arg("colour"), doc(name),
          released());
  m.def("t_FloodFill", &t_FloodFill, py::arg("window"), py::arg("x"), py::arg("y"), py::arg("colour"),
        doc("t_FloodFill"), released());
  m.def("t_PutImage", &t_PutImage, py::arg("window"), py::arg("x"), py::arg("y"), py::arg("image"), doc("t_PutImage"),
        released());
  m.def("t_PutImagePart", &t_PutImagePart, py::arg("window"), py::arg("x"), py::arg("y"), py::arg("image"),
        py::arg("sx"), py::arg("sy"), py::arg("width"), py::arg("height"), doc("t_PutImagePart"), released());
  m.def(
      "t_GetImage",
      [](uint8_t window, int64_t x, int64_t y, int64_t width, int64_t height) {
        // The image is built in a shared_ptr, which pybind11 hands to Python as the owner, so the
        // picture lives as long as something refers to it.
        auto image = std::make_shared<t_Image>();
        {
          // The inner scope ends before the return, so the GIL is held again when the image
          // becomes a Python object.
          py::gil_scoped_release released;
          *image = t_GetImage(window, x, y, width, height);
        }
        return image;
      },
      py::arg("window"), py::arg("x"), py::arg("y"), py::arg("width"), py::arg("height"), doc("t_GetImage"));

  // The graphic block: its bytes as a buffer of Height rows of BytesPerRow bytes while open.
  py::class_<GraphicBlock>(m, "t_GraphicBlock", py::buffer_protocol(), doc("t_GraphicBlock"))
      .def_property_readonly("Pixels", [](const GraphicBlock& g) { return g.open && g.block.Pixels != nullptr; })
      .def_property_readonly("BytesPerRow", [](const GraphicBlock& g) { return g.block.BytesPerRow; })
      .def_property_readonly("BitDepth", [](const GraphicBlock& g) { return g.block.BitDepth; })
      .def_property_readonly("Width", [](const GraphicBlock& g) { return g.block.Width; })
      .def_property_readonly("Height", [](const GraphicBlock& g) { return g.block.Height; })
      .def_property_readonly("Window", [](const GraphicBlock& g) { return g.block.Window; })
      .def("close", &GraphicBlock::close, "Closes the block: the window shows what was written.")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](GraphicBlock& g, py::args) { g.close(); })
      .def_buffer([](GraphicBlock& g) {
        // A closed block is a buffer of no bytes: nothing can be written through it any more.
        static uint8_t none = 0;
        // Checked at each request for a buffer. The static byte gives the empty 0 x 0 buffer a
        // valid address, and the final true makes it read-only.
        if (!g.open || !g.block.Pixels)
          return py::buffer_info(&none, 1, py::format_descriptor<uint8_t>::format(), 2, {int64_t{0}, int64_t{0}},
                                 {int64_t{0}, int64_t{1}}, true);
        // The second dimension counts bytes, not pixels. With BytesPerRow 64, element [2, 5] lies
        // at byte 2 * 64 + 5 = 133. The final false makes the buffer writable.
        return py::buffer_info(g.block.Pixels, 1, py::format_descriptor<uint8_t>::format(), 2,
                               {g.block.Height, g.block.BytesPerRow}, {g.block.BytesPerRow, int64_t{1}}, false);
      });
  m.def("t_OpenGraphicBlock", &openBlock, py::arg("window"),
        (std::string(doc("t_OpenGraphicBlock")) +
         "\n\nIn Python the block is a buffer of Height x BytesPerRow bytes (memoryview(block), numpy.asarray(block)) "
         "while it is open; use it in a with statement, which closes it.")
            .c_str());
  // Goes through close() rather than binding the library function directly, so open is cleared and
  // a later __exit__ or destructor does not close the block again.
  m.def(
      "t_CloseGraphicBlock", [](GraphicBlock& g) { g.close(); }, py::arg("block"), doc("t_CloseGraphicBlock"));
  // The block is opened by this call and not on entering the with block, as __enter__ only returns
  // the object.
  m.def("t_GraphicAccess", &openBlock, py::arg("window"),
        "Opens the graphic block of window for a with statement: with t_GraphicAccess(0) as block: ...");
}
