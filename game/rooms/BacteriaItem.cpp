// A germ over the house; see BacteriaItem.h.
#include "game/rooms/BacteriaItem.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "game/data/UserVO.h"
#include "game/pet/MySkeleton.h"
#include "game/rooms/BacteriaManager.h"
#include "game/rooms/RoomView.h"
#include "game/sound/SoundManager.h"
#include "game/ui/CommonTip.h"

namespace glimbo {

namespace {
// Where the six large germs bounce: a left and a right column up the screen, each spot moved by up to
// 50 px inwards and upwards at random.
struct LargeSpot {
    float x, y;
    float inwards; // +1: the random shift goes right, -1: left
};
// The right column shifts to the left: the spot (500, 350) with random shifts of 20 and 30 puts
// the germ at (480, 380).
constexpr LargeSpot kLargeSpots[BacteriaItem::kLargeCount] = {{250, 300, 1},  {280, 550, 1},  {300, 800, 1},
                                                              {500, 350, -1}, {520, 500, -1}, {570, 850, -1}};

// Used on both sides of the split: killLarge() removes the large germ after this time, and
// setAnimChildren() keeps the small ones hidden for the same time, so one replaces the other.
constexpr float kSplitSeconds = 0.4f; // the large germ swells and pops while its children wait
constexpr float kLieSeconds = 2.7f;   // a squashed small germ lies there this long
constexpr float kFadeSeconds = 0.3f;  // then fades
constexpr float kSmallScale = 0.7f;
constexpr float kFlashScale = 0.7f;

float below(long range) {
    return static_cast<float>(Random::below(range));
}
} // namespace

RefPtr<BacteriaItem> BacteriaItem::create(int kind, Vec2 point, int index) {
    RefPtr<BacteriaItem> germ(new BacteriaItem());
    if (!germ->init(kind, point, index)) return nullptr;
    return germ;
}

bool BacteriaItem::init(int kind, Vec2 point, int index) {
    skeleton_ = MySkeleton::createWithFile(kSkeleton);
    if (!skeleton_) {
        GLIMBO_WARN("BacteriaItem: no germ skeleton %s", kSkeleton);
        return false;
    }
    addChild(skeleton_, kSkeletonZ);
    if (kind == kLarge)
        setAnimFather(index);
    else
        setAnimChildren(point, index);
    // The manager takes a reference of its own and sets the layer's visibility to match the other
    // germs, so a germ that comes while they are hidden is hidden too.
    BacteriaManager::getIns()->addObj(this);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    setContentSize(skeleton_->getContentSize());
    return true;
}

bool BacteriaItem::isLarge() const {
    return skeleton_ && skeleton_->getTag() == kLargeTag;
}

void BacteriaItem::setAnimFather(int index) {
    // Indexes past the last spot wrap round, so 7 uses spot 1 again.
    const LargeSpot& spot = kLargeSpots[static_cast<size_t>(index % kLargeCount)];
    float a = below(50);
    float b = below(50);
    skeleton_->setAnchorPoint({0.5f, 0.5f});
    skeleton_->setPosition(spot.x + spot.inwards * a, spot.y + b);
    skeleton_->setAnimation("idle", -1);
    skeleton_->setTag(kLargeTag);
}

void BacteriaItem::setAnimChildren(Vec2 point, int index) {
    // Four children jump apart: up and down to the right, up and down to the left.
    float r100 = below(100);
    float seconds = 0.3f, height = 70;
    Vec2 offset;
    // The index picks the quarter and the pace. With r100 at 30, child 0 lands 70 to the right and
    // 50 up, and child 1 lands 70 to the right and 50 down, a little later.
    switch (index % kSmallCount) {
    case 0:
        offset = {70, 20 + r100};
        break;
    case 1:
        seconds = 0.4f;
        offset = {70, -20 - r100};
        height = 70 - below(20);
        break;
    case 2:
        seconds = 0.45f;
        offset = {-70, 20 + r100};
        height = 80 - below(20);
        break;
    default:
        seconds = 0.35f;
        offset = {-70, -20 - r100};
        height = 70 - below(30);
        break;
    }
    skeleton_->setAnchorPoint({0, 0});
    skeleton_->setAnimation("idle", -1);
    skeleton_->setPosition(point);
    skeleton_->setScale(0.2f);
    // The skeleton is hidden rather than the layer, because BacteriaManager switches the layer's
    // visibility; showing all germs during the wait must not reveal a child early.
    skeleton_->setVisible(false);
    skeleton_->setTag(kSmallTag);
    // Child 0 appears at 0.4 s, lands at 0.7 s and has settled at 0.9 s, its scale going from 0.2
    // to 0.6, 0.8 and then 0.7.
    skeleton_->runAction(Sequence::create(
        DelayTime::create(kSplitSeconds), Show::create(),
        Spawn::create(ScaleTo::create(seconds, 0.6f), JumpBy::create(seconds, offset, height, 1)),
        ScaleTo::create(0.1f, 0.8f), ScaleTo::create(0.1f, kSmallScale)));
}

bool BacteriaItem::isHit(Vec2 point) const {
    float size = isLarge() ? kLargeHitSize : kSmallHitSize;
    Vec2 feet = skeleton_->getPosition();
    // The square is centred across the root and rises from it. A large germ at (250, 300) is hit
    // for x from 175 to 325 and y from 300 to 450.
    return Rect(feet.x - size / 2, feet.y, size, size).containsPoint(point);
}

bool BacteriaItem::onTouchBegan(Touch* touch) {
    // A child still waiting to jump out is not there yet for the finger.
    if (dead_ || !skeleton_ || !isVisible() || !skeleton_->isVisible()) return false;
    if (!isHit(convertTouchToNodeSpace(touch))) return false;
    // Set before anything else happens, so the germ cannot be killed twice while its closing
    // animation still plays.
    dead_ = true;
    // The manager's reference is dropped on the next line, and the rest of this method still uses
    // the germ.
    RefPtr<BacteriaItem> keep(this);
    // Has to come before the kill methods: they call removeFly(), which takes an empty list to
    // mean that the last germ is dead.
    BacteriaManager::getIns()->remove(this);
    SoundManager::getInstance()->slap();
    if (isLarge())
        killLarge();
    else
        killSmall();
    return true;
}

void BacteriaItem::killLarge() {
    Vec2 at = skeleton_->getPosition();
    skeleton_->runAction(Sequence::create(ScaleTo::create(0.15f, 0.7f), ScaleTo::create(0.15f, 1.2f)));
    runAction(Sequence::create(DelayTime::create(kSplitSeconds), RemoveSelf::create()));
    // The small germs must be listed before removeFly() below looks at the list; otherwise popping
    // the last large germ would count as the final kill and heal the pet at once.
    if (RoomView* rooms = RoomView::getInstance()) rooms->setBacteria(kSmall, at);
    BacteriaManager* germs = BacteriaManager::getIns();
    // Counted before removeFly(), which clears the counters on a full heal; counted afterwards,
    // this kill would be left over to heal again.
    germs->setNbTouch(1);
    germs->removeFly();
    CommonTip::createBonusExpTip(kLargeExp, convertToWorldSpace(at));
    UserVO::addExp(kLargeExp, false);
}

void BacteriaItem::killSmall() {
    Vec2 at = skeleton_->getPosition();
    // This also stops the growing, so a germ caught in mid-jump keeps the size it had reached.
    skeleton_->stopAllActions(); // squashed where it is, even mid-jump
    skeleton_->setAnimation("die", 1);
    skeleton_->runAction(Sequence::create(DelayTime::create(kLieSeconds), FadeOut::create(kFadeSeconds)));
    // The layer goes after 3 s, just as the fade ends, and takes the skeleton with it.
    runAction(Sequence::create(DelayTime::create(kLieSeconds + kFadeSeconds), RemoveSelf::create()));
    BacteriaManager* germs = BacteriaManager::getIns();
    germs->setNbTouch(2);
    germs->removeFly();
    CommonTip::createBonusExpTip(kSmallExp, convertToWorldSpace(at));
    UserVO::addExp(kSmallExp, false);
    if (RefPtr<Sprite> flash = Sprite::create(kFlash)) {
        flash->setScale(kFlashScale);
        // 50 px above the root is the middle of the small germ's 100 px hit square.
        flash->setPosition(at.x, at.y + 50);
        addChild(flash, kFlashZ);
        flash->runAction(Sequence::create(FadeOut::create(1), RemoveSelf::create()));
    }
}

} // namespace glimbo
