// EGL fences when the context has them, glFinish otherwise.
#include "engine/render/FrameFence.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <cstring>

namespace glimbo {

namespace {

struct FenceFunctions {
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
};

// The entry points are looked up on the first call and kept in a static, so every fence shares one
// lookup.
const FenceFunctions& functions() {
    static const FenceFunctions found = [] {
        FenceFunctions f;
        f.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        f.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        f.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        return f;
    }();
    return found;
}

// Matches whole names in a space-separated list: a hit followed by another letter or digit, as in
// a longer name with the same start, is passed over and the search goes on. A null list gives
// false.
bool hasExtension(const char* list, const char* name) {
    size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)); at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

} // namespace

FrameFence::FrameFence() {
    EGLDisplay display = eglGetCurrentDisplay();
    const FenceFunctions& f = functions();
    // Unless all of this holds display_ stays null, and endFrame takes the glFinish path.
    if (display != EGL_NO_DISPLAY && f.create && f.wait && f.destroy &&
        hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync"))
        display_ = display;
}

FrameFence::~FrameFence() {
    if (pending_) functions().destroy(display_, pending_);
}

void FrameFence::endFrame() {
    if (!display_) {
        glFinish();
        return;
    }
    const FenceFunctions& f = functions();
    // The new fence is made before the wait on the old one, so the GPU can draw this frame while
    // the CPU waits for the last.
    EGLSyncKHR marked = f.create(display_, EGL_SYNC_FENCE_KHR, nullptr);
    if (pending_) {
        f.wait(display_, pending_, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        f.destroy(display_, pending_);
    }
    pending_ = marked;
    if (!marked) glFinish();
}

// With pending_ null, the destructor and the next endFrame have no old fence to touch.
void FrameFence::abandon() {
    pending_ = nullptr;
}

} // namespace glimbo
