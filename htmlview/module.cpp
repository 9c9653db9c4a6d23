// Zuhtml: HTML text widgets, a read-only HTML label and HTML windows for Tk.
#include "htmlview.hpp"
#include "module_body.hpp"

// Sets up the Zuhtml extension module: it binds the module's globals, imports the Python modules
// and names the code reads from them, then defines the module's classes and helpers.
ZUVO_MODULE(Zuhtml, m) {
    using namespace zuvo;
    using namespace zuvo::html;
    setGlobals(m);
    m.doc() = "HTML with inline styles shown in Tk text widgets and windows.";

    importModule("sys", "sys");
    importModule("tkinter", "tk");
    importModule("os", "os");
    importModule("webbrowser", "webbrowser");
    importFrom("tkinter", "font");
    importFrom("copy", "deepcopy");
    importFrom("PIL", "Image");
    importFrom("PIL", "ImageTk");
    importFrom("html.parser", "HTMLParser");
    importFrom("collections", "OrderedDict");
    importFrom("io", "BytesIO");

    defineVocabulary();
    defineDefaultStack();
    defineGetExistingFont();
    defineHLinkSlot();
    defineListTag();
    // Comes after the imports, because defining the parser class reads `HTMLParser` from the
    // globals as its base.
    defineParser();
    defineWidgets();
    defineWindows();
}
