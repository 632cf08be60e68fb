// Posing: setup pose, world transforms down the bone tree, attachments by name.
#include "engine/skeleton/Skeleton.h"

#include "engine/base/Log.h"

#include <cmath>

namespace glimbo {

void Bone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
}

void Bone::updateWorldTransform(const Bone* parent) {
    float radians = degreesToRadians(rotation);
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

Skeleton::Skeleton(RefPtr<SkeletonData> data) : data_(std::move(data)) {
    bones_.reserve(data_->getBones().size()); // slots point into it
    for (const BoneData& bone : data_->getBones())
        bones_.emplace_back(bone);
    for (const SlotData& slot : data_->getSlots())
        slots_.emplace_back(slot, bones_[static_cast<size_t>(slot.bone)]);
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
    const RegionAttachment* attachment = data_->findAttachment(slot->getData().index, attachmentName);
    if (!attachment) {
        GLIMBO_WARN("Skeleton: slot \"%s\" has no attachment \"%s\"", slotName.c_str(),
                    attachmentName.c_str());
        return false;
    }
    slot->setAttachment(attachment);
    return true;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : bones_)
        bone.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (Slot& slot : slots_) {
        const SlotData& data = slot.getData();
        slot.color = data.color;
        slot.setAttachment(data.attachment.empty() ? nullptr
                                                   : data_->findAttachment(data.index, data.attachment));
    }
}

void Skeleton::updateWorldTransform() {
    for (Bone& bone : bones_) {
        int parent = bone.getData().parent;
        bone.updateWorldTransform(parent < 0 ? nullptr : &bones_[static_cast<size_t>(parent)]);
    }
}

} // namespace glimbo
