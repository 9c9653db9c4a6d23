// zuOpenCV: the camera and video-file frame sources.
//
// The body binds the dependencies as module globals (the workers look them
// up when they run, so a script or a test can put a stand-in capture
// library in `cv2`), then defines the classes in the module's documented
// order. Importing it opens no camera and starts no thread.
#include "module_body.hpp"
#include "capture.hpp"

ZUVO_MODULE(zuOpenCV, m) {
    using namespace zuvo;
    using namespace zuvo::opencv;
    setGlobals(m);

    importModule("time", "time");
    importModule("threading", "threading");
    // The platform layer reads the platform name from here.
    importModule("sys", "sys");
    importExtra("cv2", "cv2", "devices");
    importFrom("PIL", "Image");

    defineCameraThread();
    defineZuCameraCV();
    defineVideoThread();
    defineZuVideoCV();

    stopWorkersAtExit();
}
