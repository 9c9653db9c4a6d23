// Push buttons that send one fixed value `v` at every click: on a plain
// colour, on a two-colour gradient, or showing a picture.
#include "controls.hpp"
#include "qt_side.hpp"
#include "text_controls.hpp"

#include <string>

namespace zuvo::qt {

namespace {

// ZuButton's stylesheet. styleText fills #xx and #yy from the attributes bg and fg stored on self.
constexpr const char* kButtonStyle = "background-color : #xx; color: #yy;  padding: 5px; ";
constexpr const char* kGradientOpening = "color: rgb(255, 255, 255);";
// x1:0 to x2:1 with y fixed runs the gradient from left to right. Stop 0 takes #xx (bg) and stop 1
// takes #yy (bg1).
constexpr const char* kGradientAcross =
    "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 "
    "#xx, stop:1 #yy); color: #zz;";
// x2:0, y2:1 runs the same two stops from top to bottom.
constexpr const char* kGradientDown =
    "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 "
    "#xx, stop:1 #yy); color: #zz;";
// XX is replaced with str(R) after the colours are filled in, so R=10 gives "border-radius: 10px".
constexpr const char* kGradientClosing = "border-radius: XXpx; border: 1px groove gray;border-style: outset;";

// A push button in `win` at `g` that reports its clicks to self.setInner.
py::object makeButton(const py::object& self, const Frame& f, const Geometry& g, const char* owner) {
    py::object ax = G("QPushButton"_k)(f.win);
    // Stored on self as ax before it is placed and connected, so the instance holds the widget it
    // made.
    self.attr("ax"_k) = ax;
    place(ax, g);
    connectClicked(self, ax, owner);
    return ax;
}

// The methods every button has, and the guard on its click handler. The
// click sends `v`, read at each click.
void finishButton(Class& c) {
    // deliverAttr hands the attribute v to the callBack port. Storing a new self.v therefore
    // changes what the next click sends.
    c.def("setInner", {"self"}, [](Self self) { deliverAttr(self, "callBack"_k, "v"_k); });
    c.port("addCallBackSingle", "callBack");
    addSetStyleSheet(c);
    addResize(c);
    // guardHandlers works on the finished class, so it must follow c.finish().
    py::object cls = c.finish();
    guardHandlers(cls, {"setInner"});
}

}  // namespace

void connectClicked(const py::object& self, const py::object& button, const std::string& owner) {
    // The slot takes a checked argument that defaults to false, so it can be called with or
    // without clicked's flag. The flag is ignored, and self.setInner runs with no arguments.
    py::object slot =
        makeCallable(owner + ".setInner", {{"checked", false}}, [self](Arg<"checked">) { self.attr("setInner"_k)(); });
    // The slot is guarded before it is connected to the button.
    setGuarded(slot);
    button.attr("clicked"_k).attr("connect"_k)(slot);
}

void makeTextButton(const py::object& self, const Frame& f, const TextLook& look, const py::handle& txt,
                    const py::str& style, const char* owner) {
    py::object ax = makeButton(self, f, look.g, owner);
    ax.attr("setText"_k)(txt);
    ax.attr("setStyleSheet"_k)(style);
    ax.attr("setFont"_k)(look.font);
}

void storePlainButton(const Frame& f, const TextLook& look, const py::object& cb, const py::object& cf,
                      const py::object& val, const py::object& txt) {
    // The geometry is stored first, then the colours, the value to send and the text, all before
    // ports.open and before any widget exists.
    f.store(look.g);
    f.self.attr("bg"_k) = cb;
    f.self.attr("fg"_k) = cf;
    f.self.attr("v"_k) = val;
    f.self.attr("data"_k) = txt;
}

void makePlainButton(const py::object& self, const Frame& f, const TextLook& look, const py::handle& txt,
                     const char* owner) {
    // The style map names attributes of self, so bg and fg must already be stored. ZuButton's
    // __init__ does this through storePlainButton.
    makeTextButton(self, f, look, txt, styleText(self, kButtonStyle, {{"#xx", "bg"}, {"#yy", "fg"}}), owner);
}

void defineZuButton() {
    Class c("ZuButton");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#006644"}, {"cf", "#ffffff"}, {"txt", "Button"}, {"fSize", 11}, {"val", 101}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize, Arg<"val"> val) {
              // txt and fSize are checked before anything is stored on self.
              const TextLook look = checkText(f, txt, fSize);
              storePlainButton(f, look, cb, cf, val, txt);
              ports.open(f.self);
              makePlainButton(f.self, f, look, txt, "ZuButton");
          });
    finishButton(c);
}

void defineZuGButton() {
    Class c("ZuGButton");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb1", "#00aacc"},
                       {"cb2", "#eeee00"},
                       {"cf", "#000000"},
                       {"R", 10},
                       {"txt", "Button"},
                       {"fSize", 11},
                       {"val", 101},
                       {"st", 0}}),
          [ports](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf"> cf, Arg<"R"> R, Arg<"txt"> txt, Arg<"fSize"> fSize,
                  Arg<"val"> val, Arg<"st"> st) {
              const TextLook look = checkText(f, txt, fSize);
              // Only 0 (top to bottom) and 1 (left to right) name a direction.
              static const std::string kDirections = "must be 0 (vertical) or 1 (horizontal)";
              // Any st other than 0 or 1 gives a negative result, which is refused as a value. For
              // example, st=2 is refused and no button is made.
              const int direction = choiceOf(st, 0, 1, "st", kDirections);
              if (direction < 0) refuseValue("st", kDirections, st);
              // The radius text is taken before anything is stored, so an R with no str() stops
              // construction early.
              const py::str radius = py::str(R);
              const py::object& self = f.self;
              f.store(look.g);
              self.attr("bg"_k) = cb1;
              // cb2 is kept as bg1, which fills #yy: the gradient's end stop.
              self.attr("bg1"_k) = cb2;
              self.attr("fg"_k) = cf;
              self.attr("v"_k) = val;
              self.attr("data"_k) = txt;
              ports.open(self);
              // The pieces join in this order: the opening, the one direction piece chosen by st,
              // and the closing.
              const std::string pieces =
                  std::string(kGradientOpening) + (direction == 1 ? kGradientAcross : kGradientDown) + kGradientClosing;
              const py::str style = styleText(self, pieces.c_str(), {{"#xx", "bg"}, {"#yy", "bg1"}, {"#zz", "fg"}})
                                        .attr("replace"_k)("XX", radius);
              makeTextButton(self, f, look, txt, style, "ZuGButton");
          });
    finishButton(c);
}

void defineZuIcon() {
    Class c("ZuIcon");
    auto ports = c.ports();
    c.def("__init__", frameParams({{"filename", ""}, {"val", 101}}),
          [ports](Frame f, Arg<"filename"> filename, Arg<"val"> val) {
              // Geometry comes from f.scaled here, not from checkText, because the icon has no
              // text to check.
              const Geometry g = f.scaled();
              requireText(filename, "filename");
              const py::object& self = f.self;
              f.store(g);
              self.attr("v"_k) = val;
              ports.open(self);
              // A file that holds no readable picture makes an icon that
              // draws nothing: the button still sends its value.
              const py::object icon = G("QIcon"_k)(filename);
              py::object ax = makeButton(self, f, g, "ZuIcon");
              ax.attr("setIcon"_k)(icon);
              // The picture keeps the construction size through resizes.
              ax.attr("setIconSize"_k)(G("QSize"_k)(g.w, g.h));
              ax.attr("setFont"_k)(pointFont(py::int_(11)));
          });
    finishButton(c);
}

}  // namespace zuvo::qt
