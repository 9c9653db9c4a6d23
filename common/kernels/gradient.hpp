// Colour ramps and the row geometry of gradient fills. Plain C++: no Python
// and no toolkit, so that every toolkit's painted controls fill alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zuvo::kernels {

struct Rgb {
    long long r, g, b;
};

// Entry k of an n-colour ramp from c1 towards c2: each channel is the start
// plus a step (computed once, in double precision) times k, truncated toward
// zero; the end colour itself is never reached.
inline std::vector<Rgb> colourRamp(Rgb c1, Rgb c2, long long n) {
    std::vector<Rgb> out;
    if (n <= 0) return out;
    const double dn = static_cast<double>(n);
    const double sr = static_cast<double>(c2.r - c1.r) / dn;
    const double sg = static_cast<double>(c2.g - c1.g) / dn;
    const double sb = static_cast<double>(c2.b - c1.b) / dn;
    out.reserve(static_cast<std::size_t>(n));
    for (long long k = 0; k < n; ++k) {
        const double dk = static_cast<double>(k);
        out.push_back({static_cast<long long>(static_cast<double>(c1.r) + sr * dk),
                       static_cast<long long>(static_cast<double>(c1.g) + sg * dk),
                       static_cast<long long>(static_cast<double>(c1.b) + sb * dk)});
    }
    return out;
}

// Indent of an arc row of a rounded rectangle of radius r, `off` rows from
// the row where the arc starts.
inline double arcIndent(long long r, long long off) {
    return static_cast<double>(r) - std::sqrt(static_cast<double>(r * r - off * off));
}

// Half-width of row y of an ellipse with semi-axes ra (a whole number held
// in a double, so that any finite width works) and rb. Exact integer
// products for every canvas-sized ellipse.
inline double ovalHalfWidth(double ra, long long rb, long long y) {
    const double dy = static_cast<double>(y), drb = static_cast<double>(rb);
    const double q = (dy * dy * ra * ra) / (drb * drb);
    return std::sqrt(ra * ra - q);
}

}  // namespace zuvo::kernels
