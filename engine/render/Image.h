// Decoded pictures in memory, 8 bits a channel, rows counted from the top: RGBA, or RGB for a picture
// with no transparency at all (a PNG without an alpha channel, every JPEG).
//
// Colours are straight (not multiplied by alpha), except in a PNG the content pipeline marked as
// premultiplied (a tEXt chunk "AlphaMode" = "premultiplied"): its pixels stay as stored and
// isPremultiplied() says so. PNG comes through libpng and JPEG through libjpeg-turbo, from memory or
// a file. A truncated or corrupt file leaves the image empty with a log line naming it; nothing
// throws or aborts.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glimbo {

class Image : public Ref {
public:
    enum class Format { Png, Jpeg, Unknown };

    static RefPtr<Image> create() { return RefPtr<Image>(new Image()); }
    // RGBA pixels set to `fill`.
    static RefPtr<Image> create(int width, int height, Color4B fill = {0, 0, 0, 0});

    // `name` is only used in log lines.
    bool initWithImageData(const uint8_t* data, size_t size, const std::string& name = "memory");
    // Found through FileUtils (search paths, then the name as it is).
    bool initWithImageFile(const std::string& path);
    // `pixels` holds width x height pixels of `channels` bytes (4: RGBA, 3: RGB).
    bool initWithRawData(int width, int height, std::vector<uint8_t> pixels, int channels = 4,
                         bool premultiplied = false);

    bool isValid() const { return width_ > 0 && height_ > 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // 4 (RGBA) or 3 (RGB: opaque).
    int getChannels() const { return channels_; }
    bool isOpaque() const { return channels_ == 3; }
    bool isPremultiplied() const { return premultiplied_; }
    const std::vector<uint8_t>& getData() const { return pixels_; }
    std::vector<uint8_t>& data() { return pixels_; }

    // Outside the picture: transparent black, and nothing outside is read. An RGB picture reads
    // alpha 255 and ignores the alpha it is given.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B color);
    void fillRect(int x, int y, int width, int height, Color4B color);
    // Multiplies the colours by alpha, once (nothing to do for RGB or already premultiplied pixels).
    void premultiplyAlpha();

    // By the extension: ".jpg"/".jpeg" for JPEG, anything else PNG. Folders must exist.
    bool saveToFile(const std::string& path, int jpegQuality = 90) const;
    std::vector<uint8_t> encodePng() const;
    std::vector<uint8_t> encodeJpeg(int quality = 90) const;

    static Format detectFormat(const uint8_t* data, size_t size);
    // The size of a whole PNG or JPEG, without decoding it: the header gives the size, and the file
    // must be complete (every PNG chunk with its checksum up to IEND; a JPEG's end marker), so a cut
    // off download is caught here. False, with a log line naming `name`, for anything else.
    static bool probe(const uint8_t* data, size_t size, int& width, int& height, const std::string& name);

private:
    Image() = default;
    void clear();
    bool decodePng(const uint8_t* data, size_t size, const std::string& name);
    bool decodeJpeg(const uint8_t* data, size_t size, const std::string& name);

    int width_ = 0, height_ = 0;
    int channels_ = 4;
    bool premultiplied_ = false;
    std::vector<uint8_t> pixels_;
};

} // namespace glimbo
