// The OpenGL ES 2 renderer: batched quads and triangles, the design viewport, scissor and stencil
// clipping, render targets and read-back.
//
// One dynamic vertex buffer and one index buffer carry every batch; a batch ends when the texture,
// the program, the blend function or the program's uniforms change, or when GL state must change.
// The window target covers the design area: the GL viewport is the frame's viewport and the
// projection is orthographic over the design size. A texture target is its own pixel size. The owner
// of a renderer detaches it from the director before it goes.
// Quads and triangle draws that lie wholly outside what the target shows (its pixels, within the
// scissor) are dropped before batching, so pictures off screen cost neither a draw call nor an upload.
// A GL context must be current when the renderer is made and while it is used.
#pragma once

#include "engine/render/FrameFence.h"
#include "engine/render/Renderer.h"

#include <map>
#include <memory>
#include <vector>

namespace glimbo {

class GLRenderer : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;

    void beginFrame(const FrameSizes& frame) override;
    void endFrame() override;
    void drawQuads(Texture2D* texture, ShaderProgram* program, BlendFunc blend, const Quad* quads,
                   size_t count) override;
    void drawTriangles(Texture2D* texture, ShaderProgram* program, BlendFunc blend, const Vertex* vertices,
                       size_t vertexCount, const uint16_t* indices, size_t indexCount) override;
    void flush() override;

    void pushScissor(const Rect& worldRect) override;
    void popScissor() override;
    void beginStencilMask(float alphaThreshold) override;
    void endStencilMask(bool inverted) override;
    void beginStencilUnmask(float alphaThreshold) override;
    void endClip() override;

    bool pushTarget(Texture2D* texture) override;
    void popTarget() override;
    // Frees the framebuffer made for a texture target (its owner is going away).
    void releaseTarget(Texture2D* texture);
    void clear(Color4F color) override;
    RefPtr<Image> readPixels() override;

    // What the last completed frame cost: GL draw calls, texture binds, the time spent in the GL calls
    // that submit the batches (buffer uploads and draws), and the time the frame's end waited for
    // the GPU (setWaitsForPreviousFrame).
    struct FrameStats {
        unsigned drawCalls = 0;
        unsigned textureBinds = 0;
        double submitSeconds = 0;
        double waitSeconds = 0;
    };
    const FrameStats& lastFrameStats() const { return lastFrame_; }
    unsigned drawCallsLastFrame() const override { return lastFrame_.drawCalls; }
    // On by default: each frame ends by waiting until the GPU has drawn the frame before it
    // (FrameFence), which a headless surface needs. A window whose swap waits for the display
    // turns it off.
    void setWaitsForPreviousFrame(bool waits) { waitsForPreviousFrame_ = waits; }
    // The colour the window is cleared to at the start of a frame.
    void setClearColor(Color4F color) { clearColor_ = color; }
    // Makes the GL objects again after a context loss (programs and textures reload separately).
    void recreateGLObjects();

private:
    struct Target {
        unsigned framebuffer = 0;
        int pixelWidth = 0, pixelHeight = 0; // the framebuffer's size
        Rect viewport;                       // where the drawing area lands, in pixels
        Size area;                           // the drawing area in world units
        std::vector<Rect> scissors;          // in pixels
        Rect shown;                          // what can be seen, in world units (for culling)
        int stencilDepth = 0;
    };
    struct Framebuffer {
        unsigned framebuffer = 0, stencil = 0, textureName = 0;
    };
    void appendBatch(Texture2D* texture, ShaderProgram* program, BlendFunc blend, size_t vertexCount);
    void applyTarget(const Target& target);
    void applyScissor(const Target& target);
    void applyStencil(const Target& target);
    Rect worldToPixels(const Target& target, const Rect& worldRect) const;
    static Rect shownWorldRect(const Target& target);
    bool isShown(const Vertex* vertices, size_t count) const;
    void bindTexture(Texture2D* texture);
    void createBuffers();

    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    Texture2D* batchTexture_ = nullptr;
    ShaderProgram* batchProgram_ = nullptr;
    unsigned batchProgramVersion_ = 0;
    BlendFunc batchBlend_;

    unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
    std::vector<Target> targets_;
    std::map<Texture2D*, Framebuffer> framebuffers_;
    bool writingStencil_ = false;
    float stencilAlphaThreshold_ = 1;
    Color4F clearColor_{0, 0, 0, 1};
    FrameStats frame_, lastFrame_;
    unsigned currentBlendSrc_ = 0, currentBlendDst_ = 0;
    unsigned boundTexture_ = 0;
    unsigned long seenBindingChanges_ = 0;
    bool waitsForPreviousFrame_ = true;
    std::unique_ptr<FrameFence> fence_;
};

} // namespace glimbo
