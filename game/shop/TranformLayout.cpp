/*
 * Builds and plays the hatching of a pet on a layer that takes the touches. create() lays out the
 * egg, the pet, the particles and the sunbursts, hidden or stopped, and startFXTransForm() then
 * sets them going. It reads the egg's animation lengths and times the burst, the pet's appearance
 * and the end from them, as delayed actions on the layer itself. The egg goes by another path, a
 * callback at the end of its animation queue. The last step hands the pet over and pops the scene,
 * so the layer plays once.
 */
#include "game/shop/TranformLayout.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/app/LayerBackStack.h"
#include "game/app/SceneManager.h"
#include "game/data/PetVO.h"
#include "game/data/ProfileInfo.h"
#include "game/ui/Sunburst.h"

#include <algorithm>
#include <cstdio>

namespace glimbo {

namespace {
constexpr const char* kFlash = "fx/flarelvl.plist";
constexpr const char* kConfetti = "fx/lvup.plist";
constexpr int kIdlePasses = 2;
constexpr Color4B kBackdrop{91, 58, 58, 255}; // the shop fades out to this

// "action" after `seconds` on `node`.
void after(Node* node, float seconds, std::function<void()> action) {
    // The delay is held at zero or more: without an egg the burst would fall at 0 - 0.45 seconds.
    node->runAction(
        Sequence::create(DelayTime::create(std::max(0.0f, seconds)), CallFunc::create(std::move(action))));
}
} // namespace

TranformLayout::Links& TranformLayout::links() {
    static Links shared;
    return shared;
}

RefPtr<TranformLayout> TranformLayout::create(int petId) {
    RefPtr<TranformLayout> layout(new TranformLayout());
    if (!layout->init(petId)) return nullptr;
    return layout;
}

// With an idle of 1 second and an open of 2, the pet appears at 2 * 1 + 2 - 0.5 = 3.5 seconds. The
// burst follows at 3.55 and the end at 5.
float TranformLayout::petShownAfter(float idleSeconds, float openSeconds) {
    return std::max(0.0f, kIdlePasses * idleSeconds + openSeconds - kPetBeforeOpenEnds);
}

bool TranformLayout::init(int petId) {
    PetVO* roster = PetVO::getIns();
    st_PetDataConfig config = roster->getDataConfigByIndex(petId);
    // A negative id marks a pet the roster doesn't know; create() then returns null.
    if (config.id < 0) return false;
    petId_ = petId;
    // A pet just bought still has the list's name, no likes and no cool-down.
    st_PetSave record;
    // The record is only looked at once it has been read. A pet that was renamed, liked or is
    // cooling down fails the test and gets no photo.
    justBought_ = roster->readDataFromDb(petId, record) && record.name == config.name && record.like == 0 &&
                  record.cd <= 0;

    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 centre(visible.width / 2, visible.height / 2);
    setContentSize(visible);
    setTouchPriority(-2000);
    setTouchEnabled(true);
    addChild(LayerColor::create(kBackdrop, visible.width, visible.height), -1);

    char egg[64], atlas[64];
    std::snprintf(egg, sizeof egg, "Pet_Skeleton/egg%d.json", config.eggID);
    std::snprintf(atlas, sizeof atlas, "Pet_Skeleton/egg%d.txt", config.eggID);
    egg_ = MySkeleton::createWithFile(egg, atlas, 1);
    if (egg_) {
        egg_->setPosition(centre - Vec2(0, kEggDrop));
        egg_->setVisible(false);
        addChild(egg_, 2);
    } else {
        GLIMBO_ERROR("pet %d has no egg %d to hatch from", petId, config.eggID);
    }

    Size figure = config.size.width > 0 ? config.size : Size(220, 240);
    petNode_ = Node::create();
    petNode_->setContentSize(figure);
    petNode_->setAnchorPoint({0.5f, 0.5f});
    petNode_->setPosition(centre);
    petNode_->setScale(kPetScale);
    petNode_->setVisible(false);
    // Without a preview the node stays empty but still exists, so showPet() and finish() can use
    // it untested.
    if (RefPtr<MySkeleton> pet = MySkeleton::createPetPreview(petId, figure.height)) {
        pet->setPosition(figure.width / 2, 10);
        petNode_->addChild(pet);
    }
    addChild(petNode_, 3);

    const std::array<const char*, 2> plists{kFlash, kConfetti};
    for (size_t i = 0; i < bursts_.size(); ++i) {
        bursts_[i] = ParticleSystemQuad::create(plists[i]);
        if (!bursts_[i]) continue;
        bursts_[i]->setPosition(centre);
        // Stopped here, the particles wait for resetSystem() in burst().
        bursts_[i]->stopSystem();
        addChild(bursts_[i], 4);
    }
    for (size_t group = 0; group < flares_.size(); ++group) {
        flares_[group] = Sunburst::create(Sunburst::kPair[group]);
        flares_[group]->setPosition(centre);
        flares_[group]->setVisible(false);
        addChild(flares_[group], 1);
    }
    return true;
}

void TranformLayout::startFXTransForm() {
    // Both lengths stay 0 without an egg, so the pet appears at once and the end comes 1.5 seconds
    // later.
    float idle = 0, open = 0;
    if (egg_) {
        idle = egg_->getTimeDuring("idle");
        open = egg_->getTimeDuring("open");
        egg_->setVisible(true);
        egg_->clearList();
        egg_->addAnimationToList("idle", kIdlePasses);
        // dropEgg() is tied to the end of "open" itself, half a second after the pet has appeared
        // in front of the egg.
        egg_->addAnimationToList("open", 1, this, &TranformLayout::dropEgg);
        egg_->startAnim();
    }
    float openStarts = kIdlePasses * idle;
    after(this, openStarts + open - kBurstBeforeOpenEnds, [this] { burst(); });
    float shown = petShownAfter(idle, open);
    after(this, shown, [this] { showPet(); });
    after(this, shown + kWelcomeSeconds, [this] { finish(); });
    if (!egg_) after(this, shown, [this] { dropEgg(); });
}

void TranformLayout::burst() {
    for (auto& particles : bursts_)
        if (particles) particles->resetSystem();
}

void TranformLayout::showPet() {
    petNode_->setVisible(true);
    for (size_t group = 0; group < flares_.size(); ++group) {
        flares_[group]->setVisible(true);
        // The sunbursts reach their full opacity 0.3 seconds after the pet appears.
        flares_[group]->runAction(Sequence::create(
            DelayTime::create(0.1f), FadeTo::create(0.2f, Sunburst::kPair[group].shownOpacity)));
    }
}

void TranformLayout::dropEgg() {
    if (!egg_) return;
    int eggId = PetVO::getIns()->getDataConfigByIndex(petId_).eggID;
    // Removed on the next tick: this runs from inside the egg's own animation queue.
    RefPtr<MySkeleton> egg = std::move(egg_);
    egg->setVisible(false);
    Director::getInstance()->getScheduler()->scheduleOnce(
        [egg, eggId](float) {
            egg->removeFromParent();
            char picture[64];
            std::snprintf(picture, sizeof picture, "Pet_Skeleton/egg%d.png", eggId);
            // The egg's picture isn't needed after the hatching, so the cache lets go of it once
            // the egg has left the layer.
            TextureCache::getInstance()->removeTextureForKey(picture);
        },
        egg.get(), 0, "dropEgg");
}

void TranformLayout::finish() {
    // A second run would pop another scene from the stack.
    if (finished_) return;
    finished_ = true;
    if (justBought_) {
        // The photo comes first, while the pet is still on screen. The box is in the layer's
        // coordinates and already scaled: a figure of 220 by 240 gives 176 by 192. The layer's
        // position is then added.
        Rect area = petNode_->getBoundingBox();
        area.origin = area.origin + getPosition();
        links().takePhoto(area);
    }
    links().welcomeNewPet();
    LayerBackStack::getInst()->setDisable(false);
    if (ProfileInfo::hasInstance()) ProfileInfo::getInstance()->setAsleep(false); // the new pet is awake
    // The pop comes last because it may release this layer.
    SceneManager::getIns()->pop();
}

} // namespace glimbo
