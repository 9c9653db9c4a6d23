#include "pictures.hpp"

#include "arguments.hpp"
#include "names.hpp"
#include "shared.hpp"

#include <algorithm>

namespace zuvo::pictures {

namespace {

bool isExactArray(const py::handle& data) { return py::type::handle_of(data).is(G("np"_k).attr("ndarray"_k)); }

// Pillow picks a picture's mode from the element type and the shape beyond
// the first two dimensions alone: an array's first pixel stands for it, so
// that judging a camera frame costs no conversion of its own.
py::object standIn(const py::handle& data) {
    const auto ndim = static_cast<std::size_t>(py::array::ensure(data).ndim());
    py::tuple corner(std::min<std::size_t>(ndim, 2));
    for (std::size_t i = 0; i < py::len(corner); ++i) corner[i] = py::slice(0, 1, 1);
    return data[corner];
}

// What Image.fromarray refuses (an element type or a shape that Pillow has
// no mode for, a zero-dimensional array), refused in the same class with
// the house words.
void requireMode(const py::handle& data, const char* name) {
    try {
        G("Image"_k).attr("fromarray"_k)(isExactArray(data) ? standIn(data) : py::reinterpret_borrow<py::object>(data));
    } catch (py::error_already_set& e) {
        const char* const must = "must be a pixel array that Pillow makes a picture of";
        if (e.matches(PyExc_TypeError)) refuseType(name, must, data);
        if (e.matches(PyExc_IndexError)) refuseIndex(name, must, data);
        if (e.matches(PyExc_ValueError)) refuseValue(name, must, data);
        throw;
    }
}

}  // namespace

void requirePixelArray(const py::handle& data, const char* name) {
    if (!isExactArray(data) && !py::hasattr(data, "__array_interface__"))
        refuseType(name, "must be a pixel array", data);
    requireMode(data, name);
}

py::object fromArray(const py::handle& data, const char* name) {
    requirePixelArray(data, name);
    return G("Image"_k).attr("fromarray"_k)(data);
}

void requirePicture(const py::handle& data, const char* name) {
    const bool array = isExactArray(data);
    if (!array && !py::isinstance(data, G("Image"_k).attr("Image"_k)))
        refuseType(name, "must be a Pillow image or a numpy array", data);
    if (array)
        requireMode(data, name);
    else
        requireLoaded(data, name);
}

void requireLoaded(const py::handle& pic, const char* name) {
    try {
        pic.attr("load"_k)();
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_OSError) && !e.matches(PyExc_ValueError)) throw;
        // Refused in the class Pillow raised ("image file is truncated": an
        // OSError), and ValueError.
        PyObject* raised = reinterpret_cast<PyObject*>(Py_TYPE(e.value().ptr()));
        refuseAs(raised == PyExc_ValueError ? raised : bothErrors(raised, PyExc_ValueError), name,
                 "must be a picture Pillow can read whole (" + std::string(py::str(e.value())) + ")", pic);
    }
}

py::object picture(const py::handle& data, const char* name) {
    requirePicture(data, name);
    if (isExactArray(data)) return G("Image"_k).attr("fromarray"_k)(data);
    return py::reinterpret_borrow<py::object>(data);
}

void requirePicturePath(const py::handle& path, const char* name) {
    const py::module_ os = py::module_::import("os");
    const bool isPath =
        PyUnicode_Check(path.ptr()) || PyBytes_Check(path.ptr()) || py::isinstance(path, os.attr("PathLike"));
    const py::object text = isPath ? os.attr("fspath")(path) : py::object();
    // Pillow reads any other object, and an empty path, as an open file:
    // without a read method that is the error of the missing attribute.
    if (!isPath || py::len(text) == 0) {
        if (!isPath && py::hasattr(path, "read")) return;
        refuseAs(bothErrors(PyExc_AttributeError, PyExc_TypeError), name, "must be the path of a picture file", path);
    }
    // No file has such a name: opening it raises ValueError.
    const py::object nul = PyBytes_Check(text.ptr()) ? py::object(py::bytes("\0", 1)) : py::object(py::str("\0", 1));
    if (text.contains(nul)) refuseValue(name, "must be a path with no null character", path);
    // A text the file system's encoding cannot write (a lone surrogate)
    // names no file either: opening it raises UnicodeEncodeError.
    if (PyUnicode_Check(text.ptr())) {
        PyObject* encoded = PyUnicode_EncodeFSDefault(text.ptr());
        if (!encoded) {
            if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) throw py::error_already_set();
            PyErr_Clear();
            refuseValue(name, "must be a path the file system can encode", path);
        }
        Py_DECREF(encoded);
    }
}

py::object openFile(const py::handle& path, const char* name) {
    requirePicturePath(path, name);
    try {
        py::object pic = G("Image"_k).attr("open"_k)(path);
        pic.attr("load"_k)();
        return pic;
    } catch (py::error_already_set& e) {
        // A file that is missing, unreadable, no picture or broken, told in
        // the name of the method called, in the class the reading raised.
        if (!e.matches(PyExc_OSError)) throw;
        const py::object error = e.value();
        py::object why = py::getattr(error, "strerror", py::none());
        std::string reason = py::str(why.is_none() ? error : why);
        // Pillow names the file in its words too ("cannot identify image
        // file '...'"): the refusal names it once, at its end.
        const std::string named = " " + reprText(path);
        if (const auto at = reason.find(named); at != std::string::npos) reason.erase(at, named.size());
        refuseAs(bothErrors(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), PyExc_ValueError), name,
                 "must be the path of a readable picture file (" + reason + ")", path);
    }
}

void requireConvertible(const py::handle& pic, const char* name, const char* shownBy, const py::object& Image,
                        void (*convert)(const py::object& pixel)) {
    try {
        convert(Image.attr("new"_k)(pic.attr("mode"_k), py::make_tuple(1, 1)));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        refuseValue(name, std::string("must be a picture in a mode ") + shownBy + " can show", pic);
    }
}

py::object scaled(const py::object& pic, const py::int_& w, const py::int_& h, bool lanczos) {
    if (toFloat(w) < 1 || toFloat(h) < 1) return py::none();
    py::tuple size = py::make_tuple(w, h);
    if (!lanczos) return pic.attr("resize"_k)(size);
    return pic.attr("resize"_k)(size, G("Image"_k).attr("Resampling"_k).attr("LANCZOS"_k));
}

}  // namespace zuvo::pictures
