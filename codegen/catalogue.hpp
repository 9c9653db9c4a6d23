// The designer's catalogue: every kind of control it can place, the ports
// it offers for wiring, and the data kind of each port name. These tables
// are the one copy: the designer's answers and the script generators read
// them here. Plain C++, no Python.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zuvo::codegen {

// One kind of control, block or user function.
struct ControlKind {
    int code;              // the designer's control type code
    const char* palette;   // the name the designer's palette shows
    const char* word;      // instance names begin with it; nullptr: never placed
    const char* cls;       // the class a generated script constructs
    int w, h;              // default size in design pixels
    const char* params;    // default constructor arguments after the geometry, as source text
    const char* callback;  // user functions: the statement copying their arguments; else nullptr
};

std::span<const ControlKind> controlKinds();
// nullptr when no kind has that code or palette name.
const ControlKind* kindOfCode(long long code);
const ControlKind* kindOfPalette(std::string_view palette);

// Up to eight port names, from p1 on; nullptr for an empty position.
using PortTuple = std::array<const char*, 8>;

// The ports of the control named `instanceName`: a catalogue key matches when
// it occurs anywhere in the name. Inputs: the first matching key decides.
// Outputs: the first of the returning keys decides; when none matches,
// every matching cumulative key writes its ports over the earlier ones.
PortTuple outputPortsOf(std::string_view instanceName);
PortTuple inputPortsOf(std::string_view instanceName);

// What a port carries: its line type (1 Single, 2 String, 3 2DX, 4 2D, 5 3D,
// 6 Image, 7 ImArray, 8 3D_XY, 9 Fig) and the label shown after its name.
struct PortKind {
    const char* name;
    int lineType;
    const char* label;  // nullptr: shown without a label
};
const PortKind* portKind(std::string_view portName);

// The colour of a probe line of that line type.
const char* lineColour(int lineType);

}  // namespace zuvo::codegen
