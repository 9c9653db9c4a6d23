// Tabbed empty pages on a QTabWidget; every change of the current tab, by
// the user or by a setter, reports the tab's index.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

// Builds the ZuNoteBook class. The constructor stores its colours and labels, makes a QTabWidget
// with one empty QWidget page per label, and styles the tab bar through Css. The setters and the
// tab widget's currentChanged signal both end in onChanged, which hands the index to the callBack1
// consumers.
void defineZuNoteBook() {
    Class c("ZuNoteBook");
    c.def("__init__",
          frameParams(
              {{"cb", "#dddddd"}, {"cb1", "#007799"}, {"cf", "#ffffff"}, {"txt", "A,B,C,D"}, {"p", 0}, {"val", 0}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cb1"> cb1, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"p"> p, Arg<"val"> val) {
              requireApplication();
              const Geometry g = f.scaled();
              py::list labels = items(txt, "txt");
              const int position = qtInt(p, "p");
              const int start = qtIndex(val, "val");
              // Each page's own style text paints its whole area in cb, the same colour as the
              // unselected tabs.
              const py::str pageStyle = py::str("background-color: ") + py::str(cb) + py::str(";");
              const py::object& self = f.self;
              f.store(g);
              // Shifted against the parameters: the pages and the unselected
              // tabs share `cb`, and `cb1` colours the selected tab.
              self.attr("cb"_k) = cb;
              self.attr("cb1"_k) = cb;
              self.attr("cb2"_k) = cb1;
              self.attr("cf"_k) = cf;
              self.attr("callBack1"_k) = py::list();
              self.attr("l1"_k) = labels;
              const auto m = py::len(labels);
              self.attr("M"_k) = py::int_(m);
              // Css fills its template from cb1, cb2 and cf, so it is called only after those
              // three attributes are stored.
              const py::object css = self.attr("Css"_k)();
              py::object axx = G("QTabWidget"_k)(f.win);
              self.attr("axx"_k) = axx;
              place(axx, g);
              // The list is made at its full length with placeholder ints and stored as win before
              // the pages exist. Because self.win and `pages` are the same list object, each page
              // set in the loop below also shows in self.win.
              py::list pages(m);
              for (std::size_t i = 0; i < m; ++i) pages[i] = py::int_(0);
              self.attr("win"_k) = pages;
              for (std::size_t i = 0; i < m; ++i) {
                  py::object page = G("QWidget"_k)();
                  pages[i] = page;
                  axx.attr("addTab"_k)(page, labels[i]);
                  page.attr("setStyleSheet"_k)(pageStyle);
              }
              axx.attr("setStyleSheet"_k)(css);
              // The start index is set before currentChanged is connected, so the first selection
              // reaches no callback.
              axx.attr("setCurrentIndex"_k)(start);
              // p is taken as a QTabWidget::TabPosition value: 0 (the default) puts the tabs on
              // top.
              axx.attr("setTabPosition"_k)(position);
              // From here on, every change of the current tab, whether by a click or by
              // setCurrentIndex, runs onChanged with the new index.
              axx.attr("currentChanged"_k).attr("connect"_k)(self.attr("onChanged"_k));
          });
    // In the template, #xx (unselected tabs) takes cb1, which holds the constructor's cb. #yy (the
    // selected tab) takes cb2, which holds the constructor's cb1. #zz (the text) takes cf.
    addStyle(c, "Css",
             "QTabBar::tab{background:#xx; color: #zz;}            QTabBar::tab::selected{background:#yy; color: "
             "#zz;}            QTabWidget::pane{border:1px;}",
             {{"#xx", "cb1"}, {"#yy", "cb2"}, {"#zz", "cf"}});
    c.def("setStyleSheetTab", {"self", "txt"},
          [](Self self, Arg<"txt"> txt) { self.attr("axx"_k).attr("setStyleSheet"_k)(txt); });
    c.def("setStyleSheetPage", {"self", "k", "txt"}, [](Self self, Arg<"k"> k, Arg<"txt"> txt) {
        // k indexes win, whose pages follow the tab order.
        py::object page = self.attr("win"_k)[k];
        page.attr("setStyleSheet"_k)(txt);
    });
    // Both names share one body. Setting the index already shown emits no currentChanged, so it
    // reports nothing.
    for (const char* setter : {"setValueSingle", "setPage"})
        c.def(setter, {"self", "k"},
              [](Self self, Arg<"k"> k) { self.attr("axx"_k).attr("setCurrentIndex"_k)(qtIndex(k, "k")); });
    c.def("onChanged", {"self", "v"}, [](Self self, Arg<"v"> v) { deliver(self, "callBack1"_k, v); });
    c.port("addCallBackSingle", "callBack1");
    // The pages are children of the tab widget and follow it.
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { place(self.attr("axx"_k), scaledFromStored(self, rx, ry)); });
    py::object cls = c.finish();
    // Both setters become input ports, each with its k checked as qtIndex checks it.
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkValue<qtIndex, "k">},
                     {"setPage", Pending::Newest, &checkValue<qtIndex, "k">}});
    guardHandlers(cls, {"onChanged"});
}

}  // namespace zuvo::qt
