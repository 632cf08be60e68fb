// The track's clock and the batched drawing of the slots.
#include "engine/skeleton/SkeletonNode.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

namespace {

// Plays one animation clock on a skeleton and turns the posed slots into batched quads.
// setAnimation() fills track_ and poses the skeleton at once; after that update() advances the
// track time, tells the listener which events were passed, then applies the pose, in that order.
// animationTime() maps the growing track time to a position in the animation, and tellEvents()
// works with the same span to place events on it. draw() reads the pose and issues a draw call
// when the texture or blend mode changes.
uint8_t toByte(float value) {
    // Clamped first because converting an out-of-range float to uint8_t is undefined; the added
    // 0.5 rounds to nearest, so 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(clampf(value, 0, 1) * 255 + 0.5f);
}

// For premultiplied textures and vertex colours.
BlendFunc blendFunc(BlendMode mode) {
    constexpr uint32_t kOne = 1, kOneMinusSrcColor = 0x0301, kOneMinusSrcAlpha = 0x0303, kDstColor = 0x0306;
    switch (mode) {
    case BlendMode::Additive:
        return {kOne, kOne};
    case BlendMode::Multiply:
        // With alpha already multiplied into the source this is src * dst + dst * (1 - alpha), so
        // a fully transparent pixel leaves what is below unchanged.
        return {kDstColor, kOneMinusSrcAlpha};
    case BlendMode::Screen:
        return {kOne, kOneMinusSrcColor};
    case BlendMode::Normal:
        break;
    }
    return BlendFunc::premultiplied();
}

} // namespace

RefPtr<SkeletonNode> SkeletonNode::createWithFile(const std::string& jsonPath, const std::string& atlasPath,
                                                  float scale) {
    return createWithFile(jsonPath, std::vector<std::string>{atlasPath}, scale);
}

RefPtr<SkeletonNode> SkeletonNode::createWithFile(const std::string& jsonPath,
                                                  const std::vector<std::string>& atlasPaths, float scale) {
    RefPtr<SkeletonData> data = SkeletonData::createFromFile(jsonPath, atlasPaths, scale);
    return data ? createWithData(data) : nullptr;
}

RefPtr<SkeletonNode> SkeletonNode::createWithData(SkeletonData* data) {
    RefPtr<SkeletonNode> node(new SkeletonNode());
    if (!node->initWithData(data)) return nullptr;
    return node;
}

bool SkeletonNode::initWithData(SkeletonData* data) {
    if (!data) return false;
    skeleton_ = std::make_unique<Skeleton>(RefPtr<SkeletonData>(data));
    scheduleUpdate();
    return true;
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    return setAnimation(track, name, loop, 0, -1);
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop, float startTime,
                                float endTime) {
    if (track != 0) GLIMBO_WARN("Skeleton: only track 0 plays; track %d used as 0", track);
    // Cleared before the lookup, so an unknown name leaves the track empty. It also puts toldUpTo
    // back to -1, which lets the next update() tell an event at time 0.
    track_ = Track{};
    const Animation* animation = skeleton_ ? skeleton_->getData()->findAnimation(name) : nullptr;
    if (!animation) {
        GLIMBO_WARN("Skeleton: no animation \"%s\"", name.c_str());
        return false;
    }
    float duration = animation->getDuration();
    track_.animation = animation;
    track_.loop = loop;
    // A negative end means the animation's own end. With a duration of 3, start 2 and end 0.5 play
    // backwards and the time begins at 0, since it then counts distance travelled; start 0.5 and
    // end 2 play forwards from time 0.5.
    track_.end = endTime < 0 ? duration : std::min(endTime, duration);
    track_.start = clampf(startTime, 0, duration);
    track_.time = track_.start > track_.end ? 0 : track_.start;
    // Reset before the new pose is applied, so that bones and draw order the new animation has no
    // keys for do not keep what the previous one left.
    skeleton_->setBonesToSetupPose();
    skeleton_->setDrawOrderToSetupPose();
    applyTrack();
    return true;
}

void SkeletonNode::clearTrack(int) {
    track_ = Track{};
}

const Animation* SkeletonNode::getCurrentAnimation(int) const {
    return track_.animation;
}

float SkeletonNode::getTrackTime(int) const {
    return track_.time;
}

void SkeletonNode::setTrackTime(float time, int) {
    track_.time = std::max(0.0f, time);
    // Moved together with the time so that the next update() does not tell the events jumped over.
    // The pose follows at the next applyTrack().
    track_.toldUpTo = track_.time;
}

bool SkeletonNode::isLooping(int) const {
    return track_.loop;
}

bool SkeletonNode::isTrackComplete(int) const {
    if (!track_.animation || track_.loop) return false;
    bool backwards = track_.start > track_.end;
    // Backwards the time is a distance, so start 2 and end 0.5 complete at 1.5. An empty or
    // looping track does not count as complete.
    return track_.time >= (backwards ? track_.start - track_.end : track_.end);
}

float SkeletonNode::animationTime() const {
    // Forwards the time is the position itself; backwards it is the distance travelled from the start.
    bool backwards = track_.start > track_.end;
    float span = backwards ? track_.start - track_.end : track_.end;
    float travelled = track_.time;
    // Also keeps a zero span away from fmod, which would return NaN.
    if (span <= 0)
        travelled = 0;
    else if (travelled > span)
        travelled = track_.loop ? std::fmod(travelled, span) : span;
    return backwards ? track_.start - travelled : travelled;
}

void SkeletonNode::applyTrack() {
    if (!skeleton_) return;
    if (track_.animation) track_.animation->apply(*skeleton_, animationTime());
    // Done even with an empty track, so changes made directly to the bones still reach the world
    // transforms.
    skeleton_->updateWorldTransform();
}

void SkeletonNode::update(float dt) {
    if (track_.animation) {
        float from = track_.toldUpTo;
        track_.time += dt * timeScale_;
        // Stored before the listener runs: a listener that calls setAnimation() or setTrackTime()
        // sets its own value, which must not be overwritten afterwards. It moves without a
        // listener too, so one set later is not told old events.
        track_.toldUpTo = track_.time;
        if (eventListener_) tellEvents(from, track_.time);
    }
    applyTrack();
}

// Events sit at a distance along the track: how far from the start a pass has travelled when it
// reaches them. Every pass the track time went through between `from` (exclusive; -1 takes in the
// start) and `to` is searched.
void SkeletonNode::tellEvents(float from, float to) {
    const Animation* animation = track_.animation;
    // A zero step or a negative time scale tells nothing.
    if (animation->getEvents().empty() || !(to > from)) return;
    bool backwards = track_.start > track_.end;
    float span = backwards ? track_.start - track_.end : track_.end;
    int firstPass = 0, lastPass = 0;
    if (track_.loop && span > 0) {
        // `from` may be -1, which would otherwise floor to a pass before the first. With a span of
        // 2, going from 1.5 to 4.5 searches passes 0 to 2, and an event at 0.5 is told at 2.5 and
        // 4.5.
        firstPass = static_cast<int>(std::floor(std::max(from, 0.0f) / span));
        lastPass = static_cast<int>(std::floor(to / span));
    }
    RefPtr<SkeletonNode> keepAlive(this); // a listener may remove the node
    std::vector<const Event*> due;
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        due.clear();
        for (const Event& event : animation->getEvents()) {
            float along = backwards ? track_.start - event.time : event.time;
            if (along < 0 || along > span) continue; // outside the part of the animation this track plays
            float at = static_cast<float>(pass) * span + along;
            if (at > from && at <= to) due.push_back(&event);
        }
        // Relies on the animation's events being in ascending time, so that the reversed list is
        // in order of distance travelled.
        if (backwards) std::reverse(due.begin(), due.end());
        for (const Event* event : due) {
            if (track_.animation != animation) return; // the listener started another animation
            eventListener_(this, *event);
        }
    }
}

Slot* SkeletonNode::findSlot(const std::string& name) const {
    return skeleton_ ? skeleton_->findSlot(name) : nullptr;
}

bool SkeletonNode::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return skeleton_ && skeleton_->setAttachment(slotName, attachmentName);
}

bool SkeletonNode::getAttachmentWorldCorners(const std::string& slotName, Vec2 out[4]) const {
    Slot* slot = findSlot(slotName);
    if (!slot || !slot->getAttachment()) return false;
    // Gives skeleton space, from the bone's last computed world transform; the node's transform
    // below takes it to world space. `out` is left untouched when there is no attachment.
    slot->getAttachment()->computeWorldVertices(slot->getBone(), out);
    AffineTransform toWorld = getNodeToWorldTransform();
    for (int i = 0; i < 4; ++i)
        out[i] = toWorld.apply(out[i]);
    return true;
}

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!skeleton_) return;
    Color3B tint = getDisplayedColor();
    float nodeAlpha = getDisplayedOpacity() / 255.0f;
    const Color4F& whole = skeleton_->color;
    Texture2D* batchTexture = nullptr;
    BlendFunc batchBlend = BlendFunc::premultiplied();
    quads_.clear();
    auto flush = [&] {
        if (!quads_.empty())
            renderer.drawQuads(batchTexture, nullptr, batchBlend, quads_.data(), quads_.size());
        quads_.clear();
    };
    const std::vector<Slot>& slots = skeleton_->getSlots();
    for (int index : skeleton_->getDrawOrder()) {
        const Slot& slot = slots[static_cast<size_t>(index)];
        const RegionAttachment* attachment = slot.getAttachment();
        if (!attachment || !attachment->region) continue;
        const Color4F& own = attachment->color;
        float alpha = whole.a * slot.color.a * own.a * nodeAlpha;
        // Skipped before the batch check, so an invisible slot does not split a run of quads.
        if (alpha <= 0) continue;
        Texture2D* texture = attachment->region->page->texture();
        BlendFunc blend = blendFunc(slot.getData().blend);
        // The batch must go out before its texture or blend changes, or the quads already
        // collected would be drawn with the new state. For the first visible slot the list is
        // empty and flush() draws nothing.
        if (texture != batchTexture || !(blend == batchBlend)) {
            flush();
            batchTexture = texture;
            batchBlend = blend;
        }
        float r = whole.r * slot.color.r * own.r * tint.r / 255.0f;
        float g = whole.g * slot.color.g * own.g * tint.g / 255.0f;
        float b = whole.b * slot.color.b * own.b * tint.b / 255.0f;
        // Colour is multiplied by alpha to suit the premultiplied blend modes: full red at alpha
        // 0.5 becomes 128, 0, 0, 128.
        Color4B color{toByte(r * alpha), toByte(g * alpha), toByte(b * alpha), toByte(alpha)};
        Vec2 corners[4];
        attachment->computeWorldVertices(slot.getBone(), corners);
        Vertex v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = {nodeToWorld.apply(corners[i]), color, attachment->uvs[i]};
        // Corners come as bl, br, tr, tl; the quad takes them as bl, br, tl, tr, hence the swapped
        // last two.
        quads_.push_back({v[0], v[1], v[3], v[2]});
    }
    // Sends the last run, which no later change of texture or blend would flush.
    flush();
}

} // namespace glimbo
