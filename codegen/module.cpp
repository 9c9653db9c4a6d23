// zuvoCodeGenerator: the designer's back end.
#include "codegen.hpp"
#include "module_body.hpp"

// Registers the designer's back end as a module. It sets the module's globals, binds the Python
// modules and names it uses into them, and sets `__version__`. It then runs each define step in
// turn to add the module's functions and classes.
ZUVO_MODULE(zuvoCodeGenerator, m) {
    using namespace zuvo;
    using namespace zuvo::codegen;
    setGlobals(m);

    importModule("re", "re");
    importModule("os", "os");
    importFrom("shutil", "copyfile");
    importModule("tkinter", "tk");
    importModule("tkinter.ttk", "ttk");
    importFrom("tkinter", "filedialog");
    importModule("numpy", "np");
    importModule("xml.dom.minidom", "minidom");
    importModule("zuvo.zuffmpeg", "zuffmpeg");
    importFrom("zuvo", "zuColorWin", "colorWin");
    importFrom("zuvo", "zuvoAppendPath", "mPath");
    globals()["__version__"] = "1.0.0";

    defineWorkspace();
    defineTypeNames();
    defineTextDialog();
    defineMediaDialog();
    defineProjectFile();
    defineProbeLines();
    defineInitControlPar();
    definePortMenus();
    defineLineTypes();
    defineGenerators();
}
