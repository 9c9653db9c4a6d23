// Gradient fills on a Tk canvas, made of one-pixel lines. Each fill returns
// the identifiers of every line it drew so that the caller can delete exactly
// those before it redraws; a fill that fails part-way deletes what it drew.
// The geometry and colours are computed first, then drawn in one go.
#include "functions.hpp"

#include "common/kernels/gradient.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>
#include <utility>

namespace zuvo::tk {

namespace {

using kernels::Rgb;

Rgb colourOf(const py::handle& text, const char* name) {
    auto c = colourText(text, name);
    return {c[0], c[1], c[2]};
}

py::list rampTexts(const std::vector<Rgb>& ramp) {
    py::list out(ramp.size());
    for (std::size_t k = 0; k < ramp.size(); ++k) out[k] = py::str(rgbText(ramp[k].r, ramp[k].g, ramp[k].b));
    return out;
}

// Coordinates are added as Python adds them, so int geometry stays int.
template <class T>
    requires std::is_arithmetic_v<T>
py::object add(const py::object& a, T b) {
    return a + py::cast(b);
}
py::object add(const py::object& a, const py::object& b) { return a + b; }
py::object sub(const py::object& a, const py::object& b) { return a - b; }

struct Line {
    py::object x1, y1, x2, y2, colour;
};

bool plainNumber(const py::object& v) { return PyLong_CheckExact(v.ptr()) || PyFloat_CheckExact(v.ptr()); }

// Texts that can stand in a Tcl word as they are.
bool plainWord(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '#' || c == '.' || c == '!' || c == '_' || c == '-';
    });
}

// A real Tk canvas whose create_line is Tk's own: the lines can then be made
// by one Tcl script instead of one Python call each, with the same items.
bool batchable(const py::object& canvas, const std::vector<Line>& lines) {
    py::object tkCanvas = G("tk"_k).attr("Canvas"_k);
    if (!py::isinstance(canvas, tkCanvas)) return false;
    if (!py::type::of(canvas).attr("create_line"_k).is(tkCanvas.attr("create_line"_k))) return false;
    if (!plainWord(py::str(canvas.attr("_w"_k)))) return false;
    for (const Line& l : lines) {
        if (!plainNumber(l.x1) || !plainNumber(l.y1) || !plainNumber(l.x2) || !plainNumber(l.y2)) return false;
        if (!py::isinstance<py::str>(l.colour) || !plainWord(py::str(l.colour))) return false;
    }
    return true;
}

py::list drawBatched(const py::object& canvas, const std::vector<Line>& lines) {
    const std::string w = py::str(canvas.attr("_w"_k));
    std::string script = "apply {{} {set ids {}; if {[catch {";
    script.reserve(lines.size() * 64 + 128);
    for (const Line& l : lines) {
        script += "lappend ids [" + w + " create line ";
        for (const py::object* v : {&l.x1, &l.y1, &l.x2, &l.y2}) script += py::repr(*v).cast<std::string>() + " ";
        script += "-width 1 -fill " + py::str(l.colour).cast<std::string>() + "];";
    }
    script += "} err]} {foreach i $ids {" + w + " delete $i}; return -code error $err}; return $ids}}";
    py::object tkapp = canvas.attr("tk"_k);
    py::object words = tkapp.attr("splitlist"_k)(tkapp.attr("eval"_k)(script));
    py::list ids;
    for (py::handle id : words) ids.append(tkapp.attr("getint"_k)(id));
    return ids;
}

// Draws the lines with create_line, one call each; if a call fails, the lines
// already drawn are deleted again before the error travels on.
py::list drawOneByOne(const py::object& canvas, const std::vector<Line>& lines) {
    py::object createLine = canvas.attr("create_line"_k);
    py::list ids;
    try {
        for (const Line& l : lines)
            ids.append(createLine(l.x1, l.y1, l.x2, l.y2, py::arg("width") = 1, py::arg("fill") = l.colour));
    } catch (py::error_already_set& e) {
        if (py::len(ids) > 0) {
            py::error_scope keep;
            try {
                canvas.attr("delete"_k)(*ids);
            } catch (py::error_already_set&) {
            }
        }
        throw;
    }
    return ids;
}

py::list drawLines(const py::handle& canvas, const std::vector<Line>& lines) {
    auto cv = py::reinterpret_borrow<py::object>(canvas);
    if (lines.empty()) return py::list();
    return batchable(cv, lines) ? drawBatched(cv, lines) : drawOneByOne(cv, lines);
}

// The ramp of a fill `n` lines long, refused in the name of the fill called
// (getGradientColor would name itself): the colours, and a length of 0,
// by which the ramp's step divides.
py::list gradientColours(const py::object& c1, const py::object& c2, const py::object& n, const char* nName) {
    colourOf(c1, "C1");
    colourOf(c2, "C2");
    if (pyEquals(n, 0)) refuse(PyExc_ZeroDivisionError, std::string(nName) + " must not be 0, got " + shortRepr(n));
    return G("getGradientColor"_k)(c1, c2, n);
}

// Line ends are sums of the geometry, made as Python adds them.
void requireCoordinates(std::initializer_list<std::pair<const py::object&, const char*>> values) {
    for (auto [v, name] : values) requireNumber(v, name);
}

}  // namespace

void defineGradientFunctions() {
    def("getGradientColor", {"C1", "C2", "N"}, [](Arg<"C1"> C1, Arg<"C2"> C2, Arg<"N"> N) {
        Rgb c1 = colourOf(C1, "C1"), c2 = colourOf(C2, "C2");
        // The ramp's step divides by N, and Python's division says so.
        if (isRealNumber(N) && pyEquals(N, 0)) refuse(PyExc_ZeroDivisionError, "N must not be 0, got " + shortRepr(N));
        const long long n = screenLines(N, "N");
        return rampTexts(kernels::colourRamp(c1, c2, n));
    });

    def("drawGradientRect", {"ax", "x0", "y0", "w", "h", "C1", "C2", "st"},
        [](Arg<"ax"> ax, Arg<"x0"> x0, Arg<"y0"> y0, Arg<"w"> w, Arg<"h"> h, Arg<"C1"> C1, Arg<"C2"> C2, Arg<"st"> st) {
            const int way = choiceOf(st, 0, 1, "st");
            if (way < 0) return py::list();
            const bool across = way == 0;
            const py::object& span = across ? static_cast<const py::object&>(w) : h;
            const char* spanName = across ? "w" : "h";
            const long long n = screenLines(span, spanName);
            requireCoordinates(
                {{x0, "x0"}, {y0, "y0"}, {across ? static_cast<const py::object&>(h) : w, across ? "h" : "w"}});
            py::list cc = gradientColours(C1, C2, span, spanName);
            std::vector<Line> lines;
            for (long long i = 0; i < n; ++i) {
                py::object colour = cc[static_cast<std::size_t>(i)];
                if (across) {
                    py::object x = add(x0, i);
                    lines.push_back({x, y0, x, add(y0, h), colour});
                } else {
                    py::object y = add(y0, i);
                    lines.push_back({x0, y, add(x0, w), y, colour});
                }
            }
            return drawLines(ax, lines);
        });

    // The corner radius is clamped to the largest one whose arcs fit the
    // height, (h + 1) / 2 and below h, so that every pass draws one line, every
    // line drawn is returned and no row indexes past the colour ramp.
    def("drawGradientRoundRect", {"ax", "x0", "y0", "w", "h", "C1", "C2", "R", "st"},
        [](Arg<"ax"> ax, Arg<"x0"> x0, Arg<"y0"> y0, Arg<"w"> w, Arg<"h"> hArg, Arg<"C1"> C1, Arg<"C2"> C2, Arg<"R"> R,
           Arg<"st"> st) {
            const long long h = screenLines(hArg, "h");
            long long r = integer(R, "R");
            if (!equalsWhole(st, 1, "st")) return py::list();
            requireCoordinates({{x0, "x0"}, {y0, "y0"}, {w, "w"}});
            r = std::clamp(r, 0LL, std::max(0LL, std::min((h + 1) / 2, h - 1)));
            py::list cc = gradientColours(C1, C2, hArg, "h");
            std::vector<Line> lines;
            const py::object right = add(x0, w);
            for (long long x = 0; x < h; ++x) {
                if (x < r) {
                    double dx = kernels::arcIndent(r, x);
                    py::object y = add(y0, r - x);
                    lines.push_back(
                        {add(x0, dx), y, sub(right, py::float_(dx)), y, cc[static_cast<std::size_t>(r - x)]});
                } else if (x <= h - r) {
                    py::object y = add(y0, x);
                    lines.push_back({x0, y, right, y, cc[static_cast<std::size_t>(x)]});
                } else {
                    double dx = kernels::arcIndent(r, x - (h - r));
                    py::object y = add(y0, x);
                    lines.push_back({add(x0, dx), y, sub(right, py::float_(dx)), y, cc[static_cast<std::size_t>(x)]});
                }
            }
            return drawLines(ax, lines);
        });

    def("drawGradientoval", {"ax", "x0", "y0", "w", "h", "C1", "C2"},
        [](Arg<"ax"> ax, Arg<"x0"> x0Arg, Arg<"y0"> y0Arg, Arg<"w"> wArg, Arg<"h"> hArg, Arg<"C1"> C1, Arg<"C2"> C2) {
            const double x0 = asFloat(x0Arg, "x0"), y0 = asFloat(y0Arg, "y0"), w = asFloat(wArg, "w");
            const long long h = screenLines(hArg, "h");
            const double cx = x0 + w / 2, cy = y0 + static_cast<double>(h) / 2;
            py::list cc = gradientColours(C1, C2, hArg, "h");
            // int() of the half-width: an infinite or NaN width has none, and
            // is refused in the class int() raises instead of becoming a
            // nonsense radius.
            const double halfWidth = (w - 2) / 2;
            if (std::isnan(halfWidth)) refuseValue("w", "must be a finite number", wArg);
            if (std::isinf(halfWidth))
                refuseAs(bothErrors(PyExc_OverflowError, PyExc_ValueError), "w", "must be a finite number", wArg);
            const double ra = std::trunc(halfWidth);
            const long long rb = static_cast<long long>(static_cast<double>(h - 2) / 2);
            std::vector<Line> lines;
            for (long long y = 0; y < rb; ++y) {
                const double x = kernels::ovalHalfWidth(ra, rb, y);
                py::float_ left(cx - x), right(cx + x), up(cy - static_cast<double>(y)),
                    down(cy + static_cast<double>(y));
                lines.push_back({left, up, right, up, cc[static_cast<std::size_t>(rb - y)]});
                lines.push_back({left, down, right, down, cc[static_cast<std::size_t>(rb + y)]});
            }
            return drawLines(ax, lines);
        });
}

}  // namespace zuvo::tk
