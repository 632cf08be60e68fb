// One posed skeleton: its bones' local pose and world transforms, its slots' attachments and colours.
//
// Bones follow their parents fully (rotation, scale and position). World space here is the space of
// the node that draws the skeleton; its origin is the skeleton's root. A bone's world transform maps a
// point in the bone's space (x along the bone) to that space.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonData.h"

#include <string>
#include <vector>

namespace glimbo {

class Bone {
public:
    explicit Bone(const BoneData& data) : data_(&data) { setToSetupPose(); }

    const BoneData& getData() const { return *data_; }
    void setToSetupPose();
    // From the parent's world transform, or the root's when there is none.
    void updateWorldTransform(const Bone* parent);
    Vec2 localToWorld(Vec2 local) const {
        return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
    }
    float getWorldRotation() const { return radiansToDegrees(std::atan2(c, a)); }

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1; // local pose
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0; // world transform

private:
    const BoneData* data_;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : data_(&data), bone_(&bone) {}

    const SlotData& getData() const { return *data_; }
    Bone& getBone() const { return *bone_; }
    const RegionAttachment* getAttachment() const { return attachment_; }
    void setAttachment(const RegionAttachment* attachment) { attachment_ = attachment; }

    Color4F color{1, 1, 1, 1};

private:
    const SlotData* data_;
    Bone* bone_;
    const RegionAttachment* attachment_ = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(RefPtr<SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return data_.get(); }
    std::vector<Bone>& getBones() { return bones_; }
    std::vector<Slot>& getSlots() { return slots_; }
    const std::vector<Slot>& getSlots() const { return slots_; }

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    // Shows the slot's attachment of that name ("" hides it); false (logged) when there is no such
    // slot or attachment.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();

    Color4F color{1, 1, 1, 1};

private:
    RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
};

} // namespace glimbo
