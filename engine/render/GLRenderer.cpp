// The GL ES 2 batching renderer.
#include "engine/render/GLRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace glimbo {

namespace {

constexpr size_t kMaxBatchVertices = 65536; // 16-bit indices

// Column-major matrix that maps 0..width and 0..height to -1..1, with the origin at the bottom
// left. For a width of 360, x = 90 gives 90 * 2 / 360 - 1 = -0.5. An area with a zero side would
// divide by zero.
void orthographic(Size area, float* m) {
    std::memset(m, 0, sizeof(float) * 16);
    m[0] = 2.0f / area.width;
    m[5] = 2.0f / area.height;
    m[10] = -1;
    m[12] = -1;
    m[13] = -1;
    m[15] = 1;
}

// Rectangles that do not meet give a zero size, never a negative one, which glScissor would
// reject: 0..10 against 20..30 gives x0 = 20 and a width of max(0, -10) = 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

GLRenderer::GLRenderer() {
    // Room for 1024 quads at four vertices and six indices each; both vectors grow past that when
    // a batch needs it.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    createBuffers();
    // The window target sits at index 0 for the renderer's whole life. popTarget refuses to remove
    // it, so targets_.back() is valid everywhere.
    targets_.push_back(Target{});
    fence_ = std::make_unique<FrameFence>();
}

GLRenderer::~GLRenderer() {
    for (auto& [texture, fb] : framebuffers_) {
        glDeleteFramebuffers(1, &fb.framebuffer);
        glDeleteRenderbuffers(1, &fb.stencil);
    }
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

void GLRenderer::createBuffers() {
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
}

// The old names died with their context, so they are dropped without being deleted. The cached
// blend function and texture binding are reset too, as they describe the state of the lost context
// and would make flush skip calls the new one needs.
void GLRenderer::recreateGLObjects() {
    vertexBuffer_ = indexBuffer_ = 0;
    framebuffers_.clear();
    currentBlendSrc_ = currentBlendDst_ = 0;
    boundTexture_ = 0;
    createBuffers();
    fence_ = std::make_unique<FrameFence>();
}

void GLRenderer::beginFrame(const FrameSizes& frame) {
    frame_ = FrameStats{};
    boundTexture_ = 0; // anything may have been bound between frames
    // Whatever an unfinished frame left in the batch is thrown away before the targets are popped,
    // because popTarget flushes and would otherwise draw it.
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    batchProgram_ = nullptr;
    writingStencil_ = false;
    while (targets_.size() > 1)
        popTarget();

    Target& window = targets_[0];
    // A fresh Target also drops scissors and stencil depth left over from the last frame, so an
    // unbalanced push does not carry on into this one.
    window = Target{};
    window.pixelWidth = static_cast<int>(std::lround(frame.pixels.width));
    window.pixelHeight = static_cast<int>(std::lround(frame.pixels.height));
    window.viewport = frame.viewport;
    window.area = frame.design;
    window.shown = shownWorldRect(window);
    applyTarget(window);
    // glClear obeys the scissor and the colour and stencil masks, so all of them are opened up
    // before the clear below; otherwise parts of the last frame could survive.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);
}

void GLRenderer::endFrame() {
    // The last batch must be submitted before the fence is made, or the fence would not cover it.
    // The counters are copied to lastFrame_ only at the end, so readers see whole frames.
    flush();
    if (waitsForPreviousFrame_) {
        double start = steadySeconds();
        fence_->endFrame();
        frame_.waitSeconds = steadySeconds() - start;
    }
    lastFrame_ = frame_;
}

// Makes the pending batch one that can take vertexCount more vertices with this state, flushing
// first if the state differs or the room runs out. Callers append their vertices straight after. A
// batch of 65532 vertices still takes a quad, whose last index is then 65535, the highest a 16-bit
// index can hold.
void GLRenderer::appendBatch(Texture2D* texture, ShaderProgram* program, BlendFunc blend,
                             size_t vertexCount) {
    if (!program)
        program = ShaderCache::getInstance()->getProgram(texture ? ShaderCache::kPositionTextureColor
                                                                 : ShaderCache::kPositionColor);
    // While a mask is written, a textured draw has its program replaced, even one the caller
    // chose, so that the alpha threshold decides which pixels count. A threshold of 1 or more
    // leaves the program alone and the whole shape marks the stencil.
    if (writingStencil_ && texture && stencilAlphaThreshold_ < 1)
        program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColorAlphaTest);
    // Uniforms are read at draw time, so a changed version means the vertices already queued need
    // the batch to end here. The version is compared as well as the pointer because one program
    // can carry different values from draw to draw.
    bool sameBatch = texture == batchTexture_ && program == batchProgram_ && blend == batchBlend_ &&
                     program && program->getUniformVersion() == batchProgramVersion_;
    if (!sameBatch || vertices_.size() + vertexCount > kMaxBatchVertices) {
        flush();
        batchTexture_ = texture;
        batchProgram_ = program;
        batchBlend_ = blend;
        batchProgramVersion_ = program ? program->getUniformVersion() : 0;
    }
}

// Tests the bounding box of the vertices against the target's shown rectangle, both in world
// units. It may keep a turned shape that only its box brings into view, but it drops nothing
// visible. Boxes that merely touch the edge count as outside. Needs at least one vertex, as the
// first is read before the loop.
bool GLRenderer::isShown(const Vertex* vertices, size_t count) const {
    const Rect& shown = targets_.back().shown;
    float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
    for (size_t i = 1; i < count; ++i) {
        minX = std::min(minX, vertices[i].position.x);
        maxX = std::max(maxX, vertices[i].position.x);
        minY = std::min(minY, vertices[i].position.y);
        maxY = std::max(maxY, vertices[i].position.y);
    }
    return maxX > shown.minX() && minX < shown.maxX() && maxY > shown.minY() && minY < shown.maxY();
}

void GLRenderer::drawQuads(Texture2D* texture, ShaderProgram* program, BlendFunc blend, const Quad* quads,
                           size_t count) {
    // A run of quads all off screen changes no state, so the batches around it can still merge; a
    // picture is uploaded (or put on its shared page) only once one of its quads is shown.
    bool batchReady = false;
    Texture2D* drawn = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        Vertex corners[4] = {q.bl, q.br, q.tl, q.tr};
        if (!isShown(corners, 4)) continue;
        // The state is the same for the whole run, so appendBatch is needed only for the first
        // shown quad and again whenever the buffer is full.
        if (!batchReady || vertices_.size() + 4 > kMaxBatchVertices) {
            if (!drawn && texture) drawn = texture->drawnFrom();
            appendBatch(drawn, program, blend, 4);
            batchReady = true;
        }
        // The texture is drawn from another one, a shared page, so the quad's own coordinates are
        // mapped to its place there. The change is made on the local copy and leaves the caller's
        // quads as they were.
        if (drawn != texture)
            for (Vertex& corner : corners)
                corner.texCoord = texture->pageTexCoord(corner.texCoord);
        // Taken after appendBatch, since a flush there empties vertices_ and starts the numbering
        // again at 0. With corners in the order bl, br, tl, tr, a second quad has base 4 and gives
        // the triangles 4, 5, 6 and 5, 7, 6.
        auto base = static_cast<uint16_t>(vertices_.size());
        vertices_.insert(vertices_.end(), corners, corners + 4);
        uint16_t six[6] = {base,
                           static_cast<uint16_t>(base + 1),
                           static_cast<uint16_t>(base + 2),
                           static_cast<uint16_t>(base + 1),
                           static_cast<uint16_t>(base + 3),
                           static_cast<uint16_t>(base + 2)};
        indices_.insert(indices_.end(), six, six + 6);
    }
}

void GLRenderer::drawTriangles(Texture2D* texture, ShaderProgram* program, BlendFunc blend,
                               const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                               size_t indexCount) {
    if (vertexCount == 0 || indexCount == 0) return;
    if (vertexCount > kMaxBatchVertices) {
        GLIMBO_WARN("GLRenderer: %zu vertices in one draw is more than a batch holds; skipped", vertexCount);
        return;
    }
    if (!isShown(vertices, vertexCount)) return;
    Texture2D* drawn = texture ? texture->drawnFrom() : nullptr;
    appendBatch(drawn, program, blend, vertexCount);
    auto base = static_cast<uint16_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // Only the vertices just added are mapped to the shared page; those before base belong to
    // earlier draws and have been mapped already if they needed it.
    if (drawn != texture)
        for (size_t i = base; i < vertices_.size(); ++i)
            vertices_[i].texCoord = texture->pageTexCoord(vertices_[i].texCoord);
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] < vertexCount) indices_.push_back(static_cast<uint16_t>(base + indices[i]));
}

// Draws the queued batch into the current target and empties it. It has to run before any change
// of target, scissor, stencil or colour mask, because queued vertices are drawn with the GL state
// of this moment and not of the time they were added. With nothing queued it makes no GL call.
void GLRenderer::flush() {
    if (indices_.empty() || !batchProgram_) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    // First, as a picture drawn for the first time is decoded and uploaded here (not GL submission).
    bindTexture(batchTexture_);
    double start = steadySeconds();
    const Target& target = targets_.back();
    float projection[16];
    orthographic(target.area, projection);
    batchProgram_->setUniformMat4("u_projection", projection);
    // Unit 0 is the one bindTexture makes active.
    batchProgram_->setUniformInt("u_texture", 0);
    if (writingStencil_ && batchTexture_ && stencilAlphaThreshold_ < 1)
        batchProgram_->setUniformFloat("u_alphaThreshold", stencilAlphaThreshold_);
    batchProgram_->use();
    // Setting the uniforms above may itself move the version. Taking it again here keeps the
    // renderer's own writes from looking like a change by the caller and splitting the next batch.
    batchProgramVersion_ = batchProgram_->getUniformVersion();

    if (batchBlend_.src != currentBlendSrc_ || batchBlend_.dst != currentBlendDst_) {
        glBlendFunc(batchBlend_.src, batchBlend_.dst);
        currentBlendSrc_ = batchBlend_.src;
        currentBlendDst_ = batchBlend_.dst;
    }

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The whole store is replaced for each batch, so the driver need not wait for a draw that
    // still reads the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(ShaderProgram::kPosition);
    glEnableVertexAttribArray(ShaderProgram::kColor);
    glEnableVertexAttribArray(ShaderProgram::kTexCoord);
    glVertexAttribPointer(ShaderProgram::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    // Normalised, so the colour bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(ShaderProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(ShaderProgram::kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, texCoord)));
    // The null pointer is an offset of 0 into the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    frame_.submitSeconds += steadySeconds() - start;
    ++frame_.drawCalls;
    vertices_.clear();
    indices_.clear();
}

// Skips the bind when GL already has this texture. The name is asked for first, as that may upload
// the picture and so change the binding; the change count is compared and stored only after it.
void GLRenderer::bindTexture(Texture2D* texture) {
    unsigned name = texture ? texture->getName() : 0;
    // A texture made or dropped since the last bind may have changed GL's binding behind our back.
    if (name == boundTexture_ && Texture2D::bindingChanges() == seenBindingChanges_) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
    seenBindingChanges_ = Texture2D::bindingChanges();
    ++frame_.textureBinds;
}

// ---- Targets

void GLRenderer::applyTarget(const Target& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(static_cast<GLint>(std::lround(target.viewport.origin.x)),
               static_cast<GLint>(std::lround(target.viewport.origin.y)),
               static_cast<GLsizei>(std::lround(target.viewport.size.width)),
               static_cast<GLsizei>(std::lround(target.viewport.size.height)));
    applyScissor(target);
    applyStencil(target);
}

// Sends drawing to a texture until popTarget. The framebuffer and its stencil buffer are made on
// first use and kept in framebuffers_ for later pushes. Nothing is cleared here: the texture keeps
// its earlier contents until clear is called. On false no target was pushed, so the caller must
// not pop.
bool GLRenderer::pushTarget(Texture2D* texture) {
    if (!texture) return false;
    flush();
    Framebuffer& fb = framebuffers_[texture];
    // The texture object has a new GL name, for example after a reload, so the kept framebuffer is
    // attached to the old one and is built again.
    if (fb.framebuffer && fb.textureName != texture->getName()) {
        glDeleteFramebuffers(1, &fb.framebuffer);
        glDeleteRenderbuffers(1, &fb.stencil);
        fb = Framebuffer{};
    }
    if (!fb.framebuffer) {
        glGenFramebuffers(1, &fb.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, fb.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
        glGenRenderbuffers(1, &fb.stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, fb.stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, texture->getPixelsWide(),
                              texture->getPixelsHigh());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fb.stencil);
        fb.textureName = texture->getName();
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            GLIMBO_ERROR("GLRenderer: render target of %d x %d is incomplete (0x%x)",
                         texture->getPixelsWide(), texture->getPixelsHigh(), status);
            glDeleteFramebuffers(1, &fb.framebuffer);
            glDeleteRenderbuffers(1, &fb.stencil);
            framebuffers_.erase(texture);
            // Building the framebuffer bound it, so the target in use before has to be bound
            // again.
            applyTarget(targets_.back());
            return false;
        }
    }
    Target target;
    target.framebuffer = fb.framebuffer;
    target.pixelWidth = texture->getPixelsWide();
    target.pixelHeight = texture->getPixelsHigh();
    target.viewport =
        Rect(0, 0, static_cast<float>(target.pixelWidth), static_cast<float>(target.pixelHeight));
    // Drawing is in the texture's content units, which may differ from its pixels; the viewport
    // above does the scaling.
    target.area = texture->getContentSize();
    target.shown = shownWorldRect(target);
    targets_.push_back(target);
    applyTarget(target);
    return true;
}

void GLRenderer::popTarget() {
    if (targets_.size() <= 1) {
        GLIMBO_WARN("GLRenderer: popTarget without a pushed target");
        return;
    }
    // The queued draws belong to the target being left, so they go out before it is popped.
    // applyTarget then brings back the framebuffer, viewport, scissor and stencil test of the one
    // below.
    flush();
    targets_.pop_back();
    applyTarget(targets_.back());
}

// The map is keyed by address, so an entry left behind could be found by a later texture made at
// the same place.
void GLRenderer::releaseTarget(Texture2D* texture) {
    auto it = framebuffers_.find(texture);
    if (it == framebuffers_.end()) return;
    glDeleteFramebuffers(1, &it->second.framebuffer);
    glDeleteRenderbuffers(1, &it->second.stencil);
    framebuffers_.erase(it);
}

// Clears the whole current target, even inside a pushed scissor, which is switched off for the
// clear and put back after it. The colour is multiplied by its alpha, as render targets hold
// premultiplied colour: (1, 0.5, 0, 0.5) is written as (0.5, 0.25, 0, 0.5).
void GLRenderer::clear(Color4F color) {
    flush();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
    glClearStencil(0);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    applyScissor(targets_.back());
}

RefPtr<Image> GLRenderer::readPixels() {
    flush();
    const Target& target = targets_.back();
    int w = target.pixelWidth, h = target.pixelHeight;
    // The window target has no size until the first beginFrame.
    if (w <= 0 || h <= 0) return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<uint8_t> rows(pixels.size());
    size_t stride = static_cast<size_t>(w) * 4;
    // GL returns the bottom row first and Image wants the top one first, so the rows are turned
    // over: with h = 3, row 0 comes from row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rows[static_cast<size_t>(y) * stride], &pixels[static_cast<size_t>(h - 1 - y) * stride],
                    stride);
    bool window = targets_.size() == 1;
    for (size_t i = 0; i < rows.size(); i += 4) {
        if (window) {
            rows[i + 3] = 255; // what the player sees is opaque
            continue;
        }
        unsigned a = rows[i + 3];
        if (a == 0 || a == 255) continue;
        // Undoes the premultiplied alpha, rounding to nearest: 64 at alpha 128 gives (64 * 255 +
        // 64) / 128 = 128. The cap at 255 is for colours brighter than their alpha, which would
        // overflow the byte. Alpha 0 was skipped above, as it would divide by zero.
        for (int c = 0; c < 3; ++c)
            rows[i + c] = static_cast<uint8_t>(std::min(255u, (rows[i + c] * 255u + a / 2) / a));
    }
    RefPtr<Image> image = Image::create();
    image->initWithRawData(w, h, std::move(rows));
    return image;
}

// ---- Clipping

Rect GLRenderer::worldToPixels(const Target& target, const Rect& worldRect) const {
    float sx = target.viewport.size.width / target.area.width;
    float sy = target.viewport.size.height / target.area.height;
    // The edges are rounded, not the size, so neighbouring rectangles meet without a gap or
    // overlap. At a scale of 1.5, 1..2 becomes 2..3 and 2..3 becomes 3..5.
    float x0 = std::floor(target.viewport.origin.x + worldRect.minX() * sx + 0.5f);
    float y0 = std::floor(target.viewport.origin.y + worldRect.minY() * sy + 0.5f);
    float x1 = std::floor(target.viewport.origin.x + worldRect.maxX() * sx + 0.5f);
    float y1 = std::floor(target.viewport.origin.y + worldRect.maxY() * sy + 0.5f);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect GLRenderer::shownWorldRect(const Target& target) {
    const Rect& viewport = target.viewport;
    if (viewport.size.width <= 0 || viewport.size.height <= 0 || target.pixelWidth <= 0 ||
        target.pixelHeight <= 0)
        return {-1e9f, -1e9f, 2e9f, 2e9f}; // no frame to measure against: cull nothing
    Rect pixels(0, 0, static_cast<float>(target.pixelWidth), static_cast<float>(target.pixelHeight));
    if (!target.scissors.empty()) pixels = intersect(pixels, target.scissors.back());
    float sx = target.area.width / viewport.size.width, sy = target.area.height / viewport.size.height;
    // The reverse of worldToPixels, starting from the full framebuffer and not the viewport, so
    // borders around the design area count as shown. With a viewport 800 high at y = 100 in 1000
    // pixels and an area 400 high, the scale is 0.5 and the result runs from -50 to 450.
    return {(pixels.minX() - viewport.origin.x) * sx, (pixels.minY() - viewport.origin.y) * sy,
            pixels.size.width * sx, pixels.size.height * sy};
}

void GLRenderer::applyScissor(const Target& target) {
    if (target.scissors.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& r = target.scissors.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(r.origin.x), static_cast<GLint>(r.origin.y),
              static_cast<GLsizei>(r.size.width), static_cast<GLsizei>(r.size.height));
}

void GLRenderer::pushScissor(const Rect& worldRect) {
    flush();
    Target& target = targets_.back();
    Rect pixels = worldToPixels(target, worldRect);
    // Each entry is stored already cut to the one outside it, so a nested scissor can never show
    // more than its parent, and only the top entry has to be read. The shown rectangle must follow
    // each push and pop, or culling would use the old clip.
    if (!target.scissors.empty()) pixels = intersect(pixels, target.scissors.back());
    target.scissors.push_back(pixels);
    target.shown = shownWorldRect(target);
    applyScissor(target);
}

void GLRenderer::popScissor() {
    flush();
    Target& target = targets_.back();
    if (target.scissors.empty()) {
        GLIMBO_WARN("GLRenderer: popScissor without a pushed scissor");
        return;
    }
    target.scissors.pop_back();
    target.shown = shownWorldRect(target);
    applyScissor(target);
}

void GLRenderer::applyStencil(const Target& target) {
    if (target.stencilDepth == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, target.stencilDepth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Draws from here to endStencilMask mark the stencil and leave the colour alone. Only pixels at
// the current depth are raised by one, which keeps a nested mask within its parent and counts
// overlapping shapes once: at depth 0 a pixel goes from 0 to 1, and a second shape there finds 1
// and leaves it.
void GLRenderer::beginStencilMask(float alphaThreshold) {
    flush();
    Target& target = targets_.back();
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glStencilFunc(GL_EQUAL, target.stencilDepth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    ++target.stencilDepth;
    writingStencil_ = true;
    stencilAlphaThreshold_ = alphaThreshold;
}

void GLRenderer::endStencilMask(bool inverted) {
    // Must come before writingStencil_ is cleared, as flush reads it to set the alpha threshold
    // for the last mask shapes.
    flush();
    Target& target = targets_.back();
    writingStencil_ = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Masked pixels hold the new depth and those around them one less. For a first mask the
    // content is drawn where the stencil is 1, or where it is 0 when inverted.
    glStencilFunc(GL_EQUAL, inverted ? target.stencilDepth - 1 : target.stencilDepth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// The caller draws the mask's shapes again, with the same threshold, to take the marks back:
// pixels at the current depth drop by one, and an overlap is not lowered twice because it no
// longer matches. stencilDepth itself stays until endClip.
void GLRenderer::beginStencilUnmask(float alphaThreshold) {
    flush();
    Target& target = targets_.back();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_EQUAL, target.stencilDepth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    writingStencil_ = true;
    stencilAlphaThreshold_ = alphaThreshold;
}

// Ends the clip once the shapes drawn for the unmask are flushed. Going back from depth 2 to 1
// leaves the outer clip's test in force; at 0 the stencil test is switched off.
void GLRenderer::endClip() {
    flush();
    Target& target = targets_.back();
    writingStencil_ = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (target.stencilDepth > 0) --target.stencilDepth;
    applyStencil(target);
}

} // namespace glimbo
