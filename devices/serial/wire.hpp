// What the board sends, read as plain C++ over bytes (no Python): sample
// lines of the text stream and frames of the binary stream.
//
// Contract: every function reads only the bytes it is given, never past
// `end`, and keeps no state. A sample line is read as the interpreter would
// read it once decoded: split at every single space, each of the first
// eight fields converted with int(). Lines holding bytes beyond ASCII are
// left to the caller (`Line::Wide`), which decodes them and lets int()
// decide: the ASCII rules below are exactly int()'s for ASCII texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zuvo::serial::wire {

// Channels of the block: values after the eighth are ignored.
inline constexpr int kChannels = 8;

// The white space int() strips from an ASCII text (0x1c to 0x1f are not).
inline bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// int(text) of an ASCII field, into `out`: surrounding white space, an
// optional sign, decimal digits with single underscores between them.
// False for every text int() refuses and for values beyond 64 bits, which
// the channel buffers cannot hold.
inline bool parseInt(const unsigned char* p, const unsigned char* end, std::int64_t& out) {
    while (p < end && isSpace(*p)) ++p;
    while (end > p && isSpace(end[-1])) --end;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end || !isDigit(*p)) return false;
    // The magnitude is gathered as unsigned, so that -2**63 fits.
    const std::uint64_t most = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t v = 0;
    for (;;) {
        const unsigned d = *p++ - '0';
        if (v > (most - d) / 10) return false;
        v = v * 10 + d;
        if (p == end) break;
        if (*p == '_') {
            ++p;
            if (p == end || !isDigit(*p)) return false;
        } else if (!isDigit(*p)) {
            return false;
        }
    }
    out = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

struct Samples {
    int count = 0;  // channels the line gives a value for: 1 to 8
    std::int64_t v[kChannels] = {};
};

enum class Line {
    Sample,     // `out` holds the line's values
    Reply,      // the first byte is no decimal digit: text for BackStr
    Malformed,  // begins with a digit, but one of its first eight fields is no integer
    Wide,       // begins with a digit and holds bytes beyond ASCII: decode it first
};

// Reads one line: the bytes [line, end), its line feed included.
inline Line readLine(const unsigned char* line, const unsigned char* end, Samples& out) {
    if (line == end || !isDigit(*line)) return Line::Reply;
    for (const unsigned char* p = line; p < end; ++p)
        if (*p >= 0x80) return Line::Wide;
    out.count = 0;
    const unsigned char* field = line;
    for (;;) {
        const auto* space = static_cast<const unsigned char*>(std::memchr(field, ' ', end - field));
        const unsigned char* fieldEnd = space ? space : end;
        if (!parseInt(field, fieldEnd, out.v[out.count])) return Line::Malformed;
        if (++out.count == kChannels || !space) return Line::Sample;
        field = space + 1;
    }
}

// The value at `p` of a binary frame: an unsigned 16-bit integer in the
// machine's byte order, as struct's "H" reads it (least significant byte
// first on the boards' platforms).
inline std::uint16_t frameValue(const unsigned char* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace zuvo::serial::wire
