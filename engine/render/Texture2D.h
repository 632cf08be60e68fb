// A GL texture made from a picture, or an empty one to render into.
//
// A texture keeps no copy of its pixels on the CPU. It keeps where they come from instead, and
// makes them again when it needs them: after a GL context loss, when a repeat wrap is asked of a
// picture whose sides are not powers of two (GLES 2 only repeats those; the picture is resampled,
// and texture coordinates stay relative to the original size), and for an alpha mask. A picture
// file is decoded again; a picture made in code is made again by the function given with it.
//
// A texture of a picture file is uploaded the first time it is drawn (getName), so a picture that
// is never on screen is never decoded; its size comes from the file's header meanwhile. A small one
// goes onto a page shared with others (TexturePages.h), so pictures drawn together batch together.
//
// Pixels are premultiplied by alpha when they reach GL (the renderer's default blend expects it):
// content files arrive premultiplied from the content pipeline, other pictures are multiplied on
// upload. Pictures without alpha (RGB) are uploaded as RGB.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace glimbo {

class AlphaMask;
class Image;

struct TexParams {
    unsigned minFilter = 0x2601; // GL_LINEAR
    unsigned magFilter = 0x2601;
    unsigned wrapS = 0x812F; // GL_CLAMP_TO_EDGE
    unsigned wrapT = 0x812F;
    static constexpr unsigned kRepeat = 0x2901;
    static constexpr unsigned kNearest = 0x2600;
};

class Texture2D : public Ref {
public:
    // Makes the picture again when the texture needs its pixels; null when it cannot.
    using PixelSource = std::function<RefPtr<Image>()>;

    // Uploads `image` now. Without a source the texture keeps `image` itself as its source: for
    // pictures made in code that cannot be made again cheaply (a caller that can make them again
    // passes that function, and the image is dropped after the upload).
    static RefPtr<Texture2D> createWithImage(const RefPtr<Image>& image, PixelSource source = nullptr);
    // The picture file at `fullPath`, already probed (Image::probe) at `width` x `height`: decoded
    // and uploaded when first drawn, or at once from `decoded` when the caller has decoded it.
    static RefPtr<Texture2D> createWithFile(const std::string& fullPath, int width, int height,
                                            Image* decoded = nullptr);
    // An empty texture (a render target), premultiplied content.
    static RefPtr<Texture2D> createEmpty(int width, int height);
    ~Texture2D() override;

    // The GL name to bind; a picture not uploaded yet is decoded and uploaded now.
    unsigned getName();
    bool isUploaded() const { return uploaded_; }
    // The texture this picture is drawn from: itself, or the shared page it was put on
    // (TexturePages.h); uploads it first if it is not yet. Its texture coordinates map onto the page
    // through pageTexCoord (the same coordinates for a texture of its own).
    Texture2D* drawnFrom();
    Vec2 pageTexCoord(Vec2 texCoord) const;
    bool isOnAPage() const { return page_ != nullptr; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    bool hasPremultipliedAlpha() const { return true; }

    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return params_; }
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // Uploads again from the source (after a context loss): a texture that was never uploaded waits
    // for its first draw as before; an empty texture is recreated blank.
    void reload();

    // The alpha of the picture, made from the source on the first call and kept from then on (the
    // pixel hit test of irregular shapes); null when the picture cannot be made again.
    const AlphaMask* alphaMask();

    // Writes RGBA pixels (premultiplied) into a part of the uploaded texture (rows from the top).
    void writePixels(int x, int y, int width, int height, const uint8_t* rgba);

    // The bytes this texture holds in GL (as uploaded: 3 or 4 a pixel; none on a shared page, whose
    // page counts them), and those of every texture.
    size_t getUploadedBytes() const { return bytes_; }
    static size_t totalUploadedBytes();
    // Counts every change Texture2D makes to GL's texture binding (uploads, parameters, deletions),
    // so a renderer that skips repeated binds knows when its idea of the binding is stale.
    static unsigned long bindingChanges();

private:
    Texture2D() = default;
    RefPtr<Image> pixels();
    void upload();
    void upload(Image* image);
    void deleteName();
    bool suitsAPage() const;

    unsigned name_ = 0;
    bool uploaded_ = false;
    RefPtr<Texture2D> page_; // the shared page it lies on, if it does
    int pageX_ = 0, pageY_ = 0;
    int width_ = 0, height_ = 0;
    bool uploadedAsPowerOfTwo_ = false;
    bool renderTarget_ = false;
    bool maskUnavailable_ = false;
    size_t bytes_ = 0;
    std::string file_; // empty for pictures made in code and render targets
    PixelSource source_;
    TexParams params_;
    RefPtr<AlphaMask> alphaMask_;
};

} // namespace glimbo
