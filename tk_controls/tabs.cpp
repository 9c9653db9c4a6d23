// Containers of pages on which a script places further controls (page k is
// the parent window win[k]):
//
// - tab pages: N plain frames stacked at one rectangle, each with its own row
//   of numbered tab buttons; the page shown is placed at full size, the
//   others are shrunk to 1 x 2 pixels at the corner. A release on tab k
//   shows page k and reports k.
// - the notebook: a themed notebook with one labelled page per item of a
//   list text; every change of the selected tab reports the tab's label.
#include "controls.hpp"
#include "instrument.hpp"
#include "selectors.hpp"

#include <string>
#include <vector>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

constexpr long long kTabW = 28, kTabH = 22;
// Every tab of a row lies within the screen's 16-bit range.
constexpr long long kMostPages = kScreenMost / kTabW;

long long pageCount(const py::handle& N) {
    const long long n = integer(N, "N");
    const std::string must = "must be a page count from 1 to " + std::to_string(kMostPages) + " (a row of " +
                             std::to_string(kTabW) + "-pixel tabs within the screen's 16-bit range)";
    // Without pages there is no page 0 to show: an index error, as showing
    // it would give.
    if (n < 1) refuseIndex("N", must, N);
    if (n > kMostPages) refuseValue("N", must, N);
    return n;
}

// The corner of the tab rows: p 0 top left, 1 top right, 2 bottom left, 3
// bottom right, any other p top left.
int cornerOf(const py::handle& p) { return choiceOf(p, 1, 3, "p", "must be a corner 0 to 3 or another single value"); }

// Where the tab row of a page of w by h starts in that corner.
struct RowCorner {
    long long x, y;
};
RowCorner rowCorner(int corner, long long n, long long w, long long h) {
    RowCorner at{0, 0};
    if (corner == 1 || corner == 3) at.x = w - 4 - kTabW * n;
    if (corner == 2 || corner == 3) at.y = h - kTabH - 4;
    return at;
}

void placeTab(const py::handle& button, const RowCorner& at, long long j) {
    button.attr("place"_k)("x"_a = 1 + at.x + kTabW * j, "y"_a = 1 + at.y, "width"_a = kTabW, "height"_a = kTabH);
}

// Shrinks every page, then shows page i at the current geometry.
void showPage(const py::object& self, long long i) {
    py::list pages = self.attr("win"_k);
    py::object x0 = self.attr("x0"_k), y0 = self.attr("y0"_k);
    for (py::handle page : pages) page.attr("place"_k)("x"_a = x0, "y"_a = y0, "width"_a = 1, "height"_a = 2);
    pages[static_cast<std::size_t>(i)].attr("place"_k)("x"_a = x0, "y"_a = y0, "width"_a = self.attr("w"_k),
                                                       "height"_a = self.attr("h"_k));
    self.attr("page"_k) = py::int_(i);
}

long long pageIndex(const py::object& self, const py::handle& v) {
    return listIndex(v, py::len(self.attr("win"_k)), "v", "pages");
}

}  // namespace

// The construction geometry stays in x00, y00, w0, h0; x0, y0, w, h hold the
// current one, which showing a page uses, and `page` the page shown.
void defineZuTab() {
    Class c("ZuTab");
    auto ports = c.ports();
    c.def("__init__", frameParams({{"cb", "#dddddd"}, {"cf", "#888888"}, {"cb1", "#000000"}, {"N", 4}, {"p", 0}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"cb1"> cb1, Arg<"N"> N, Arg<"p"> p) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}, {cb1, "cb1"}});
              const long long n = pageCount(N);
              const int corner = cornerOf(p);
              const Geometry g = f.store();
              self.attr("x00"_k) = g.x0;
              self.attr("y00"_k) = g.y0;
              self.attr("w0"_k) = g.w;
              self.attr("h0"_k) = g.h;
              self.attr("N"_k) = py::int_(n);
              self.attr("p"_k) = p;
              ports.open(self);
              const RowCorner at = rowCorner(corner, n, g.w.cast<long long>(), g.h.cast<long long>());
              const py::str bg = tkText(cb), fg = tkText(cf), own = tkText(cb1);
              py::object frame = G("tk"_k).attr("Frame"_k), button = G("tk"_k).attr("Button"_k);
              py::object sunken = G("tk"_k).attr("SUNKEN"_k), release = self.attr("setInner"_k);
              py::list pages, rows;
              self.attr("win"_k) = pages;
              self.attr("tabs"_k) = rows;
              for (long long i = 0; i < n; ++i) {
                  py::object page = frame(win, "highlightbackground"_a = own, "highlightthickness"_a = 1);
                  pages.append(page);
                  place(page, g);
                  page.attr("configure"_k)("bg"_a = bg);
                  py::list row;
                  for (long long j = 0; j < n; ++j) {
                      py::object b =
                          button(page, "bg"_a = bg, "fg"_a = fg, "font"_a = "bold", "text"_a = std::to_string(j),
                                 "activebackground"_a = bg, "activeforeground"_a = bg, "relief"_a = sunken);
                      placeTab(b, at, j);
                      b.attr("bind"_k)("<ButtonRelease-1>", release);
                      if (j == i) b.attr("configure"_k)("bg"_a = own, "fg"_a = bg);
                      row.append(b);
                  }
                  rows.append(row);
              }
              showPage(self, 0);
          });
    c.def("setPage", {"self", "v"}, [](Self self, Arg<"v"> v) { showPage(self, pageIndex(self, v)); });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) {
        py::int_ v(event.attr("widget"_k).attr("cget"_k)("text"));
        showPage(self, pageIndex(self, v));
        deliver(self, "callBack"_k, v);
        return py::int_(1);
    });
    c.port("addCallBackSingle", "callBack");
    // The shown page and every tab row move to the construction geometry
    // times the ratios; hidden pages stay 1 x 2 at the new corner.
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g =
            scaleGeometry(self.attr("x00"_k), self.attr("y00"_k), self.attr("w0"_k), self.attr("h0"_k), rx, ry);
        const long long shown = pageIndex(self, self.attr("page"_k));
        py::list rows = self.attr("tabs"_k);
        const auto n = static_cast<long long>(py::len(self.attr("win"_k)));
        const RowCorner at = rowCorner(cornerOf(self.attr("p"_k)), n, g.w.cast<long long>(), g.h.cast<long long>());
        self.attr("x0"_k) = g.x0;
        self.attr("y0"_k) = g.y0;
        self.attr("w"_k) = g.w;
        self.attr("h"_k) = g.h;
        for (py::handle row : rows) {
            long long j = 0;
            for (py::handle b : row) placeTab(b, at, j++);
        }
        showPage(self, shown);
    });
    c.finish();
}

void defineZuNoteBook() {
    Class c("ZuNoteBook");
    auto ports = c.ports();
    c.def("__init__", frameParams({{"cb", "#dddddd"}, {"cb1", "#888888"}, {"cf", "#000000"}, {"txt", "A,B,C,D"}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cb1"> cb1, Arg<"cf"> cf, Arg<"txt"> txt) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cb1, "cb1"}, {cf, "cf"}});
              py::list labels = items(txt, "txt");
              const py::list texts = tkTexts(labels);
              const Geometry g = f.store();
              self.attr("l1"_k) = labels;
              self.attr("N"_k) = py::int_(py::len(labels));
              ports.open(self);
              const py::str page = tkText(cb), ring = tkText(cb1), text = tkText(cf);
              // The theme and these styles hold for every themed widget of
              // the application: the notebook made last sets the colours.
              py::object style = G("ttk"_k).attr("Style"_k)(win);
              style.attr("theme_use"_k)("default");
              style.attr("configure"_k)("TNotebook.Tab", "foreground"_a = text, "background"_a = ring);
              style.attr("configure"_k)("TNotebook", "background"_a = ring);
              style.attr("map"_k)("TNotebook.Tab", "background"_a = py::make_tuple(py::make_tuple("selected", page)));
              py::object note = G("ttk"_k).attr("Notebook"_k)(win);
              self.attr("note"_k) = note;
              place(note, g);
              py::list pages;
              self.attr("win"_k) = pages;
              for (py::handle label : texts) {
                  py::object frame = G("tk"_k).attr("Frame"_k)(win, "highlightthickness"_a = 1,
                                                               "highlightbackground"_a = ring, "bg"_a = page);
                  pages.append(frame);
                  note.attr("add"_k)(frame, "text"_a = label);
              }
              // Adding the first page selects it, and Tk queues the
              // tab-changed event of that selection. The report is bound
              // once a marker queued behind it arrives, so that event
              // reaches no consumer, while every later change (setPage
              // included, made before the main loop or after) does. It is
              // added to what a script may have bound there meanwhile.
              constexpr const char* built = "<<ZuNoteBookBuilt>>";
              py::object bindReport = makeCallable("ZuNoteBook._built", {"event"}, [self](Arg<"event">) {
                  self.attr("note"_k).attr("bind"_k)("<<NotebookTabChanged>>", self.attr("tab_change"_k), "+");
              });
              note.attr("bind"_k)(built, bindReport);
              note.attr("event_generate"_k)(built, "when"_a = "tail");
          });
    c.def("setPage", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const long long i = pageIndex(self, v);
        py::list pages = self.attr("win"_k);
        self.attr("note"_k).attr("select"_k)(pages[static_cast<std::size_t>(i)]);
        return py::int_(1);
    });
    c.def("tab_change", {"self", "event"}, [](Self self, Arg<"event"> event) {
        py::object tab = event.attr("widget"_k).attr("tab"_k)("current")["text"];
        deliver(self, "callBack"_k, tab);
    });
    c.port("addCallBackString", "callBack");
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { place(self.attr("note"_k), scaledFromStored(self, rx, ry)); });
    c.finish();
}

}  // namespace zuvo::tk
