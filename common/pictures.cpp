#include "pictures.hpp"

#include "arguments.hpp"
#include "names.hpp"
#include "shared.hpp"

namespace zuvo::pictures {

namespace {

bool isExactArray(const py::handle& data) { return py::type::handle_of(data).is(G("np"_k).attr("ndarray"_k)); }

}  // namespace

void requirePixelArray(const py::handle& data, const char* name) {
    if (!isExactArray(data) && !py::hasattr(data, "__array_interface__"))
        refuseType(name, "must be a pixel array", data);
}

py::object fromArray(const py::handle& data, const char* name) {
    requirePixelArray(data, name);
    return G("Image"_k).attr("fromarray"_k)(data);
}

void requirePicture(const py::handle& data, const char* name) {
    if (!isExactArray(data) && !py::isinstance(data, G("Image"_k).attr("Image"_k)))
        refuseType(name, "must be a Pillow image or a numpy array", data);
}

py::object picture(const py::handle& data, const char* name) {
    requirePicture(data, name);
    if (isExactArray(data)) return G("Image"_k).attr("fromarray"_k)(data);
    return py::reinterpret_borrow<py::object>(data);
}

py::object openFile(const py::handle& path) {
    py::object pic = G("Image"_k).attr("open"_k)(path);
    pic.attr("load"_k)();
    return pic;
}

py::object scaled(const py::object& pic, const py::int_& w, const py::int_& h, bool lanczos) {
    if (toFloat(w) < 1 || toFloat(h) < 1) return py::none();
    py::tuple size = py::make_tuple(w, h);
    if (!lanczos) return pic.attr("resize"_k)(size);
    return pic.attr("resize"_k)(size, G("Image"_k).attr("Resampling"_k).attr("LANCZOS"_k));
}

}  // namespace zuvo::pictures
