// Texture upload from a picture's source, premultiplication of pictures that are not, and the
// power-of-two resampling for repeated pictures.
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/render/AlphaMask.h"
#include "engine/render/Image.h"
#include "engine/render/TexturePages.h"

#include <GLES2/gl2.h>
#include <cmath>
#include <filesystem>
#include <vector>

namespace glimbo {

namespace {

// Turns pictures into GL textures and makes them again when the GL side is lost. A texture holds a
// source function for its pixels; a first draw, a change of wrap mode that needs other pixels, and
// most reloads run it and end in upload(Image*). That method premultiplies where needed, then
// either places the picture on a shared page or gives it a GL name of its own, and deleteName
// undoes both outcomes. Drawing enters through drawnFrom, which triggers the late upload of file
// pictures. The two counters here are shared by all textures and have to move together with the GL
// calls they describe.
size_t allUploadedBytes = 0;
unsigned long bindingChangeCount = 0;

// A power of two has a single bit set, so n & (n - 1) leaves nothing: 64 & 63 is 0, while 96 & 95
// is 64. The n > 0 test is needed because 0 would pass the bit test.
bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}
// Rounds up and leaves exact powers alone: 100 gives 128, 64 stays 64.
int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// One repeating axis is enough, because GLES 2 treats a texture with a side that is not a power of
// two as incomplete if either wrap mode repeats.
bool repeats(const TexParams& params) {
    return params.wrapS == TexParams::kRepeat || params.wrapT == TexParams::kRepeat;
}

// Bilinear resampling that wraps around the edges, so the resampled picture still tiles seamlessly.
RefPtr<Image> resampledWrapped(const Image& image, int newW, int newH) {
    const std::vector<uint8_t>& in = image.getData();
    int w = image.getWidth(), h = image.getHeight(), channels = image.getChannels();
    std::vector<uint8_t> out(static_cast<size_t>(newW) * newH * channels);
    for (int y = 0; y < newH; ++y) {
        // Maps the centre of the output row, not its edge, back into the input, so the picture
        // does not shift by part of a texel when stretched.
        float sy = (y + 0.5f) * h / newH - 0.5f;
        int y0 = static_cast<int>(std::floor(sy));
        float fy = sy - y0;
        // The second addition and modulo are needed because % keeps the sign in C++. Going from 3
        // to 4 texels, index 0 gives -0.125, so the lower neighbour is -1 with a fraction of
        // 0.875; -1 wraps to 2, and the result takes 1/8 of the last texel and 7/8 of the first.
        int ya = (y0 % h + h) % h, yb = ((y0 + 1) % h + h) % h;
        for (int x = 0; x < newW; ++x) {
            float sx = (x + 0.5f) * w / newW - 0.5f;
            int x0 = static_cast<int>(std::floor(sx));
            float fx = sx - x0;
            int xa = (x0 % w + w) % w, xb = ((x0 + 1) % w + w) % w;
            for (int c = 0; c < channels; ++c) {
                auto at = [&](int px, int py) {
                    return in[(static_cast<size_t>(py) * w + px) * channels + c];
                };
                float top = at(xa, ya) * (1 - fx) + at(xb, ya) * fx;
                float bottom = at(xa, yb) * (1 - fx) + at(xb, yb) * fx;
                // The four weights add up to 1, so the blend stays between the smallest and
                // largest input byte and needs no clamping.
                out[(static_cast<size_t>(y) * newW + x) * channels + c] =
                    static_cast<uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    RefPtr<Image> resampled = Image::create();
    resampled->initWithRawData(newW, newH, std::move(out), channels, image.isPremultiplied());
    return resampled;
}

// Works on a copy because the image passed in may be the one a source function keeps and hands out
// again; multiplying it in place would change the caller's picture.
RefPtr<Image> premultipliedCopy(const Image& image) {
    RefPtr<Image> copy = Image::create();
    copy->initWithRawData(image.getWidth(), image.getHeight(), image.getData(), image.getChannels());
    copy->premultiplyAlpha();
    return copy;
}

// Both sides are powers of two, so the placeholder can repeat without being resampled.
RefPtr<Image> placeholderPicture() {
    return Image::create(16, 16, {255, 0, 255, 255});
}

// For the texture bound to GL_TEXTURE_2D.
void applyParameters(const TexParams& params) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
}

} // namespace

// Uploads before returning, so a GL context must be current. The size is taken from the image and
// becomes the reference for texture coordinates, even if the upload resamples it.
RefPtr<Texture2D> Texture2D::createWithImage(const RefPtr<Image>& image, PixelSource source) {
    if (!image || !image->isValid()) {
        GLIMBO_WARN("Texture2D: no picture to make a texture of");
        return nullptr;
    }
    RefPtr<Texture2D> texture(new Texture2D());
    texture->width_ = image->getWidth();
    texture->height_ = image->getHeight();
    if (source) {
        texture->source_ = std::move(source);
    } else {
        // The lambda holds its own reference, so the pixels stay in memory for as long as the
        // texture does.
        RefPtr<Image> kept(image);
        texture->source_ = [kept] { return kept; };
    }
    texture->upload(image);
    return texture;
}

// Without a valid decoded image this makes no GL call and leaves uploaded_ false; drawnFrom then
// does the decoding. The given size has to match the file, as it stands for the picture until
// then.
RefPtr<Texture2D> Texture2D::createWithFile(const std::string& fullPath, int width, int height,
                                            Image* decoded) {
    if (fullPath.empty() || width <= 0 || height <= 0) return nullptr;
    RefPtr<Texture2D> texture(new Texture2D());
    texture->width_ = width;
    texture->height_ = height;
    // Absolute, so that reading it again never goes through the search paths (a relative content
    // root would make the path look like a name to search for).
    std::error_code error;
    std::string file = std::filesystem::absolute(fullPath, error).lexically_normal().string();
    texture->file_ = error ? fullPath : file;
    // Captures a copy of the path and not the texture, so the source neither depends on the
    // texture's lifetime nor keeps it alive.
    texture->source_ = [file = texture->file_]() -> RefPtr<Image> {
        RefPtr<Image> image = Image::create();
        return image->initWithImageFile(file) ? image : nullptr;
    };
    if (decoded && decoded->isValid()) texture->upload(decoded);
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
    texture->renderTarget_ = true;
    texture->upload(nullptr);
    return texture;
}

Texture2D::~Texture2D() {
    deleteName();
}

size_t Texture2D::totalUploadedBytes() {
    return allUploadedBytes;
}

unsigned long Texture2D::bindingChanges() {
    return bindingChangeCount;
}

unsigned Texture2D::getName() {
    Texture2D* drawn = drawnFrom();
    return drawn == this ? name_ : drawn->getName();
}

// Render targets are left out because they have no source: pixels() would hand back the
// placeholder for them. Once upload has run, uploaded_ is true even if the placeholder was used,
// so an unreadable file is not decoded again at each draw.
Texture2D* Texture2D::drawnFrom() {
    if (!uploaded_ && !renderTarget_) upload();
    return page_ ? page_.get() : this;
}

// Scales the coordinate to the picture's own texels, adds its place and divides by the page side.
// For a picture 64 wide at pageX_ 128, x = 0.5 lands on texel 160 of the page. The place is known
// only after the upload, so call drawnFrom first.
Vec2 Texture2D::pageTexCoord(Vec2 texCoord) const {
    if (!page_) return texCoord;
    const float side = TexturePages::kPageSide;
    return {(static_cast<float>(pageX_) + texCoord.x * static_cast<float>(width_)) / side,
            (static_cast<float>(pageY_) + texCoord.y * static_cast<float>(height_)) / side};
}

// Filter and wrap modes belong to a whole GL texture, so a picture can share one only if it uses
// the plain linear, clamped settings. Pictures made in code stay out because their file_ is empty.
bool Texture2D::suitsAPage() const {
    return !file_.empty() && !renderTarget_ && !repeats(params_) && params_.minFilter == GL_LINEAR &&
           params_.magFilter == GL_LINEAR && width_ <= TexturePages::kMaxSide &&
           height_ <= TexturePages::kMaxSide;
}

// Returns the texture to the state before its upload and can be called repeatedly: with no name,
// no page and zero bytes it changes nothing.
void Texture2D::deleteName() {
    if (name_) {
        glDeleteTextures(1, &name_);
        // Deleting a bound texture resets the binding to 0, and GL may give the same name out
        // again, so a remembered binding can no longer be relied on.
        ++bindingChangeCount;
    }
    if (page_) TexturePages::getInstance()->release(page_.get());
    page_ = nullptr;
    name_ = 0;
    uploaded_ = false;
    allUploadedBytes -= bytes_;
    bytes_ = 0;
}

void Texture2D::writePixels(int x, int y, int width, int height, const uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, getName());
    ++bindingChangeCount;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Does not return null: a failed source yields the placeholder. In that case width_ and height_
// keep the real picture's size, so layout based on them does not move.
RefPtr<Image> Texture2D::pixels() {
    RefPtr<Image> image = source_ ? source_() : nullptr;
    if (!image || !image->isValid()) {
        GLIMBO_WARN("Texture2D: the pixels of %s cannot be had; drawing the placeholder",
                    file_.empty() ? "a picture made in code" : file_.c_str());
        image = placeholderPicture();
    } else if (image->getWidth() != width_ || image->getHeight() != height_) {
        GLIMBO_WARN("Texture2D: %s is now %d x %d (was %d x %d)", file_.c_str(), image->getWidth(),
                    image->getHeight(), width_, height_);
        width_ = image->getWidth();
        height_ = image->getHeight();
    }
    return image;
}

void Texture2D::upload() {
    // The temporary returned by pixels() lives until the end of this statement, which keeps the
    // raw pointer valid throughout the upload.
    upload(pixels().get());
}

// A null image allocates storage without pixels, as render targets need. Whatever the texture held
// before is released first, so its bytes are not counted twice.
void Texture2D::upload(Image* image) {
    deleteName();
    RefPtr<Image> prepared(image);
    uploadedAsPowerOfTwo_ = false;
    uploaded_ = true;
    if (prepared && !prepared->isOpaque() && !prepared->isPremultiplied())
        prepared = premultipliedCopy(*prepared);
    // A placeholder standing in for a picture of another size fails this test. It would not fill
    // the place reserved for width_ by height_, so it gets a texture of its own.
    bool whole = prepared && prepared->getWidth() == width_ && prepared->getHeight() == height_;
    if (whole && suitsAPage()) {
        TexturePages::Place place = TexturePages::getInstance()->reserve(width_, height_);
        // Without a page from reserve, the code goes on to a separate texture.
        if (place.page) {
            page_ = place.page;
            pageX_ = place.x;
            pageY_ = place.y;
            TexturePages::write(place, *prepared);
            GLIMBO_DEBUG("Texture2D: %s uploaded, %d x %d on a shared page", file_.c_str(), width_, height_);
            return;
        }
    }
    if (prepared && repeats(params_) &&
        !(isPowerOfTwo(prepared->getWidth()) && isPowerOfTwo(prepared->getHeight()))) {
        prepared = resampledWrapped(*prepared, nextPowerOfTwo(prepared->getWidth()),
                                    nextPowerOfTwo(prepared->getHeight()));
        uploadedAsPowerOfTwo_ = true;
    }
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    ++bindingChangeCount;
    // GL assumes rows padded to 4 bytes by default, but these are packed: an RGB row of 5 texels
    // takes 15 bytes, not 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = prepared ? prepared->getWidth() : width_, h = prepared ? prepared->getHeight() : height_;
    GLenum format = prepared && prepared->isOpaque() ? GL_RGB : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE,
                 prepared ? prepared->getData().data() : nullptr);
    applyParameters(params_);
    // Remembered per texture so that deleteName subtracts exactly what was added; 100 x 50 in RGBA
    // counts 20000.
    bytes_ = static_cast<size_t>(w) * static_cast<size_t>(h) * (format == GL_RGB ? 3 : 4);
    allUploadedBytes += bytes_;
    if (!file_.empty())
        GLIMBO_DEBUG("Texture2D: %s uploaded, %d x %d %s", file_.c_str(), w, h,
                     format == GL_RGB ? "RGB" : "RGBA");
}

void Texture2D::setTexParameters(const TexParams& params) {
    // Decided from the original size, not the uploaded one, since a resampled texture would
    // otherwise look as if it needed no resampling.
    bool needsPot = repeats(params) && !(isPowerOfTwo(width_) && isPowerOfTwo(height_));
    params_ = params;
    if (needsPot && renderTarget_) {
        GLIMBO_WARN("Texture2D: a %d x %d render texture cannot repeat; clamping", width_, height_);
        params_.wrapS = params_.wrapT = GL_CLAMP_TO_EDGE;
        needsPot = false;
    }
    if (!uploaded_) return; // the first upload applies them
    if (page_) {
        if (!suitsAPage()) upload(); // leaves the page for a texture of its own
        return;
    }
    // Works in both directions: turning repeat on for a 100 x 100 picture uploads it at 128 x 128,
    // and turning it off uploads the original size again. Otherwise the pixels in GL still fit and
    // only the parameters change.
    if (needsPot != uploadedAsPowerOfTwo_) {
        upload();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    ++bindingChangeCount;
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
    if (!uploaded_) return; // never drawn: its first draw uploads it
    if (page_) {            // the page was made again: the picture writes itself again
        RefPtr<Image> image = pixels();
        if (image->getWidth() != width_ || image->getHeight() != height_) {
            upload(image.get()); // not the picture it was: it takes a place of its own again
            return;
        }
        if (!image->isOpaque() && !image->isPremultiplied()) image = premultipliedCopy(*image);
        TexturePages::write({page_, pageX_, pageY_}, *image);
        return;
    }
    // Must be cleared before upload, or deleteName would delete that number in the new context,
    // where it may belong to another texture. bytes_ is left for deleteName to subtract.
    name_ = 0; // the old name died with the context
    if (renderTarget_)
        upload(nullptr);
    else
        upload();
}

const AlphaMask* Texture2D::alphaMask() {
    if (!alphaMask_ && !renderTarget_ && source_ && !maskUnavailable_) {
        // Asks the source directly and not pixels(), so a failure gives no mask instead of the
        // placeholder's.
        RefPtr<Image> image = source_();
        if (image && image->isValid()) alphaMask_ = AlphaMask::create(*image);
        if (!alphaMask_) {
            GLIMBO_WARN("Texture2D: no alpha mask for %s",
                        file_.empty() ? "a picture made in code" : file_.c_str());
            maskUnavailable_ = true; // not again at every touch
        }
    }
    return alphaMask_.get();
}

} // namespace glimbo
