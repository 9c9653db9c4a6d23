// A grid of N rows by M columns of equal one-line entry cells in a frame,
// filled and read by a script cell by cell; the user may type in any cell.
// Cells are kept row by row in `axx`: cell (i, j) is element i * M + j.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Rows or columns of a grid: the grid's size is divided by their number (0
// is Python's division error). A cell may come out 0 pixels wide or high.
long long lineCount(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    if (n == 0) refuse(PyExc_ZeroDivisionError, std::string(name) + " must not be 0, the grid's size is divided by it");
    if (n < 0) refuseValue(name, "must be at least 1", v);
    return n;
}

// Tk's placer settles every cell again whenever one moves, so laying a grid
// out takes time that grows with the square of its cells: 10000 take some
// seconds, the most allowed here about twenty, 100000 some ten minutes.
constexpr long long kMostCells = 16384;

void requireCellCount(long long rows, long long cols) {
    if (rows > kMostCells / cols)
        refuse(PyExc_ValueError, "N * M must be at most " + std::to_string(kMostCells) + " cells, got " +
                                     std::to_string(rows) + " * " + std::to_string(cols));
}

struct Cells {
    long long rows, cols;
    py::list cells;
};

// The stored rows, columns and cells, checked before anything moves.
Cells cellsOf(const py::object& self) {
    Cells k{integer(self.attr("N"_k), "N", 1), integer(self.attr("M"_k), "M", 1), self.attr("axx"_k)};
    if (static_cast<long long>(py::len(k.cells)) < k.rows * k.cols)
        refuse(PyExc_IndexError, "axx must hold the N * M = " + std::to_string(k.rows * k.cols) + " cells, got " +
                                     std::to_string(py::len(k.cells)));
    return k;
}

// Places every cell for a frame of w by h: int(w / M) by int(h / N) each,
// one Tcl call per cell.
void placeCells(const py::object& self, const Cells& k, const py::int_& w, const py::int_& h) {
    const long long ww = w.cast<long long>() / k.cols, wh = h.cast<long long>() / k.rows;
    py::object call = self.attr("ax"_k).attr("tk"_k).attr("call"_k);
    for (long long i = 0; i < k.rows; ++i)
        for (long long j = 0; j < k.cols; ++j)
            call("place", py::str(k.cells[static_cast<std::size_t>(i * k.cols + j)]), "-x", j * ww, "-y", i * wh,
                 "-width", ww, "-height", wh);
}

// The cell at flat index i * M + j: no wrapping from the end.
py::object cellAt(const py::object& self, const py::object& i, const py::object& j) {
    integer(i, "i");
    integer(j, "j");
    py::list cells = self.attr("axx"_k);
    py::object k = i * self.attr("M"_k) + j;
    const py::int_ zero(0), count(py::len(cells));
    if (k < zero || k >= count)
        refuse(PyExc_IndexError, "the cell i * M + j must be one of the " + std::to_string(py::len(cells)) +
                                     " cells (0 to " + std::to_string(py::len(cells) - 1) + "), got " +
                                     std::string(py::str(k)));
    return cells[k];
}

}  // namespace

void defineZuList() {
    Class c("ZuList");
    c.def("__init__", frameParams({{"cb", "#eeeeff"}, {"cf", "#000000"}, {"N", 3}, {"M", 4}, {"fsize", 12}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"N"> N, Arg<"M"> M, Arg<"fsize"> fsize) {
              const py::object &self = f.self, &win = f.win;
              const Geometry g = f.scaled();
              const long long rows = lineCount(N, "N"), cols = lineCount(M, "M");
              requireCellCount(rows, cols);
              const py::int_ fs(fontSize(fsize, "fsize"));
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}});
              const py::str bg = tkText(cb), fg = tkText(cf);
              f.store(g);
              self.attr("N"_k) = N;
              self.attr("M"_k) = M;
              py::object tk = G("tk"_k);
              py::object ax = tk.attr("Frame"_k)(win, "highlightbackground"_a = bg, "highlightthickness"_a = 1);
              self.attr("ax"_k) = ax;
              place(ax, g);
              py::list cells;
              self.attr("axx"_k) = cells;
              py::object entry = tk.attr("Entry"_k), centre = tk.attr("CENTER"_k);
              const py::tuple font = py::make_tuple("Arial", fs);
              for (long long k = 0; k < rows * cols; ++k)
                  cells.append(entry(ax, "bg"_a = bg, "fg"_a = fg, "font"_a = font, "justify"_a = centre));
              placeCells(self, cellsOf(self), g.w, g.h);
          });
    c.def("setItems", {"self", "i", "j", "txt"}, [](Self self, Arg<"i"> i, Arg<"j"> j, Arg<"txt"> txt) {
        py::object cell = cellAt(self, i, j);
        const py::str text = tkText(txt);
        cell.attr("delete"_k)(0, "end");
        cell.attr("insert"_k)(0, text);
    });
    c.def("getItems", {"self", "i", "j"},
          [](Self self, Arg<"i"> i, Arg<"j"> j) { return py::object(cellAt(self, i, j).attr("get"_k)()); });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        const Cells k = cellsOf(self);
        place(self.attr("ax"_k), g);
        placeCells(self, k, g.w, g.h);
    });
    c.finish();
}

}  // namespace zuvo::tk
