// The system tester: holds a transfer function in s or a vibration model,
// finds the range in which it resonates, excites it with an impulse, a step,
// a linear chirp or noise at a rate that follows from that range, or with a
// signal from its input, and hands excitation and response to its consumers.
// Everything runs on the caller's thread.
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "blocks.hpp"
#include "vibration.hpp"

namespace zuvo::dsp {

namespace {

using namespace blocks;
using namespace pybind11::literals;

py::object np() { return G("np"_k); }

// --- transfer functions written in s ---------------------------------------
//
// The text is read by a small parser of its own: numbers, s, + - * /, whole
// powers ** and parentheses make a ratio of two polynomials, which
// python-control turns into a transfer function. Nothing in the text is
// looked up or called.

// Coefficients, lowest power first.
using Poly = std::vector<double>;

constexpr std::size_t kMostDegree = 200;  // far beyond any system one writes by hand
constexpr int kMostNesting = 200;         // parentheses and signs, one inside the other

Poly trimmed(Poly p) {
    while (p.size() > 1 && p.back() == 0.0) p.pop_back();
    return p;
}

bool isZero(const Poly& p) {
    for (double c : p)
        if (c != 0.0) return false;
    return true;
}

Poly times(const Poly& a, const Poly& b) {
    Poly r(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    return trimmed(r);
}

Poly plus(const Poly& a, const Poly& b, double sign) {
    Poly r(std::max(a.size(), b.size()), 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) r[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i) r[i] += sign * b[i];
    return trimmed(r);
}

struct Ratio {
    Poly num{1.0}, den{1.0};
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Ratio parse() {
        Ratio r = sum();
        skipBlanks();
        if (pos_ < text_.size()) fail("unexpected " + shown());
        return r;
    }

    // Why the text is not one; empty while it is.
    struct Refusal {
        std::string why;
    };

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;

    [[noreturn]] void fail(const std::string& why) { throw Refusal{why + " at position " + std::to_string(pos_)}; }

    std::string shown() const {
        if (pos_ >= text_.size()) return "end of text";
        const unsigned char ch = static_cast<unsigned char>(text_[pos_]);
        if (ch < 0x80 && std::isprint(ch)) return std::string("'") + text_[pos_] + "'";
        return ch < 0x80 ? "a control character" : "non-ASCII text";
    }

    void skipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    bool take(std::string_view token) {
        skipBlanks();
        if (text_.substr(pos_, token.size()) != token) return false;
        // '*' is not the first half of '**'
        if (token == "*" && text_.substr(pos_, 2) == "**") return false;
        pos_ += token.size();
        return true;
    }

    void checkDegree(const Ratio& r) {
        if (r.num.size() > kMostDegree + 1 || r.den.size() > kMostDegree + 1)
            fail("a degree above " + std::to_string(kMostDegree));
    }

    Ratio sum() {
        Ratio r = product();
        for (;;) {
            double sign;
            if (take("+"))
                sign = 1.0;
            else if (take("-"))
                sign = -1.0;
            else
                return r;
            Ratio b = product();
            r = Ratio{plus(times(r.num, b.den), times(b.num, r.den), sign), times(r.den, b.den)};
            checkDegree(r);
        }
    }

    Ratio product() {
        Ratio r = signed_();
        for (;;) {
            if (take("*")) {
                Ratio b = signed_();
                r = Ratio{times(r.num, b.num), times(r.den, b.den)};
            } else if (take("/")) {
                const std::size_t at = pos_;
                Ratio b = signed_();
                if (isZero(b.num)) {
                    pos_ = at;
                    fail("division by zero");
                }
                r = Ratio{times(r.num, b.den), times(r.den, b.num)};
            } else {
                return r;
            }
            checkDegree(r);
        }
    }

    // As in Python, a sign binds looser than a power: -s**2 is -(s**2).
    Ratio signed_() {
        if (take("-")) {
            Nesting guard(*this);
            Ratio r = signed_();
            for (double& c : r.num) c = -c;
            return r;
        }
        if (take("+")) {
            Nesting guard(*this);
            return signed_();
        }
        return power();
    }

    Ratio power() {
        Ratio base = atom();
        if (!take("**")) return base;
        skipBlanks();
        const std::size_t at = pos_;
        int sign = 1;
        while (take("-") || take("+"))
            if (text_[pos_ - 1] == '-') sign = -sign;
        skipBlanks();
        std::size_t end = pos_;
        while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) ++end;
        if (end == pos_) fail("a power needs a whole exponent, found " + shown());
        if (end < text_.size() && (text_[end] == '.' || text_[end] == 'e' || text_[end] == 'E')) {
            pos_ = at;
            fail("a power needs a whole exponent");
        }
        unsigned long long e = 0;
        auto [ptr, ec] = std::from_chars(text_.data() + pos_, text_.data() + end, e);
        if (ec != std::errc() || e > kMostDegree) fail("an exponent above " + std::to_string(kMostDegree));
        pos_ = end;
        if (sign < 0) {
            if (isZero(base.num)) fail("division by zero");
            std::swap(base.num, base.den);
        }
        Ratio r;
        for (unsigned long long i = 0; i < e; ++i) {
            r = Ratio{times(r.num, base.num), times(r.den, base.den)};
            checkDegree(r);
        }
        return r;
    }

    Ratio atom() {
        skipBlanks();
        if (pos_ >= text_.size()) fail("a number, s or '(' expected, found end of text");
        const char ch = text_[pos_];
        if (ch == '(') {
            ++pos_;
            Nesting guard(*this);
            Ratio r = sum();
            if (!take(")")) fail("')' expected, found " + shown());
            return r;
        }
        if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.') return number();
        if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
            std::size_t end = pos_;
            while (end < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_'))
                ++end;
            const std::string_view name = text_.substr(pos_, end - pos_);
            if (name != "s") fail("the name '" + std::string(name) + "' (only s may appear)");
            pos_ = end;
            return Ratio{{0.0, 1.0}, {1.0}};
        }
        fail("a number, s or '(' expected, found " + shown());
    }

    Ratio number() {
        // digits [. digits] [e [sign] digits], as Python writes a float
        std::size_t end = pos_;
        auto digits = [&] {
            const std::size_t from = end;
            while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) ++end;
            return end > from;
        };
        bool any = digits();
        if (end < text_.size() && text_[end] == '.') {
            ++end;
            any = digits() || any;
        }
        if (!any) fail("a number expected, found " + shown());
        if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
            std::size_t mark = end++;
            if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
            if (!digits()) end = mark;
        }
        double v = 0.0;
        auto [ptr, ec] = std::from_chars(text_.data() + pos_, text_.data() + end, v);
        if (ec != std::errc() || !std::isfinite(v)) fail("a number a float cannot hold");
        pos_ = end;
        return Ratio{{v}, {1.0}};
    }

    struct Nesting {
        Parser& p;
        explicit Nesting(Parser& parser) : p(parser) {
            if (++p.depth_ > kMostNesting) p.fail("nesting deeper than " + std::to_string(kMostNesting));
        }
        ~Nesting() { --p.depth_; }
    };
};

const char* kRational = "must be a rational expression in s (numbers, s, + - * /, whole powers **, parentheses)";

// The transfer function `txt` writes, or a refusal that says where it stops
// being one.
py::object transferFunction(const py::handle& txt) {
    if (!py::isinstance<py::str>(txt)) refuseType("txt", std::string(kRational), txt);
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(txt.ptr(), &size);
    if (!utf8) {
        PyErr_Clear();
        refuseValue("txt", kRational, txt);
    }
    Ratio r;
    try {
        r = Parser(std::string_view(utf8, static_cast<std::size_t>(size))).parse();
    } catch (const Parser::Refusal& e) {
        refuse(PyExc_ValueError, std::string("txt ") + kRational + ", got " + shortRepr(txt) + ": " + e.why);
    }
    if (isZero(r.den)) refuse(PyExc_ValueError, "txt divides by zero, got " + shortRepr(txt));
    // The tester simulates the system: it must be proper.
    if (r.num.size() > r.den.size() && !isZero(r.num))
        refuse(PyExc_ValueError,
               "txt must be a proper transfer function (its numerator's degree at most its "
               "denominator's), got " +
                   shortRepr(txt));
    py::list num, den;
    for (auto it = r.num.rbegin(); it != r.num.rend(); ++it) num.append(*it);
    for (auto it = r.den.rbegin(); it != r.den.rend(); ++it) den.append(*it);
    return G("ct"_k).attr("tf"_k)(num, den);
}

// --- set-up ------------------------------------------------------------------

// The system under test changes: deg and sys together, then the resonance
// range and the default test for it.
void install(const py::object& self, const py::object& deg, const py::object& sys) {
    self.attr("deg"_k) = deg;
    self.attr("sys"_k) = sys;
    self.attr("getH"_k)();
    self.attr("defaultData"_k)();
}

// Each value a number, replaced by the number Python would take it for:
// the matrices are sums of them.
void toNumbers(std::initializer_list<std::pair<py::object*, const char*>> values) {
    for (const auto& [v, name] : values) *v = plainNumber(*v, name);
}

// Masses on the diagonal of M: a mass of 0 leaves M singular.
void requireMasses(std::initializer_list<std::pair<const py::object*, const char*>> values) {
    for (const auto& [v, name] : values)
        if (number(*v, name) == 0.0) refuseValue(name, "must not be 0: every degree of freedom needs a mass", *v);
}

py::object matrix(std::initializer_list<std::initializer_list<py::object>> rows) {
    py::list out;
    for (const auto& row : rows) {
        py::list r;
        for (const auto& v : row) r.append(v);
        out.append(r);
    }
    return np().attr("array"_k)(out);
}

// --- excitation and response -------------------------------------------------

constexpr long long kMostSamples = 1 << 20;  // a default test of a million samples simulates for seconds

const char* kTypes = "0 (impulse), 1 (step), 2 (chirp) or 3 (noise)";

int excitationType(const py::handle& v, const char* name) {
    requireSelector(v, name, 0, 3, "0, 1, 2 and 3");
    const int c = choiceOf(v, 0, 3);
    if (c < 0) refuseValue(name, std::string("must be ") + kTypes, v);
    return c;
}

// The response column that the response consumers get: the whole response
// of a transfer function, that of mass 0 of a model.
py::object firstResponse(const py::object& self) {
    py::object yout = self.attr("yout"_k);
    if (pyEquals(self.attr("deg"_k), 0)) return yout;
    return yout[py::make_tuple(py::slice(py::none(), py::none(), py::none()), 0)];
}

void sendData(const py::object& self) {
    // The response column first: a delivery starts only once both exist.
    py::object response = firstResponse(self);
    py::object excitation = self.attr("F"_k);
    deliver(self, "callBack"_k, [&] { return withInterval(self, excitation); });
    deliver(self, "callBack1"_k, [&] { return withInterval(self, response); });
}

// Runs the excitation x at the times t through the system, force at mass P
// of a model, then stores rate, length (when given), excitation, time axis
// and response together and delivers them. Nothing is stored when any of it
// fails.
void respond(const py::object& self, const py::handle& t, const py::handle& F, const py::handle& P,
             const py::object& newN = py::object()) {
    Doubles ts = samples(t, "t");
    if (ts.size() < 2) tooFewSamples(PyExc_ValueError, "t", 2, static_cast<std::size_t>(ts.size()));
    const double step = ts.data()[1] - ts.data()[0];
    if (!(step > 0.0) || !std::isfinite(step))
        refuse(PyExc_ValueError, "t must rise in equal steps from its first time, got a first step of " +
                                     std::string(py::str(py::float_(step))));
    Doubles x = samples(F, "F", ts.size(), "len(t)");
    py::object Fs = py::float_(1.0 / step);
    py::object deg = self.attr("deg"_k), sys = self.attr("sys"_k);
    py::object tout = ts, yout;
    if (deg > py::int_(0)) {
        const long long masses = deg.cast<long long>();
        const long long at = integer(P, "P");
        if (at < 0 || at >= masses)
            refuse(PyExc_ValueError,
                   "P must be a mass from 0 to " + std::to_string(masses - 1) + ", got " + std::to_string(at));
        yout = unpack(sys.attr("getTimeResponse"_k)(deg, py::int_(at), ts, x), 2)[1];
    } else {
        if (py::isinstance<py::int_>(sys))
            refuse(PyExc_ValueError, "no system under test: set one with setHS, setVIB2, setVIB3 or setMCK first");
        auto r = unpack(G("ct"_k).attr("forced_response"_k)(sys, ts, x), 2);
        tout = r[0];
        yout = r[1];
    }
    self.attr("Fs"_k) = Fs;
    if (newN) self.attr("N"_k) = newN;
    self.attr("F"_k) = x;
    self.attr("tout"_k) = tout;
    self.attr("yout"_k) = yout;
    sendData(self);
}

void defaultData(const py::object& self) {
    py::object N = self.attr("N"_k), Fs = self.attr("Fs"_k);
    py::object t = np().attr("arange"_k)(N) * py::float_(1.0 / toFloat(Fs));
    py::object x;
    switch (excitationType(self.attr("mt"_k), "mt")) {
        case 0:
            x = np().attr("zeros"_k)(N);
            x[py::int_(0)] = 1;
            break;
        case 1:
            x = np().attr("ones"_k)(N);
            break;
        case 2: {
            py::object f1 = py::float_(0.1) * self.attr("minF"_k), f2 = py::float_(1.5) * self.attr("maxF"_k);
            auto r = unpack(G("chirpGenerator"_k)(Fs, N, 0.6, f1, f2, 0), 2);
            t = r[0];
            x = r[1];
            break;
        }
        default: {
            auto r = unpack(G("noiseGenerator"_k)(Fs, N, 0.6), 2);
            t = r[0];
            x = r[1];
            break;
        }
    }
    respond(self, t, x, self.attr("forceP"_k));
}

// Channels count from 1; 0 is channel 1 too and a negative one counts from
// the last. A transfer function has one response, whatever the channel.
py::object channel(const py::object& self, const py::handle& ch) {
    long long c = integer(ch, "ch");
    if (c > 0) --c;
    if (pyEquals(self.attr("deg"_k), 0)) return self.attr("yout"_k);
    return self.attr("yout"_k)[py::make_tuple(py::slice(py::none(), py::none(), py::none()), py::int_(c))];
}

}  // namespace

void defineZuTester() {
    Class c("ZuTester");
    c.def("__init__", {"self", {"msys", 2}, {"N", 4096}, {"mt", 2}, {"P", 0}},
          [](Self self, Arg<"msys"> msys, Arg<"N"> N, Arg<"mt"> mt, Arg<"P"> P) {
              py::int_ n = wholeCount(N, "N", 2);
              if (n > py::int_(kMostSamples))
                  refuseValue("N", "must be at most " + std::to_string(kMostSamples) + " samples", N);
              const int type = excitationType(mt, "mt");
              py::int_ at(integer(P, "P", 0));
              // Any value is a kind (one that names no system sets none up),
              // but it must say whether it equals 0, 1 or 2.
              const char* kinds = "must be 0, 1, 2 or another single value";
              refuseArrayForNumber(msys, "msys", kinds);
              const int kind = choiceOf(msys, 0, 2, "msys", kinds);
              self.attr("s"_k) = G("ct"_k).attr("tf"_k)("s");
              self.attr("msys"_k) = msys;
              self.attr("mt"_k) = py::int_(type);
              self.attr("N"_k) = n;
              self.attr("forceP"_k) = at;
              self.attr("deg"_k) = py::int_(0);
              self.attr("sys"_k) = py::int_(0);
              self.attr("F"_k) = py::int_(0);
              self.attr("tout"_k) = py::int_(0);
              self.attr("yout"_k) = py::int_(0);
              self.attr("callBack"_k) = py::list();
              self.attr("callBack1"_k) = py::list();
              if (kind == 0) self.attr("setHS"_k)("1/(20*s+1)");
              if (kind == 1) self.attr("setVIB2"_k)();
              if (kind == 2) self.attr("setVIB3"_k)();
          });
    c.def("setVIB3",
          {"self",
           {"m0", 1},
           {"m1", 1},
           {"m2", 1},
           {"c0", 15},
           {"c1", 15},
           {"c2", 15},
           {"k0", 1600},
           {"k1", 1600},
           {"k2", 1600}},
          [](Self self, Arg<"m0"> m0, Arg<"m1"> m1, Arg<"m2"> m2, Arg<"c0"> c0, Arg<"c1"> c1, Arg<"c2"> c2,
             Arg<"k0"> k0, Arg<"k1"> k1, Arg<"k2"> k2) {
              toNumbers({{&m0, "m0"},
                         {&m1, "m1"},
                         {&m2, "m2"},
                         {&c0, "c0"},
                         {&c1, "c1"},
                         {&c2, "c2"},
                         {&k0, "k0"},
                         {&k1, "k1"},
                         {&k2, "k2"}});
              requireMasses({{&m0, "m0"}, {&m1, "m1"}, {&m2, "m2"}});
              py::object z = py::int_(0);
              // element 0 holds mass 0 to the ground, 1 joins masses 0 and 1, 2 joins masses 1 and 2
              py::object M = matrix({{m0, z, z}, {z, m1, z}, {z, z, m2}});
              py::object K = matrix({{k0 + k1, -k1, z}, {-k1, k1 + k2, -k2}, {z, -k2, k2}});
              py::object C = matrix({{c0 + c1, -c1, z}, {-c1, c1 + c2, -c2}, {z, -c2, c2}});
              install(self, py::int_(3), G("VibeSystem"_k)(M, C, K));
          });
    c.def(
        "setVIB2",
        {"self", {"m0", 1}, {"m1", 1}, {"c0", 5}, {"c1", 5}, {"c2", 5}, {"k0", 1000.0}, {"k1", 1000.0}, {"k2", 1000.0}},
        [](Self self, Arg<"m0"> m0, Arg<"m1"> m1, Arg<"c0"> c0, Arg<"c1"> c1, Arg<"c2"> c2, Arg<"k0"> k0, Arg<"k1"> k1,
           Arg<"k2"> k2) {
            toNumbers({{&m0, "m0"},
                       {&m1, "m1"},
                       {&c0, "c0"},
                       {&c1, "c1"},
                       {&c2, "c2"},
                       {&k0, "k0"},
                       {&k1, "k1"},
                       {&k2, "k2"}});
            requireMasses({{&m0, "m0"}, {&m1, "m1"}});
            py::object z = py::int_(0);
            // elements 0 and 2 hold the masses to the ground, 1 joins them
            py::object M = matrix({{m0, z}, {z, m1}});
            py::object C = matrix({{c0 + c1, -c1}, {-c1, c1 + c2}});
            py::object K = matrix({{k0 + k1, -k1}, {-k1, k1 + k2}});
            install(self, py::int_(2), G("VibeSystem"_k)(M, C, K));
        });
    c.def("setMCK", {"self", "deg", "M", "C", "K"}, [](Self self, Arg<"deg"> deg, Arg<"M"> M, Arg<"C"> C, Arg<"K"> K) {
        py::int_ masses = wholeCount(deg, "deg", 1);
        systemMatrices(M, C, K);
        py::object model = G("VibeSystem"_k)(M, C, K);
        if (!masses.equal(model.attr("n"_k)))
            refuse(PyExc_ValueError, "deg must be the number of masses of M, C and K, " +
                                         std::string(py::str(model.attr("n"_k))) + ", got " +
                                         std::string(py::str(masses)));
        install(self, masses, model);
    });
    c.def("setHS", {"self", {"txt", py::none()}},
          [](Self self, Arg<"txt"> txt) { install(self, py::int_(0), transferFunction(txt)); });
    c.def("getH", {"self"}, [](Self self) {
        py::object f, mag;
        if (py::object(self.attr("deg"_k)) > py::int_(0)) {
            auto r = unpack(self.attr("sys"_k).attr("getFreqResponse"_k)(0, 0), 3);
            // omega / pi, halved: hertz
            f = div(r[0], py::int_(2));
            mag = r[1];
        } else {
            py::object w = np().attr("logspace"_k)(-3, 4, 2048);
            auto r = unpack(G("ct"_k).attr("frequency_response"_k)(self.attr("sys"_k), w), 3);
            mag = r[0];
            f = div(r[2], py::int_(2) * np().attr("pi"_k));
        }
        py::object peaks = unpack(G("signal"_k).attr("find_peaks"_k)(mag), 2)[0];
        if (py::len(peaks) > 0) {
            py::object at = f[peaks];
            self.attr("maxF"_k) = at.attr("max"_k)();
            self.attr("minF"_k) = at.attr("min"_k)();
            self.attr("Fs"_k) = py::int_(10) * self.attr("maxF"_k);
            if (self.attr("maxF"_k).equal(self.attr("minF"_k))) self.attr("minF"_k) = py::int_(0);
        } else {
            self.attr("maxF"_k) = py::int_(1);
            self.attr("minF"_k) = py::int_(0);
            self.attr("Fs"_k) = py::int_(10);
        }
    });
    c.def("getMaxF", {"self"}, [](Self self) { return self.attr("maxF"_k); });
    c.def("getMinF", {"self"}, [](Self self) { return self.attr("minF"_k); });
    c.def("getFs", {"self"}, [](Self self) { return self.attr("Fs"_k); });
    c.def("getSYS", {"self"}, [](Self self) { return self.attr("sys"_k); });
    c.def("setVSType", {"self", "v"}, [](Self self, Arg<"v"> v) {
        // A value above 3 (a button group with more buttons than types) keeps
        // the current type and runs the default test again; any other value
        // that is no type is refused before it is stored.
        requireSelector(v, "v", 0, 3, "0, 1, 2 and 3");
        if (!(isRealNumber(v) && number(v, "v") > 3)) self.attr("mt"_k) = py::int_(excitationType(v, "v"));
        defaultData(self);
    });
    c.def("defaultData", {"self"}, [](Self self) { defaultData(self); });
    c.def("setValue2D", {"self", "t", "F", {"P", 0}},
          [](Self self, Arg<"t"> t, Arg<"F"> F, Arg<"P"> P) { respond(self, t, F, P); });
    c.def("setValue2DX", {"self", "dt", "F", {"P", 0}}, [](Self self, Arg<"dt"> dt, Arg<"F"> F, Arg<"P"> P) {
        const double step = number(dt, "dt");
        if (!(step > 0.0) || !std::isfinite(step)) refuseValue("dt", "must be a sample interval above 0", dt);
        Doubles x = samples(F, "F");
        if (x.size() < 2) tooFewSamples(PyExc_ValueError, "F", 2, static_cast<std::size_t>(x.size()));
        py::object t = np().attr("arange"_k)(x.size()) * py::float_(step);
        respond(self, t, x, P, py::int_(x.size()));
    });
    c.def("getValue2DXF", {"self"}, [](Self self) { return withInterval(self, self.attr("F"_k)); });
    c.def("getValue2DF", {"self"}, [](Self self) { return py::make_tuple(self.attr("tout"_k), self.attr("F"_k)); });
    c.def("getValue2DXR", {"self", {"ch", 1}},
          [](Self self, Arg<"ch"> ch) { return withInterval(self, channel(self, ch)); });
    c.def("getValue2DR", {"self", {"ch", 1}},
          [](Self self, Arg<"ch"> ch) { return py::make_tuple(self.attr("tout"_k), channel(self, ch)); });
    c.port("addCallBack2DXR", "callBack1");
    c.port("addCallBack2DXF", "callBack");
    c.def("sendData", {"self"}, [](Self self) { sendData(self); });
    c.finish();
}

}  // namespace zuvo::dsp
