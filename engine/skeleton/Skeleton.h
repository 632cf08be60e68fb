// One posed skeleton: its bones' local pose and world transforms, its slots' attachments and colours,
// the order the slots are drawn in, its skin, and its IK constraints.
//
// Bones follow their parents fully (rotation, scale and position). World space here is the space of
// the node that draws the skeleton; its origin is the skeleton's root. A bone's world transform maps a
// point in the bone's space (x along the bone) to that space.
//
// IK constraints turn their bones after the pose is set, each time the world transforms are
// computed: the turn is kept apart from the bone's own rotation (constraintRotation), so a pose that
// no animation keys is not turned again every frame. A two-bone chain's parent is turned in the plane
// of its own parent, which is exact unless that parent is scaled unevenly.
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
    float constraintRotation = 0;                             // what the IK constraints add this frame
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

struct IkConstraint {
    const IkConstraintData* data = nullptr;
    float mix = 1;
    int bendDirection = 1; // 1 bends counter-clockwise, -1 clockwise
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

    std::vector<IkConstraint>& getIkConstraints() { return ik_; }

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);
    // Shows the slot's attachment of that name ("" hides it); false (logged) when there is no such
    // slot or attachment.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    // The attachment of that name for the slot, from the skin in use, else the default skin.
    const RegionAttachment* findAttachment(int slot, const std::string& name) const;

    // Wears the skin: each slot shows the new skin's attachment of the name it showed (or would show in
    // the setup pose) where the skin has one. False (logged) when there is no such skin.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return skin_; }

    // Slot indices, the first drawn first.
    const std::vector<int>& getDrawOrder() const { return drawOrder_; }
    // An order of every slot once; an empty one (or one that is not) is the setup order.
    void setDrawOrder(const std::vector<int>& order);

    void setToSetupPose();
    // The bones' pose and the IK constraints' mix and bend direction.
    void setBonesToSetupPose();
    // The slots' attachments and colours, and the draw order.
    void setSlotsToSetupPose();
    void setDrawOrderToSetupPose();
    // The bones' world transforms, then the IK constraints in their order.
    void updateWorldTransform();

    Color4F color{1, 1, 1, 1};

private:
    void updateBonesFrom(size_t first);
    void applyIk(const IkConstraint& constraint);
    const Bone* parentOf(const Bone& bone) const;

    RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<IkConstraint> ik_;
    std::vector<int> drawOrder_;
    const Skin* skin_ = nullptr;
};

} // namespace glimbo
