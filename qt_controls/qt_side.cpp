// The Qt side of the GUI hand-off (common/handoff.hpp): one queue for the
// application, woken by a queued signal to an object of the GUI thread and
// closed when the application quits; and the exception guard on the methods
// Qt calls.
#include "qt_side.hpp"

#include "frame.hpp"

#include "guard.hpp"
#include "shared.hpp"

namespace zuvo::qt {

using namespace pybind11::literals;

namespace {

struct AppQueue {
    py::object app, waker;
    std::shared_ptr<GuiQueue> queue;
};

// The application's queue. Never destroyed: the process may end with the
// application alive.
AppQueue*& current() {
    static AppQueue* q = nullptr;
    return q;
}

// A control whose widget Qt has deleted (its window closed) takes no call:
// a painted control is the widget; the others hold it in `ax` (a tab
// widget in `axx`).
bool alive(const py::handle& control, const py::handle&) {
    py::object isdeleted = py::module_::import("PyQt5.sip").attr("isdeleted"_k);
    py::object wrapper = G("QObject"_k);
    if (py::isinstance(control, wrapper)) return !truthy(isdeleted(control));
    for (py::handle name : {"ax"_k, "axx"_k}) {
        py::object widget = py::getattr(control, name, py::none());
        if (py::isinstance(widget, wrapper)) return !truthy(isdeleted(widget));
    }
    return true;
}

std::shared_ptr<GuiQueue> makeQueue(const py::object& app) {
    auto queue = std::make_shared<GuiQueue>();
    std::weak_ptr<GuiQueue> weak = queue;
    // As in any handler Qt calls: an Exception is reported and the
    // application goes on; Ctrl-C or sys.exit() ends it.
    queue->report = [](const py::object&, const py::object& value, const py::object&) {
        PyErr_SetRaisedException(value.inc_ref().ptr());
        reportRaised();
    };
    queue->alive = &alive;
    // An object of the GUI thread with one signal: emitted from a worker,
    // the queued connection runs the drain on the GUI thread. Emitting is
    // safe from any thread and waits for nothing.
    py::object QObject = G("QObject"_k);
    py::dict ns;
    ns["fire"] = G("pyqtSignal"_k)();
    ns["__module__"] = moduleName();
    py::object wakerType = py::type::of(QObject)("_GuiWake", py::make_tuple(QObject), ns);
    py::object waker = wakerType();
    py::object drain = makeCallable("_drain", {}, [weak]() {
        if (auto q = weak.lock()) q->drain();
    });
    waker.attr("fire"_k).attr("connect"_k)(drain, G("Qt"_k).attr("QueuedConnection"_k));
    py::object signal = waker.attr("fire"_k);
    queue->wake = [signal] { signal.attr("emit"_k)(); };
    // The next drain after a rest: a timer of the GUI thread, so the rest
    // is spent on input, timers and repaints.
    py::object rest = G("QTimer"_k)(waker);
    rest.attr("setSingleShot"_k)(true);
    rest.attr("timeout"_k).attr("connect"_k)(drain);
    queue->wakeLater = [rest](int ms) { rest.attr("start"_k)(ms); };
    // Between the slices of a drain Qt handles its input, timers and
    // repaints; so a drain that `processEvents` runs ends within that call.
    py::object processEvents = G("QApplication"_k).attr("processEvents"_k);
    queue->yieldTurn = [processEvents] { processEvents(); };
    py::object close = makeCallable("_close", {}, [weak]() {
        if (auto q = weak.lock()) q->close();
    });
    app.attr("aboutToQuit"_k).attr("connect"_k)(close);
    current() = new AppQueue{app, waker, queue};
    return queue;
}

void attachControl(const Frame& f) {
    requireParent(f.win, f.winName);
    attachToApplication(f.self);
}

}  // namespace

// Every control made while an application exists joins its queue. Made
// before there is one, a control stays synchronous.
void attachToApplication(const py::object& block) {
    py::object app = G("QApplication"_k).attr("instance"_k)();
    if (app.is_none()) return;
    AppQueue* q = current();
    std::shared_ptr<GuiQueue> queue = q && q->app.is(app) ? q->queue : makeQueue(app);
    attachToGui(block, queue);
}

void defineQtSide() { setFrameHook(&attachControl); }

void guardHandlers(const py::object& cls, std::initializer_list<const char*> methods) {
    for (const char* method : methods) setGuarded(cls.attr(key(method)));
}

}  // namespace zuvo::qt
