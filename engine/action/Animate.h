// Picture-by-picture animation: a FrameAnimation is a list of sprite frames shown in turn, each for the
// same time; the Animate action plays one on a sprite. Wrapped in Repeat or RepeatForever it cycles.
//
// An animation made from whole picture files takes each file's texture as one frame, so a flapping wing
// can be three separate pictures. With restoreOriginalFrame the sprite shows what it showed before once
// the action ends or is stopped (a spring that pops up for a moment and rests again).
#pragma once

#include "engine/action/Action.h"
#include "engine/scene/SpriteFrame.h"

#include <string>
#include <vector>

namespace glimbo {

class FrameAnimation : public Ref {
public:
    static RefPtr<FrameAnimation> create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerFrame,
                                         bool restoreOriginalFrame = false);
    // One frame per picture file, each the whole picture; a file that cannot be loaded is left out (logged).
    static RefPtr<FrameAnimation> createWithFiles(const std::vector<std::string>& files, float delayPerFrame,
                                                  bool restoreOriginalFrame = false);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delayPerFrame_; }
    float getDuration() const { return delayPerFrame_ * static_cast<float>(frames_.size()); }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

private:
    FrameAnimation(std::vector<RefPtr<SpriteFrame>> frames, float delayPerFrame, bool restoreOriginalFrame);
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerFrame_;
    bool restoreOriginalFrame_;
};

// Runs on sprites only; on any other node it does nothing (logged).
class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(FrameAnimation* animation);
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    FrameAnimation* getAnimation() const { return animation_.get(); }

private:
    explicit Animate(FrameAnimation* animation);
    RefPtr<FrameAnimation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int shown_ = -1;
};

} // namespace glimbo
