// How a thread of the script ends inside the package when the interpreter
// ends under it.
//
// CPython 3.12 ends a daemon thread that asks for the interpreter lock
// during the shutdown with pthread_exit(), which unwinds the thread's whole
// stack. Every frame of ours on that stack would then run its cleanups: the
// destructors of the Python objects it holds, without the interpreter lock,
// freeing memory of an interpreter that is being torn down (a crash), or a
// noexcept frame that ends the process with std::terminate (an abort). The
// thread may be anywhere in the package when that happens: in a kernel that
// let go of the lock, inside numpy called by a port, in a Python callback a
// block's thread runs.
//
// So the package's frames never take part in that unwinding: this module's
// own copy of the C++ personality routine, which the unwinder consults for
// each frame of ours, parks the thread for good at the first such frame it
// meets while the interpreter ends. The thread holds no lock (the
// interpreter drops its own before ending a thread), runs nothing more, and
// goes with the process, as Python 3.14 itself parks such threads instead of
// unwinding them. Exceptions and every other unwinding go to the C++
// runtime's routine unchanged. (Where threads are not ended by unwinding,
// as on Windows, there is nothing to stand in front of.)
#if defined(__GLIBCXX__) && defined(__linux__)
#include <Python.h>

#include <dlfcn.h>
#include <unistd.h>
#include <unwind.h>

namespace {

using Personality = _Unwind_Reason_Code (*)(int, _Unwind_Action, _Unwind_Exception_Class, _Unwind_Exception*,
                                            _Unwind_Context*);

Personality runtimePersonality() {
    // The C++ runtime this module is linked with, whose routine ours stands
    // in front of.
    if (void* lib = dlopen("libstdc++.so.6", RTLD_NOW | RTLD_NOLOAD)) {
        void* found = dlsym(lib, "__gxx_personality_v0");
        dlclose(lib);
        if (found) return reinterpret_cast<Personality>(found);
    }
    return reinterpret_cast<Personality>(dlsym(RTLD_NEXT, "__gxx_personality_v0"));
}

Personality runtime() {
    static const Personality found = runtimePersonality();
    return found;
}

// Looked up when the module is loaded, not in the middle of an unwinding.
const Personality atLoad = runtime();

bool interpreterEnding() {
#if PY_VERSION_HEX >= 0x030D0000
    return Py_IsFinalizing() || !Py_IsInitialized();
#else
    return _Py_IsFinalizing() || !Py_IsInitialized();
#endif
}

[[noreturn]] void parkForGood() {
    for (;;) pause();
}

}  // namespace

extern "C" __attribute__((visibility("hidden"))) _Unwind_Reason_Code __gxx_personality_v0(int version,
                                                                                          _Unwind_Action actions,
                                                                                          _Unwind_Exception_Class kind,
                                                                                          _Unwind_Exception* unwinding,
                                                                                          _Unwind_Context* context) {
    if ((actions & _UA_FORCE_UNWIND) && interpreterEnding()) parkForGood();
    return runtime()(version, actions, kind, unwinding, context);
}

#endif
