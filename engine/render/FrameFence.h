// Keeps the CPU at most one frame ahead of the GPU.
//
// A headless surface's swap returns at once, so without a wait the main thread hands Mesa's
// software rasteriser frames faster than it draws them, and the queued frames pile up in memory.
// At the end of each frame the fence marks it, then waits until the frame before it has been
// drawn: the two overlap, and memory stays flat however long the run. It uses the EGL fence of the
// current context (EGL_KHR_fence_sync); where there is none it finishes the frame instead (glFinish).
// A real window does not need it: its swap waits for the display.
#pragma once

namespace glimbo {

class FrameFence {
public:
    FrameFence();
    ~FrameFence();
    FrameFence(const FrameFence&) = delete;
    FrameFence& operator=(const FrameFence&) = delete;

    // Marks the end of the frame just submitted and waits for the one before it.
    void endFrame();
    // Forgets the pending fence without waiting (its context is gone).
    void abandon();
    bool usesFences() const { return display_ != nullptr; }

private:
    void* display_ = nullptr;
    void* pending_ = nullptr;
};

} // namespace glimbo
