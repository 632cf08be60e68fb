// A drum pad of the drum kit: a round picture that bounces and plays its sound when tapped.
//
// Only the round part of the picture counts: a touch must land within 0.95 of half the pad's width
// from its centre, so the corners of the square picture stay free for the pad beside it.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace glimbo {

class DrumsItem : public Layer {
public:
    static constexpr int kBounceTag = 111;
    static constexpr int kTouchPriority = -1000;

    static RefPtr<DrumsItem> create(const std::string& image, const std::string& sound, float scale);

    bool onTouchBegan(Touch* touch) override;
    // Bounces the picture and plays the sound once.
    void play();

    Sprite* getSprite() const { return sprite_.get(); }
    const std::string& getSound() const { return sound_; }

private:
    DrumsItem(const std::string& image, std::string sound, float scale);

    RefPtr<Sprite> sprite_;
    std::string sound_;
    float scale_;
};

} // namespace glimbo
