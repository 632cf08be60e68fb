/*
 * Plays a list of sprite frames as an interval action. FrameAnimation holds the frames and their
 * timing, and Animate turns progress into a frame index and sets that frame on the sprite.
 * Starting remembers the frame the sprite had, which stop puts back if the animation asks for it.
 * Clones share one FrameAnimation, while the playback state belongs to each Animate.
 */
#include "engine/action/Animate.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace glimbo {

FrameAnimation::FrameAnimation(std::vector<RefPtr<SpriteFrame>> frames, float delayPerFrame,
                               bool restoreOriginalFrame)
    : frames_(std::move(frames)), delayPerFrame_(std::max(0.0f, delayPerFrame)),
      restoreOriginalFrame_(restoreOriginalFrame) {}

RefPtr<FrameAnimation> FrameAnimation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerFrame,
                                              bool restoreOriginalFrame) {
    // Null frames go here, so update can use any entry without a check.
    frames.erase(std::remove(frames.begin(), frames.end(), nullptr), frames.end());
    return RefPtr<FrameAnimation>(new FrameAnimation(std::move(frames), delayPerFrame, restoreOriginalFrame));
}

RefPtr<FrameAnimation> FrameAnimation::createWithFiles(const std::vector<std::string>& files,
                                                       float delayPerFrame, bool restoreOriginalFrame) {
    std::vector<RefPtr<SpriteFrame>> frames;
    for (const std::string& file : files) {
        Texture2D* texture = TextureCache::getInstance()->tryAddImage(file);
        if (!texture) {
            GLIMBO_WARN("frame animation: no picture %s, left out", file.c_str());
            // A missing picture shortens the list rather than leaving a gap: three files with one
            // missing give two frames.
            continue;
        }
        Size size = texture->getContentSize();
        frames.push_back(SpriteFrame::create(texture, Rect(0, 0, size.width, size.height)));
    }
    return create(std::move(frames), delayPerFrame, restoreOriginalFrame);
}

// The duration is read once, at construction, and the pointer must not be null; create checks that
// first.
Animate::Animate(FrameAnimation* animation)
    : ActionInterval(animation->getDuration()), animation_(animation) {}

RefPtr<Animate> Animate::create(FrameAnimation* animation) {
    if (!animation) {
        GLIMBO_WARN("Animate: no animation to play");
        return nullptr;
    }
    return RefPtr<Animate>(new Animate(animation));
}

Animate* Animate::clone() const {
    return new Animate(animation_.get());
}

Animate* Animate::reverse() const {
    std::vector<RefPtr<SpriteFrame>> frames(animation_->getFrames().rbegin(), animation_->getFrames().rend());
    // The local hold keeps the reversed animation alive until the new Animate has taken its own.
    RefPtr<FrameAnimation> backwards = FrameAnimation::create(
        std::move(frames), animation_->getDelayPerFrame(), animation_->getRestoreOriginalFrame());
    return new Animate(backwards.get());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no index, so the first update sets a frame even when that is frame 0.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    // Only a warning: on another kind of node the action still runs its full time, but update and
    // stop change nothing.
    if (!sprite) GLIMBO_WARN("Animate: runs on sprites only");
    originalFrame_ = sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::stop() {
    // The restore needs target_, so it comes before the base class clears it.
    if (auto* sprite = dynamic_cast<Sprite*>(target_);
        sprite && animation_->getRestoreOriginalFrame() && originalFrame_)
        sprite->setSpriteFrame(originalFrame_.get());
    originalFrame_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    // An empty list must leave here, as the clamp below would get an upper bound of -1.
    if (!sprite || frames.empty()) return;
    // Frame i shows from i/n of the way to (i+1)/n; the end of the action shows the last one.
    int count = static_cast<int>(frames.size());
    // With 4 frames, t = 0.5 gives index 2, and t = 1 gives 4, clamped to 3. The clamp also
    // catches progress outside 0..1 from back and elastic eases.
    int index = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(count))), 0, count - 1);
    // The sprite is touched only when the index changes, so a frame set by other code stays until
    // then.
    if (index == shown_) return;
    shown_ = index;
    sprite->setSpriteFrame(frames[static_cast<size_t>(index)].get());
}

} // namespace glimbo
