// A skeleton on stage: a node that plays one animation track on its skeleton and draws the slots'
// region attachments in the skeleton's draw order, each with its slot's blend mode, batched through the
// renderer (one draw call per run of slots on the same atlas page and blend mode).
//
// The track plays from a start time to an end time (-1: the animation's end); a start after the end
// plays backwards. Its time keeps growing while it plays, past the end when it loops, so a caller can
// count passes by comparing it with the duration. Starting an animation puts the bones, the IK
// constraints and the draw order back in their setup pose first (slots keep the attachments and
// colours the game set on them); clearing the track keeps the last pose. The node's own scale, colour
// and opacity apply to the whole skeleton.
//
// Events: each update tells the event listener of every event key the track passed, in the order it
// passed them (on every pass of a loop, and in reverse on a track played backwards); an event on the
// first frame of a new animation is told too. Setting the track time jumps without telling.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/Skeleton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glimbo {

class SkeletonNode : public Node {
public:
    // Null (logged) when the skeleton cannot be read; the data is shared with other nodes of the same files.
    static RefPtr<SkeletonNode> createWithFile(const std::string& jsonPath, const std::string& atlasPath,
                                               float scale = 1.0f);
    static RefPtr<SkeletonNode> createWithFile(const std::string& jsonPath,
                                               const std::vector<std::string>& atlasPaths,
                                               float scale = 1.0f);
    static RefPtr<SkeletonNode> createWithData(SkeletonData* data);

    // Starts the update that advances the track every frame.
    bool initWithData(SkeletonData* data);

    Skeleton* getSkeleton() const { return skeleton_.get(); }
    SkeletonData* getSkeletonData() const { return skeleton_ ? skeleton_->getData() : nullptr; }

    // Track 0. False (logged) when there is no such animation; the track is then left empty.
    bool setAnimation(int track, const std::string& name, bool loop);
    bool setAnimation(int track, const std::string& name, bool loop, float startTime, float endTime);
    void clearTrack(int track = 0);
    // The animation now on the track, or null.
    const Animation* getCurrentAnimation(int track = 0) const;
    float getTrackTime(int track = 0) const;
    void setTrackTime(float time, int track = 0);
    bool isLooping(int track = 0) const;
    // A non-looping track that reached its end.
    bool isTrackComplete(int track = 0) const;
    // The pose of the animation at the track's current time, applied now.
    void applyTrack();

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    using EventListener = std::function<void(SkeletonNode* node, const Event& event)>;
    void setEventListener(EventListener listener) { eventListener_ = std::move(listener); }

    Slot* findSlot(const std::string& name) const;
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    // The corners bl, br, tr, tl of the slot's region attachment, in world space; false without one.
    bool getAttachmentWorldCorners(const std::string& slotName, Vec2 out[4]) const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    SkeletonNode() = default;

private:
    struct Track {
        const Animation* animation = nullptr;
        bool loop = false;
        float start = 0, end = 0; // in animation time; start > end plays backwards
        float time = 0;
        float toldUpTo = -1; // the track time up to which events were told; -1: none yet
    };
    float animationTime() const;
    void tellEvents(float from, float to);

    std::unique_ptr<Skeleton> skeleton_;
    Track track_;
    float timeScale_ = 1;
    EventListener eventListener_;
    std::vector<Quad> quads_; // reused from frame to frame
};

} // namespace glimbo
