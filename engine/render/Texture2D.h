// A GL texture made from an Image, or an empty one to render into.
//
// Pixels are premultiplied by alpha at upload (the renderer's default blend expects it). The texture
// keeps its source image, so it can be uploaded again after a GL context loss and resampled when a
// repeat wrap is asked of a picture whose sides are not powers of two (GLES 2 only repeats those);
// texture coordinates stay relative to the original size either way.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <string>

namespace glimbo {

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
    static RefPtr<Texture2D> createWithImage(Image* image);
    // An empty texture (a render target), premultiplied content.
    static RefPtr<Texture2D> createEmpty(int width, int height);
    ~Texture2D() override;

    unsigned getName() const { return name_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    Image* getSourceImage() const { return source_.get(); }

    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return params_; }
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // Uploads again from the source image (after a context loss); an empty texture is recreated blank.
    void reload();

private:
    Texture2D() = default;
    void upload();

    unsigned name_ = 0;
    int width_ = 0, height_ = 0;
    bool premultiplied_ = true;
    bool uploadedAsPowerOfTwo_ = false;
    RefPtr<Image> source_;
    TexParams params_;
};

} // namespace glimbo
