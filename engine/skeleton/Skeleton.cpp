// Posing: setup pose, world transforms down the bone tree, IK, attachments by name and skin, draw order.
#include "engine/skeleton/Skeleton.h"

#include "engine/base/Log.h"

#include <cmath>

namespace glimbo {

namespace {

// Adds to the bone's constraint turn so that its x axis points at `goal`, `mix` of the way. The wanted
// direction is found in the parent's space, so a flipped or stretched parent is taken into account.
void aimAt(Bone& bone, const Bone* parent, Vec2 goal, float mix) {
    // The parent's matrix, or the identity for a root bone, whose parent space is world space.
    float pa = parent ? parent->a : 1, pb = parent ? parent->b : 0;
    float pc = parent ? parent->c : 0, pd = parent ? parent->d : 1;
    float det = pa * pd - pb * pc;
    float dx = goal.x - bone.worldX, dy = goal.y - bone.worldY;
    // A parent squashed flat cannot be inverted, and a goal on the bone's own origin gives no
    // direction; the bone then keeps its turn.
    if (std::fabs(det) < 1e-6f || (dx == 0 && dy == 0)) return;
    // Multiplies by the inverse of the parent's 2 x 2 matrix. dx and dy are a difference of two
    // points, so the parent's position plays no part.
    float localX = (pd * dx - pb * dy) / det, localY = (pa * dy - pc * dx) / det;
    // A negative scaleX makes the x axis point backwards, so the bone must be turned half a circle
    // further.
    float wanted = radiansToDegrees(std::atan2(localY, localX)) + (bone.scaleX < 0 ? 180.0f : 0.0f);
    bone.constraintRotation += shortestTurn(bone.rotation + bone.constraintRotation, wanted) * mix;
}

float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

// Leaves constraintRotation and the world transform as they were; they change at the next
// Skeleton::updateWorldTransform.
void Bone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
}

// Builds the local matrix and multiplies it by the parent's, which must be up to date. The columns
// (a, c) and (b, d) are the bone's x and y axes in world space. Under a parent at (10, 0) turned
// by 90 degrees, a bone at x = 5, y = 0 lands at (10, 5).
void Bone::updateWorldTransform(const Bone* parent) {
    float radians = degreesToRadians(rotation + constraintRotation);
    float cosine = std::cos(radians), sine = std::sin(radians);
    float la = cosine * scaleX, lb = -sine * scaleY, lc = sine * scaleX, ld = cosine * scaleY;
    if (!parent) {
        a = la, b = lb, c = lc, d = ld;
        worldX = x;
        worldY = y;
        return;
    }
    worldX = parent->a * x + parent->b * y + parent->worldX;
    worldY = parent->c * x + parent->d * y + parent->worldY;
    a = parent->a * la + parent->b * lc;
    b = parent->a * lb + parent->b * ld;
    c = parent->c * la + parent->d * lc;
    d = parent->c * lb + parent->d * ld;
}

// The order matters: slots take references to bones, and the setup pose looks up attachments for
// slots that must already exist. The last call makes the world transforms usable at once.
Skeleton::Skeleton(RefPtr<SkeletonData> data) : data_(std::move(data)) {
    bones_.reserve(data_->getBones().size()); // slots point into it
    for (const BoneData& bone : data_->getBones())
        bones_.emplace_back(bone);
    for (const SlotData& slot : data_->getSlots())
        slots_.emplace_back(slot, bones_[static_cast<size_t>(slot.bone)]);
    for (const IkConstraintData& constraint : data_->getIkConstraints())
        ik_.push_back({&constraint, constraint.mix, constraint.bendPositive ? 1 : -1});
    setToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
    int index = data_->findBone(name);
    return index < 0 ? nullptr : &bones_[static_cast<size_t>(index)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    int index = data_->findSlot(name);
    return index < 0 ? nullptr : &slots_[static_cast<size_t>(index)];
}

// Both failures leave the slot showing what it did before. An animation with an attachment
// timeline for this slot replaces the choice when it is next applied.
bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) {
        GLIMBO_WARN("Skeleton: no slot \"%s\"", slotName.c_str());
        return false;
    }
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    const RegionAttachment* attachment = findAttachment(slot->getData().index, attachmentName);
    if (!attachment) {
        GLIMBO_WARN("Skeleton: slot \"%s\" has no attachment \"%s\"", slotName.c_str(),
                    attachmentName.c_str());
        return false;
    }
    slot->setAttachment(attachment);
    return true;
}

const RegionAttachment* Skeleton::findAttachment(int slot, const std::string& name) const {
    return data_->findAttachment(skin_, slot, name);
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = data_->findSkin(name);
    if (!skin) {
        GLIMBO_WARN("Skeleton: no skin \"%s\"", name.c_str());
        return false;
    }
    // Set before the loop, because findAttachment looks names up through skin_.
    skin_ = skin;
    for (Slot& slot : slots_) {
        // A slot showing nothing goes by its setup name, so a hidden slot can become visible here.
        const std::string& shown =
            slot.getAttachment() ? slot.getAttachment()->name : slot.getData().attachment;
        if (shown.empty()) continue;
        // When nothing is found for the name, the slot keeps the attachment it has.
        if (const RegionAttachment* attachment = findAttachment(slot.getData().index, shown))
            slot.setAttachment(attachment);
    }
    return true;
}

void Skeleton::setDrawOrder(const std::vector<int>& order) {
    // The length decides: with three slots, an empty list or one of two gives the setup order. The
    // caller must see that a full list names each slot index once.
    if (order.size() != slots_.size()) {
        setDrawOrderToSetupPose();
        return;
    }
    drawOrder_ = order;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : bones_)
        bone.setToSetupPose();
    // Animations change mix and bend direction as well, so they go back along with the bones.
    for (IkConstraint& constraint : ik_) {
        constraint.mix = constraint.data->mix;
        constraint.bendDirection = constraint.data->bendPositive ? 1 : -1;
    }
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot& slot : slots_) {
        const SlotData& data = slot.getData();
        slot.color = data.color;
        // Looked up through the skin in use, so a reset pose keeps the skin.
        slot.setAttachment(data.attachment.empty() ? nullptr : findAttachment(data.index, data.attachment));
    }
    setDrawOrderToSetupPose();
}

void Skeleton::setDrawOrderToSetupPose() {
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < drawOrder_.size(); ++i)
        drawOrder_[i] = static_cast<int>(i);
}

const Bone* Skeleton::parentOf(const Bone& bone) const {
    int parent = bone.getData().parent;
    return parent < 0 ? nullptr : &bones_[static_cast<size_t>(parent)];
}

// Recomputes the bones from `first` to the end. Those that do not descend from it get the same
// result again, as their inputs have not changed.
void Skeleton::updateBonesFrom(size_t first) {
    // Parents come before their children, so one pass in order updates every descendant.
    for (size_t i = first; i < bones_.size(); ++i)
        bones_[i].updateWorldTransform(parentOf(bones_[i]));
}

void Skeleton::updateWorldTransform() {
    // Clears the turns of the previous call, which would otherwise add up. The bones are then
    // placed without constraints, and each constraint works on the result of those before it.
    for (Bone& bone : bones_)
        bone.constraintRotation = 0;
    updateBonesFrom(0);
    for (const IkConstraint& constraint : ik_)
        applyIk(constraint);
}

void Skeleton::applyIk(const IkConstraint& constraint) {
    const IkConstraintData& data = *constraint.data;
    if (constraint.mix == 0) return;
    const Bone& target = bones_[static_cast<size_t>(data.target)];
    // Copied, so the goal stays put even if turning the chain moves the target bone.
    Vec2 goal{target.worldX, target.worldY};
    auto first = static_cast<size_t>(data.bones.front());
    Bone& parent = bones_[first];
    if (data.bones.size() == 2) {
        // The law of cosines gives the angle at the parent's joint that lets the child's end reach the
        // goal (or as far towards it as the chain allows); the child then aims at the goal.
        const Bone& child = bones_[static_cast<size_t>(data.bones[1])];
        Vec2 origin{parent.worldX, parent.worldY}, joint{child.worldX, child.worldY};
        // The distance between the joints in world space, which need not be the parent bone's own
        // length. The child's length below is scaled by its world x axis for the same reason.
        float upper = length(joint - origin);
        float lower = child.getData().length * length({child.a, child.c});
        float reach = length(goal - origin);
        // A side of no length gives no triangle; the parent is then left alone and the child still
        // aims at the goal.
        if (upper > 1e-6f && lower > 1e-6f && reach > 1e-6f) {
            // Sides 3 and 4 with the goal 5 away give (9 + 25 - 16) / 30 = 0.6, about 53 degrees.
            // With the goal 10 away the value is 1.55, clamped to 1: an angle of 0, the chain
            // stretched straight at the goal.
            float cosine =
                clampf((upper * upper + reach * reach - lower * lower) / (2 * upper * reach), -1, 1);
            float toGoal = radiansToDegrees(std::atan2(goal.y - origin.y, goal.x - origin.x));
            float wanted =
                toGoal - static_cast<float>(constraint.bendDirection) * radiansToDegrees(std::acos(cosine));
            // Measured from joint to joint, because the child need not sit on the parent's x axis.
            float now = radiansToDegrees(std::atan2(joint.y - origin.y, joint.x - origin.x));
            const Bone* grand = parentOf(parent);
            // Under a mirrored parent space a positive local turn goes the other way in world
            // space, so the sign is reversed.
            float flip = grand && grand->a * grand->d - grand->b * grand->c < 0 ? -1.0f : 1.0f;
            parent.constraintRotation += shortestTurn(now, wanted) * constraint.mix * flip;
            // aimAt reads the child's world position and its parent's matrix, so both must reflect
            // the turn just made.
            updateBonesFrom(first);
        }
        auto second = static_cast<size_t>(data.bones[1]);
        aimAt(bones_[second], &parent, goal, constraint.mix);
        updateBonesFrom(second);
        return;
    }
    // For a single bone. Its descendants must then follow, so that later constraints see their new
    // places.
    aimAt(parent, parentOf(parent), goal, constraint.mix);
    updateBonesFrom(first);
}

} // namespace glimbo
