// What the scene graph draws through. The director calls beginFrame with the frame's sizes, visits
// the scene, then endFrame; the renderer knows nothing of the director.
//
// Nodes hand the renderer vertices already in world (design) coordinates; the renderer batches
// consecutive draws that share texture, program and blend function into one GL draw call, so a node
// never needs to know what was drawn before it. Subclasses of Sprite (particles, scroll views) submit
// through drawQuads / drawTriangles the same way. Anything that changes GL state outside these calls
// (stencil, scissor, render targets) goes through the renderer too, which flushes the pending batch first.
//
// Colours are premultiplied by their alpha, matching textures (premultiplied when the content is built, or
// at upload); the default blend function is therefore {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>

namespace glimbo {

class Image;
class ShaderProgram;
class Texture2D;

struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

// Corners of one textured rectangle; drawn as the triangles (bl, br, tl) and (br, tr, tl).
struct Quad {
    Vertex bl, br, tl, tr;
};

// GL blend factors (GL_ONE, GL_SRC_ALPHA, ...), kept as plain numbers so nodes need no GL header.
struct BlendFunc {
    uint32_t src = 1;      // GL_ONE
    uint32_t dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    constexpr bool operator==(const BlendFunc&) const = default;

    static constexpr BlendFunc premultiplied() { return {1, 0x0303}; }
    static constexpr BlendFunc straightAlpha() { return {0x0302, 0x0303}; } // GL_SRC_ALPHA
    static constexpr BlendFunc additive() { return {0x0302, 1}; }
    static constexpr BlendFunc disabled() { return {1, 0}; }
    // GL_DST_COLOR, GL_DST_ALPHA: src x dst + dst x dst alpha, a light that brightens what lies under it.
    static constexpr BlendFunc brighten() { return {0x0306, 0x0304}; }
};

// A vertex colour for `color` at `opacity`, premultiplied.
inline Color4B premultipliedColor(Color3B color, uint8_t opacity) {
    auto mul = [opacity](uint8_t c) { return static_cast<uint8_t>((c * opacity + 127) / 255); };
    return {mul(color.r), mul(color.g), mul(color.b), opacity};
}

// The window a frame is drawn into: its size in pixels, where the design area lands in it (in pixels
// from the bottom left; with the no-border policy it can be larger than the window and start at
// negative pixels), and the design size the projection covers.
struct FrameSizes {
    Size pixels;
    Rect viewport;
    Size design;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(const FrameSizes& frame) = 0;
    virtual void endFrame() = 0;

    // Queues quads. A null texture draws flat colour; a null program picks the standard one.
    virtual void drawQuads(Texture2D* texture, ShaderProgram* program, BlendFunc blend, const Quad* quads,
                           size_t count) = 0;
    // Queues indexed triangles (indices into `vertices`).
    virtual void drawTriangles(Texture2D* texture, ShaderProgram* program, BlendFunc blend,
                               const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                               size_t indexCount) = 0;
    // Sends the pending batch to GL.
    virtual void flush() = 0;

    // Scissor rectangles in world coordinates; nested ones intersect.
    virtual void pushScissor(const Rect& worldRect) = 0;
    virtual void popScissor() = 0;

    // Stencil clipping: between beginStencilMask and endStencilMask the draws only mark the stencil
    // (texels with alpha at or below `alphaThreshold` do not, unless the threshold is 1); then the draws
    // until endClip show only inside the mask (outside it when `inverted`); endClip is called after
    // the mask is drawn a second time to take it out again. Clips nest.
    virtual void beginStencilMask(float alphaThreshold) = 0;
    virtual void endStencilMask(bool inverted) = 0;
    virtual void beginStencilUnmask(float alphaThreshold) = 0;
    virtual void endClip() = 0;

    // Render targets: draws go into `texture` (its pixel size, origin bottom left) until popTarget.
    virtual bool pushTarget(Texture2D* texture) = 0;
    virtual void popTarget() = 0;
    virtual void clear(Color4F color) = 0;

    // The pixels of the current target (the window or a texture), rows from the top, straight alpha.
    virtual RefPtr<Image> readPixels() = 0;

    // The number of GL draw calls in the last completed frame (for benchmarks and tests).
    virtual unsigned drawCallsLastFrame() const = 0;
};

} // namespace glimbo
