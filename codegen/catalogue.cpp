// The catalogue's tables and their lookups.
#include "catalogue.hpp"

#include <iterator>

namespace zuvo::codegen {

namespace {

// The import lines of the kinds whose classes live in a device module.
constexpr const char* kAudio = "import zuvo.zuvoAudio as zuAudio";
// Import line for the audio playback kinds, Play (72) and PlayX (77). Both reach their classes
// through the alias "ply", and a generated script writes this line before each of their lines.
constexpr const char* kSound = "import zuvo.zuvoSimpleAudio as ply";
// Import line shared by CameraCV (406) and VideoCV (407). Both are reached through the alias
// "zucv" and neither sets a Qt class, so the Qt scripts also write this line before them.
constexpr const char* kCamera = "import zuvo.zuOpenCV as zucv";
// Import line for Arduino (411) only. Its row builds its ScriptLine inline with Shape::FixedArgs
// rather than through deviceWidget, but it still passes this line and sets registered to true.
constexpr const char* kSerial = "import zuvo.zuvoSerial as comDriver";

// Most kinds: a control of the control module, placed in the window and
// resized with it.
constexpr ScriptLine kWidget{Shape::Visible, "zu", nullptr, true};
// A control of a device module, whose import line goes before its line.
constexpr ScriptLine deviceWidget(const char* alias, const char* imports) {
    // The fields after `registered` stay at their defaults: no flags, no alternate class and no Qt
    // class. Recorder, Play and PlayX then call onQt on the result, and the header says that
    // construct is written without this import line.
    return {Shape::Visible, alias, imports, true};
}
// The processing blocks of the signal module; the generator block takes its
// parameter text as its whole argument list.
constexpr ScriptLine kBlock{Shape::Block, "dsp"};
// Used only by Generator (79). `registered` stays false, so the rescaler never resizes it, and its
// default size is only what the designer shows.
constexpr ScriptLine kGeneratorBlock{Shape::Generator, "dsp"};
// Designated initialisers leave alias, imports and `registered` at their defaults. Each stub's
// argument list matches the names its row's callback copies from, e.g. "v" with "v1=v;" and
// "dx,xDataArray" with "dx1=dx; xD1=xDataArray;".
constexpr ScriptLine stub(const char* args) { return {.shape = Shape::UserFunction, .stubArgs = args}; }

// In order of code. Code 412 names a class but is never placed: it has no
// name word, size or parameter text.
constexpr ControlKind kKinds[] = {
    {1, "Button", "Button", "ZuButton", 100, 40, "'#00aacc','#eeee00','Button',12,101", nullptr, kWidget},
    {2, "Label", "Label", "ZuLabel", 100, 30, "'#bbeeff','#000000','Label',12", nullptr, kWidget},
    {3, "Entry", "Entry", "ZuEntry", 100, 30, "'#ffffff','#000000','100',12", nullptr, kWidget},
    {4, "HScale", "HScale", "ZuHScale", 200, 50, "'#002266','#000000',0,100,50,11", nullptr, kWidget},
    {5, "VScale", "VScale", "ZuVScale", 50, 200, "'#002266','#000000',0,100,50,11", nullptr, kWidget},
    {6, "RadioBut", "RadioBut", "ZuRadioBut", 120, 120, "'#003355','#007799','#ffff00','A,B,C,D',12,0,0", nullptr,
     kWidget},
    {7, "CheckBut", "CheckBut", "ZuCheckButton", 120, 120, "'#003355','#007799','#ffff00','A,B,C,D',12,0,0", nullptr,
     kWidget},
    {8, "ListBox", "ListBox", "ZuListBox", 140, 100, "'#ddffdd','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0",
     nullptr, kWidget},
    {9, "Combobox", "ComboBox", "ZuComboBox", 120, 30, "'#0099aa','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0",
     nullptr, kWidget},
    {10, "Text", "Text", "ZuText", 120, 100, "'#ffffff','#000000','AAAAAA',11", nullptr, kWidget},
    {11, "SpinBox", "SpinBox", "ZuSpinBox", 120, 32, "'#ccffcc','#000000',20,5,0,100,12", nullptr, kWidget},
    {12, "IconButton", "Icon", "ZuIcon", 60, 60, "mPath.getZUVOPath()+'/imgs/a1.png',400", nullptr, kWidget},
    {13, "Progress", "Progress", "ZuProgress", 200, 40, "'#00dd00','#003355',0,50,0", nullptr, kWidget},
    {14, "OptionMenu", "OMenu", "ZuOptionMenu", 100, 40, "'#00aacc','#eeee00','A,B,C,D',12,0", nullptr,
     kWidget.withFlags(kQtComboBoxToo)},
    {30, "Knob", "Knob", "ZuKnob", 120, 120, "'#004466','#222222','#888888','0,100',0,100,20,12", nullptr, kWidget},
    {31, "Ruler", "Ruler", "ZuRuler", 110, 200,
     "'#ffffff','#000088','#000000','#aa0000','#aaaaaa','100,80,60,40,20,0',0,100,20,10", nullptr, kWidget},
    {32, "HSlider", "HSlider", "ZuHSlider", 260, 30, "'#444444','#880000','#008822',8,20,0,100,20", nullptr, kWidget},
    {33, "VSlider", "VSlider", "ZuVSlider", 30, 260, "'#444444','#880000','#008822',8,20,0,100,20", nullptr, kWidget},
    {34, "Gauge", "Gauge", "ZuGauge", 160, 160,
     "'#ffffff','#444444','#ffffff','#aa0000','100,80,60,40,20,0',0,100,20,1,11", nullptr, kWidget},
    {35, "Switch", "Switch", "ZuSwitch", 80, 36, "'#004466','#aaddee'", nullptr, kWidget},
    {36, "Digital", "Digital", "ZuDigital", 100, 36, "'#000000','#00ffaa',0,2,22", nullptr,
     kWidget.onQt("ZuLCDNumber", {"'#000000','#00ffaa',0,2,22", "cb='#000000',cf='#00ffaa',L=8,val=10.5"})},
    {37, "Tab", "Tab", "ZuTab", 600, 400, "'#dddddd','#888888','#000000',4,0", nullptr,
     kWidget.onQt("ZuNoteBook", {"'#dddddd','#888888','#000000',4,0", "'#dddddd','#888888','#000000','A,B,C,D'"})},
    {39, "Lamp", "Lamp", "ZuLamp", 60, 60, "'#00aa00','#cccc00','#cc0000','#888888',5,0", nullptr, kWidget},
    {40, "HRuler", "HRuler", "ZuHRuler", 200, 80,
     "'#eeeeee','#000088','#000000','#aa0000','#aaaaaa','100,80,60,40,20,0',0,100,20,10", nullptr, kWidget},
    {41, "GButton", "GButton", "ZuGButton", 100, 40, "'#00aacc','#eeee00','#000000',12,'GButton1',12,101", nullptr,
     kWidget},
    {42, "List", "List", "ZuList", 300, 90, "'#eeeeff','#000000',3,4,12", nullptr, kWidget},
    {51, "Plot", "Plot", "ZuPlot", 700, 210, "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0",
     nullptr,
     kWidget.withFlags(kQtPlotCommentToo)
         .onQt("ZuPlotFast", {"'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", "0,0,0,0,0,0,0"})},
    {52, "PlotBar", "PlotBar", "ZuPlotBar", 700, 210,
     "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0", nullptr, kWidget},
    {53, "PlotPie", "PlotPie", "ZuPlotPie", 300, 300, "'',0,0", nullptr, kWidget},
    {54, "Plot3D", "Plot3D", "ZuPlot3D", 420, 380, "'#eeeeee','#ffffff','#000000','#bbbbbb'", nullptr, kWidget},
    {55, "PlotSurf", "PlotSurf", "ZuPlotSurface", 500, 380, "'',0,0,0", nullptr, kWidget},
    {56, "PlotPolar", "PlotPolar", "ZuPlotPolar", 300, 300, "'#005599','#ffffff','#00ff00','#ffff00','',0,0", nullptr,
     kWidget},
    {57, "PlotContour", "PlotContour", "ZuPlotContour", 640, 480, "'',0,0,0,64,'cool'", nullptr, kWidget},
    {58, "PlotFast", "FastPlot", "PlotFast", 700, 200,
     "'#003355','#000000','#ffffff','#006677','#ffff00',12,0,0.02,-1,1,0,0", nullptr,
     kWidget.constructing("ZuPlotFast").withFlags(kTkOnly)},
    {59, "Stem", "Stem", "ZuStem", 700, 210, "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0",
     nullptr, kWidget},
    {60, "SemilogX", "SemilogX", "ZuSemilogX", 700, 210,
     "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0", nullptr, kWidget},
    {61, "SemilogY", "SemilogY", "ZuSemilogY", 700, 210,
     "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0", nullptr, kWidget},
    {62, "LogLog", "LogLog", "ZuLoglog", 700, 210,
     "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0", nullptr, kWidget},
    {70, "Timer", "Timer", "ZuTimer", 100, 40, "'#00aacc','#eeee00',100,11", nullptr, kWidget},
    {71, "Recorder", "Recorder", "ZuRecorder", 100, 40, "'#00aacc','#eeee00',44100,8192,200,11", nullptr,
     deviceWidget("zuAudio", kAudio).onQt("ZuRecorder", {"44100,8192,200,11", "Fs=44100,nChunk=4"})},
    {72, "Play", "Player", "ZuPlay", 100, 40, "'#00aacc','#eeee00',11,200,''", nullptr,
     deviceWidget("ply", kSound)
         .onQt("ZuPlay",
               {"'#00aacc','#eeee00',11,200,''", "cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow=1,nChunk=4"})},
    {77, "PlayX", "PlayerX", "ZuPlayX", 100, 40, "'#00aacc','#eeee00','ffmpeg511',11,200,''", nullptr,
     deviceWidget("ply", kSound)
         .onQt("ZuPlay", {"'#00aacc','#eeee00','ffmpeg511',11,200,''",
                          "cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow=0,nChunk=4"})},
    {78, "SubPlot", "SubPlot", "ZuSubPlot", 700, 400, "'#003355','#000000','#ffffff','#00eeff','#ffff00',2,2,[0,0,0,0]",
     nullptr, kWidget},
    {79, "Generator", "Generator", "ZuGenerator", 120, 40, "0,44100,4096,0.6,100,0,250", nullptr, kGeneratorBlock},
    {80, "VProgress", "Progress", "ZuProgress", 40, 200, "'#00dd00','#003355',1,50,0", nullptr, kWidget},
    {81, "HRadioBut", "HRadioBut", "ZuRadioBut", 200, 30, "'#003355','#007799','#ffff00','A,B,C,D',12,0,1", nullptr,
     kWidget},
    {82, "HCheckBut", "HCheckBut", "ZuCheckButton", 200, 30, "'#003355','#007799','#ffff00','A,B,C,D',12,0,1", nullptr,
     kWidget},
    {83, "GKnob", "GKnob", "ZuGKnob", 120, 120, "'#00aadd','#004466','#000000','#ee0000','0,100',0,100,20,12", nullptr,
     kWidget},
    {84, "NoteBook", "NoteBook", "ZuNoteBook", 600, 400, "'#dddddd','#888888','#000000','A,B,C,D'", nullptr, kWidget},
    {90, "Image", "Image", "ZuImage", 420, 260, "'#dddddd'", nullptr, kWidget},
    {91, "FileBut", "FileBut", "ZuFileBut", 100, 40, "'#00aacc','#eeee00','File','jpg',12", nullptr, kWidget},
    {92, "waterFall", "waterFall", "ZuwaterFall", 1000, 400, "'#113344','#000000','#ffffff','#00eeff',0.1,0.1,0.1,0,0",
     nullptr, kWidget},
    {93, "Colormesh", "Colormesh", "ZuColormesh", 1000, 400, "'#113344','#000000','#ffffff','#00eeff'", nullptr,
     kWidget},
    {94, "Spectgram", "Spectgram", "ZuSpectgram", 120, 40, "", nullptr, kBlock},
    {95, "PdfCdf", "PdfCdf", "ZuPdfCdf", 120, 40, "", nullptr, kBlock},
    {96, "Correlate", "Correlate", "ZuCorr", 120, 40, "", nullptr, kBlock},
    {97, "Tester", "Tester", "ZuTester", 120, 40, "", nullptr, kBlock},
    {98, "Filter", "Filter", "ZuFilter", 120, 40, "", nullptr, kBlock},
    {99, "Figure", "Figure", "ZuFigure", 700, 200, "None,None,None,None,None,True", nullptr, kWidget},
    {101, "HBGroup", "HBGr", "ZuHButtonGroup", 240, 36, "'#003355','#ffffff','start,stop,file',12,0", nullptr, kWidget},
    {102, "VBGroup", "VBGr", "ZuVButtonGroup", 100, 100, "'#008800','#ffffff','start,stop,file',12,0", nullptr,
     kWidget},
    {200, "userSingle", "userSingle", "ZuUserFunction", 120, 40, "", "v1=v;", stub("v")},
    {201, "userString", "userString", "ZuUserFunction", 120, 40, "", "txt1=txt;", stub("txt")},
    {202, "userArrayTwo", "userArrayTwo", "ZuUserFunction", 120, 40, "", "tD1=tDataArray; xD1=xDataArray;",
     stub("tDataArray,xDataArray")},
    {203, "userArrayTwoX", "userArrayTwoX", "ZuUserFunction", 120, 40, "", "dx1=dx; xD1=xDataArray;",
     stub("dx,xDataArray")},
    {204, "userImage", "userImage", "ZuUserFunction", 120, 40, "", "xI1=xImage;", stub("xImage")},
    {205, "userArrayTri", "userArrayTri", "ZuUserFunction", 120, 40, "", "x1=xDataArray; y1=yDataArray; z1=zDataArray;",
     stub("xDataArray,yDataArray,zDataArray")},
    {300, "Spectrum", "Spectrum", "ZuSpectrum", 120, 40, "", nullptr, kBlock},
    {301, "WavePar", "WavePar", "ZuWavePar", 120, 40, "", nullptr, kBlock},
    {401, "Monitor", "Monitor", "ZuMonitor", 700, 300, "'#113344','#ffffff','#00eeff','Time','Amplitude',0,4", nullptr,
     kWidget},
    {402, "Scatter", "Scatter", "ZuScatter", 700, 300, "'#ffffff','#000000','#00eeff','cool',5,0,0,0,0,0,0", nullptr,
     kWidget},
    {405, "SubImages", "SubImg", "ZuSubImages", 600, 400, "'#dddddd',2,2", nullptr, kWidget},
    {406, "CameraCV", "Camera", "ZuCameraCV", 80, 40, "mid=700,imgType=0,sleep=100", nullptr,
     deviceWidget("zucv", kCamera)},
    {407, "VideoCV", "Video", "ZuVideoCV", 80, 40, "mfile='',mid=700,imgType=0,rate=10", nullptr,
     deviceWidget("zucv", kCamera)},
    {408, "Script", "Script", "ZuScript", 600, 200, "'#ffffff','#000000'", nullptr, kWidget},
    {409, "CormeshR_qt", "ColormeshR", "ZuMeshFast", 1000, 400, "M=400,xlow=0,xhigh=5000,ylow=0,yhigh=0.25", nullptr,
     kWidget.withFlags(kQtOnly)},
    {410, "WatFallR_qt", "waterFallR", "ZuArrayX", 1000, 400, "dx=1,dy=4,xlow=0,xhigh=2500,ylow=0,yhigh=1", nullptr,
     kWidget.withFlags(kQtOnly)},
    {411, "Arduino", "Arduino", "ZuArduino", 120, 40, "", nullptr, {Shape::FixedArgs, "comDriver", kSerial, true}},
    {412, "ADALM2K", nullptr, "ZuADALM2K", 0, 0, nullptr, nullptr, {}},
};

// What the designer and the generators rely on, checked where a row is
// added: a code in range, and no code or palette name used twice.
constexpr bool codesInRange() {
    // Being constexpr, this loop runs at compile time inside the static_assert. For example, code
    // 412 passes, while a row numbered 1000 fails because kCodeEnd is exclusive.
    for (const ControlKind& k : kKinds)
        if (k.code < kFirstCode || k.code >= kCodeEnd) return false;
    // Reached only when every row lies in [kFirstCode, kCodeEnd).
    return true;
}
// Compares every pair of rows at compile time. Only code and palette must be unique: word and cls
// may repeat, as Progress (13) and VProgress (80) share the word "Progress" and the class
// ZuProgress, and 6 and 81 share ZuRadioBut.
constexpr bool codesAndPalettesUnique() {
    // Starting j at i + 1 compares each unordered pair once and never a row with itself. Palettes
    // are read through string_view, so every row must have a non-null palette, which each row here
    // has.
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        for (std::size_t j = i + 1; j < std::size(kKinds); ++j)
            if (kKinds[i].code == kKinds[j].code ||
                std::string_view(kKinds[i].palette) == std::string_view(kKinds[j].palette))
                return false;
    // No two rows share a code or a palette, so kindOfCode and kindOfPalette can each match at
    // most one row.
    return true;
}
// Compilation stops here when a row's code is 0 or 1000 or more.
static_assert(codesInRange(),
              "a control kind's code must lie from 1 to 999: the generators register only those codes with the "
              "window rescaler; take a free code below 1000");
// A duplicate would make kindOfCode or kindOfPalette silently return only the earlier row, so it
// is refused at compile time.
static_assert(codesAndPalettesUnique(), "two control kinds share a code or a palette name");

// One row of the output-port table. Rows are matched by substring against a placed control's
// instance name, as described at outputPortsOf.
struct OutputEntry {
    // Searched for with holds anywhere in the instance name, so "Knob" also matches "GKnob5". It
    // must not be null.
    const char* key;
    // true: the row is used only when no non-cumulative row matches, and it is then merged
    // position by position with every other matching cumulative row.
    bool cumulative;  // false: the first matching entry decides
    // Positions p1 to p8. A nullptr keeps a position empty, and in the cumulative merge it leaves
    // an earlier row's port in place. userString's leading nullptr leaves p1 unset.
    PortTuple ports;
};

// In the order of testing: a key that holds another key (GKnob, Knob) comes
// first, so a name holding the longer one gets its entry.
constexpr OutputEntry kOutputs[] = {
    {"Switch", false, {"addCallBackSingle"}},
    {"GButton", false, {"addCallBackSingle"}},
    {"Button", false, {"addCallBackSingle"}},
    {"Icon", false, {"addCallBackSingle"}},
    {"HBGr", false, {"addCallBackSingle"}},
    {"VBGr", false, {"addCallBackSingle"}},
    {"Entry", false, {"addCallBackSingle", "addCallBackString"}},
    {"ListBox", false, {"addCallBackSingle", "addCallBackString"}},
    {"ComboBox", false, {"addCallBackSingle", "addCallBackString"}},
    {"HRadioBut", false, {"addCallBackSingle", "addCallBackString"}},
    {"RadioBut", false, {"addCallBackSingle", "addCallBackString"}},
    {"HCheckBut", false, {"addCallBackSingle", "addCallBackString"}},
    {"CheckBut", false, {"addCallBackSingle", "addCallBackString"}},
    {"OMenu", false, {"addCallBackSingle", "addCallBackString"}},
    {"SpinBox", false, {"addCallBackSingle"}},
    {"GKnob", false, {"addCallBackSingle"}},
    {"Knob", false, {"addCallBackSingle"}},
    {"HScale", false, {"addCallBackSingle"}},
    {"VScale", false, {"addCallBackSingle"}},
    {"HSlider", false, {"addCallBackSingle"}},
    {"VSlider", false, {"addCallBackSingle"}},
    {"Timer", false, {"addCallBackSingle"}},
    {"Recorder", false, {"addCallBack2D", "addCallBack2DX", "addCallBackImage"}},
    {"Generator", false, {"addCallBack2D", "addCallBack2DX"}},
    {"PlayerX",
     false,
     {"addCallBackStrFile", "addCallBack2D", "addCallBack2DX", "addCallBack2DXAll", "addCallBackImage"}},
    {"Player",
     false,
     {"addCallBackStrFile", "addCallBack2D", "addCallBack2DX", "addCallBack2DXAll", "addCallBackImage"}},
    {"Spectrum", false, {"addCallBack2DAmp", "addCallBack2DPower", "addCallBack2DAmpA"}},
    {"WavePar",
     false,
     {"addCallBackVSFre", "addCallBackVST", "addCallBackVSPP", "addCallBackVSRMS", "addCallBackVSStd",
      "addCallBackVSMean", "addCallBackVSKurtosis"}},
    {"userSingle", false, {"addCallBackSingle"}},
    {"userString", false, {nullptr, "addCallBackString"}},
    {"userArrayTwoX", false, {"addCallBack2DX"}},
    {"userArrayTwo", false, {"addCallBack2D"}},
    {"userArrayTri", false, {"addCallBack3D"}},
    {"userImage", false, {"addCallBackImage"}},
    {"Tab", true, {"addCallBackSingle"}},
    {"NoteBook", true, {"addCallBackString"}},
    {"FileBut", true, {"addCallBackString"}},
    {"Spectgram", true, {"addCallBack3D"}},
    {"PdfCdf", true, {"addCallBack2Dpdf", "addCallBack2Dcdf"}},
    {"Correlate", true, {"addCallBack2D", "addCallBack2DCorrect"}},
    {"Tester", true, {"addCallBack2DXR", "addCallBack2DXF"}},
    {"Filter", true, {"addCallBack2DX"}},
    {"Camera", true, {"addCallBackImage"}},
    {"Video", true, {"addCallBackImage"}},
};

// One row of the input-port table. It has no cumulative flag: the first row whose key the name
// holds decides alone.
struct InputEntry {
    // Substring key, matched as in kOutputs. It must not be null.
    const char* key;
    // The input ports offered at p1 onwards, with nullptr past the last one.
    PortTuple ports;
};

// Order decides which row wins. A longer key must come before any key it contains: ColormeshR
// before Colormesh, waterFallR before waterFall, GKnob before Knob, HRuler before Ruler, PlayerX
// before Player, userArrayTwoX before userArrayTwo. For example, "waterFallR2" holds both
// "waterFallR" and "waterFall", and it gets setValue2D because its row is tested first.
constexpr InputEntry kInputs[] = {
    {"ColormeshR", {"setValue2D"}},
    {"waterFallR", {"setValue2D"}},
    {"Label", {"setValueSingle", "setValueString"}},
    {"Text", {"setValueString"}},
    {"Entry", {"setValueSingle", "setValueString"}},
    {"SpinBox", {"setValueSingle"}},
    {"GKnob", {"setValueSingle"}},
    {"Knob", {"setValueSingle"}},
    {"HScale", {"setValueSingle"}},
    {"VScale", {"setValueSingle"}},
    {"HSlider", {"setValueSingle"}},
    {"VSlider", {"setValueSingle"}},
    {"Progress", {"setVSOnOff", "setVSPosition"}},
    {"HRuler", {"setValueSingle"}},
    {"Ruler", {"setValueSingle"}},
    {"Gauge", {"setValueSingle"}},
    {"Digital", {"setValueSingle"}},
    {"Lamp", {"setValueSingle"}},
    {"FastPlot", {"setValue2D", "setValue2DX"}},
    {"PlotBar", {"setValue2D"}},
    {"PlotPie", {"setValue2D"}},
    {"PlotPolar", {"setValue2D"}},
    {"Plot3D", {"setValue3D"}},
    {"PlotSurf", {"setValue3D"}},
    {"PlotContour", {"setValue3D"}},
    {"SubPlot", {"setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4"}},
    {"Plot", {"setValue2D", "setValue2DX"}},
    {"Stem", {"setValue2D", "setValue2DX"}},
    {"SemilogX", {"setValue2D"}},
    {"SemilogY", {"setValue2D"}},
    {"LogLog", {"setValue2D"}},
    {"Timer", {"setValueSingle"}},
    {"Recorder", {"setVSOnOff"}},
    {"PlayerX", {"setVSOnOff", "setSelectfile", "setValueString"}},
    {"Player", {"setVSOnOff", "setSelectfile", "setValueString"}},
    {"Generator", {"setVSOnOff", "setVSType", "setVSFs", "setVSLen", "setVSAmp", "setVSFre", "setVSPha"}},
    {"Spectrum", {"setValue2D", "setValue2DX"}},
    {"WavePar", {"setValue2D", "setValue2DX"}},
    {"userSingle", {"setValueSingle"}},
    {"userString", {"setValueString"}},
    {"userArrayTwoX", {"setValue2DX"}},
    {"userArrayTwo", {"setValue2D"}},
    {"userArrayTri", {"setValue3D"}},
    {"userImage", {"setValueImage"}},
    {"Image", {"setValueString", "setValueImage", "setValueImArray"}},
    {"waterFall", {"setValue3D"}},
    {"Colormesh", {"setValue3D"}},
    {"Spectgram", {"setValue2DX", "setVSType", "setVSPre"}},
    {"PdfCdf", {"setValue2DX"}},
    {"Correlate", {"setValue2DX_XX", "setValue2DX_X", "setValue2DX_Y", "setValue3D_XY"}},
    {"Tester", {"setVSType", "setValue2DX"}},
    {"Filter", {"setValue2DX"}},
    {"Figure", {"setValueFig"}},
    {"Monitor",
     {"setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4", "setValue2DX1", "setValue2DX2", "setValue2DX3",
      "setValue2DX4"}},
    {"Scatter", {"setValue2D"}},
    {"Video", {"setValueSingle", "setValueString"}},
    {"Camera", {"setValueSingle"}},
    {"SubImg", {"setValueImage", "setValueImage1", "setValueImage2", "setValueImage3"}},
};

// Maps each exact port name to its line type and to the label setLineType appends. The line types
// follow the header's numbering. Rows with a null label leave the name unchanged, and lineType1
// still reports their type.
constexpr PortKind kPortKinds[] = {
    {"addCallBackSingle", 1, "(单值)"},
    {"addCallBackVSFre", 1, "(单值_信号频率)"},
    {"addCallBackVST", 1, "(单值_信号周期)"},
    {"addCallBackVSPP", 1, "(单值_双峰值)"},
    {"addCallBackVSRMS", 1, "(单值_有效值)"},
    {"addCallBackVSStd", 1, "(单值_标准差)"},
    {"addCallBackVSMean", 1, "(单值_均值)"},
    {"addCallBackVSKurtosis", 1, "(单值_翘度)"},
    {"setValueSingle", 1, "(单值)"},
    {"setVSOnOff", 1, "(单值_开关量)"},
    {"setSelectfile", 1, "(单值)"},
    {"setVSPosition", 1, "(单值)"},
    {"setVSType", 1, "(单值_类型)"},
    {"setVSFs", 1, "(单值_采样频率)"},
    {"setVSLen", 1, "(单值_长度)"},
    {"setVSAmp", 1, "(单值_幅值)"},
    {"setVSFre", 1, "(单值_频率)"},
    {"setVSPha", 1, "(单值_相位)"},
    {"setVSPre", 1, "(单值_类型)"},
    {"addCallBackStrFile", 2, "(字符串)"},
    {"addCallBackString", 2, "(字符串)"},
    {"setValueString", 2, "(字符串)"},
    {"setModal", 2, "(字符串)"},
    {"addCallBack2DX", 3, "(单值+数组)"},
    {"addCallBack2DXAll", 3, "(单值+数组)"},
    {"addCallBack2DXR", 3, "(单值+数组)"},
    {"addCallBack2DXF", 3, "(单值+数组)"},
    {"setValue2DX", 3, "(单值+数组)"},
    {"setValue2DX1", 3, "(单值+数组)"},
    {"setValue2DX2", 3, "(单值+数组)"},
    {"setValue2DX3", 3, "(单值+数组)"},
    {"setValue2DX4", 3, "(单值+数组)"},
    {"setValue2DXAll", 3, nullptr},
    {"setValue2DX_XX", 3, "(单值+数组)"},
    {"setValue2DX_X", 3, "(单值+数组)"},
    {"setValue2DX_Y", 3, "(单值+数组)"},
    {"addCallBack2DCorrect", 4, "(数组+数组)"},
    {"addCallBack2D", 4, "(数组+数组)"},
    {"addCallBack2DAmpA", 4, "(数组+数组)"},
    {"addCallBack2DAmp", 4, "(数组+数组)"},
    {"addCallBack2DPower", 4, "(数组+数组)"},
    {"addCallBack2Dpdf", 4, "(数组+数组)"},
    {"addCallBack2Dcdf", 4, "(数组+数组)"},
    {"setValue2D", 4, "(数组+数组)"},
    {"setValue2D1", 4, "(数组+数组)"},
    {"setValue2D2", 4, "(数组+数组)"},
    {"setValue2D3", 4, "(数组+数组)"},
    {"setValue2D4", 4, "(数组+数组)"},
    {"addValue3D", 5, nullptr},
    {"addCallBack3D", 5, "(数组+数组+2D数组)"},
    {"setValue3D", 5, "(数组+数组+2D数组)"},
    {"addCallBackImage", 6, "(图象)"},
    {"setValueImage", 6, "(图象)"},
    {"setValueImage1", 6, "(图象)"},
    {"setValueImage2", 6, "(图象)"},
    {"setValueImage3", 6, "(图象)"},
    {"addCallBackImArray", 7, nullptr},
    {"setValueImArray", 7, "(RGB数组)"},
    {"setValue3D_XY", 8, "(单值+数组+数组)"},
    {"setValueFig", 9, "(Matplotlib对象)"},
};

// A case-sensitive substring test. The key must be non-null, because string_view::find builds a
// view of it. An empty name holds no non-empty key and so matches nothing.
bool holds(std::string_view name, const char* key) { return name.find(key) != std::string_view::npos; }

}  // namespace

// A view over the whole table in code order. It points at static storage, so it stays valid for
// the program's life.
std::span<const ControlKind> controlKinds() { return kKinds; }

// Takes long long so a Python integer reaches the comparison without narrowing. Each row's int
// code is widened to compare, so 4294967297 cannot wrap onto code 1.
const ControlKind* kindOfCode(long long code) {
    // Linear scan in table order. By the uniqueness check, at most one row can match.
    for (const ControlKind& k : kKinds)
        if (k.code == code) return &k;
    // Also the result for 0, which the designer uses for no kind, since every code is at least 1.
    return nullptr;
}

// An exact, case-sensitive match on the palette name, not the name word. "PlotFast" finds code 58,
// but its word "FastPlot" finds nothing.
const ControlKind* kindOfPalette(std::string_view palette) {
    // Compares string_view with const char*, which reads each palette up to its terminating NUL.
    for (const ControlKind& k : kKinds)
        if (palette == k.palette) return &k;
    // No row uses that palette name.
    return nullptr;
}

// Two passes over kOutputs. The first lets the earliest matching non-cumulative row decide alone.
// The second runs only when none matched, and layers every matching cumulative row in table order.
PortTuple outputPortsOf(std::string_view instanceName) {
    // Starts with all eight positions null, which is the answer when no key matches at all.
    PortTuple out{};
    // Returns the whole row, so a cumulative row that also matches adds nothing here. "Knob3"
    // stops at Knob, since GKnob, tested first, is not in it.
    for (const OutputEntry& e : kOutputs)
        if (!e.cumulative && holds(instanceName, e.key)) return e.ports;
    // A name holding only cumulative keys ends up here. "Camera1", for example, yields only
    // addCallBackImage at p1.
    for (const OutputEntry& e : kOutputs) {
        // Skips rows the first pass already handled and rows whose key the name lacks.
        if (!e.cumulative || !holds(instanceName, e.key)) continue;
        // Copies only filled positions, so a later match overwrites an earlier one only where it
        // has a port. A name holding both "Tab" and "NoteBook" would get NoteBook's
        // addCallBackString at p1, since that row comes later.
        for (std::size_t i = 0; i < e.ports.size(); ++i)
            if (e.ports[i]) out[i] = e.ports[i];
    }
    // The merged ports, or all nulls when no cumulative key matched either.
    return out;
}

// A single pass: the first row in kInputs whose key the name holds returns its ports whole.
PortTuple inputPortsOf(std::string_view instanceName) {
    // Table order matters here, as described at kInputs.
    for (const InputEntry& e : kInputs)
        if (holds(instanceName, e.key)) return e.ports;
    // Value-initialises all eight positions to nullptr when no key matches.
    return {};
}

// An exact, case-sensitive match on the whole port name. A name carrying its label, or any other
// text, finds nothing.
const PortKind* portKind(std::string_view portName) {
    // Linear scan in table order. The first row with that name is returned.
    for (const PortKind& p : kPortKinds)
        if (portName == p.name) return &p;
    // The designer treats an unknown port as having no label and line type 0.
    return nullptr;
}

// Maps the header's line-type numbers to probe-line colours. Types 1, 2, 3, 4 and 6 have their own
// colours; every other value shares the default.
const char* lineColour(int lineType) {
    switch (lineType) {
        case 1:
            return "#992200";
        case 2:
            return "#00aa00";
        case 3:
            return "#009999";
        case 4:
            return "#990099";
        // Image ports (type 6). Type 5 has no case between 4 and 6, so 3D ports take the default
        // colour.
        case 6:
            return "#000000";
        // Covers 0 (an unknown port), 5, 7, 8, 9 and any other value, so the function never
        // returns null.
        default:
            return "#0000aa";
    }
}

}  // namespace zuvo::codegen
