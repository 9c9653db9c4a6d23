// The Tk side of the GUI hand-off (common/handoff.hpp): one queue per Tk
// interpreter, woken through a pipe that Tcl watches (or polled where Tcl
// cannot watch pipes), closed when the interpreter's root window is
// destroyed.
#include "controls.hpp"
#include "handoff.hpp"
#include "platform.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The bind tag that only the root window carries: its <Destroy> is the
// root's own, not that of one of its children.
constexpr const char* kRootTag = "ZuvoGuiRoot";

struct Pipe {
    int read = -1, write = -1;
    ~Pipe() { shut(); }
    void shut() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
        read = write = -1;
    }
    // One byte says "look at the queue"; a full pipe already says it.
    void poke() const {
        const char byte = 1;
        if (write >= 0) [[maybe_unused]]
            auto n = ::write(write, &byte, 1);
    }
    void empty() const {
        char bytes[256];
        while (read >= 0 && ::read(read, bytes, sizeof bytes) > 0) {
        }
    }
};

// The queues by root window; an entry holds its root until the root is
// destroyed. Never destroyed itself: the process may end with windows open.
struct RootQueue {
    py::object root;
    std::shared_ptr<GuiQueue> queue;
};
std::unordered_map<PyObject*, RootQueue>& queues() {
    static auto* map = new std::unordered_map<PyObject*, RootQueue>();
    return *map;
}

std::shared_ptr<GuiQueue> makeQueue(const py::object& root) {
    auto queue = std::make_shared<GuiQueue>();
    std::weak_ptr<GuiQueue> weak = queue;
    py::object tkapp = root.attr("tk"_k);
    queue->report = [root](const py::object& type, const py::object& value, const py::object& trace) {
        root.attr("report_callback_exception"_k)(type, value, trace);
    };
    // What a port drew is on the screen before the next drain starts: Tk
    // redraws only when idle, and a busy queue leaves it no idle moment.
    queue->settle = [tkapp] { tkapp.attr("call"_k)("update", "idletasks"); };
    // A control made on a window that is gone (a closed Toplevel, a
    // destroyed frame) takes no more calls.
    queue->alive = [](const py::handle&, const py::handle& host) {
        if (!py::isinstance(host, G("tk"_k).attr("Misc"_k))) return true;
        try {
            return truthy(host.attr("winfo_exists"_k)());
        } catch (py::error_already_set& e) {
            if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
            return false;
        }
    };

    // One Tcl command runs the drain, whether a wake-up or a rest's timer
    // brings it; `later` holds the id of a pending timer, to cancel with
    // the window.
    const std::string command = "zuvo_drain_" + std::to_string(reinterpret_cast<std::uintptr_t>(queue.get()));
    auto later = std::make_shared<py::object>(py::none());
    const std::string platformName = py::str(py::module_::import("sys").attr("platform"_k));
    std::shared_ptr<Pipe> pipe;
    if (platform::guiWake(platformName) == platform::GuiWake::Pipe) {
        pipe = std::make_shared<Pipe>();
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
            PyErr_SetFromErrno(PyExc_OSError);
            throw py::error_already_set();
        }
        pipe->read = fds[0];
        pipe->write = fds[1];
        queue->wake = [pipe] { pipe->poke(); };
        queue->wakeLater = [tkapp, command, later](int ms) { *later = tkapp.attr("call"_k)("after", ms, command); };
        tkapp.attr("createcommand"_k)(command, makeCallable("_drain", {}, [weak, later]() {
                                          *later = py::none();
                                          if (auto q = weak.lock()) q->drain();
                                      }));
        py::object onReadable = makeCallable("_wake", {"file", "mask"}, [weak, pipe](Arg<"file">, Arg<"mask">) {
            pipe->empty();
            if (auto q = weak.lock()) q->drain();
        });
        tkapp.attr("createfilehandler"_k)(pipe->read, G("tk"_k).attr("READABLE"_k), onReadable);
    } else {
        // Polled: the next look comes after the rest a drain asks for, or
        // after the poll's period.
        auto rest = std::make_shared<int>(0);
        queue->wakeLater = [rest](int ms) { *rest = ms; };
        tkapp.attr("createcommand"_k)(command, makeCallable("_drain", {}, [weak, tkapp, command, later, rest]() {
                                          *later = py::none();
                                          auto q = weak.lock();
                                          if (!q || q->closed()) return;
                                          *rest = 0;
                                          q->drain();
                                          if (q->closed()) return;
                                          *later = tkapp.attr("call"_k)("after", std::max(platform::kGuiPollMs, *rest),
                                                                        command);
                                      }));
        *later = tkapp.attr("call"_k)("after", platform::kGuiPollMs, command);
    }

    PyObject* rootKey = root.ptr();
    py::object closeQueue =
        makeCallable("_close", {"event"}, [weak, pipe, tkapp, rootKey, command, later](Arg<"event">) {
            if (auto q = weak.lock()) q->close();
            if (pipe && pipe->read >= 0) {
                tkapp.attr("deletefilehandler"_k)(pipe->read);
                pipe->shut();
            }
            if (!later->is_none()) tkapp.attr("call"_k)("after", "cancel", *later);
            *later = py::none();
            tkapp.attr("deletecommand"_k)(command);
            queues().erase(rootKey);
        });
    py::tuple tags = root.attr("bindtags"_k)();
    root.attr("bindtags"_k)(tags + py::make_tuple(kRootTag));
    root.attr("bind_class"_k)(kRootTag, "<Destroy>", closeQueue);
    return queue;
}

// Every control made on a Tk window joins its interpreter's queue; anything
// else in the window's place is refused before the control reaches for its
// Tk interpreter. Where no queue can be made (the window is gone), the
// control stays synchronous and its own constructor reports what is wrong.
void attachControl(const Frame& f) {
    requireWindow(f.win, f.winName);
    py::object root;
    try {
        root = f.win.attr("_root"_k)();
        auto& map = queues();
        auto found = map.find(root.ptr());
        std::shared_ptr<GuiQueue> queue;
        if (found != map.end()) {
            queue = found->second.queue;
        } else {
            queue = makeQueue(root);
            map.emplace(root.ptr(), RootQueue{root, queue});
        }
        attachToGui(f.self, queue, f.win);
    } catch (py::error_already_set& e) {
        if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
    }
}

}  // namespace

void defineHandOff() { setFrameHook(&attachControl); }

}  // namespace zuvo::tk
