// Texture upload, premultiplication and the power-of-two resampling for repeated pictures.
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"

#include <GLES2/gl2.h>
#include <vector>

namespace glimbo {

namespace {

bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}
int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

std::vector<uint8_t> premultiplied(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out(rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        out[i] = static_cast<uint8_t>((rgba[i] * a + 127) / 255);
        out[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
        out[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
        out[i + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

// Bilinear resampling that wraps around the edges, so the resampled picture still tiles seamlessly.
std::vector<uint8_t> resampleWrapped(const std::vector<uint8_t>& rgba, int w, int h, int newW, int newH) {
    std::vector<uint8_t> out(static_cast<size_t>(newW) * newH * 4);
    for (int y = 0; y < newH; ++y) {
        float sy = (y + 0.5f) * h / newH - 0.5f;
        int y0 = static_cast<int>(std::floor(sy));
        float fy = sy - y0;
        int ya = (y0 % h + h) % h, yb = ((y0 + 1) % h + h) % h;
        for (int x = 0; x < newW; ++x) {
            float sx = (x + 0.5f) * w / newW - 0.5f;
            int x0 = static_cast<int>(std::floor(sx));
            float fx = sx - x0;
            int xa = (x0 % w + w) % w, xb = ((x0 + 1) % w + w) % w;
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) { return rgba[(static_cast<size_t>(py) * w + px) * 4 + c]; };
                float top = at(xa, ya) * (1 - fx) + at(xb, ya) * fx;
                float bottom = at(xa, yb) * (1 - fx) + at(xb, yb) * fx;
                out[(static_cast<size_t>(y) * newW + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    return out;
}

// For the texture bound to GL_TEXTURE_2D.
void applyParameters(const TexParams& params) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
}

} // namespace

RefPtr<Texture2D> Texture2D::createWithImage(Image* image) {
    if (!image || !image->isValid()) {
        GLIMBO_WARN("Texture2D: no picture to make a texture of");
        return nullptr;
    }
    RefPtr<Texture2D> texture(new Texture2D());
    texture->source_ = image;
    texture->width_ = image->getWidth();
    texture->height_ = image->getHeight();
    texture->upload();
    return texture;
}

RefPtr<Texture2D> Texture2D::createEmpty(int width, int height) {
    if (width <= 0 || height <= 0) {
        GLIMBO_WARN("Texture2D: an empty texture of %d x %d makes no sense", width, height);
        return nullptr;
    }
    RefPtr<Texture2D> texture(new Texture2D());
    texture->width_ = width;
    texture->height_ = height;
    texture->upload();
    return texture;
}

Texture2D::~Texture2D() {
    if (name_) glDeleteTextures(1, &name_);
}

void Texture2D::upload() {
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool repeats = params_.wrapS == TexParams::kRepeat || params_.wrapT == TexParams::kRepeat;
    uploadedAsPowerOfTwo_ = false;
    if (!source_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    } else if (repeats && !(isPowerOfTwo(width_) && isPowerOfTwo(height_))) {
        int w = nextPowerOfTwo(width_), h = nextPowerOfTwo(height_);
        std::vector<uint8_t> pixels =
            premultiplied(resampleWrapped(source_->getData(), width_, height_, w, h));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        uploadedAsPowerOfTwo_ = true;
    } else {
        std::vector<uint8_t> pixels = premultiplied(source_->getData());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    applyParameters(params_);
}

void Texture2D::setTexParameters(const TexParams& params) {
    bool repeats = params.wrapS == TexParams::kRepeat || params.wrapT == TexParams::kRepeat;
    bool needsPot = repeats && !(isPowerOfTwo(width_) && isPowerOfTwo(height_));
    params_ = params;
    if (needsPot && !source_) {
        GLIMBO_WARN("Texture2D: a %d x %d render texture cannot repeat; clamping", width_, height_);
        params_.wrapS = params_.wrapT = GL_CLAMP_TO_EDGE;
    }
    if (source_ && needsPot != uploadedAsPowerOfTwo_) {
        if (name_) glDeleteTextures(1, &name_);
        name_ = 0;
        upload();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    applyParameters(params_);
}

void Texture2D::setAntiAliasTexParameters() {
    TexParams params = params_;
    params.minFilter = params.magFilter = GL_LINEAR;
    setTexParameters(params);
}

void Texture2D::setAliasTexParameters() {
    TexParams params = params_;
    params.minFilter = params.magFilter = GL_NEAREST;
    setTexParameters(params);
}

void Texture2D::reload() {
    name_ = 0; // the old name died with the context
    upload();
}

} // namespace glimbo
