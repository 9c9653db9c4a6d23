// A table of text cells that scripts write and read, and the user edits.
#include "controls_c.hpp"
#include "controls_e.hpp"
#include "controls_g.hpp"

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

}  // namespace

void defineZuList() {
    Class c("ZuList");
    c.def("__init__", frameParams({{"cb", "#ffffff"}, {"cf", "#000000"}, {"N", 3}, {"M", 4}, {"fsize", 10}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"N"> N, Arg<"M"> M, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              requireParent(f.win, "win");
              const Geometry g = f.scaled();
              const long long rows = integer(N, "N", 0);
              // The column width is the width shared out among the columns.
              const long long columns = integer(M, "M", 1);
              if (rows > INT_MAX) refuseValue("N", "must be at most 2147483647", N);
              if (columns > INT_MAX) refuseValue("M", "must be at most 2147483647", M);
              const py::object font = fontOf(fsize, "fsize");
              font.attr("setFamily"_k)("Arial");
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
              for (long long j = 0; j < columns; ++j) ax.attr("setColumnWidth"_k)(j, columnWidth);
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
