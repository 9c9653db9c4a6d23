// A table of text cells that scripts write and read, and the user edits.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"

#include <algorithm>
#include <string>

namespace zuvo::qt {

namespace {

// A row or column index inside the table: Qt drops a write outside it
// silently and answers a read there with no item, so both are refused.
int cellIndex(const py::handle& v, const py::object& count, const char* name) {
    const long long i = integer(v, name);
    const long long n = toInt(count);
    if (i < 0 || i >= n)
        refuse(PyExc_IndexError,
               std::string(name) + " must be an index from 0 to " + std::to_string(n - 1) + ", got " + shortRepr(v));
    return static_cast<int>(i);
}

// Qt lays each header out in int pixels and keeps the cells' items in one
// array whose size in bytes is an int: a table longer than that along a
// header loops for minutes (or crashes when painted), and one with more
// cells than the array holds crashes as it is made. So rows times the
// tallest row the style gives them, columns times the widest column, and
// rows times columns must stay within those bounds. A row starts at the
// height the style gives the parent's font and becomes fsize + 6 pixels,
// at least what the table's own font needs.
constexpr long long kMostPixels = INT_MAX;
constexpr long long kMostCells = (INT_MAX - 64) / static_cast<long long>(sizeof(void*));

long long sectionMost(const char* orientation, std::initializer_list<py::object> fonts) {
    py::object probe = py::module_::import("PyQt5.QtWidgets").attr("QHeaderView")(G("Qt"_k).attr(orientation));
    long long most = 1;
    for (const py::object& font : fonts) {
        probe.attr("setFont"_k)(font);
        most =
            std::max({most, toInt(probe.attr("defaultSectionSize"_k)()), toInt(probe.attr("minimumSectionSize"_k)())});
    }
    return most;
}

void requireTableSize(const py::object& win, const py::object& font, long long rows, long long columns,
                      const py::handle& N, const py::handle& M) {
    const py::object parentFont = win.attr("font"_k)();
    const long long tallest =
        std::max(sectionMost("Vertical", {parentFont, font}), toInt(font.attr("pointSize"_k)()) + 6);
    const long long widest = sectionMost("Horizontal", {parentFont, font});
    if (rows > kMostPixels / tallest)
        refuseValue("N",
                    "must be at most " + std::to_string(kMostPixels / tallest) + ", the rows of " +
                        std::to_string(tallest) + " pixels a table can lay out",
                    N);
    if (columns > kMostPixels / widest)
        refuseValue("M",
                    "must be at most " + std::to_string(kMostPixels / widest) + ", the columns of " +
                        std::to_string(widest) + " pixels a table can lay out",
                    M);
    if (columns > 0 && rows > kMostCells / columns)
        refuse(PyExc_ValueError, "N * M must be at most " + std::to_string(kMostCells) +
                                     ", the cells a table can hold, got " + std::to_string(rows) + " * " +
                                     std::to_string(columns));
}

}  // namespace

void defineZuList() {
    Class c("ZuList");
    c.def("__init__", frameParams({{"cb", "#ffffff"}, {"cf", "#000000"}, {"N", 3}, {"M", 4}, {"fsize", 10}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"N"> N, Arg<"M"> M, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              const Geometry g = f.scaled();
              const long long rows = integer(N, "N", 0);
              // The column width is the width shared out among the columns.
              const long long columns = integer(M, "M", 1);
              const py::object font = fontOf(fsize, "fsize");
              font.attr("setFamily"_k)("Arial");
              requireTableSize(f.win, font, rows, columns, N, M);
              f.store(g);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("N"_k) = N;
              self.attr("M"_k) = M;
              py::object ax = G("QTableWidget"_k)(f.win);
              self.attr("ax"_k) = ax;
              ax.attr("setRowCount"_k)(rows);
              ax.attr("setColumnCount"_k)(columns);
              place(ax, g);
              ax.attr("verticalHeader"_k)().attr("setDefaultSectionSize"_k)(
                  py::int_(toInt(font.attr("pointSize"_k)()) + 6));
              ax.attr("setFont"_k)(font);
              const long long width = toInt(g.w);
              const long long columnWidth = width >= 0 ? width / columns : -((-width + columns - 1) / columns);
              // Each width repaints the whole header while updates are on,
              // which makes a wide table take minutes.
              ax.attr("setUpdatesEnabled"_k)(false);
              try {
                  for (long long j = 0; j < columns; ++j) ax.attr("setColumnWidth"_k)(j, columnWidth);
              } catch (...) {
                  ax.attr("setUpdatesEnabled"_k)(true);
                  throw;
              }
              ax.attr("setUpdatesEnabled"_k)(true);
              ax.attr("setStyleSheet"_k)(self.attr("Css"_k)());
          });
    addStyle(c, "Css", "QTableWidget::item {color:#yy; background-color:#xx;}", {{"#xx", "bg"}, {"#yy", "fg"}});
    addSetStyleSheet(c);
    c.def("setItems", {"self", "i", "j", "txt"}, [](Self self, Arg<"i"> i, Arg<"j"> j, Arg<"txt"> txt) {
        requireText(txt, "txt");
        py::object ax = self.attr("ax"_k);
        const int row = cellIndex(i, ax.attr("rowCount"_k)(), "i");
        const int column = cellIndex(j, ax.attr("columnCount"_k)(), "j");
        ax.attr("setItem"_k)(row, column, G("QTableWidgetItem"_k)(txt));
    });
    // A cell never written nor edited holds no item: its text is empty.
    c.def("getItems", {"self", "i", "j"}, [](Self self, Arg<"i"> i, Arg<"j"> j) -> py::object {
        py::object ax = self.attr("ax"_k);
        const int row = cellIndex(i, ax.attr("rowCount"_k)(), "i");
        const int column = cellIndex(j, ax.attr("columnCount"_k)(), "j");
        py::object item = ax.attr("item"_k)(row, column);
        return item.is_none() ? py::str("") : py::object(item.attr("text"_k)());
    });
    addResize(c);
    c.finish();
}

}  // namespace zuvo::qt
