// The n-degree-of-freedom vibration model M q'' + C q' + K q = f: its state
// matrix, ordered eigenvalues and modal quantities, its state-space system
// from the n forces to the n displacements, and its responses.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <pybind11/numpy.h>

#include "blocks.hpp"
#include "kernels/modal.hpp"
#include "vibration.hpp"
#include "waker.hpp"

namespace zuvo::dsp {

namespace {

using namespace pybind11::literals;
using Complexes = py::array_t<std::complex<double>, py::array::c_style | py::array::forcecast>;

py::object np() { return G("np"_k); }

std::string shapeText(const py::object& arr) { return std::string(py::str(arr.attr("shape"_k))); }

// v as an array of numbers of the kinds `kinds` (numpy's kind letters);
// anything numpy cannot make one array of is refused as a TypeError.
py::object numericArray(const py::handle& v, const char* name, const char* must, const char* kinds) {
    if (v.is_none() || py::isinstance<py::str>(v) || py::isinstance<py::bytes>(v)) refuseType(name, must, v);
    py::object arr;
    try {
        arr = np().attr("asarray"_k)(v);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        refuseType(name, must, v);
    }
    const std::string kind = py::str(arr.attr("dtype"_k).attr("kind"_k));
    if (kind.find_first_of(kinds) != 0) refuseType(name, must, v);
    return arr;
}

// A square matrix of finite real numbers as float64, `v` itself when it is
// one already (the model keeps the caller's matrices by reference).
py::object squareMatrix(const py::handle& v, const char* name) {
    py::object arr = numericArray(v, name, "must be a square matrix of real numbers", "biuf");
    const auto ndim = arr.attr("ndim"_k).cast<long long>();
    py::tuple shape = arr.attr("shape"_k);
    if (ndim != 2 || shape[0].cast<long long>() != shape[1].cast<long long>() || shape[0].cast<long long>() == 0)
        refuse(PyExc_ValueError,
               std::string(name) + " must be a square matrix, got an array of shape " + shapeText(arr));
    arr = arr.attr("astype"_k)(np().attr("float64"_k), "copy"_a = false);
    if (!truthy(np().attr("isfinite"_k)(arr).attr("all"_k)()))
        refuse(PyExc_ValueError, std::string(name) + " must hold finite numbers");
    return arr;
}

long long sizeOf(const py::object& matrix) { return py::len(matrix); }

// -M^-1 X, as the solution of (-M) Y = X.
py::object solveNegated(const py::object& M, const py::object& X) { return G("la"_k).attr("solve"_k)(-M, X); }

py::object stateMatrix(const py::object& self) {
    py::object M = self.attr("_M"_k), C = self.attr("_C"_k), K = self.attr("_K"_k);
    py::object n = self.attr("n"_k);
    py::object Z = np().attr("zeros"_k)(py::make_tuple(n, n)), I = np().attr("eye"_k)(n);
    py::object top = np().attr("hstack"_k)(py::make_tuple(Z, I));
    py::object bottom = np().attr("hstack"_k)(py::make_tuple(solveNegated(M, K), solveNegated(M, C)));
    return np().attr("vstack"_k)(py::make_tuple(top, bottom));
}

// The eigen ordering: rounded to 10 decimals for the keys only, sorted by
// imaginary part and then modulus, and the upper half (positive imaginary
// parts, ascending) put before the lower half (most negative first), so that
// the conjugate of entry k < n is entry 2n - 1 - k.
py::object eigenOrder(const py::handle& eigenvalues) {
    py::object ev = numericArray(eigenvalues, "eigenvalues", "must be an array of numbers", "biufc");
    if (ev.attr("ndim"_k).cast<long long>() != 1 || py::len(ev) % 2 != 0)
        refuse(PyExc_ValueError,
               "eigenvalues must be a one-dimensional array of even length, got shape " + shapeText(ev));
    py::object rounded = np().attr("around"_k)(ev, "decimals"_a = 10);
    py::object a = np().attr("imag"_k)(rounded), b = np().attr("absolute"_k)(rounded);
    py::object ind = np().attr("lexsort"_k)(py::make_tuple(b, a));
    const py::ssize_t h = py::len(ind) / 2;
    py::object upper = ind[py::slice(h, py::len(ind), 1)], lower = ind[py::slice(0, h, 1)];
    return np().attr("concatenate"_k)(py::make_tuple(upper, lower));
}

struct Modes {
    std::vector<double> wn, wd, zeta;
};

// Natural frequency, damped frequency and damping ratio of the first n
// eigenvalues. A complex mode -zeta wn +- j wd gives them at once; a mode
// whose eigenvalue is real (overdamped) has a second real root, its partner
// 2n - 1 - k in the eigen ordering, and the pair r1, r2 are the roots of
// s^2 + 2 zeta wn s + wn^2: wn = sqrt(r1 r2), zeta = -(r1 + r2) / (2 wn).
Modes modalQuantities(const Complexes& ev, std::size_t n) {
    Modes m;
    const std::complex<double>* e = ev.data();
    for (std::size_t k = 0; k < n; ++k) {
        const std::complex<double> l = e[k], partner = e[2 * n - 1 - k];
        double wn = std::abs(l), wd = l.imag(), zeta = -l.real() / wn;
        if (l.imag() == 0.0 && partner.imag() == 0.0) {
            const double r1 = l.real(), r2 = partner.real();
            wn = std::sqrt(std::abs(r1 * r2));
            zeta = -(r1 + r2) / (2.0 * wn);
            wd = 0.0;
        }
        m.wn.push_back(wn);
        m.wd.push_back(wd);
        m.zeta.push_back(zeta);
    }
    return m;
}

py::array_t<double> toArray(const std::vector<double>& v) {
    py::array_t<double> a(static_cast<py::ssize_t>(v.size()));
    std::copy(v.begin(), v.end(), a.mutable_data());
    return a;
}

// The default grid's top: 1.5 times the fastest rate of the model, the
// highest damped frequency of its oscillating modes or the largest real
// root of its overdamped ones, so that an overdamped model gets a grid that
// spans its corner frequencies instead of 1000 copies of 0.
double gridTop(const Complexes& ev) {
    double top = 0.0;
    const std::complex<double>* e = ev.data();
    for (py::ssize_t i = 0; i < ev.size(); ++i) {
        const double rate = e[i].imag() == 0.0 ? std::abs(e[i].real()) : e[i].imag();
        if (rate > top) top = rate;
    }
    return 1.5 * top;
}

// Mode numbers to keep: each is a mode 0 .. n-1 and brings its conjugate
// 2n - 1 - k, so that the kept part of the response stays a real system's.
std::vector<py::ssize_t> keptStates(const py::handle& modes, std::size_t n) {
    py::object arr = numericArray(modes, "modes", "must be a sequence of mode numbers", "biu");
    if (arr.attr("ndim"_k).cast<long long>() != 1)
        refuse(PyExc_ValueError,
               "modes must be a one-dimensional sequence of mode numbers, got shape " + shapeText(arr));
    std::vector<py::ssize_t> first, second;
    for (py::handle k : arr) {
        const long long m = integer(k, "modes");
        if (m < 0 || m >= static_cast<long long>(n))
            refuse(PyExc_ValueError,
                   "modes must hold mode numbers from 0 to " + std::to_string(n - 1) + ", got " + std::to_string(m));
        first.push_back(static_cast<py::ssize_t>(m));
        second.push_back(static_cast<py::ssize_t>(2 * n - 1 - m));
    }
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

py::tuple freqResponse(const py::object& self, const py::object& F, const py::object& omega, const py::object& modes) {
    py::object lti = self.attr("lti"_k);
    py::object B = lti.attr("B"_k), C = lti.attr("C"_k);
    Doubles D(lti.attr("D"_k));
    const auto p = static_cast<std::size_t>(py::len(C)), q = static_cast<std::size_t>(py::len(B[py::int_(0)]));
    Complexes evals(self.attr("evalues"_k));
    py::object psi = self.attr("evectors"_k);
    py::object psiInv;
    try {
        psiInv = G("la"_k).attr("inv"_k)(psi);
    } catch (py::error_already_set& e) {
        if (!e.matches(G("la"_k).attr("LinAlgError"_k))) throw;
        refuse(PyExc_ValueError,
               "the model has no modal form: its eigenvectors are not independent (a defective "
               "state matrix, as of a critically damped mode)");
    }
    const std::size_t n = static_cast<std::size_t>(evals.size()) / 2;

    py::object grid = omega;
    if (omega.is_none()) grid = np().attr("linspace"_k)(0, gridTop(evals), 1000);
    Doubles w = samples(grid, "omega");
    const std::size_t L = static_cast<std::size_t>(w.size());

    py::object lambda = evals;
    if (!modes.is_none()) {
        py::array_t<py::ssize_t> idx(py::cast(keptStates(modes, n)));
        lambda = py::object(evals)[idx];
        psi = psi[py::make_tuple(py::slice(py::none(), py::none(), py::none()), idx)];
        psiInv = psiInv[idx];
    }
    Complexes lam(lambda);
    Complexes cpsi(np().attr("dot"_k)(C, psi)), psib(np().attr("dot"_k)(psiInv, B));
    const std::size_t r = static_cast<std::size_t>(lam.size());

    Complexes force;
    const bool weighted = !F.is_none();
    if (weighted) {
        py::object f = numericArray(F, "F", "must be a matrix of input amplitudes, one row per frequency", "biufc");
        py::tuple shape = f.attr("shape"_k);
        if (f.attr("ndim"_k).cast<long long>() != 2 || shape[1].cast<std::size_t>() != q ||
            shape[0].cast<std::size_t>() < L)
            refuse(PyExc_ValueError, "F must hold one row of " + std::to_string(q) +
                                         " input amplitudes for each of the " + std::to_string(L) +
                                         " frequencies, got an array of shape " + shapeText(f));
        force = Complexes(f);
    }

    const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(p), static_cast<py::ssize_t>(q),
                                         static_cast<py::ssize_t>(L)};
    py::array_t<double> magdb(shape), phase(shape);
    {
        const double* lp = reinterpret_cast<const double*>(lam.data());
        const double* cp = reinterpret_cast<const double*>(cpsi.data());
        const double* bp = reinterpret_cast<const double*>(psib.data());
        const double* fp = weighted ? reinterpret_cast<const double*>(force.data()) : nullptr;
        double* mp = magdb.mutable_data();
        double* pp = phase.mutable_data();
        Unlocked nogil;
        kernels::modalResponse(lp, r, cp, bp, D.data(), p, q, w.data(), L, fp, mp, pp);
    }
    return py::make_tuple(grid, magdb, phase);
}

// An output or input number that picks responses by numpy's indexing: a
// number that is no integer (a float, a Decimal) or an array of such is
// refused in the one form before anything is computed, still as the
// IndexError numpy raises for it; an int past numpy's 64-bit indices still
// as its OverflowError (below them, as its IndexError). What numpy judges
// otherwise (an index beyond the model, a list) stays its own.
void requireIndex(const py::handle& v, const char* name) {
    if (PyLong_Check(v.ptr())) {
        int overflow = 0;
        PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
        if (overflow > 0) refuseAs(overflowValueError(), name, "must be an integer a C long long can hold", v);
        if (overflow < 0) refuseIndex(name, "must be an integer a C long long can hold", v);
    }
    bool wrong = isRealNumber(v) && !PyIndex_Check(v.ptr());
    if (py::isinstance<py::array>(v))
        wrong = std::string("iub").find(py::reinterpret_borrow<py::array>(v).dtype().kind()) == std::string::npos;
    if (wrong)
        refuseAs(bothErrors(PyExc_IndexError, PyExc_TypeError), name, "must be an integer or an array of them", v);
}

py::object inputsOf(const py::object& M) {
    py::object n = py::int_(sizeOf(M));
    return np().attr("vstack"_k)(py::make_tuple(np().attr("zeros"_k)(py::make_tuple(n, n)),
                                                G("la"_k).attr("solve"_k)(M, np().attr("eye"_k)(n))));
}

}  // namespace

std::array<py::object, 3> systemMatrices(const py::handle& M, const py::handle& C, const py::handle& K) {
    py::object m = squareMatrix(M, "M"), cm = squareMatrix(C, "C"), k = squareMatrix(K, "K");
    const long long n = sizeOf(m);
    if (sizeOf(cm) != n || sizeOf(k) != n)
        refuse(PyExc_ValueError,
               "M, C and K must have one size, got " + shapeText(m) + ", " + shapeText(cm) + " and " + shapeText(k));
    try {
        G("la"_k).attr("solve"_k)(m, np().attr("eye"_k)(n));
    } catch (py::error_already_set& e) {
        if (!e.matches(G("la"_k).attr("LinAlgError"_k))) throw;
        refuse(PyExc_ValueError, "M must be non-singular: every degree of freedom needs a mass");
    }
    return {m, cm, k};
}

void defineVibeSystem() {
    Class c("VibeSystem", py::make_tuple(py::module_::import("builtins").attr("object")));
    c.def("__init__", {"self", "M", "C", "K", {"name", ""}},
          [](Self self, Arg<"M"> M, Arg<"C"> C, Arg<"K"> K, Arg<"name">) {
              auto [m, cm, k] = systemMatrices(M, C, K);
              const long long n = sizeOf(m);
              self.attr("_M"_k) = m;
              self.attr("_C"_k) = cm;
              self.attr("_K"_k) = k;
              self.attr("evalues"_k) = py::none();
              self.attr("evectors"_k) = py::none();
              self.attr("wn"_k) = py::none();
              self.attr("wd"_k) = py::none();
              self.attr("lti"_k) = py::none();
              self.attr("n"_k) = py::int_(n);
              self.attr("_calc_system"_k)();
          });
    c.def("_calc_system", {"self"}, [](Self self) {
        py::object pair = self.attr("_eigen"_k)();
        auto ev = blocks::unpack(pair, 2);
        self.attr("evalues"_k) = ev[0];
        self.attr("evectors"_k) = ev[1];
        const auto n = self.attr("n"_k).cast<std::size_t>();
        Modes m = modalQuantities(Complexes(ev[0]), n);
        self.attr("wn"_k) = toArray(m.wn);
        self.attr("wd"_k) = toArray(m.wd);
        self.attr("damping_ratio"_k) = toArray(m.zeta);
        self.attr("lti"_k) = self.attr("_lti"_k)();
    });
    c.def("A", {"self"}, [](Self self) { return stateMatrix(self); });
    c.attr("_index", py::module_::import("builtins")
                         .attr("staticmethod")(makeCallable("VibeSystem._index", {"eigenvalues"},
                                                            [](Arg<"eigenvalues"> ev) { return eigenOrder(ev); })));
    c.def("_eigen", {"self", {"sorted_", true}}, [](Self self, Arg<"sorted_"> sorted_) -> py::tuple {
        auto wv = blocks::unpack(G("la"_k).attr("eig"_k)(self.attr("A"_k)()), 2);
        if (sorted_.is(py::bool_(false))) return py::make_tuple(wv[0], wv[1]);
        py::object idx = self.attr("_index"_k)(wv[0]);
        return py::make_tuple(py::object(wv[0][idx]),
                              py::object(wv[1][py::make_tuple(py::slice(py::none(), py::none(), py::none()), idx)]));
    });
    c.def("_lti", {"self"}, [](Self self) {
        py::object M = self.attr("_M"_k), n = self.attr("n"_k);
        py::object Z = np().attr("zeros"_k)(py::make_tuple(n, n)), I = np().attr("eye"_k)(n);
        // Outputs are the displacements: C = [I, 0], no feed-through.
        py::object Cout = np().attr("hstack"_k)(py::make_tuple(I, Z));
        return G("signal"_k).attr("lti"_k)(self.attr("A"_k)(), inputsOf(M), Cout, Z);
    });
    c.def("time_response", {"self", "F", "t", {"ic", py::none()}}, [](Self self, Arg<"F"> F, Arg<"t"> t, Arg<"ic"> ic) {
        return G("signal"_k).attr("lsim"_k)(self.attr("lti"_k), F, t, "X0"_a = ic);
    });
    c.def("freq_response", {"self", {"F", py::none()}, {"omega", py::none()}, {"modes", py::none()}},
          [](Self self, Arg<"F"> F, Arg<"omega"> omega, Arg<"modes"> modes) {
              return freqResponse(self, F, omega, modes);
          });
    c.def("getFreqResponse",
          {"self", "out", "inp", {"modes", py::none()}, {"ax0", py::none()}, {"ax1", py::none()}, "**kwargs"},
          [](Self self, Arg<"out"> out, Arg<"inp"> inp, Arg<"modes"> modes, Arg<"ax0">, Arg<"ax1">, Arg<"kwargs">) {
              requireIndex(out, "out");
              requireIndex(inp, "inp");
              auto r = blocks::unpack(self.attr("freq_response"_k)("modes"_a = modes), 3);
              py::object path = py::make_tuple(out, inp, py::slice(py::none(), py::none(), py::none()));
              return py::make_tuple(blocks::div(r[0], np().attr("pi"_k)), r[1][path], r[2][path]);
          });
    c.def("getTimeResponse", {"self", "M", "k", "t", "F"},
          [](Self self, Arg<"M"> M, Arg<"k"> k, Arg<"t"> t, Arg<"F"> F) {
              const long long n = self.attr("n"_k).cast<long long>();
              const long long m = integer(M, "M");
              if (m != n)
                  refuse(PyExc_ValueError, "M must be the number of degrees of freedom, " + std::to_string(n) +
                                               ", got " + std::to_string(m));
              const long long at = integer(k, "k");
              if (at < 0 || at >= n)
                  refuse(PyExc_ValueError, "k must be a degree of freedom from 0 to " + std::to_string(n - 1) +
                                               ", got " + std::to_string(at));
              Doubles ts = samples(t, "t");
              const auto len = static_cast<long long>(ts.size());
              Doubles x = samples(F, "F", len, "len(t)");
              py::array_t<double> forces({static_cast<py::ssize_t>(len), static_cast<py::ssize_t>(n)});
              double* fp = forces.mutable_data();
              std::fill(fp, fp + len * n, 0.0);
              for (long long i = 0; i < len; ++i) fp[i * n + at] = x.data()[i];
              auto r = blocks::unpack(self.attr("time_response"_k)(forces, ts, "ic"_a = py::none()), 3);
              // One column per degree of freedom, also for a single one.
              py::object y = np().attr("reshape"_k)(r[1], py::make_tuple(len, n));
              return py::make_tuple(r[0], y);
          });
    c.finish();
}

}  // namespace zuvo::dsp
