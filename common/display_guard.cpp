#include "display_guard.hpp"

#include "glyph_cache.hpp"

#include <pybind11/numpy.h>

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zuvo {

namespace {

// Arrays matplotlib writes into in place are a few numbers each: a box's
// corners, a transform's matrix, a smallest positive value.
constexpr Py_ssize_t kSmallArrayBytes = 512;

// A class of a loaded module, or null where that module is not loaded (a
// control that draws no figure needs no matplotlib).
PyObject* loadedClass(const char* module, const char* name) {
    PyObject* modules = PyImport_GetModuleDict();  // borrowed
    PyObject* m = PyDict_GetItemString(modules, module);
    if (!m) return nullptr;
    PyObject* cls = PyObject_GetAttrString(m, name);
    if (!cls) PyErr_Clear();  // a module of another version: that kind is not looked for
    return cls;
}

struct Kinds {
    py::object array, canvas, renderer, figure, axes, axis, artist, transform, deque;
    Kinds() {
        auto take = [](const char* module, const char* name) {
            return py::reinterpret_steal<py::object>(loadedClass(module, name));
        };
        array = take("numpy", "ndarray");
        canvas = take("matplotlib.backend_bases", "FigureCanvasBase");
        renderer = take("matplotlib.backend_bases", "RendererBase");
        figure = take("matplotlib.figure", "FigureBase");
        axes = take("matplotlib.axes", "Axes");
        axis = take("matplotlib.axis", "Axis");
        artist = take("matplotlib.artist", "Artist");
        transform = take("matplotlib.transforms", "TransformNode");
        deque = take("collections", "deque");
    }
    static bool is(PyObject* o, const py::object& cls) {
        return cls && PyObject_TypeCheck(o, reinterpret_cast<PyTypeObject*>(cls.ptr()));
    }
};

// The module a heap type was made in ("" where it names none).
std::string_view moduleOf(PyTypeObject* type) {
    PyObject* module = PyDict_GetItemString(type->tp_dict, "__module__");  // borrowed
    if (!module || !PyUnicode_Check(module)) return {};
    const char* name = PyUnicode_AsUTF8(module);
    if (!name) PyErr_Clear();
    return name ? name : "";
}

// What matplotlib never changes in place once made, or only as a cache
// that a change of what it depends on makes it compute again: a curve's
// path, a marker, a font (copied before any change), a registry of
// callbacks. Not taken: a bar chart's thousands of bars each hold some.
constexpr std::string_view kUnchanged[] = {"Path", "MarkerStyle", "FontProperties", "CallbackRegistry", "_UnhashDict"};

// Whether objects of this class are matplotlib's state: by the module that
// made the class, or by its base (an artist or transform of the package's
// own), less the kinds above.
bool ofMatplotlib(PyTypeObject* type, const Kinds& kinds, std::unordered_map<PyTypeObject*, bool>& known) {
    auto found = known.find(type);
    if (found != known.end()) return found->second;
    bool mine = false;
    if (type->tp_flags & Py_TPFLAGS_HEAPTYPE) {
        const std::string_view m = moduleOf(type);
        mine = m.starts_with("matplotlib") || m.starts_with("mpl_toolkits");
        mine = mine || (kinds.artist && PyType_IsSubtype(type, reinterpret_cast<PyTypeObject*>(kinds.artist.ptr()))) ||
               (kinds.transform && PyType_IsSubtype(type, reinterpret_cast<PyTypeObject*>(kinds.transform.ptr())));
        const std::string_view name = type->tp_name;
        for (std::string_view unchanged : kUnchanged)
            if (name == unchanged || name.ends_with("." + std::string(unchanged))) mine = false;
    }
    known.emplace(type, mine);
    return mine;
}

bool sameDict(PyObject* now, PyObject* then) {
    if (PyDict_Size(now) != PyDict_Size(then)) return false;
    Py_ssize_t at = 0;
    PyObject *key, *value;
    while (PyDict_Next(then, &at, &key, &value)) {
        PyObject* current = PyDict_GetItemWithError(now, key);
        if (current != value) {
            PyErr_Clear();
            return false;
        }
    }
    return true;
}

// Objects of the package's own classes hold a control's state as the
// control's dictionary does.
bool ofPackage(PyTypeObject* type) {
    if (!(type->tp_flags & Py_TPFLAGS_HEAPTYPE)) return false;
    const std::string_view m = moduleOf(type);
    return m == "zuvo" || m.starts_with("zuvo.");
}

bool hasDict(PyObject* o) { return Py_TYPE(o)->tp_dictoffset != 0 || (Py_TYPE(o)->tp_flags & Py_TPFLAGS_MANAGED_DICT); }

// The same items, as the same objects, in the same order.
bool sameItems(const py::object& now, const py::object& then) {
    py::list a(now), b(then);
    const Py_ssize_t n = PyList_GET_SIZE(b.ptr());
    if (PyList_GET_SIZE(a.ptr()) != n) return false;
    for (Py_ssize_t i = 0; i < n; ++i)
        if (PyList_GET_ITEM(a.ptr(), i) != PyList_GET_ITEM(b.ptr(), i)) return false;
    return true;
}

bool sameList(PyObject* now, PyObject* then) {
    const Py_ssize_t n = PyList_GET_SIZE(then);
    if (PyList_GET_SIZE(now) != n) return false;
    for (Py_ssize_t i = 0; i < n; ++i)
        if (PyList_GET_ITEM(now, i) != PyList_GET_ITEM(then, i)) return false;
    return true;
}

// An artist that holds no others an add could change: a curve, a text, a
// patch, a collection, as opposed to a figure, an axes or an axis.
bool leafArtist(PyTypeObject* type, const Kinds& kinds, std::unordered_map<PyTypeObject*, bool>& known) {
    auto found = known.find(type);
    if (found != known.end()) return found->second;
    auto sub = [type](const py::object& cls) {
        return cls && PyType_IsSubtype(type, reinterpret_cast<PyTypeObject*>(cls.ptr()));
    };
    const bool leaf = sub(kinds.artist) && !sub(kinds.figure) && !sub(kinds.axes) && !sub(kinds.axis);
    known.emplace(type, leaf);
    return leaf;
}

}  // namespace

DisplayState::DisplayState(const py::handle& control, Taken taken) { take(control, taken); }

void DisplayState::take(const py::handle& control, Taken taken) {
    const Kinds kinds;
    const bool added = taken == Taken::Added;
    added_ = added;
    std::unordered_map<PyTypeObject*, bool> known, leaves;
    std::unordered_set<PyObject*> seen;
    // Borrowed: each is held by a copy taken below. `own`: reached from the
    // control, a figure, an axes or a transform, whose transforms are the
    // display's state; an artist's own transforms are computed from the
    // artist's attributes when it is drawn, and thousands of bars hold some.
    // `ours`: reached from the control through its own containers and
    // objects only, where the control's code may write into anything, an
    // array's numbers included; matplotlib's objects keep their data in
    // arrays they replace whole.
    // `attribute`: an attribute of the control or of an object of the
    // package. An add writes into no array but those (a rolling buffer):
    // the arrays in their lists are the data of earlier calls.
    struct Item {
        PyObject* o;
        bool own, ours, attribute = false;
    };
    std::vector<Item> stack;
    auto takeDict = [&](PyObject* dict, bool own, bool ours, bool attributes = false) {
        auto copy = py::reinterpret_steal<py::object>(PyDict_Copy(dict));
        if (!copy) throw py::error_already_set();
        Py_ssize_t at = 0;
        PyObject *key, *value;
        while (PyDict_Next(copy.ptr(), &at, &key, &value)) stack.push_back({value, own, ours, attributes});
        (PyDict_CheckExact(dict) ? dicts_ : others_)
            .push_back({py::reinterpret_borrow<py::object>(dict), std::move(copy)});
    };
    // Items of a copy (a list): walked, and held by the copy.
    auto walkItems = [&](const py::object& items, bool own, bool ours) {
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(items.ptr()); ++i)
            stack.push_back({PyList_GET_ITEM(items.ptr(), i), own, ours});
    };
    // A transform's small arrays are what matplotlib writes into in place
    // (a box's corners, a matrix); any other array of matplotlib's is data,
    // replaced whole.
    auto takeArrays = [&](PyObject* dict) {
        Py_ssize_t at = 0;
        PyObject *key, *value;
        while (PyDict_Next(dict, &at, &key, &value)) {
            if (!Kinds::is(value, kinds.array)) continue;
            auto a = py::reinterpret_borrow<py::array>(value);
            if (a.nbytes() <= kSmallArrayBytes && a.writeable() && a.nbytes() > 0)
                arrays_.push_back({py::reinterpret_borrow<py::object>(value), a.attr("copy"_k)()});
        }
    };
    auto takeAttributes = [&](PyObject* o, bool own, bool ours, bool transform) {
        PyObject* dict = PyObject_GenericGetDict(o, nullptr);
        if (!dict) {
            PyErr_Clear();  // no attribute dictionary: nothing of it to give back
            return;
        }
        takeDict(dict, own, ours, ours);
        if (transform) takeArrays(dict);
        Py_DECREF(dict);
    };

    seen.insert(control.ptr());
    takeAttributes(control.ptr(), true, true, false);
    while (!stack.empty()) {
        const auto [o, own, ours, attribute] = stack.back();
        stack.pop_back();
        if (seen.count(o)) continue;
        if (added && (Py_TYPE(o)->tp_flags & Py_TPFLAGS_HEAPTYPE) && leafArtist(Py_TYPE(o), kinds, leaves)) continue;
        // What an artist holds in tuples is its colours and dashes.
        if (PyTuple_CheckExact(o)) {
            if (!own) continue;
            seen.insert(o);
            for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(o); ++i) stack.push_back({PyTuple_GET_ITEM(o, i), own, ours});
            continue;
        }
        if (PyList_Check(o)) {
            seen.insert(o);
            auto copy = py::reinterpret_steal<py::object>(PyList_GetSlice(o, 0, PyList_GET_SIZE(o)));
            if (!copy) throw py::error_already_set();
            walkItems(copy, own, ours);
            (PyList_CheckExact(o) ? lists_ : others_)
                .push_back({py::reinterpret_borrow<py::object>(o), std::move(copy)});
            continue;
        }
        if (PyDict_Check(o)) {
            seen.insert(o);
            takeDict(o, own, ours);
            continue;
        }
        if (ours && Kinds::is(o, kinds.array)) {
            seen.insert(o);
            if (added && !attribute) continue;
            auto a = py::reinterpret_borrow<py::array>(o);
            if (!a.writeable() || a.nbytes() == 0) continue;
            py::object copy = a.attr("copy"_k)();
            if (a.dtype().kind() == 'O') {
                py::object items = copy.attr("ravel"_k)().attr("tolist"_k)();
                walkItems(items, own, ours);
                kept_.push_back(std::move(items));
            }
            arrays_.push_back({py::reinterpret_borrow<py::object>(o), std::move(copy)});
            continue;
        }
        if (ours && (PySet_Check(o) || Kinds::is(o, kinds.deque) || PyByteArray_Check(o))) {
            seen.insert(o);
            py::object copy = PyByteArray_Check(o) ? py::object(py::bytes(py::reinterpret_borrow<py::object>(o)))
                                                   : py::object(py::list(py::reinterpret_borrow<py::object>(o)));
            if (!PyByteArray_Check(o)) walkItems(copy, own, ours);
            others_.push_back({py::reinterpret_borrow<py::object>(o), std::move(copy)});
            continue;
        }
        // Numbers, texts and other built-in values hold nothing of a display,
        // nor does an object without an attribute dictionary.
        if (!(Py_TYPE(o)->tp_flags & Py_TPFLAGS_HEAPTYPE) || !hasDict(o)) continue;
        const bool transform = Kinds::is(o, kinds.transform);
        if (transform && !own) continue;  // may yet be reached as the display's own
        if (Kinds::is(o, kinds.canvas)) {
            seen.insert(o);
            // A canvas holds the window and the renderer, none of them part of
            // the picture's state: only its figure is.
            PyObject* figure = PyObject_GetAttrString(o, "figure");
            if (!figure) {
                PyErr_Clear();
                continue;
            }
            stack.push_back({figure, true, false});
            figures_.push_back(py::reinterpret_steal<py::object>(figure));  // holds what the stack borrows
        } else if (Kinds::is(o, kinds.renderer)) {
            seen.insert(o);
        } else if (ofMatplotlib(Py_TYPE(o), kinds, known)) {
            seen.insert(o);
            const bool figure = Kinds::is(o, kinds.figure);
            if (figure) figures_.push_back(py::reinterpret_borrow<py::object>(o));
            if (transform) transforms_.push_back(py::reinterpret_borrow<py::object>(o));
            takeAttributes(o, figure || transform || Kinds::is(o, kinds.axes), false, transform);
        } else if (ours && ofPackage(Py_TYPE(o))) {
            seen.insert(o);
            takeAttributes(o, true, true, false);
        }
    }
    // The canvases on screen, with the drawings each has finished.
    std::unordered_set<PyObject*> found;
    for (const py::object& f : figures_) {
        PyObject* canvas = PyObject_GetAttrString(f.ptr(), "canvas");
        if (!canvas) {
            PyErr_Clear();
            continue;
        }
        auto c = py::reinterpret_steal<py::object>(canvas);
        if (c.is_none() || !found.insert(c.ptr()).second) continue;
        drawn_.push_back(drawingsOf(c));
        canvases_.push_back(std::move(c));
    }
}

void DisplayState::alsoTake(const py::handle& artist) {
    PyObject* dict = PyObject_GenericGetDict(artist.ptr(), nullptr);
    if (!dict) {
        PyErr_Clear();
        return;
    }
    auto owner = py::reinterpret_steal<py::object>(dict);
    for (const Saved& s : dicts_)
        if (s.owner.is(owner)) return;
    auto copy = py::reinterpret_steal<py::object>(PyDict_Copy(dict));
    if (!copy) throw py::error_already_set();
    dicts_.push_back({std::move(owner), std::move(copy)});
}

void DisplayState::putBack() {
    bool changed = false;
    for (Saved& s : dicts_) {
        if (sameDict(s.owner.ptr(), s.copy.ptr())) continue;
        changed = true;
        PyDict_Clear(s.owner.ptr());
        if (PyDict_Update(s.owner.ptr(), s.copy.ptr()) < 0) throw py::error_already_set();
    }
    for (Saved& s : lists_) {
        if (sameList(s.owner.ptr(), s.copy.ptr())) continue;
        changed = true;
        if (PyList_SetSlice(s.owner.ptr(), 0, PY_SSIZE_T_MAX, s.copy.ptr()) < 0) throw py::error_already_set();
    }
    // Subclasses of the containers, sets, deques and byte arrays are given
    // back through their own methods, which keep what the class adds.
    for (Saved& s : others_) {
        PyObject* o = s.owner.ptr();
        if (PyByteArray_Check(o)) {
            if (py::bytes(s.owner).equal(s.copy)) continue;
            changed = true;
            s.owner[py::slice(py::none(), py::none(), py::none())] = s.copy;
        } else if (PyDict_Check(o)) {
            if (sameDict(o, s.copy.ptr())) continue;
            changed = true;
            s.owner.attr("clear"_k)();
            s.owner.attr("update"_k)(s.copy);
        } else if (PyList_Check(o)) {
            if (sameList(o, s.copy.ptr())) continue;
            changed = true;
            s.owner[py::slice(py::none(), py::none(), py::none())] = s.copy;
        } else if (PySet_Check(o)) {
            if (s.owner.equal(py::set(s.copy)) && py::len(s.owner) == py::len(s.copy)) continue;
            changed = true;
            s.owner.attr("clear"_k)();
            s.owner.attr("update"_k)(s.copy);
        } else {
            if (sameItems(s.owner, s.copy)) continue;
            changed = true;
            s.owner.attr("clear"_k)();
            s.owner.attr("extend"_k)(s.copy);
        }
    }
    py::object np;
    for (Saved& s : arrays_) {
        auto now = py::reinterpret_borrow<py::array>(s.owner);
        auto then = py::reinterpret_borrow<py::array>(s.copy);
        if (now.nbytes() == then.nbytes() && now.flags() & py::array::c_style &&
            std::memcmp(now.data(), then.data(), static_cast<std::size_t>(then.nbytes())) == 0)
            continue;
        if (!np) np = py::module_::import("numpy");
        if (!(now.flags() & py::array::c_style) && PyObject_IsTrue(np.attr("array_equal"_k)(now, then).ptr()) == 1)
            continue;
        changed = true;
        np.attr("copyto"_k)(s.owner, s.copy);
    }
    if (!changed) return;
    // Caches computed from what was changed are stale; what was given back
    // is computed again from the state as it was.
    for (const py::object& t : transforms_) t.attr("invalidate"_k)();
    for (const py::object& f : figures_) f.attr("stale"_k) = true;
    // A drawing that failed left the picture on the screen as it was. One
    // that finished before the failure put a picture of the refused payload
    // there: it is drawn again, now, from the state given back, so nothing
    // is left to a later draw that might fail in its turn.
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        if (drawingsOf(canvases_[i]) == drawn_[i]) continue;
        try {
            canvases_[i].attr("draw"_k)();
        } catch (py::error_already_set&) {
            // The error that matters is the port's, which goes on its way.
        }
    }
}

void DisplayState::restore() noexcept {
    try {
        putBack();
    } catch (py::error_already_set& e) {
        e.discard_as_unraisable("giving a display back what it showed");
    } catch (...) {
    }
    dicts_.clear();
    lists_.clear();
    arrays_.clear();
    others_.clear();
    transforms_.clear();
    figures_.clear();
    canvases_.clear();
    kept_.clear();
    drawn_.clear();
}

namespace {

struct DrawingKinds {
    py::object axes, subFigure, renderer;
};

// Never destroyed: it holds Python objects.
const DrawingKinds& drawingKinds() {
    static auto* made = new DrawingKinds{py::module_::import("matplotlib.axes").attr("Axes"),
                                         py::module_::import("matplotlib.figure").attr("SubFigure"),
                                         py::module_::import("matplotlib.backends.backend_agg").attr("RendererAgg")};
    return *made;
}

// An artist's `stale` property returns its `_stale`: read directly where
// it is there, since an add asks it of every artist of its axes.
bool stale(const py::handle& artist) {
    PyObject* flag = PyObject_GetAttr(artist.ptr(), "_stale"_k.ptr());
    if (!flag) {
        PyErr_Clear();
        return PyObject_IsTrue(py::object(artist.attr("stale"_k)).ptr()) == 1;
    }
    const int on = PyObject_IsTrue(flag);
    Py_DECREF(flag);
    if (on < 0) throw py::error_already_set();
    return on == 1;
}

// The axes drawn with only those of their own artists that changed, less
// the ticks, spines and face: drawn at each call, they would cost a
// picture's worth.
void drawChangedAxes(const py::object& ax, const py::object& renderer) {
    if (!py::hasattr(ax, "_children")) {
        ax.attr("draw"_k)(renderer);
        return;
    }
    // Drawn on the limits the axes have: the fit to what they hold (over
    // every artist there, for their sticky edges) is the picture's, once.
    py::object staleLimits = py::getattr(ax, "_stale_viewlims", py::none());
    py::dict wasStale;
    if (PyDict_Check(staleLimits.ptr())) {
        wasStale = py::reinterpret_steal<py::dict>(PyDict_Copy(staleLimits.ptr()));
        if (!wasStale) throw py::error_already_set();
        for (auto item : wasStale) staleLimits[item.first] = py::bool_(false);
    }
    py::object all = ax.attr("_children");
    py::list changed;
    for (py::handle a : all)
        if (stale(a)) changed.append(a);
    // 3-D axes draw their panes and axes under a switch of their own.
    const char* switches[] = {"axison", "_axis3don"};
    py::object on[2];
    for (int i = 0; i < 2; ++i) on[i] = py::getattr(ax, switches[i], py::none());
    auto set = [&](bool narrowed) {
        if (!narrowed)
            for (auto item : wasStale) staleLimits[item.first] = item.second;
        ax.attr("_children") = narrowed ? py::object(changed) : all;
        for (int i = 0; i < 2; ++i)
            if (!on[i].is_none()) py::setattr(ax, switches[i], narrowed ? py::bool_(false) : on[i]);
    };
    set(true);
    try {
        ax.attr("draw"_k)(renderer);
    } catch (...) {
        set(false);
        throw;
    }
    set(false);
}

void drawChangedOf(const py::object& parent, const py::object& renderer) {
    const DrawingKinds& kinds = drawingKinds();
    for (py::handle child : parent.attr("get_children"_k)()) {
        if (!stale(child)) continue;
        auto c = py::reinterpret_borrow<py::object>(child);
        if (py::isinstance(c, kinds.axes))
            drawChangedAxes(c, renderer);
        else if (py::isinstance(c, kinds.subFigure))
            drawChangedOf(c, renderer);
        else
            c.attr("draw"_k)(renderer);
    }
}

constexpr const char* kDrawings = "_zuvoDrawings";

}  // namespace

void drawChanged(const py::handle& figure) {
    auto fig = py::reinterpret_borrow<py::object>(figure);
    if (!stale(fig)) return;
    py::object size = fig.attr("bbox"_k).attr("size"_k);
    py::object renderer = drawingKinds().renderer(size[py::int_(0)], size[py::int_(1)], fig.attr("dpi"_k));
    charts::cacheGlyphs(renderer);
    drawChangedOf(fig, renderer);
}

void countDrawing(const py::handle& canvas) { py::setattr(canvas, kDrawings, py::int_(drawingsOf(canvas) + 1)); }

long long drawingsOf(const py::handle& canvas) {
    PyObject* n = PyObject_GetAttrString(canvas.ptr(), kDrawings);
    if (!n) {
        PyErr_Clear();
        return 0;
    }
    const long long v = PyLong_Check(n) ? PyLong_AsLongLong(n) : 0;
    Py_DECREF(n);
    if (PyErr_Occurred()) PyErr_Clear();
    return v;
}

}  // namespace zuvo
