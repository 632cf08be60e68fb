// A sprite that can change its hue, saturation and brightness: pressed buttons flash, suggested
// furniture lights up, locked avatars turn grey.
//
// Each sprite draws with a program of its own, so the three values are uniforms and cost nothing to
// change. The colour channels end up scaled by the displayed opacity twice (once through the hue
// matrix, once at the output) while the alpha channel is scaled once: a faded sprite darkens faster
// than it turns transparent, which is how these pictures have always looked. The tint colour is not
// used. Every live sprite is listed in SpriteWithColorReloadObj so its program can be rebuilt when
// the game comes back to the foreground.
#pragma once

#include "engine/scene/Sprite.h"

#include <array>
#include <string>

namespace glimbo {

// The 3 x 3 matrix that turns colours about the grey axis by `radians`, in row order. The identity at 0.
std::array<float, 9> hueRotationMatrix(float radians);

class SpriteWithColor : public Sprite {
public:
    static RefPtr<SpriteWithColor> create(const std::string& file);
    static RefPtr<SpriteWithColor> create(Texture2D* texture);
    ~SpriteWithColor() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) override;
    using Sprite::initWithTexture;

    // Radians; positive angles turn red towards green.
    void setHue(float radians);
    float getHue() const { return hue_; }
    // 1 leaves the colours, 0 is grey, above 1 strengthens them.
    void setSaturation(float saturation);
    float getSaturation() const { return saturation_; }
    // Added to every channel of opaque pixels; 1 turns them white.
    void setBrightness(float brightness);
    float getBrightness() const { return brightness_; }

    // The displayed opacity (with the parents' when it cascades) as 0..1.
    float alpha() const { return getDisplayedOpacity() / 255.0f; }

    // Builds the sprite's program again (a GL context must be current) and sends every value.
    void initShader();

    static const char* const kFragmentShader;

protected:
    SpriteWithColor();
    void updateColor() override;

private:
    void setupDefaultSettings();
    void updateColorMatrix();
    void updateAlpha();

    float hue_ = 0;
    float saturation_ = 1;
    float brightness_ = 0;
};

} // namespace glimbo
