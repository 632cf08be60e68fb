// A skeleton's named animation: timelines of keys that pose bones (rotate, translate, scale), slots
// (attachment, colour), the draw order and the IK constraints (mix, bend direction), the curves that
// shape the motion between two keys, and the events it marks for the game.
//
// Bone values are relative to the setup pose (an angle and an offset are added, a scale multiplies);
// slot colours, attachments, draw orders and IK values are absolute. Between two keys a rotation takes
// the shorter way round. Before the first key a timeline shows the setup pose; after the last it holds
// the last key. Attachments, draw orders and bend directions change at their key, never in between.
#pragma once

#include <string>
#include <vector>

namespace glimbo {

class Skeleton;

// How the value moves from one key to the next: straight, not at all until the next key, or along a
// cubic Bézier through (0, 0), (cx1, cy1), (cx2, cy2), (1, 1) in (time, value) fractions.
struct Curve {
    enum class Type { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

    static Curve linear() { return {}; }
    static Curve stepped() { return {Type::Stepped}; }
    static Curve bezier(float cx1, float cy1, float cx2, float cy2) {
        return {Type::Bezier, cx1, cy1, cx2, cy2};
    }
    // The value fraction at a time fraction t in 0..1.
    float apply(float t) const;
};

struct KeyFrame {
    float time = 0;
    float values[4] = {0, 0, 0, 0}; // angle | x, y | r, g, b, a | IK mix, bend direction (1 or -1)
    std::string name;               // attachments: the attachment's name, "" for none
    std::vector<int> drawOrder;     // draw orders: slot indices, first drawn first; empty: the setup order
    Curve curve;                    // towards the next key
};

struct Timeline {
    enum class Kind { Rotate, Translate, Scale, Attachment, Color, DrawOrder, Ik };
    Kind kind = Kind::Rotate;
    int target = 0; // bone index for bone timelines, slot index for slot ones, constraint index for IK
    std::vector<KeyFrame> frames; // sorted by time

    // The interpolated values at `time` into `out` (as many as the kind has); false before the first key.
    bool sample(float time, float out[4]) const;
    // The key at or before `time`, or null before the first key.
    const KeyFrame* keyAt(float time) const;
};

// What an event means, with the values a key gives when it says nothing of its own.
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// One event key of an animation.
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class Animation {
public:
    Animation(std::string name, std::vector<Timeline> timelines, float duration,
              std::vector<Event> events = {});

    const std::string& getName() const { return name_; }
    float getDuration() const { return duration_; }
    const std::vector<Timeline>& getTimelines() const { return timelines_; }
    // Sorted by time.
    const std::vector<Event>& getEvents() const { return events_; }
    // Whether any timeline of `kind` targets that bone or slot index.
    bool keys(Timeline::Kind kind, int target) const;

    // Poses the skeleton at `time` seconds into the animation (clamped to 0..duration by the caller).
    void apply(Skeleton& skeleton, float time) const;

private:
    std::string name_;
    std::vector<Timeline> timelines_;
    float duration_ = 0;
    std::vector<Event> events_;
};

} // namespace glimbo
