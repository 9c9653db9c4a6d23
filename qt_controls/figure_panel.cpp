#include "figure_panel.hpp"

#include "display_guard.hpp"
#include "glyph_cache.hpp"
#include "guard.hpp"
#include "handoff.hpp"
#include "shared.hpp"

#include <algorithm>
#include <chrono>
#include <list>
#include <memory>
#include <string>

using namespace pybind11::literals;

namespace zuvo::qt {

namespace {

// On a canvas on screen: its figure has changed since it was last rendered.
constexpr const char* kStale = "_zuvoStale";
// While a paint renders the figure: Qt's draw would ask for one more paint
// of the picture being painted (an update from inside a paint event comes
// back as a second paint), so the render is Agg's alone.
constexpr const char* kPainting = "_zuvoPainting";
// A drain that has held the loop this long has used part of the time a
// timer may wait; the repaint to come takes about as long again.
constexpr auto kHeldLong = std::chrono::milliseconds(100);
// The canvas's single-shot timer that asks for a repaint on the next turn.
constexpr const char* kRepaintTimer = "_zuvoRepaintTimer";
// Qt has painted the canvas.
constexpr const char* kPainted = "_zuvoPainted";
// The figure holds adds that were drawn alone at their calls, and not yet
// as one picture: the paint that renders it is the deferred picture whose
// time a drain's slice goes by.
constexpr const char* kAdded = "_zuvoAdded";

// On a canvas whose window is unmapped: what its figure holds has been
// drawn part by part (drawChanged), never as one picture, which its buffer
// does not hold.
constexpr const char* kChangedUnrendered = "_zuvoChangedUnrendered";

bool flagged(const py::handle& chart, const char* name) { return truthy(py::getattr(chart, name, py::bool_(false))); }

bool windowExposed(const py::handle& canvas) {
    py::object window = canvas.attr("window"_k)().attr("windowHandle"_k)();
    return !window.is_none() && truthy(window.attr("isExposed"_k)());
}

// Whether Qt paints `canvas` when asked: it is shown, and the window system
// shows its window, or is about to show it for the first time (one that it
// has unmapped since, iconified or withdrawn, gets no paint until it is
// mapped again).
bool onScreen(const py::handle& canvas) {
    if (!truthy(canvas.attr("isVisible"_k)())) return false;
    return !flagged(canvas, kPainted) || windowExposed(canvas);
}

// Whether `canvas` is shown in a window that the window system has
// unmapped since it was painted: a paint comes only when it is mapped
// again, and then shows the whole picture.
bool unmapped(const py::handle& canvas) {
    return truthy(canvas.attr("isVisible"_k)()) && flagged(canvas, kPainted) && !windowExposed(canvas);
}

// --- widgets over the canvas ---------------------------------------------------
//
// A transparent widget over the canvas (a plot's axis buttons) is painted
// again with every paint of the canvas beneath it, dearer than the canvas
// itself. A new picture is painted around the part they cover; that part
// follows in a paint of its own only when its pixels have changed.

constexpr const char* kOverlays = "_zuvoOverlays";  // the widgets over the canvas
constexpr const char* kUnder = "_zuvoUnder";        // (part, pixels) last painted beneath them

// The part of the canvas the shown overlays cover (a QRect in its
// coordinates), or None.
py::object overlaid(const py::object& canvas) {
    py::object overlays = py::getattr(canvas, kOverlays, py::none());
    if (overlays.is_none()) return py::none();
    py::object part = G("QRect"_k)();
    py::object origin = G("QPoint"_k)(0, 0);
    for (py::handle w : overlays) {
        if (!truthy(w.attr("isVisible"_k)())) continue;
        py::object at = canvas.attr("mapFromGlobal"_k)(w.attr("mapToGlobal"_k)(origin));
        part = part.attr("united"_k)(G("QRect"_k)(at, w.attr("size"_k)()));
    }
    part = part.attr("intersected"_k)(canvas.attr("rect"_k)());
    return truthy(part.attr("isEmpty"_k)()) ? py::none() : part;
}

// The rendered pixels of `part`, with where it lies.
py::object pixelsUnder(const py::object& canvas, const py::object& part) {
    const double ratio = canvas.attr("device_pixel_ratio"_k).cast<double>();
    auto px = [ratio](const py::object& v) { return static_cast<long>(std::lround(v.cast<double>() * ratio)); };
    const long x = px(part.attr("x"_k)()), y = px(part.attr("y"_k)());
    const long w = px(part.attr("width"_k)()), h = px(part.attr("height"_k)());
    py::object buffer = G("np"_k).attr("asarray"_k)(canvas.attr("buffer_rgba"_k)());
    py::object pixels = buffer[py::make_tuple(py::slice(y, y + h, 1), py::slice(x, x + w, 1))];
    return py::make_tuple(x, y, w, h, pixels.attr("tobytes"_k)());
}

// A new picture: everything but what the overlays cover.
void updateAround(const py::object& canvas) {
    py::object part = overlaid(canvas);
    if (part.is_none()) {
        canvas.attr("update"_k)();
        return;
    }
    py::object whole = G("QRegion"_k)(canvas.attr("rect"_k)());
    canvas.attr("update"_k)(whole.attr("subtracted"_k)(G("QRegion"_k)(part)));
}

// After a paint: what it showed beneath the overlays is kept; a picture
// that changed there, painted around them, has that part painted next.
void followOverlays(const py::object& canvas, const py::object& event) {
    if (!py::hasattr(canvas, "renderer"_k)) return;
    py::object part = overlaid(canvas);
    if (part.is_none()) return;
    py::object now = pixelsUnder(canvas, part);
    py::object region = G("QRegion"_k)(part);
    if (event.attr("region"_k)().attr("intersected"_k)(region).equal(region)) {
        py::setattr(canvas, kUnder, now);
        return;
    }
    if (!py::getattr(canvas, kUnder, py::none()).equal(now)) canvas.attr("update"_k)(part);
}

// --- a picture whose drawing fails ------------------------------------------------
//
// A drawing clears the renderer's buffer first, and the canvas paints that
// buffer: one that fails half-way would leave a half-drawn picture to every
// later paint. The picture is kept through the drawing and put back if it
// fails, so the screen shows the last finished picture.

void drawKeepingPicture(const py::object& canvas, const std::function<void()>& draw) {
    py::object renderer = py::getattr(canvas, "renderer", py::none());
    py::object np, kept;
    if (!renderer.is_none()) {
        np = py::module_::import("numpy");
        kept = np.attr("array"_k)(renderer.attr("buffer_rgba"_k)());
    }
    try {
        draw();
    } catch (...) {
        if (kept && py::getattr(canvas, "renderer", py::none()).is(renderer)) {
            py::object buffer = np.attr("asarray"_k)(renderer.attr("buffer_rgba"_k)());
            if (buffer.attr("shape"_k).equal(kept.attr("shape"_k))) np.attr("copyto"_k)(buffer, kept);
        }
        throw;
    }
}

// --- what a call changed, drawn alone -------------------------------------------
//
// A canvas whose window is unmapped gets no paint while it stays so, and a
// picture rendered at each call instead would make a display that keeps
// adding curves draw all of them each time: a feed's work would grow with
// the square of its calls. matplotlib marks what changed since it was
// drawn (an artist made or altered is stale, and so are the axes and the
// figure holding it), so a call draws only that, on a renderer of its own
// that nothing shows: a payload that cannot be drawn is still refused at
// its call, at the cost of what the call changed, and the window mapped
// again renders the whole picture once, at its paint.

// Raises what the drawing of the changed artists raises.
void drawChangedOn(const py::object& canvas) {
    py::object fig = canvas.attr("figure"_k);
    if (!truthy(fig.attr("stale"_k))) return;
    drawChanged(fig);
    canvas.attr(kChangedUnrendered) = true;
}

// A display on screen draws a port's payload when Qt paints it, after the
// port has returned: until then it keeps what it showed before the first
// port that changed it since its last picture, and the calls made since,
// so that a drawing that fails there is the failure of a port: the display
// is given back what it showed, the error is reported once, naming the
// port, and later payloads are shown. Where several payloads came before
// the paint, they are given again one at a time, each drawn at once, to
// find which one fails; otherwise no payload is drawn that is not painted.
//
// The paint may be long in coming (a script's loop that never lets Qt run,
// a window the window system has unmapped), so what is kept stays one
// picture's worth: a call of a port that keeps only its newest pending
// call stands for that port's calls before it, as in the hand-off's queue;
// the calls of a port that loses none are all kept, and once they are more
// than kMostKept, or once the window is no longer shown (a paint would come
// only when it is again), the picture is drawn at once.
//
// An add (a curve over the others) is drawn alone at its call, so that it is
// refused there (showFigure), and it is guarded for what it added alone
// (DisplayState::Taken::Added): what such calls keep is no copy of the
// picture, and their paint draws all of them as one picture. Many more of
// them are kept (kMostAdds) before the picture is drawn at once.
struct Unshown {
    py::object control;
    // What the display showed before the first call kept, then, where the
    // calls kept so far only added, before the first that changed more:
    // given back newest first.
    std::vector<std::shared_ptr<DisplayState>> shown;
    std::vector<std::pair<py::object, Args>> calls;
    std::vector<py::object> canvases;  // those still to draw them
    std::size_t adds = 0;              // of the calls, those that only added
};

void restoreShown(Unshown& u) {
    for (auto it = u.shown.rbegin(); it != u.shown.rend(); ++it) (*it)->restore();
}

// Never destroyed: entries hold Python objects.
std::list<Unshown>& unshown() {
    static auto* list = new std::list<Unshown>();
    return *list;
}

// The calls kept for one paint at the most: past that the picture is drawn
// at once, so that a failure is looked for among that many.
constexpr std::size_t kMostKept = 16;
constexpr std::size_t kMostAdds = 1024;

// While the calls of a failed picture are given again, and how many of
// them failed.
bool replaying = false;
int replayFailures = 0;

bool holds(const std::vector<py::object>& canvases, const py::handle& canvas) {
    return std::any_of(canvases.begin(), canvases.end(), [&](const py::object& c) { return c.is(canvas); });
}

std::list<Unshown>::iterator unshownOf(const py::handle& canvas) {
    auto& list = unshown();
    return std::find_if(list.begin(), list.end(), [&](const Unshown& u) { return holds(u.canvases, canvas); });
}

// The canvas has drawn what the ports gave.
void drawn(const py::handle& canvas) {
    py::setattr(canvas, kChangedUnrendered, py::bool_(false));
    auto found = unshownOf(canvas);
    if (found == unshown().end()) return;
    auto& cs = found->canvases;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [&](const py::object& c) { return c.is(canvas); }), cs.end());
    if (cs.empty()) {
        Unshown done = std::move(*found);
        unshown().erase(found);
    }
}

// Renders the stale figure of a canvas on screen, as its paint does.
void renderStale(const py::object& canvas) {
    canvas.attr(kStale) = false;
    canvas.attr(kPainting) = true;
    const bool added = flagged(canvas, kAdded);
    const auto began = GuiQueue::Clock::now();
    try {
        canvas.attr("draw"_k)();
    } catch (...) {
        canvas.attr(kPainting) = false;
        throw;
    }
    canvas.attr(kPainting) = false;
    if (added) {
        canvas.attr(kAdded) = false;
        deferredPictureTook(GuiQueue::Clock::now() - began);
    }
    drawn(canvas);
}

std::string qualifiedName(const py::handle& function) { return py::str(function.attr("__qualname__")); }

// Whether `function` is a port whose every call is queued (its gate says
// "every"), rather than only its newest pending one.
bool losesNone(const py::handle& function) {
    py::object gate = py::getattr(function, "__gate__", py::none());
    return !gate.is_none() && py::str(gate).cast<std::string>() == "every";
}

// The drawing of the ports' payloads failed with `e`: the display shows
// what it showed before them. Whether the failure was reported here (by
// the calls given again), rather than left to the caller, naming the port.
bool refusedWhenDrawn(std::list<Unshown>::iterator found, py::error_already_set& e) {
    // An interrupt is no failure of a payload: the calls stay kept and the
    // figure is drawn at the next paint, should the script go on; giving
    // the calls again would run their control's whole backlog first.
    if (interrupts(e)) {
        for (const py::object& c : found->canvases) c.attr(kStale) = true;
        return false;
    }
    Unshown u = std::move(*found);
    unshown().erase(found);
    restoreShown(u);
    // Its buffer holds that picture, unless what was drawn part by part
    // while the window was unmapped came before it.
    for (const py::object& c : u.canvases) {
        if (flagged(c, kChangedUnrendered))
            c.attr("draw_idle"_k)();
        else
            c.attr(kStale) = false;
    }
    if (u.calls.size() == 1) {
        namePort(e.value(), qualifiedName(u.calls.front().first));
        return false;
    }
    // All but the last are given again: where none of them fails, the last
    // one is the failure; else it is given again too.
    replaying = true;
    replayFailures = 0;
    auto replay = [](std::pair<py::object, Args>& call) {
        try {
            callBound(call.first, call.second);
        } catch (py::error_already_set& refused) {
            ++replayFailures;
            refused.restore();
            reportRaised();
        }
    };
    for (std::size_t i = 0; i + 1 < u.calls.size(); ++i) replay(u.calls[i]);
    const bool culprit = replayFailures > 0;
    if (culprit) replay(u.calls.back());
    replaying = false;
    if (!culprit) namePort(e.value(), qualifiedName(u.calls.back().first));
    return culprit;
}

// Made once per module, from the canvas class its globals name.
const py::object& canvasClass() {
    static py::object* made = nullptr;
    if (made) return *made;
    py::object qt = G("FigureCanvasQTAgg"_k);
    py::object agg = py::module_::import("matplotlib.backends.backend_agg").attr("FigureCanvasAgg");
    py::dict ns;
    ns["__module__"] = moduleName();
    ns["draw"] = makeCallable("PanelCanvas.draw", {"self"}, [qt, agg](Self self) {
        if (!flagged(self, kPainting)) {
            self.attr(kStale) = false;
            try {
                drawKeepingPicture(self, [&] { qt.attr("draw"_k)(self); });
            } catch (py::error_already_set& e) {
                // Drawn before the paint came: the failure of the ports whose
                // payloads it drew, as in a paint.
                auto found = unshownOf(self);
                if (found == unshown().end() || !refusedWhenDrawn(found, e)) throw;
                return;
            }
            drawn(self);
            return;
        }
        if (flagged(self, "_is_drawing")) return;
        self.attr("_is_drawing") = true;
        try {
            drawKeepingPicture(self, [&] { agg.attr("draw"_k)(self); });
        } catch (...) {
            self.attr("_is_drawing") = false;
            throw;
        }
        self.attr("_is_drawing") = false;
        countDrawing(self);
    });
    // matplotlib's own idle draws (a resize, a pick) take the same way; a
    // canvas not on screen renders when it is shown. Qt paints before it
    // runs the timers that came due, so after a drain that has held the
    // loop long (a chart built anew) the repaint waits behind those timers,
    // which would otherwise wait for both.
    ns["draw_idle"] = makeCallable("PanelCanvas.draw_idle", {"self"}, [](Self self) {
        self.attr(kStale) = true;
        if (GuiQueue::held() < kHeldLong) {
            updateAround(self);
            return;
        }
        py::object timer = py::getattr(self, kRepaintTimer, py::none());
        if (timer.is_none()) {
            timer = py::module_::import("PyQt5.QtCore").attr("QTimer")(self);
            timer.attr("setSingleShot"_k)(true);
            timer.attr("timeout"_k).attr("connect"_k)(self.attr("update"_k));
            py::setattr(self, kRepaintTimer, timer);
        }
        timer.attr("start"_k)(0);
    });
    // Renders a stale figure first (through self.draw, which a script may
    // have wrapped); a figure that fails to render leaves the last picture
    // painted and its error reported: the failure of the port whose payload
    // it drew, which gives the display back what it showed.
    py::object paint = makeCallable("PanelCanvas.paintEvent", {"self", "event"}, [qt](Self self, Arg<"event"> event) {
        self.attr(kPainted) = true;
        if (flagged(self, kStale)) {
            try {
                renderStale(self);
            } catch (py::error_already_set& e) {
                auto found = unshownOf(self);
                const bool reported = found != unshown().end() && refusedWhenDrawn(found, e);
                qt.attr("paintEvent"_k)(self, event);
                if (!reported) throw;
                followOverlays(self, event);
                return;
            }
        }
        qt.attr("paintEvent"_k)(self, event);
        followOverlays(self, event);
    });
    setGuarded(paint);
    ns["paintEvent"] = paint;
    made = new py::object(py::type::of(qt)("PanelCanvas", py::make_tuple(qt), ns));
    return *made;
}

// Draws the picture of the kept calls at once, as their paint would: a
// failure is the failure of the ports whose payloads it drew, reported once.
void drawNow(const Unshown& kept) {
    const std::vector<py::object> canvases = kept.canvases;  // drawing them ends the entry
    for (const py::object& c : canvases) {
        if (!flagged(c, kStale)) continue;
        try {
            c.attr("draw"_k)();
        } catch (py::error_already_set& e) {
            reportRaised(e);
        }
    }
}

}  // namespace

py::object panelFigure(const py::object& self, const Geometry& g, bool throughPyplot) {
    py::object fig = charts::pixelFigure(g, throughPyplot);
    self.attr("fig"_k) = fig;
    return fig;
}

py::object panelCanvasOf(const py::object& fig) { return canvasClass()(fig); }

py::object panelCanvas(const py::object& self) {
    py::object chart = panelCanvasOf(self.attr("fig"_k));
    self.attr("chart"_k) = chart;
    return chart;
}

void setOverlays(const py::object& canvas, const py::list& widgets) { py::setattr(canvas, kOverlays, widgets); }

void showFigure(const py::object& self) {
    py::object chart = self.attr("chart"_k);
    // Calls kept from while the canvas was on screen are drawn with this
    // one's, once it has returned, so that a failure is found among them.
    const bool ours = py::isinstance(chart, canvasClass());
    const bool kept = ours && unshownOf(chart) != unshown().end();
    if (ours && (onScreen(chart) || kept)) {
        // An add is drawn alone at its call, so that it is refused there;
        // the paint draws the adds of a turn as one picture
        // (keepUnshownPayloads).
        if (addRuns()) {
            drawChanged(chart.attr("figure"_k));
            chart.attr(kAdded) = true;
        }
        chart.attr("draw_idle"_k)();
    } else if (ours && unmapped(chart)) {
        drawChangedOn(chart);
        chart.attr("draw_idle"_k)();
    } else if (!deferDrawing(chart)) {
        chart.attr("draw"_k)();
    }
}

py::object panelAxes(const py::object& self, const Geometry& g, const py::object& face, const py::object& tickColour) {
    py::object fig = panelFigure(self, g);
    fig.attr("patch"_k).attr("set_facecolor"_k)(face);
    panelCanvas(self);
    py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = face);
    self.attr("ax"_k) = ax;
    ax.attr("tick_params"_k)("labelcolor"_a = tickColour);
    return fig;
}

void connectPress(const py::object& self) {
    self.attr("fig"_k).attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
}

void mountPanel(const py::object& self, const py::object& win, const Geometry& g, const char* style, int margin) {
    py::object wdi = G("QWidget"_k)(win);
    self.attr("wdi"_k) = wdi;
    place(wdi, g);
    wdi.attr("setStyleSheet"_k)(style);
    py::object lay = G("QVBoxLayout"_k)(wdi);
    self.attr("lay"_k) = lay;
    lay.attr("setContentsMargins"_k)(margin, margin, margin, margin);
    py::object chart = py::getattr(self, "chart"_k, py::none());
    if (!chart.is_none()) lay.attr("addWidget"_k)(chart);
}

Geometry placePanel(const py::object& self, const py::object& rx, const py::object& ry) {
    Geometry g = scaledFromStored(self, rx, ry);
    place(self.attr("wdi"_k), g);
    return g;
}

void addPanelResize(Class& c) {
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { placePanel(self, rx, ry); });
}

void addSizedPanelResize(Class& c) {
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = placePanel(self, rx, ry);
        self.attr("w1"_k) = g.w;
        self.attr("h1"_k) = g.h;
    });
}

bool drawsWhenPainted(const py::object& canvas) {
    return py::isinstance(canvas, canvasClass()) && flagged(canvas, kStale);
}

void whenDrawn(const py::object& canvas, const py::object& owner, void (*then)(const py::object& owner)) {
    constexpr const char* kConnected = "_zuvoWhenDrawn";
    if (flagged(owner, kConnected)) return;
    owner.attr(kConnected) = true;
    py::object weak = py::reinterpret_steal<py::object>(PyWeakref_NewRef(owner.ptr(), nullptr));
    if (!weak) throw py::error_already_set();
    canvas.attr("mpl_connect"_k)("draw_event", makeCallable("whenDrawn", {"event"}, [weak, then](Arg<"event">) {
                                     auto o = py::reinterpret_borrow<py::object>(PyWeakref_GetObject(weak.ptr()));
                                     if (!o.is_none()) then(o);
                                 }));
}

void keepUnshownPayloads() {
    PortHooks hooks;
    hooks.after = [](const py::handle& function, const Args& bound, DisplayState&& shown) {
        std::vector<py::object> later;
        // A canvas whose window is unmapped has drawn what the call changed
        // (showFigure): a failure was the call's own.
        for (const py::object& c : shown.canvases())
            if (py::isinstance(c, canvasClass()) && flagged(c, kStale) &&
                !(unmapped(c) && unshownOf(c) == unshown().end()))
                later.push_back(c);
        if (later.empty()) return;
        if (replaying) {
            // Given again: drawn at once, so that a failure is this call's.
            for (const py::object& c : later) {
                try {
                    renderStale(c);
                } catch (py::error_already_set& e) {
                    ++replayFailures;
                    shown.restore();
                    for (const py::object& d : later) d.attr(kStale) = false;
                    namePort(e.value(), qualifiedName(function));
                    e.restore();
                    reportRaised();
                    return;
                }
            }
            return;
        }
        auto& list = unshown();
        auto found = std::find_if(list.begin(), list.end(), [&](const Unshown& u) { return u.control.is(bound[0]); });
        if (found == list.end()) {
            list.push_back({py::reinterpret_borrow<py::object>(bound[0]), {}, {}, std::move(later)});
            found = std::prev(list.end());
            found->shown.push_back(std::make_shared<DisplayState>(std::move(shown)));
        } else {
            for (py::object& c : later)
                if (!holds(found->canvases, c)) found->canvases.push_back(std::move(c));
            // Adds kept so far were guarded for what they added alone.
            if (!shown.addedOnly() && found->shown.back()->addedOnly())
                found->shown.push_back(std::make_shared<DisplayState>(std::move(shown)));
        }
        if (addsOnly(function)) ++found->adds;
        auto& calls = found->calls;
        if (!losesNone(function))
            calls.erase(std::remove_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first.is(function); }),
                        calls.end());
        calls.emplace_back(py::reinterpret_borrow<py::object>(function), bound);
        const auto& cs = found->canvases;
        if (calls.size() - found->adds > kMostKept || found->adds > kMostAdds ||
            !std::all_of(cs.begin(), cs.end(), onScreen))
            drawNow(*found);
    };
    setPortHooks(std::move(hooks));
}

py::object popOutFigure(const std::function<void(const py::object& fig)>& draw) {
    py::object plt = G("plt"_k);
    py::object fig = plt.attr("figure"_k)();
    try {
        draw(fig);
    } catch (...) {
        plt.attr("close"_k)(fig);
        throw;
    }
    fig.attr("show"_k)();
    return fig;
}

}  // namespace zuvo::qt
