// Decoded pictures in memory: RGBA, 8 bits a channel, straight alpha, rows counted from the top.
//
// PNG comes through libpng and JPEG through libjpeg-turbo, from memory or a file. A truncated or
// corrupt file leaves the image empty with a log line naming it; nothing throws or aborts.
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
    // Pixels set to `fill`.
    static RefPtr<Image> create(int width, int height, Color4B fill = {0, 0, 0, 0});

    // `name` is only used in log lines.
    bool initWithImageData(const uint8_t* data, size_t size, const std::string& name = "memory");
    // Found through FileUtils (search paths, then the name as it is).
    bool initWithImageFile(const std::string& path);
    bool initWithRawData(int width, int height, std::vector<uint8_t> rgba);

    bool isValid() const { return width_ > 0 && height_ > 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<uint8_t>& getData() const { return pixels_; }
    std::vector<uint8_t>& data() { return pixels_; }

    // Outside the picture: transparent black, and nothing outside is read.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B color);
    void fillRect(int x, int y, int width, int height, Color4B color);

    // By the extension: ".jpg"/".jpeg" for JPEG, anything else PNG. Folders must exist.
    bool saveToFile(const std::string& path, int jpegQuality = 90) const;
    std::vector<uint8_t> encodePng() const;
    std::vector<uint8_t> encodeJpeg(int quality = 90) const;

    static Format detectFormat(const uint8_t* data, size_t size);

private:
    Image() = default;
    bool decodePng(const uint8_t* data, size_t size, const std::string& name);
    bool decodeJpeg(const uint8_t* data, size_t size, const std::string& name);

    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace glimbo
