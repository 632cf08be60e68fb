// Sampling timelines and posing a skeleton with them.
//
// A Bézier curve is given in (time, value) fractions, so finding the value at a time means first
// solving x(s) = t for the curve parameter s: Newton steps from a good start, with bisection as the
// fallback where the slope is flat, then y(s).
#include "engine/skeleton/Animation.h"

#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

namespace {

// One coordinate of a cubic Bézier whose ends are fixed at 0 and 1: the first end's term drops out
// and the last one is s cubed. Controls 0 and 1 at s = 0.5 give 0.375 + 0.125 = 0.5.
float cubic(float p1, float p2, float s) {
    float inv = 1 - s;
    return 3 * inv * inv * s * p1 + 3 * inv * s * s * p2 + s * s * s;
}

// The derivative of cubic() by s, the divisor of the Newton step. It is 3 * p1 at s = 0 and 3 * (1
// - p2) at s = 1, so p1 = 0 or p2 = 1 makes that end flat.
float cubicSlope(float p1, float p2, float s) {
    float inv = 1 - s;
    return 3 * inv * inv * p1 + 6 * inv * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

// How many of a key's floats are interpolated. Zero marks the kinds that switch at a key; for
// those Animation::apply looks at the key itself and does not call sample().
int valueCount(Timeline::Kind kind) {
    switch (kind) {
    case Timeline::Kind::Rotate:
        return 1;
    case Timeline::Kind::Translate:
    case Timeline::Kind::Scale:
        return 2;
    case Timeline::Kind::Color:
        return 4;
    case Timeline::Kind::Ik:
        return 1; // the mix; the bend direction changes only at a key
    case Timeline::Kind::Attachment:
    case Timeline::Kind::DrawOrder:
        return 0;
    }
    return 0;
}

} // namespace

float Curve::apply(float t) const {
    t = clampf(t, 0, 1);
    if (type == Type::Linear) return t;
    if (type == Type::Stepped) return t >= 1 ? 1.0f : 0.0f;
    float x1 = clampf(cx1, 0, 1), x2 = clampf(cx2, 0, 1); // keeps x(s) monotonic, so one s answers t
    float s = t;
    // Newton's method, starting from s = t. It gives up on a nearly flat slope, where the step
    // would blow up, and when a step leaves 0..1; the bisection below then starts afresh.
    for (int i = 0; i < 8; ++i) {
        float error = cubic(x1, x2, s) - t;
        if (std::fabs(error) < 1e-6f) return cubic(cy1, cy2, s);
        float slope = cubicSlope(x1, x2, s);
        if (std::fabs(slope) < 1e-6f) break;
        s -= error / slope;
        if (s < 0 || s > 1) break;
    }
    // As x(s) does not fall between 0 and 1, the solution stays between low and high while each
    // pass halves the gap. Forty passes are more than a float can resolve, so the loop ends with
    // or without the early exit.
    float low = 0, high = 1;
    s = t;
    for (int i = 0; i < 40; ++i) {
        float x = cubic(x1, x2, s);
        if (std::fabs(x - t) < 1e-6f) break;
        (x < t ? low : high) = s;
        s = (low + high) / 2;
    }
    // cy1 and cy2 are not clamped, so the result may leave 0..1 and let the motion overshoot a
    // key.
    return cubic(cy1, cy2, s);
}

const KeyFrame* Timeline::keyAt(float time) const {
    // Finds the first key later than `time` and steps back one. With keys at 0, 0.5 and 1, time
    // 0.5 finds the key at 1 and answers the one at 0.5; of several keys at the same time the last
    // wins.
    auto after = std::upper_bound(frames.begin(), frames.end(), time,
                                  [](float t, const KeyFrame& key) { return t < key.time; });
    return after == frames.begin() ? nullptr : &*(after - 1);
}

bool Timeline::sample(float time, float out[4]) const {
    const KeyFrame* key = keyAt(time);
    if (!key) return false;
    int count = valueCount(kind);
    const KeyFrame* next = key + 1;
    // The last key has nothing to move towards, so its values are held. The time test also keeps
    // the division below from a zero or negative span.
    if (next == frames.data() + frames.size() || next->time <= key->time) {
        std::copy(key->values, key->values + count, out);
        return true;
    }
    float p = key->curve.apply((time - key->time) / (next->time - key->time));
    for (int i = 0; i < count; ++i) {
        // Angles wrap, so a plain difference could turn the long way: from 350 to 10 degrees the
        // turn is +20, and halfway the angle is 360, not 180.
        float span = kind == Kind::Rotate ? shortestTurn(key->values[i], next->values[i])
                                          : next->values[i] - key->values[i];
        out[i] = key->values[i] + span * p;
    }
    return true;
}

Animation::Animation(std::string name, std::vector<Timeline> timelines, float duration,
                     std::vector<Event> events)
    : name_(std::move(name)), timelines_(std::move(timelines)), duration_(duration),
      events_(std::move(events)) {
    // A stable sort keeps events marked at the same time in the order they were given.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
}

bool Animation::keys(Timeline::Kind kind, int target) const {
    return std::any_of(timelines_.begin(), timelines_.end(),
                       [&](const Timeline& t) { return t.kind == kind && t.target == target; });
}

// Writes local pose values, so the skeleton's updateWorldTransform must run afterwards. Each value
// is set from the setup pose rather than added to the current one, so repeated calls do not pile
// up; what no timeline targets keeps its present value.
void Animation::apply(Skeleton& skeleton, float time) const {
    std::vector<Bone>& bones = skeleton.getBones();
    std::vector<Slot>& slots = skeleton.getSlots();
    std::vector<IkConstraint>& constraints = skeleton.getIkConstraints();
    auto inRange = [](int index, size_t size) { return index >= 0 && index < static_cast<int>(size); };
    for (const Timeline& timeline : timelines_) {
        float v[4];
        const KeyFrame* key = timeline.keyAt(time);
        // v stays unset when this is false, so the cases below read it under `keyed`.
        bool keyed = valueCount(timeline.kind) == 0 ? key != nullptr : timeline.sample(time, v);
        switch (timeline.kind) {
        case Timeline::Kind::Rotate:
        case Timeline::Kind::Translate:
        case Timeline::Kind::Scale: {
            if (!inRange(timeline.target, bones.size())) break;
            Bone& bone = bones[static_cast<size_t>(timeline.target)];
            const BoneData& setup = bone.getData();
            if (timeline.kind == Timeline::Kind::Rotate) {
                bone.rotation = setup.rotation + (keyed ? v[0] : 0);
            } else if (timeline.kind == Timeline::Kind::Translate) {
                bone.x = setup.x + (keyed ? v[0] : 0);
                bone.y = setup.y + (keyed ? v[1] : 0);
            } else {
                // Scales multiply, so their neutral value is 1 where rotation and translation use
                // 0: a setup scale of 2 with a key of 1.5 gives 3.
                bone.scaleX = setup.scaleX * (keyed ? v[0] : 1);
                bone.scaleY = setup.scaleY * (keyed ? v[1] : 1);
            }
            break;
        }
        case Timeline::Kind::Color:
        case Timeline::Kind::Attachment: {
            if (!inRange(timeline.target, slots.size())) break;
            Slot& slot = slots[static_cast<size_t>(timeline.target)];
            const SlotData& data = slot.getData();
            if (timeline.kind == Timeline::Kind::Color) {
                slot.color = keyed ? Color4F(v[0], v[1], v[2], v[3]) : data.color;
                break;
            }
            // Keys hold names, looked up through the skeleton's current skin, so one animation can
            // show different pictures under different skins. An empty name hides the slot.
            const std::string& name = key ? key->name : data.attachment;
            slot.setAttachment(name.empty() ? nullptr : skeleton.findAttachment(data.index, name));
            break;
        }
        case Timeline::Kind::DrawOrder:
            // Before the first key an empty list is passed, which setDrawOrder turns into the
            // setup order.
            skeleton.setDrawOrder(key ? key->drawOrder : std::vector<int>());
            break;
        case Timeline::Kind::Ik: {
            if (!inRange(timeline.target, constraints.size())) break;
            IkConstraint& constraint = constraints[static_cast<size_t>(timeline.target)];
            constraint.mix = keyed ? v[0] : constraint.data->mix;
            // The bend is read from the key itself and not from v, as blending 1 and -1 would pass
            // through 0. A key value of 0 counts as positive.
            constraint.bendDirection =
                key ? (key->values[1] < 0 ? -1 : 1) : (constraint.data->bendPositive ? 1 : -1);
            break;
        }
        }
    }
}

} // namespace glimbo
