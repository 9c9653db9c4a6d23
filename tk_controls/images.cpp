// Picture displays: a picture in a label, a picture on a canvas, and a grid
// of pictures in labels. Each new picture is read and scaled before it is
// stored (common/pictures.hpp), so a bad one leaves the display showing and
// holding the previous one.
#include "controls.hpp"
#include "instrument.hpp"
#include "picture_window.hpp"
#include "pictures.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The Tk photo image of pic at w x h, or None when there is no area.
py::object photoOf(const py::object& pic, const py::int_& w, const py::int_& h, bool lanczos) {
    py::object small = pictures::scaled(pic, w, h, lanczos);
    if (small.is_none()) return small;
    return G("ImageTk"_k).attr("PhotoImage"_k)("image"_a = small);
}

// What a label or canvas item is given when it shows no picture.
py::object shown(const py::object& photo) { return photo.is_none() ? py::object(py::str("")) : photo; }

// A Tk photo image takes pixels of four modes and converts a picture of any
// other into its mode's base (a palette picture into its palette's mode,
// which Pillow always can). Where Pillow has no such conversion (LAB, La),
// the picture is refused, judged on one pixel of its mode: so in a worker,
// and before anything is shown.
void requireTkPixels(const py::handle& pic, const char* name) {
    const std::string m = py::str(pic.attr("mode"_k));
    if (m == "1" || m == "L" || m == "RGB" || m == "RGBA" || m == "P") return;
    pictures::requireConvertible(pic, name, "Tk", G("Image"_k), [](const py::object& pixel) {
        pixel.attr("im"_k).attr("convert"_k)(G("Image"_k).attr("getmodebase"_k)(pixel.attr("mode"_k)));
    });
}

// What the picture ports take: a Pillow image or an array Pillow makes a
// picture of (arrays always give a mode Tk shows), as Tk can show it.
void requireShownPicture(const py::handle& data, const char* name) {
    pictures::requirePicture(data, name);
    if (py::isinstance(data, G("Image"_k).attr("Image"_k))) requireTkPixels(data, name);
}

// The picture of `data`, after requireShownPicture's checks in its order:
// a Pillow image is taken as it is, and judged as one.
py::object shownPicture(const py::handle& data, const char* name) {
    py::object pic = pictures::picture(data, name);
    if (pic.is(data)) requireTkPixels(pic, name);
    return pic;
}

// A picture file, as Tk can show it.
py::object shownFile(const py::handle& path, const char* name) {
    py::object pic = pictures::openFile(path, name);
    requireTkPixels(pic, name);
    return pic;
}

}  // namespace

// --- the picture in a label --------------------------------------------------

// One label, shown, covered and rescaled in place: labels stacked per file
// would leave an earlier picture showing beside a rescaled one.
void defineZuPhoto() {
    Class c("ZuPhoto");
    c.def("__init__", frameParams({}), [](Frame f) {
        Geometry g = f.store();
        const py::object& self = f.self;
        py::object ax = G("tk"_k).attr("Label"_k)(f.win);
        self.attr("ax"_k) = ax;
        self.attr("win"_k) = f.win;
        place(ax, g);
        self.attr("pilImage"_k) = py::none();
    });
    c.def("setFile", {"self", "mfile"}, [](Self self, Arg<"mfile"> mfile) {
        py::object pic = shownFile(mfile, "mfile");
        py::object small = pictures::scaled(pic, self.attr("w"_k), self.attr("h"_k), false);
        py::object photo = small.is_none() ? small : G("ImageTk"_k).attr("PhotoImage"_k)("image"_a = small);
        py::object ax = self.attr("ax"_k);
        ax.attr("config"_k)("image"_a = shown(photo));
        place(ax, scaledFromStored(self, py::int_(1), py::int_(1)));
        self.attr("pilImage"_k) = pic;
        self.attr("pilImage1"_k) = small;
        self.attr("img"_k) = photo;
    });
    // The picture stays loaded; the label shows it again at the next setFile
    // or resize.
    c.def("delFile", {"self"}, [](Self self) {
        py::object ax = self.attr("ax"_k);
        ax.attr("config"_k)("image"_a = "");
        place(ax, scaledFromStored(self, py::int_(1), py::int_(1)));
    });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        py::object pic = self.attr("pilImage"_k);
        if (pic.is_none()) return;
        Geometry g = scaledFromStored(self, rx, ry);
        py::object ax = self.attr("ax"_k);
        // The kept picture, rescaled, goes into the label also after a
        // delFile: a rescale shows it again.
        py::object small = pictures::scaled(pic, g.w, g.h, true);
        py::object photo = small.is_none() ? small : G("ImageTk"_k).attr("PhotoImage"_k)("image"_a = small);
        ax.attr("config"_k)("image"_a = shown(photo));
        self.attr("pilImage1"_k) = small;
        self.attr("img"_k) = photo;
        place(ax, g);
    });
    c.finish();
}

// --- the picture on a canvas --------------------------------------------------

namespace {

constexpr const char* kPictureTag = "picture";

// Scales pic to ww x hh and shows it in the canvas's one picture item: an
// item per frame would grow memory and drawing time with every camera frame.
void showOnCanvas(const py::object& self, const py::object& pic, const py::int_& ww, const py::int_& hh) {
    py::object small = pictures::scaled(pic, ww, hh, true);
    py::object ax = self.attr("ax"_k);
    const bool moved = !py::object(self.attr("ww"_k)).equal(ww) || !py::object(self.attr("hh"_k)).equal(hh);
    py::object call = ax.attr("tk"_k).attr("call"_k), w = ax.attr("_w"_k);
    const bool onCanvas = !small.is_none() && py::len(call(w, "find", "withtag", kPictureTag)) != 0;
    // A frame of the size and mode already shown is written into the shown
    // photo image: no new Tk image per frame, and the item redraws by
    // itself. The photo keeps the mode of the picture it was made for and
    // converts what is written into it to that mode, which would show
    // another mode's frame otherwise than a new photo does (grey, say) or
    // not at all; a palette picture's photo takes its palette's mode, which
    // may change from frame to frame.
    py::object current = py::getattr(self, "img"_k, py::none());
    const py::object mode = small.is_none() ? py::object(py::none()) : small.attr("mode"_k);
    const py::object shownMode = py::getattr(self.attr("pilImage"_k), "mode"_k, py::none());
    const bool sameMode = !mode.is_none() && mode.equal(shownMode) && !mode.equal(py::str("P"));
    if (onCanvas && !moved && sameMode && !current.is_none() &&
        py::isinstance(current, G("ImageTk"_k).attr("PhotoImage"_k)) &&
        py::object(current.attr("width"_k)()).equal(small.attr("width"_k)) &&
        py::object(current.attr("height"_k)()).equal(small.attr("height"_k))) {
        current.attr("paste"_k)(small);
        self.attr("pilImage"_k) = pic;
        return;
    }
    py::object photo = small.is_none() ? small : G("ImageTk"_k).attr("PhotoImage"_k)("image"_a = small);
    self.attr("pilImage"_k) = pic;
    self.attr("ww"_k) = ww;
    self.attr("hh"_k) = hh;
    if (photo.is_none()) {
        ax.attr("delete"_k)(kPictureTag);
        return;
    }
    py::int_ cx(ww.attr("__floordiv__")(2)), cy(hh.attr("__floordiv__")(2));
    // Straight to Tcl: tkinter's option handling would be most of the cost
    // of an item change at a camera's frame rate.
    const py::str image(photo);
    if (!onCanvas) {
        call(w, "create", "image", cx, cy, "-image", image, "-tags", kPictureTag);
    } else {
        if (moved) call(w, "coords", kPictureTag, cx, cy);
        call(w, "itemconfigure", kPictureTag, "-image", image);
    }
    // Released only now that the item shows the new one.
    self.attr("img"_k) = photo;
}

}  // namespace

void defineZuImage() {
    Class c("ZuImage");
    c.def("__init__", frameParams({{"cb", "#dddddd"}}), [](Frame f, Arg<"cb"> cb) {
        const py::object& self = f.self;
        requireTkColour(f.win, cb, "cb");
        Geometry g = f.store();
        self.attr("bg"_k) = cb;
        self.attr("win"_k) = f.win;
        self.attr("pilImage"_k) = py::none();
        py::object ax = G("tk"_k).attr("Canvas"_k)(f.win, "bg"_a = tkText(cb), "highlightthickness"_a = 0);
        self.attr("ax"_k) = ax;
        place(ax, g);
        ax.attr("bind"_k)("<Double-1>", self.attr("setInner"_k));
        self.attr("ww"_k) = g.w;
        self.attr("hh"_k) = g.h;
    });
    c.def("setValueString", {"self", "fname"}, [](Self self, Arg<"fname"> fname) {
        py::object pic = shownFile(fname, "fname");
        showOnCanvas(self, pic, self.attr("ww"_k), self.attr("hh"_k));
    });
    constexpr auto showArray = [](Self self, Arg<"data"> data) {
        py::object pic = pictures::fromArray(data, "data");
        showOnCanvas(self, pic, self.attr("ww"_k), self.attr("hh"_k));
    };
    c.def("setValueImgArray", {"self", "data"}, showArray);
    // The name the designer's port menus give the array input: the same
    // body, so that a refusal names the port called.
    c.def("setValueImArray", {"self", "data"}, showArray);
    c.def("setValueImage", {"self", "data"}, [](Self self, Arg<"data"> data) {
        py::object pic = shownPicture(data, "data");
        showOnCanvas(self, pic, self.attr("ww"_k), self.attr("hh"_k));
    });
    addGetter(c, "getValueImage", "pilImage"_k);
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event">) {
        py::object pic = self.attr("pilImage"_k);
        if (pic.is_none()) return;
        popOutWindow(self.attr("ax"_k),
                     [&](const py::object& fig) { fig.attr("add_subplot"_k)(111).attr("imshow"_k)(pic); });
    });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        py::object pic = self.attr("pilImage"_k);
        if (pic.is_none()) return;
        Geometry g = scaledFromStored(self, rx, ry);
        place(self.attr("ax"_k), g);
        showOnCanvas(self, pic, g.w, g.h);
    });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueString", Pending::Newest, &checkValue<pictures::requirePicturePath, "fname">},
                     {"setValueImgArray", Pending::Newest, &checkValue<pictures::requirePixelArray, "data">},
                     {"setValueImArray", Pending::Newest, &checkValue<pictures::requirePixelArray, "data">},
                     {"setValueImage", Pending::Newest, &checkValue<requireShownPicture, "data">}});
}

// --- the grid of pictures ----------------------------------------------------

namespace {

// Each cell shows its number until it shows a picture.
void layoutCells(const py::object& self, const Geometry& g) {
    layoutGrid(self, g, place);
    py::list ax = self.attr("ax"_k);
    for (std::size_t k = 0; k < py::len(ax); ++k) ax[k].attr("config"_k)("text"_a = py::str(py::int_(k)));
}

void showInCell(const py::object& self, std::size_t k, const py::object& pic) {
    py::object photo = photoOf(pic, self.attr("ww"_k), self.attr("hh"_k), false);
    py::list(self.attr("ax"_k))[k].attr("config"_k)("image"_a = shown(photo));
    py::list(self.attr("pilImage"_k))[k] = pic;
    py::list(self.attr("img"_k))[k] = photo;
}

}  // namespace

void defineZuSubImages() {
    Class c("ZuSubImages");
    c.def("__init__", frameParams({{"cb", "#dddddd"}, {"N", 2}, {"M", 3}}),
          [](Frame f, Arg<"cb"> cb, Arg<"N"> N, Arg<"M"> M) {
              const py::object& self = f.self;
              const Geometry g = f.scaled();
              const auto shape = gridShape(g, N, M);
              requireTkColour(f.win, cb, "cb");
              f.store(g);
              self.attr("bg"_k) = cb;
              const long long KK = storeGrid(self, f.win, shape);
              py::list ax, pics, imgs;
              const py::str bg = tkText(cb);
              for (long long k = 0; k < KK; ++k) {
                  ax.append(G("tk"_k).attr("Label"_k)(f.win, "bg"_a = bg));
                  pics.append(py::none());
                  imgs.append(py::none());
              }
              self.attr("ax"_k) = ax;
              self.attr("pilImage"_k) = pics;
              self.attr("img"_k) = imgs;
              layoutCells(self, g);
          });
    c.def("setValueImageK", {"self", "k", "data"}, [](Self self, Arg<"k"> k, Arg<"data"> data) {
        const std::size_t cell = gridCell(self, k);
        showInCell(self, cell, shownPicture(data, "data"));
    });
    static const char* const numbered[4] = {"setValueImage", "setValueImage1", "setValueImage2", "setValueImage3"};
    for (int n = 0; n < 4; ++n)
        c.def(numbered[n], {"self", "data"}, [n](Self self, Arg<"data"> data) {
            const std::size_t cell = gridCell(self, py::int_(n));
            showInCell(self, cell, shownPicture(data, "data"));
        });
    c.def("setValueImgArrayK", {"self", "k", "data"}, [](Self self, Arg<"k"> k, Arg<"data"> data) {
        const std::size_t cell = gridCell(self, k);
        showInCell(self, cell, pictures::fromArray(data, "data"));
    });
    c.def("getValueImageK", {"self", "k"},
          [](Self self, Arg<"k"> k) -> py::object { return py::list(self.attr("pilImage"_k))[gridCell(self, k)]; });
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { layoutCells(self, scaledFromStored(self, rx, ry)); });
    py::object cls = c.finish();
    pictures::gridInputPorts<requireShownPicture, pictures::requirePixelArray>(cls);
}

py::object popOutWindow(const py::object& widget, const std::function<void(const py::object& fig)>& draw) {
    py::object window = G("tk"_k).attr("Toplevel"_k)(widget.attr("winfo_toplevel"_k)());
    try {
        py::object fig = G("plt"_k).attr("Figure"_k)();
        py::object canvas = G("FigureCanvasTkAgg"_k)(fig, window);
        canvas.attr("get_tk_widget"_k)().attr("pack"_k)("fill"_a = "both", "expand"_a = true);
        draw(fig);
        canvas.attr("draw"_k)();
    } catch (...) {
        window.attr("destroy"_k)();
        throw;
    }
    return window;
}

}  // namespace zuvo::tk
