// The script generators: fixed template texts, the design listing, and the
// three script kinds (flat Tk, Tk class, Qt) written from the designer's
// parallel slot lists.
//
// The generators never write into the caller's lists: the y written for a
// slot is computed as y0 - 30, so the lists hold their values after a normal
// return and after an error alike. Every error raised while a used slot is
// read names that slot.
#include "catalogue.hpp"
#include "codegen.hpp"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

namespace zuvo::codegen {

namespace {

struct Template {
    std::string_view name, text;
};

constexpr Template kTemplates[] = {
#include "templates.inc"
};

std::string_view templateText(std::string_view name) {
    for (const Template& t : kTemplates)
        if (t.name == name) return t.text;
    throw std::logic_error("no template text " + std::string(name));
}

py::str toStr(std::string_view s) {
    PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "strict");
    if (!o) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(o);
}

void replaceAll(std::string& s, std::string_view key, std::string_view value) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(key, from)) != std::string::npos; from = at + key.size()) {
        out.append(s, from, at - from);
        out.append(value);
    }
    if (from == 0) return;
    out.append(s, from, std::string::npos);
    s.swap(out);
}

// Replaces several keys in one pass over the template, so that the value put
// in for one key is never searched for another.
std::string substitute(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string>> keys) {
    std::string out;
    out.reserve(text.size() + 64);
    for (std::size_t i = 0; i < text.size();) {
        bool hit = false;
        for (const auto& [key, value] : keys)
            if (text.compare(i, key.size(), key) == 0) {
                out += value;
                i += key.size();
                hit = true;
                break;
            }
        if (!hit) out += text[i++];
    }
    return out;
}

// The UTF-8 form of a value that must be a text (names, colours, parameter
// texts): anything else is a TypeError.
std::string_view textOf(const py::handle& v, const char* what) {
    if (!PyUnicode_Check(v.ptr()))
        throw py::type_error(std::string(what) + " must be a text, not " + Py_TYPE(v.ptr())->tp_name);
    auto bytes = utf8(v);
    if (!bytes) throw py::value_error(std::string(what) + " holds a character that no script file can hold");
    return *bytes;
}

// Appends str() of any value, as the script shows numbers ("120", "12.5",
// "120.0"); plain ints and floats without a round trip through a str object.
void appendStr(std::string& out, const py::handle& v, const char* what) {
    PyObject* o = v.ptr();
    if (PyLong_CheckExact(o)) {
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
        if (!overflow && !(n == -1 && PyErr_Occurred())) {
            char buf[24];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
            out.append(buf, end);
            return;
        }
        PyErr_Clear();
    }
    if (PyFloat_CheckExact(o)) {
        char* text = PyOS_double_to_string(PyFloat_AS_DOUBLE(o), 'r', 0, Py_DTSF_ADD_DOT_0, nullptr);
        if (!text) throw py::error_already_set();
        out += text;
        PyMem_Free(text);
        return;
    }
    PyObject* s = PyObject_Str(o);
    if (!s) throw py::error_already_set();
    py::str text = py::reinterpret_steal<py::str>(s);
    out += textOf(text, what);
}

std::string intMinus(const py::handle& v, int minus) {
    PyObject* n = PyNumber_Long(v.ptr());
    if (!n) throw py::error_already_set();
    py::object whole = py::reinterpret_steal<py::object>(n);
    PyObject* d = PyNumber_Subtract(whole.ptr(), py::int_(minus).ptr());
    if (!d) throw py::error_already_set();
    std::string out;
    appendStr(out, py::reinterpret_steal<py::object>(d), "the window size");
    return out;
}

// The title stands between single quotes in the flat script: quotes,
// backslashes and line breaks are escaped so that the script compiles and
// shows the title as typed.
std::string quotedBody(std::string_view s) {
    std::string out;
    for (char c : s) switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\x00";
                break;
            default:
                out += c;
        }
    return out;
}

// list[i]: lists read directly, any other sequence through its own
// indexing, so a short list is the interpreter's IndexError either way.
py::object item(const py::handle& list, int i) {
    PyObject* o = list.ptr();
    if (PyList_CheckExact(o)) {
        if (i < PyList_GET_SIZE(o)) return py::reinterpret_borrow<py::object>(PyList_GET_ITEM(o, i));
        throw py::index_error("list index out of range");
    }
    PyObject* v = PySequence_Check(o) ? PySequence_GetItem(o, i) : PyObject_GetItem(o, py::int_(i).ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

bool isZero(const py::handle& v) {
    PyObject* o = v.ptr();
    if (PyLong_CheckExact(o)) {
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
        if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
        return !overflow && n == 0;
    }
    const int eq = PyObject_RichCompareBool(o, py::int_(0).ptr(), Py_EQ);
    if (eq < 0) throw py::error_already_set();
    return eq == 1;
}

// A slot's error, raised again with the slot in front of its message; the
// original stays as the cause.
[[noreturn]] void rethrowForSlot(py::error_already_set& e, int slot) {
    PyObject* kinds[] = {PyExc_TypeError, PyExc_ValueError,    PyExc_IndexError,
                         PyExc_KeyError,  PyExc_OverflowError, PyExc_AttributeError};
    for (PyObject* kind : kinds)
        if (e.type().ptr() == kind) {
            std::string text = py::str(e.value());
            if (e.type().ptr() == PyExc_KeyError && text.size() >= 2) text = text.substr(1, text.size() - 2);
            py::raise_from(e, kind, ("control slot " + std::to_string(slot) + ": " + text).c_str());
            throw py::error_already_set();
        }
    throw e;
}

// ---------------------------------------------------------------------------
// The catalogue's rows, as the scripts of one toolkit know them.

// A kind without a line, and a Qt-only kind in a Tk script, is no row: its
// slot adds nothing, not even a registration.
bool knownTo(const ControlKind& k, bool qt) {
    return k.script.shape != Shape::None && (qt || !(k.script.flags & kQtOnly));
}

struct RowIndex {
    // Every code lies below kCodeEnd (checked where the catalogue compiles).
    std::array<const ControlKind*, kCodeEnd> tk{}, qt{};
    RowIndex() {
        for (const ControlKind& k : controlKinds()) {
            if (knownTo(k, false)) tk[k.code] = &k;
            if (knownTo(k, true)) qt[k.code] = &k;
        }
    }
};

const ControlKind* rowOfCode(long long code, bool qt) {
    static const RowIndex index;
    if (code < kFirstCode || code >= kCodeEnd) return nullptr;
    return (qt ? index.qt : index.tk)[code];
}

// The row of a type code, by the interpreter's numeric equality (7 and 7.0
// select row 7). A code that cannot be ordered against integers (a text) is
// a TypeError, as the range test of the registration makes it.
const ControlKind* rowOf(const py::handle& t, bool qt) {
    PyObject* o = t.ptr();
    if (PyLong_Check(o)) {
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
        if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
        return overflow ? nullptr : rowOfCode(n, qt);
    }
    if (PyFloat_Check(o)) {
        const double d = PyFloat_AS_DOUBLE(o);
        return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e6 ? rowOfCode(static_cast<long long>(d), qt)
                                                                            : nullptr;
    }
    for (int bound : {kFirstCode, kCodeEnd}) {
        const int r = PyObject_RichCompareBool(o, py::int_(bound).ptr(), Py_GE);
        if (r < 0) throw py::error_already_set();
    }
    for (const ControlKind& k : controlKinds()) {
        if (!knownTo(k, qt)) continue;
        const int eq = PyObject_RichCompareBool(o, py::int_(k.code).ptr(), Py_EQ);
        if (eq < 0) throw py::error_already_set();
        if (eq == 1) return &k;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The design model.

constexpr int kSlots = 500;

struct Design {
    py::object type, used, name, x0, y0, w, h, bg, fg, par;
};

enum class Kind { Flat, Class, Qt };

struct Lines {
    long n = 0;
    std::string controls, stubs, registration, tail;
    bool anyRegistered = false;
};

constexpr std::string_view kPlotComment =
    "=zu.ZuPlot(self.win,x,y,w,h,title='',cb1='#003355',cb2='#000000',cf1='#ffffff',cf2='#00eeff',cf3='#ffff00',"
    "xlow=0,xhigh=0,ylow=0,yhigh=0,xarray=0,yarray=0)\n";

// What one used slot adds to the script of a kind.
// y0 - 30 as the script writes it: plain ints directly, anything else by
// the interpreter's subtraction.
void appendLowered(std::string& out, const py::handle& y0) {
    PyObject* o = y0.ptr();
    if (PyLong_CheckExact(o)) {
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
        if (!overflow && !(n == -1 && PyErr_Occurred()) && n > LLONG_MIN + 30) {
            char buf[24];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n - 30);
            out.append(buf, end);
            return;
        }
        PyErr_Clear();
    }
    PyObject* lowered = PyNumber_Subtract(o, py::int_(30).ptr());
    if (!lowered) throw py::error_already_set();
    appendStr(out, py::reinterpret_steal<py::object>(lowered), "y0");
}

void emitSlot(Lines& out, const Design& d, int i, Kind kind) {
    const bool qt = kind == Kind::Qt;
    const ControlKind* row = rowOf(item(d.type, i), qt);
    const std::string_view name = textOf(item(d.name, i), "the instance name");
    const std::string_view par = textOf(item(d.par, i), "the parameter text");

    // The argument tail is built for every used slot, as a slot of any kind
    // may be placed with any geometry.
    std::string& tail = out.tail;
    tail.clear();
    appendStr(tail, item(d.x0, i), "x0");
    tail += ',';
    appendLowered(tail, item(d.y0, i));
    tail += ',';
    appendStr(tail, item(d.w, i), "w");
    tail += ',';
    appendStr(tail, item(d.h, i), "h");
    tail += ',';
    tail += par;
    tail += ")\n";
    if (!row) return;
    const ScriptLine& line = row->script;
    if (qt && (line.flags & kTkOnly)) return;

    const bool flat = kind == Kind::Flat;
    auto object = [&](std::string& to) {
        to += flat ? "m" : "        self.m";
        to += name;
    };

    if (line.registered) {
        out.anyRegistered = true;
        out.registration += flat ? "mWidSize.addZuWidget(m" : "        self.mWidSize.addZuWidget(self.m";
        out.registration += name;
        out.registration += ")\n";
    }

    std::string_view alias = line.alias ? line.alias : "";
    std::string_view cls = row->scriptClass();
    const char* imports = line.imports;
    if (qt) {
        // A Qt class of the control module stands in for the Tk class and
        // for the device module's.
        if (line.qtClass) {
            alias = "zu";
            cls = line.qtClass;
            imports = nullptr;
        }
        if (line.qtRewrite.search) replaceAll(tail, line.qtRewrite.search, line.qtRewrite.replacement);
    }
    std::string& to = out.controls;
    if (imports) {
        if (!flat) to += "        ";
        to += imports;
        to += '\n';
    }
    auto construct = [&] {
        object(to);
        (((to += '=') += alias) += '.') += cls;
    };
    const char* parent = qt ? "(self.win," : "(win,";
    switch (line.shape) {
        case Shape::None:
            break;
        case Shape::Visible:
            construct();
            (to += parent) += tail;
            if (qt && (line.flags & kQtComboBoxToo)) {
                object(to);
                ((to += "=zu.ZuComboBox") += parent) += tail;
            }
            if (qt && (line.flags & kQtPlotCommentToo)) ((to += "        #self.m") += name) += kPlotComment;
            break;
        case Shape::Block:
            construct();
            to += "()\n";
            break;
        case Shape::Generator:
            construct();
            ((to += '(') += par) += ")\n";
            break;
        case Shape::FixedArgs:
            // The serial board's polling period and buffer length.
            construct();
            to += "(100,4096)\n";
            break;
        case Shape::UserFunction: {
            std::string& s = out.stubs;
            if (flat) {
                ((((s += "def m") += name) += '(') += line.stubArgs) += "):\n #==";
                (s += name) += "\n print(\"data ready\")\n\n";
            } else {
                ((((s += "    def m") += name) += "(self,") += line.stubArgs) += "):\n        #==";
                (s += name) += "\n        print(\"data ready\")\n\n";
            }
            break;
        }
    }
}

// Calls body(i) for every used slot in slot order and returns their count;
// an error raised for a slot is raised again naming it.
template <class Body>
long forUsedSlots(const Design& d, Body&& body) {
    long n = 0;
    for (int i = 0; i < kSlots; ++i) {
        try {
            if (isZero(item(d.used, i))) continue;
            ++n;
            body(i);
        } catch (py::error_already_set& e) {
            rethrowForSlot(e, i);
        } catch (py::builtin_exception& e) {
            e.set_error();
            py::error_already_set raised;
            rethrowForSlot(raised, i);
        }
    }
    return n;
}

Lines emitSlots(const Design& d, Kind kind) {
    Lines out;
    out.n = forUsedSlots(d, [&](int i) { emitSlot(out, d, i, kind); });
    return out;
}

std::pair<long, std::string> designListing(const Design& d) {
    std::string body;
    const long n = forUsedSlots(d, [&](int i) {
        appendStr(body, item(d.type, i), "the type code");
        body += ",";
        body += textOf(item(d.name, i), "the instance name");
        for (const py::object* list : {&d.x0, &d.y0, &d.w, &d.h}) {
            body += ",";
            appendStr(body, item(*list, i), "a size");
        }
        body += ",";
        body += textOf(item(d.bg, i), "the background colour");
        body += ",";
        body += textOf(item(d.fg, i), "the foreground colour");
        body += "\n";
    });
    return {n, std::to_string(n) + "\n" + body};
}

// The count of used slots, with the checks of the listing (every field
// must have a text form, names and colours must be texts) but without its
// text: the generators need the count, and the listing only below two slots.
long checkedCount(const Design& d) {
    auto check = [](const py::handle& v, const char* what) {
        if (PyLong_CheckExact(v.ptr()) || PyFloat_CheckExact(v.ptr())) return;
        PyObject* s = PyObject_Str(v.ptr());
        if (!s) throw py::error_already_set();
        textOf(py::reinterpret_steal<py::object>(s), what);
    };
    return forUsedSlots(d, [&](int i) {
        check(item(d.type, i), "the type code");
        textOf(item(d.name, i), "the instance name");
        for (const py::object* list : {&d.x0, &d.y0, &d.w, &d.h}) check(item(*list, i), "a size");
        textOf(item(d.bg, i), "the background colour");
        textOf(item(d.fg, i), "the foreground colour");
    });
}

py::tuple listingPair(const Design& d) {
    auto [n, text] = designListing(d);
    return py::make_tuple(py::int_(n), toStr(text));
}

std::string tkMain(const py::handle& title, const py::handle& w, const py::handle& h, const py::handle& bg) {
    const std::string ww = intMinus(w, 140), hh = intMinus(h, 40);
    const std::string t = quotedBody(textOf(title, "title"));
    const std::string b(textOf(bg, "bg"));
    return substitute(templateText("getTkMain"), {{"TTTT", t}, {"1000", ww}, {"700", hh}, {"#ddeeee", b}});
}

std::string windowSize(std::string_view text, const Design& d) {
    const std::string ww = intMinus(item(d.w, 0), 140), hh = intMinus(item(d.h, 0), 40);
    return substitute(text, {{"1111", ww}, {"777", hh}});
}

void defineText(const char* name) {
    def(name, {}, [name]() { return toStr(templateText(name)); });
}

void defineSnippet(const char* name) {
    def(name, {}, [name]() {
        std::string text(templateText("mImportCode"));
        text += templateText(name);
        return toStr(text);
    });
}

#define DESIGN_PARAMS                                                                                            \
    "controlTypeGroup", "controlGroup", "controlNameGroup", "controlX0Group", "controlY0Group", "controlWGroup", \
        "controlHGroup"

}  // namespace

void defineGenerators() {
    for (const char* name : {"getLogo", "getimport", "getimport1", "getCallBackMain"}) defineText(name);
    def("getTkMain", {"title", "w", "h", "bg"}, [](Arg<"title"> title, Arg<"w"> w, Arg<"h"> h, Arg<"bg"> bg) {
        for (auto [v, name] : {std::pair<py::handle, const char*>{title, "title"}, {bg, "bg"}})
            if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a text", v);
        return toStr(tkMain(title, w, h, bg));
    });
    for (const char* name : {"getResizeCode", "getAddResizeCode", "getMainloop"}) defineText(name);
    def("getAbout", {}, []() {
        // The about text is shown by a Windows text box: CR LF line ends.
        std::string text(templateText("getAbout"));
        replaceAll(text, "\n", "\r\n");
        return toStr(text);
    });
    def("toScript", {DESIGN_PARAMS, "controlbgGroup", "controlfgGroup"},
        [](Arg<"controlTypeGroup"> type, Arg<"controlGroup"> used, Arg<"controlNameGroup"> name,
           Arg<"controlX0Group"> x0, Arg<"controlY0Group"> y0, Arg<"controlWGroup"> w, Arg<"controlHGroup"> h,
           Arg<"controlbgGroup"> bg, Arg<"controlfgGroup"> fg) {
            return listingPair(Design{type, used, name, x0, y0, w, h, bg, fg, py::none()});
        });
    def("toPythonScriptNew", {"sWidth", "sHeight", "currentN", DESIGN_PARAMS, "controlParGroup"},
        [](Arg<"sWidth">, Arg<"sHeight">, Arg<"currentN">, Arg<"controlTypeGroup"> type, Arg<"controlGroup"> used,
           Arg<"controlNameGroup"> name, Arg<"controlX0Group"> x0, Arg<"controlY0Group"> y0, Arg<"controlWGroup"> w,
           Arg<"controlHGroup"> h, Arg<"controlParGroup"> par) {
            const Design d{type, used, name, x0, y0, w, h, py::none(), py::none(), par};
            const std::string main = tkMain(item(name, 0), item(w, 0), item(h, 0), py::str("#ddeeee"));
            Lines lines = emitSlots(d, Kind::Flat);
            std::string script(templateText("getLogo"));
            script += templateText("getimport");
            script += templateText("getCallBackMain");
            script += lines.stubs;
            script += main;
            script += "#==Layout of controls=================\n";
            script += lines.controls;
            script += "\n#=User defined data probe============\n#ZZZZZZZZ\n";
            script += templateText("getMainloop");
            return py::make_tuple(py::int_(lines.n), toStr(script),
                                  toStr("#==Add sizeable widgets=======\n" + lines.registration));
        });
    for (const char* name : {"getAppClassHead", "getMainCode"}) defineText(name);
    def("toPythonScriptClass", {"currentN", DESIGN_PARAMS, "controlbgGroup", "controlfgGroup", "controlParGroup"},
        [](Arg<"currentN">, Arg<"controlTypeGroup"> type, Arg<"controlGroup"> used, Arg<"controlNameGroup"> name,
           Arg<"controlX0Group"> x0, Arg<"controlY0Group"> y0, Arg<"controlWGroup"> w, Arg<"controlHGroup"> h,
           Arg<"controlbgGroup"> bg, Arg<"controlfgGroup"> fg, Arg<"controlParGroup"> par) -> py::tuple {
            const Design d{type, used, name, x0, y0, w, h, bg, fg, par};
            if (checkedCount(d) < 2) return listingPair(d);
            std::string script(templateText("getLogo"));
            script += templateText("getimport");
            script += templateText("getAppClassHead");
            const std::string main = windowSize(templateText("getMainCode"), d);
            Lines lines = emitSlots(d, Kind::Class);
            script += "\n    def innerOpen(self,win):\n";
            script += "        self.tMain.bind(\"<Configure>\",self.winResize)\n";
            script += lines.controls;
            script += "#ZZZZZZ\n";
            script += lines.stubs;
            script += main;
            // A design without registered controls still needs a method body.
            std::string registration = "        #==Add sizeable widgets=======\n" + lines.registration;
            if (!lines.anyRegistered) registration += "        pass\n";
            replaceAll(script, "        aaa=111", registration);
            return py::make_tuple(py::int_(lines.n), toStr(script));
        });
    for (const char* name : {"mImportCode"}) defineText(name);
    for (const char* name : {"mPlotCode", "mStemCode", "mSemilogXCode", "mSemilogYCode", "mLoglogCode", "mPlotBarCode",
                             "mPlotPieCode", "mPlotPolarCode", "mPlot3DCode", "mPlotSurfCode", "mPlotContourCode",
                             "mSubPlotlotCode", "mSignalCode", "mSpectrumCode", "mWaveAddCode"})
        defineSnippet(name);
    for (const char* name : {"getimportqt", "getQTMain", "getQTEnd", "getSizer"}) defineText(name);
    def("toPyqt", {"currentN", DESIGN_PARAMS, "controlbgGroup", "controlfgGroup", "controlParGroup"},
        [](Arg<"currentN">, Arg<"controlTypeGroup"> type, Arg<"controlGroup"> used, Arg<"controlNameGroup"> name,
           Arg<"controlX0Group"> x0, Arg<"controlY0Group"> y0, Arg<"controlWGroup"> w, Arg<"controlHGroup"> h,
           Arg<"controlbgGroup"> bg, Arg<"controlfgGroup"> fg, Arg<"controlParGroup"> par) -> py::tuple {
            const Design d{type, used, name, x0, y0, w, h, bg, fg, par};
            if (checkedCount(d) < 2) return listingPair(d);
            Lines lines = emitSlots(d, Kind::Qt);
            std::string script(templateText("getimportqt"));
            script += windowSize(templateText("getQTMain"), d);
            script += lines.controls;
            script += "#ZZZZZZ\n\n";
            script += lines.stubs;
            script += "\n";
            script += templateText("getSizer");
            script += templateText("getQTEnd");
            replaceAll(script, "aaa=111", lines.anyRegistered ? lines.registration : "        pass\n");
            return py::make_tuple(py::int_(lines.n), toStr(script));
        });
}

}  // namespace zuvo::codegen
