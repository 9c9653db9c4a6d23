#include "render.hpp"

namespace zuvo::html {

namespace {

constexpr const char* kCapsule = "zuvo.Zuhtml.render";

void destroyRender(PyObject* capsule) { delete static_cast<Render*>(PyCapsule_GetPointer(capsule, kCapsule)); }

// The parser's attribute that holds the render under way, read without
// an AttributeError when absent. Only through attribute access: taking the
// instance's dict would make it a plain dict for good, and the base
// parser's own attribute reads slower.
PyObject* heldRender(const py::handle& parser) {
    PyObject* found = nullptr;
#if PY_VERSION_HEX >= 0x030D0000
    if (PyObject_GetOptionalAttr(parser.ptr(), "_zuvo_render"_k.ptr(), &found) < 0) throw py::error_already_set();
#else
    if (_PyObject_LookupAttr(parser.ptr(), "_zuvo_render"_k.ptr(), &found) < 0) throw py::error_already_set();
#endif
    return found;
}

}  // namespace

TagGroups TagGroups::read() {
    py::object html = G("HTML"_k);
    return TagGroups{html, html.attr("STYLE_TAGS"_k), html.attr("HEADING_TAGS"_k), html.attr("NEW_LINE_TAGS"_k),
                     html.attr("TEXT_ALIGN_TAGS"_k)};
}

TkCalls Render::tkOf(const py::handle& parser) const {
    py::object w = widget(parser);
    if (this->w && w.is(this->w)) return TkCalls(call, path);
    return TkCalls(w);
}

py::object Render::group(const py::handle& group) const {
    if (groups.html) {
        if (group.is("STYLE_TAGS"_k)) return groups.style;
        if (group.is("HEADING_TAGS"_k)) return groups.heading;
        if (group.is("NEW_LINE_TAGS"_k)) return groups.newLine;
        if (group.is("TEXT_ALIGN_TAGS"_k)) return groups.textAlign;
    }
    return G("HTML"_k).attr(group);
}

bool Render::inGroup(const py::handle& tag, const py::handle& group) const {
    py::object members = this->group(group);
    // Two interned texts are equal only when they are the same object: the
    // names of a page and of the vocabulary are interned, so most tests end
    // without comparing characters.
    if (PyTuple_CheckExact(members.ptr()) && PyUnicode_CheckExact(tag.ptr()) && PyUnicode_CHECK_INTERNED(tag.ptr())) {
        bool allInterned = true;
        for (Py_ssize_t i = 0, n = PyTuple_GET_SIZE(members.ptr()); i < n; ++i) {
            PyObject* m = PyTuple_GET_ITEM(members.ptr(), i);
            if (m == tag.ptr()) return true;
            allInterned = allInterned && PyUnicode_CheckExact(m) && PyUnicode_CHECK_INTERNED(m);
        }
        if (allInterned) return false;
    }
    const int in = PySequence_Contains(members.ptr(), tag.ptr());
    if (in < 0) throw py::error_already_set();
    return in == 1;
}

Render* renderOf(const py::handle& parser, py::object& holder) {
    holder = py::reinterpret_steal<py::object>(heldRender(parser));
    if (!holder || !PyCapsule_IsValid(holder.ptr(), kCapsule)) return nullptr;
    return static_cast<Render*>(PyCapsule_GetPointer(holder.ptr(), kCapsule));
}

RenderScope::RenderScope(const py::handle& parser, std::unique_ptr<Render> render)
    : parser_(py::reinterpret_borrow<py::object>(parser)), render_(render.get()) {
    PyObject* capsule = PyCapsule_New(render_, kCapsule, destroyRender);
    if (!capsule) throw py::error_already_set();
    render.release();
    held_ = py::reinterpret_steal<py::object>(capsule);
    // A render of this parser already under way (one started from inside
    // a handler) comes back afterwards.
    before_ = py::reinterpret_steal<py::object>(heldRender(parser));
    if (before_ && !PyCapsule_IsValid(before_.ptr(), kCapsule)) before_ = py::object();
    if (PyObject_GenericSetAttr(parser.ptr(), "_zuvo_render"_k.ptr(), held_.ptr()) < 0) throw py::error_already_set();
}

RenderScope::~RenderScope() {
    // Nothing here may throw: the scope also ends while a handler's
    // exception travels to the caller.
    if (PyObject_GenericSetAttr(parser_.ptr(), "_zuvo_render"_k.ptr(), before_ ? before_.ptr() : nullptr) < 0)
        PyErr_Clear();
    *render_ = Render();
}

}  // namespace zuvo::html
