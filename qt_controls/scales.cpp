// Scroll-bar scales and sliders: a bar from mlow to mhigh whose every
// change, made by the user or through setValueSingle, goes to the Single
// consumers. The vertical scale shows mhigh at the top, so every value
// crossing its ports is inverted.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

namespace {

// For both scales cb3 (the cf argument) fills the page between mlow and the handle. On the
// horizontal bar that is the left sub-page. Because the vertical bar's values are inverted, on it
// that is the lower add-page. cb1 fills the other page.
constexpr const char* kHScale =
    "QScrollBar:horizontal{border:0px solid #FFFFFF;padding-left:20px;padding-right:20px;;}                "
    "QScrollBar::handle:horizontal{background:#xx;min-width:15; border:1px solid #999999;}                "
    "QScrollBar::sub-line:horizontal{width:20px;subcontrol-position:left;}                "
    "QScrollBar::add-line:horizontal{width:20px;subcontrol-position:right;}                "
    "QScrollBar::add-page:horizontal{background:#yy;}                "
    "QScrollBar::sub-page:horizontal{background:#zz;}";
constexpr const char* kVScale =
    "QScrollBar:vertical{border:0px solid #FFFFFF;padding-top:20px;padding-bottom:20px;}                "
    "QScrollBar::handle:vertical{background:#xx;min-height:15; border:1px solid #999999;}                "
    "QScrollBar::sub-line:vertical{height:20px;subcontrol-position:top;}                "
    "QScrollBar::add-line:vertical{height:20px;subcontrol-position:bottom;}                "
    "QScrollBar::add-page:vertical{background:#yy;}                "
    "QScrollBar::sub-page:vertical{background:#zz;}";
constexpr const char* kHSlider =
    "QSlider::groove:horizontal{ height: 8px; background: #xx;}          QSlider::handle:horizontal{ "
    "border-radius: 10px; width: 12px; margin: -5px -1px; background: #yy; }          "
    "QSlider::sub-page:horizontal{height: 8px; background: #zz}";
constexpr const char* kVSlider =
    "QSlider::groove:vertical{ width: 8px; top: 5px; bottom: 5px; background: #xx;}          "
    "QSlider::handle:vertical{ border-radius: 10; height:  12; margin: -1px -5px; background: #yy; }          "
    "QSlider::sub-page:vertical{background: #zz}";

// The range and the single step, a hundredth of the span, checked before
// anything is stored.
struct Range {
    py::int_ low, high, step;
};
// The step is a hundredth of the span, rounded and at least 1: mlow 0 and mhigh 1000 give 10, and
// mhigh 50 gives 0.5 and so 1. A reversed range still gives a positive step, since qtStep takes
// the absolute value.
Range checkRange(const py::handle& mlow, const py::handle& mhigh) {
    const py::int_ low = qtBound(mlow, "mlow"), high = qtBound(mhigh, "mhigh");
    // Both bounds were refused outside C int, so their difference cannot overflow a long long.
    const double span = static_cast<double>(high.cast<long long>() - low.cast<long long>());
    return {low, high, qtStep(span / 100)};
}

// The bar: made, oriented, placed, ranged and set, with its change signal
// connected only after the first value, so that construction reports
// nothing.
py::object makeBar(const char* widget, const Frame& f, const Geometry& g, bool vertical, const Range& r,
                   const py::int_& start) {
    // The widget goes into ax as soon as it exists; setValueSingle, getValueSingle and onChanged
    // all look for it there.
    py::object ax = G(key(widget))(f.win);
    f.self.attr("ax"_k) = ax;
    ax.attr("setOrientation"_k)(G("Qt"_k).attr(vertical ? "Vertical"_k : "Horizontal"_k));
    place(ax, g);
    // The range comes before the value, so the widget holds an out-of-range start at mlow or
    // mhigh, as it does any value.
    ax.attr("setRange"_k)(r.low, r.high);
    ax.attr("setValue"_k)(start);
    ax.attr("setSingleStep"_k)(r.step);
    return ax;
}

// onChanged(): the widget's value, stored in `value`, read afresh for
// every consumer.
void addOnChanged(Class& c) {
    // Reads the value from the widget, since changeSlot drops what the signal carries, and keeps
    // it in value before handing it to callBack1's consumers.
    c.def("onChanged", {"self"}, [](Self self) {
        self.attr("value"_k) = self.attr("ax"_k).attr("value"_k)();
        deliverAttr(self, "callBack1"_k, "value"_k);
    });
}

void defineScale(const char* name, bool vertical) {
    Class c(name);
    // The constructor captures the port set and opens it on each new control before the style is
    // built.
    auto ports = c.ports();
    const char* css = vertical ? "vsliderCss" : "hsliderCss";
    c.def("__init__",
          frameParams({{"cb", "#004400"}, {"cf", "#008800"}, {"mlow", 0}, {"mhigh", 100}, {"val", 10}, {"fsize", 0}}),
          [name, vertical, css, ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"mlow"> mlow, Arg<"mhigh"> mhigh,
                                       Arg<"val"> val, Arg<"fsize">) {
              const py::object& self = f.self;
              const Range r = checkRange(mlow, mhigh);
              // Inverted, a start of 10 in 0..100 becomes 100 - 10 + 0 = 90. The bar's value grows
              // downwards, so 90 puts the handle near the bottom, where low values are shown.
              // qtValue holds the result to C int again, since the sum of in-range values can
              // leave that range.
              py::int_ start = qtValue(val, "val");
              // The inverted value is formed before the widget holds it to
              // its range, as setValueSingle forms it.
              if (vertical) start = qtValue(r.high - start + r.low, "val");
              Geometry g = f.store();
              self.attr("cb1"_k) = "#aaaaaa";
              self.attr("cb2"_k) = cb;
              self.attr("cb3"_k) = cf;
              ports.open(self);
              // The whole bounds the bar holds, so that an inverted value
              // stays inside the range.
              if (vertical) {
                  // v1 and v2 are stored only on the vertical scale, and only its methods read
                  // them.
                  self.attr("v2"_k) = r.high;
                  self.attr("v1"_k) = r.low;
              }
              // The style method that addStyle makes reads cb1 to cb3, so the colours are stored
              // first.
              py::str style = self.attr(key(css))();
              py::object ax = makeBar("QScrollBar", f, g, vertical, r, start);
              ax.attr("valueChanged"_k).attr("connect"_k)(changeSlot(self, name));
              ax.attr("setStyleSheet"_k)(style);
          });
    c.port("addCallBackSingle", "callBack1");
    if (vertical) {
        c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
            // The same inversion as the constructor: with 0..100, v = 30 sets the bar to 70. The
            // qtValue around the sum holds it to C int.
            py::object at = py::object(self.attr("v2"_k)) - qtValue(v, "v") + self.attr("v1"_k);
            self.attr("ax"_k).attr("setValue"_k)(qtValue(at, "v"));
        });
        // Stores the raw widget value in value, as onChanged does, but returns it inverted, so an
        // in-range value set with setValueSingle reads back the same.
        c.def("getValueSingle", {"self"}, [](Self self) {
            py::object raw = self.attr("ax"_k).attr("value"_k)();
            self.attr("value"_k) = raw;
            return py::object(self.attr("v2"_k)) + self.attr("v1"_k) - raw;
        });
    } else {
        c.def("setValueSingle", {"self", "v"},
              [](Self self, Arg<"v"> v) { self.attr("ax"_k).attr("setValue"_k)(qtValue(v, "v")); });
        c.def("getValueSingle", {"self"}, [](Self self) { return self.attr("ax"_k).attr("value"_k)(); });
    }
    addSetStyleSheet(c);
    addResize(c);
    if (vertical) {
        addStyle(c, css, kVScale, {{"#xx", "cb2"}, {"#yy", "cb3"}, {"#zz", "cb1"}});
        // The payload is inverted once, before the first consumer.
        c.def("onChanged", {"self"}, [](Self self) {
            py::object raw = self.attr("ax"_k).attr("value"_k)();
            self.attr("value"_k) = raw;
            deliver(self, "callBack1"_k, py::object(self.attr("v2"_k)) + self.attr("v1"_k) - raw);
        });
    } else {
        addStyle(c, css, kHScale, {{"#xx", "cb2"}, {"#yy", "cb1"}, {"#zz", "cb3"}});
        addOnChanged(c);
    }
    py::object cls = c.finish();
    // The port's check uses the same qtValue as setValueSingle, so a value the check accepts is
    // one the method accepts.
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkValue<qtValue>}});
    // Qt reaches onChanged through valueChanged, so it runs behind the exception guard.
    guardHandlers(cls, {"onChanged"});
}

// Sliders pass values straight through in both orientations, because a vertical QSlider already
// shows its maximum at the top, which a vertical scroll bar does not.
void defineSlider(const char* name, bool vertical) {
    Class c(name);
    auto ports = c.ports();
    const char* css = vertical ? "vsliderCss" : "hsliderCss";
    c.def("__init__",
          frameParams({{"cb", "#444444"},
                       {"cf", "#880000"},
                       {"cf1", "#008800"},
                       {"dh", 0},
                       {"dw", 0},
                       {"mlow", 0},
                       {"mhigh", 100},
                       {"val", 10}}),
          [name, vertical, css, ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"dh">, Arg<"dw">,
                                       Arg<"mlow"> mlow, Arg<"mhigh"> mhigh, Arg<"val"> val) {
              const py::object& self = f.self;
              const Range r = checkRange(mlow, mhigh);
              const py::int_ start = qtValue(val, "val");
              Geometry g = f.store();
              self.attr("cb1"_k) = cb;
              self.attr("cb2"_k) = cf;
              self.attr("cb3"_k) = cf1;
              ports.open(self);
              py::str style = self.attr(key(css))();
              py::object ax = makeBar("QSlider", f, g, vertical, r, start);
              ax.attr("valueChanged"_k).attr("connect"_k)(changeSlot(self, name));
              ax.attr("setStyleSheet"_k)(style);
          });
    if (vertical)
        addStyle(c, css, kVSlider, {{"#xx", "cb3"}, {"#yy", "cb2"}, {"#zz", "cb1"}});
    else
        addStyle(c, css, kHSlider, {{"#xx", "cb1"}, {"#yy", "cb2"}, {"#zz", "cb3"}});
    // The same onChanged as the horizontal scale, since no value is inverted here.
    addOnChanged(c);
    addSetStyleSheet(c);
    c.def("setValueSingle", {"self", "v"},
          [](Self self, Arg<"v"> v) { self.attr("ax"_k).attr("setValue"_k)(qtValue(v, "v")); });
    c.def("getValueSingle", {"self"}, [](Self self) { return self.attr("ax"_k).attr("value"_k)(); });
    c.port("addCallBackSingle", "callBack1");
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkValue<qtValue>}});
    guardHandlers(cls, {"onChanged"});
}

}  // namespace

// The four public definers differ only in name and orientation.
void defineZuHScale() { defineScale("ZuHScale", false); }
void defineZuVScale() { defineScale("ZuVScale", true); }
void defineZuHSlider() { defineSlider("ZuHSlider", false); }
void defineZuVSlider() { defineSlider("ZuVSlider", true); }

}  // namespace zuvo::qt
