// The designer's catalogue: every kind of control it can place, the ports
// it offers for wiring, and the data kind of each port name. These tables
// are the one copy: the designer's answers and the script generators read
// them here. Plain C++, no Python.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zuvo::codegen {

// How a generated script writes one kind: the line's form.
enum class Shape : unsigned char {
    None,          // no line in any script
    Visible,       // a control placed in the window: alias.Class(win,x,y,w,h,parameter text)
    Block,         // a processing block: alias.Class(), no geometry, no parameter text
    Generator,     // a block whose parameter text is its whole argument list: alias.Class(parameter text)
    FixedArgs,     // a device opened with fixed arguments: alias.Class(100,4096)
    UserFunction,  // a function stub for the user to fill in, in the stub section
};

// The rows that one script kind writes otherwise, as bits of ScriptLine::flags.
enum ScriptFlag : unsigned {
    kTkOnly = 1u << 0,            // the Qt scripts write no line and no registration for it
    kQtOnly = 1u << 1,            // the Tk scripts know no such code
    kQtComboBoxToo = 1u << 2,     // Qt writes a zu.ZuComboBox line with the same object and arguments after it
    kQtPlotCommentToo = 1u << 3,  // Qt writes the zu.ZuPlot construction after it, commented out
};

// A text replaced in the argument tail of a Qt line, where the Qt class
// takes the default parameters in another form.
struct ParamRewrite {
    const char* search = nullptr;
    const char* replacement = nullptr;
};

// What one used slot of a kind adds to a generated script.
struct ScriptLine {
    Shape shape = Shape::None;
    const char* alias = nullptr;     // the module alias the class is reached through
    const char* imports = nullptr;   // an import line written before each line of the kind; nullptr: none
    bool registered = false;         // the window rescaler resizes it
    unsigned flags = 0;              // ScriptFlag bits
    const char* cls = nullptr;       // the class constructed, when not the kind's class name
    const char* stubArgs = nullptr;  // user functions: the stub's argument list
    const char* qtClass = nullptr;   // Qt constructs zu.<qtClass> instead, without the import line
    ParamRewrite qtRewrite{};

    // Copies with one exception more, so that a table row reads as the
    // common case and what it does otherwise.
    constexpr ScriptLine withFlags(unsigned more) const {
        ScriptLine s = *this;
        s.flags |= more;
        return s;
    }
    constexpr ScriptLine constructing(const char* scriptClass) const {
        ScriptLine s = *this;
        s.cls = scriptClass;
        return s;
    }
    constexpr ScriptLine onQt(const char* qtScriptClass, ParamRewrite rewrite = {}) const {
        ScriptLine s = *this;
        s.qtClass = qtScriptClass;
        s.qtRewrite = rewrite;
        return s;
    }
};

// Codes run from 1 to 999. 0 is the designer's answer for no kind, and the
// generators register a slot with the window rescaler only when its code
// lies in this range, so a kind numbered 1000 or more would be placed but
// never resized. catalogue.cpp refuses such a row when it compiles.
constexpr int kFirstCode = 1;
constexpr int kCodeEnd = 1000;

// One kind of control, block or user function.
struct ControlKind {
    int code;              // the designer's control type code
    const char* palette;   // the name the designer's palette shows
    const char* word;      // instance names begin with it; nullptr: never placed
    const char* cls;       // the class name the designer shows for it
    int w, h;              // default size in design pixels
    const char* params;    // default constructor arguments after the geometry, as source text
    const char* callback;  // user functions: the statement copying their arguments; else nullptr
    ScriptLine script;

    const char* scriptClass() const { return script.cls ? script.cls : cls; }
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
