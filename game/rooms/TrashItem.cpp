// A piece of trash in a friend's house; see TrashItem.h.
#include "game/rooms/TrashItem.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/app/BridgeCommands.h"
#include "game/data/UserVO.h"
#include "game/rooms/RoomNavigator.h"
#include "game/rooms/TrashManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BrightTo.h"
#include "game/ui/CommonTip.h"
#include "game/ui/SpriteWithColor.h"

#include <algorithm>
#include <cstdio>

namespace glimbo {

namespace {
// Shows one piece of trash and turns a touch on it into a reward. init() loads the picture, adds
// the pointing hand when a hint is wanted and registers the piece with TrashManager, which holds
// plain pointers, so the destructor takes it off that list. A touch that begins on the piece ends
// the hint for all pieces. Its end marks the piece cleaned, pays the player, starts the fade and
// dust, and then updates the stored layout and the quests.
constexpr float kHandAngle = -135;   // pointing down and left at the piece
constexpr Vec2 kHandOffset{50, 100}; // from the picture's middle
constexpr Vec2 kHandSwing{75, 125};
constexpr float kHandSeconds = 1;
constexpr float kPulseBright = 0.2f;
constexpr int kHandZ = 1;

std::string pictureOf(int type) {
    char name[64];
    std::snprintf(name, sizeof name, TrashItem::kPictureFormat, type);
    return name;
}
} // namespace

RefPtr<TrashItem> TrashItem::create(const str_TrashData& piece, bool tip) {
    RefPtr<TrashItem> item(new TrashItem());
    if (!item->init(piece, tip)) return nullptr;
    return item;
}

TrashItem::~TrashItem() {
    // find() can give null, and then there is no list to leave.
    if (TrashManager* manager = Singleton<TrashManager>::find()) manager->remove(this);
}

bool TrashItem::init(const str_TrashData& piece, bool tip) {
    data_ = piece;
    std::string file = pictureOf(piece.type);
    // A hinted piece needs the sprite that can change brightness, because suggestAction() pulses
    // no other kind.
    picture_ = tip ? RefPtr<Sprite>(SpriteWithColor::create(file).get()) : Sprite::create(file);
    if (!picture_) {
        GLIMBO_WARN("TrashItem: no picture %s", file.c_str());
        // Leaving here, before addObj(), means a piece without a picture never joins the manager's
        // list.
        return false;
    }
    Size size = picture_->getContentSize();
    setContentSize(size);
    // With the anchor in force, the piece is centred on its stored position instead of having its
    // corner there.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setPosition(piece.position);
    picture_->setPosition(size.width / 2, size.height / 2);
    addChild(picture_);
    if (tip) {
        hand_ = RefPtr<Node>(Sprite::create(kHand).get());
        if (hand_) {
            hand_->setRotation(kHandAngle);
            hand_->setPosition(Vec2(size.width / 2, size.height / 2) + kHandOffset);
            addChild(hand_, kHandZ);
        }
    }
    TrashManager::getIns()->addObj(this);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void TrashItem::onEnter() {
    Layer::onEnter();
    if (!hand_ || cleaned_) return;
    // The room is compared when the piece enters the scene; this code does not update the hand
    // when currentRoom changes later.
    hand_->setVisible(RoomNavigator::currentRoom == data_.room);
    moveHand();
    suggestAction();
}

void TrashItem::moveHand() {
    hand_->stopAllActions();
    // The swing is relative, so a hand stopped in mid-swing has to start from its base again or it
    // would drift with each restart.
    hand_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2) + kHandOffset);
    RefPtr<MoveBy> swing = MoveBy::create(kHandSeconds, kHandSwing);
    // The way back is (-75, -125) in the same time, so a full swing takes two seconds and ends
    // where it began.
    RefPtr<MoveBy> back(swing->reverse());
    hand_->runAction(RepeatForever::create(Sequence::create(swing, back)));
}

void TrashItem::suggestAction() {
    if (!dynamic_cast<SpriteWithColor*>(picture_.get())) return; // a plain picture cannot brighten
    picture_->stopAllActions();
    // One round lasts 2.45 seconds: 0.25 brightening, 0.1 held, 0.6 fading back and 1.5 at rest.
    picture_->runAction(
        RepeatForever::create(Sequence::create(BrightTo::create(0.25f, kPulseBright), DelayTime::create(0.1f),
                                               BrightTo::create(0.6f, 0), DelayTime::create(1.5f))));
}

void TrashItem::removeTip() {
    if (!hand_) return;
    hand_->removeFromParent();
    // Clearing the pointer makes a second call return at the top.
    hand_ = nullptr;
    picture_->stopAllActions(); // the pulse was part of the hint
    // Stopping the pulse can leave the picture partly brightened, so the brightness is put back to
    // 0.
    if (auto* bright = dynamic_cast<SpriteWithColor*>(picture_.get())) bright->setBrightness(0);
}

bool TrashItem::onTouchBegan(Touch* touch) {
    if (cleaned_ || !isVisible()) return false;
    // In the piece's own space the test is a plain rectangle from (0, 0), wherever its parent
    // stands.
    Vec2 at = convertTouchToNodeSpace(touch);
    Size size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(at)) return false;
    TrashManager::getIns()->removeTip();
    picture_->stopAllActions();
    return true;
}

void TrashItem::onTouchEnded(Touch*) {
    if (cleaned_) return;
    // Set before anything is paid, so another touch end cannot give a second reward.
    cleaned_ = true;
    // Holds the piece until the function returns, even if one of the calls below lets go of it.
    RefPtr<TrashItem> keep(this);
    SoundManager::getInstance()->sweep();
    reward();
    sweep();
    TrashVO::getIns()->remove(data_.type, data_.room);
    TrashManager::links().reportQuest("help", -1, 1);
}

void TrashItem::reward() {
    Vec2 corner = convertToWorldSpace({0, 0});
    bool coins = Random::next() % 2 == 0;
    // The draw is 0 to 5, added to a base of 5; the same amount serves as coins or as experience.
    int amount = kRewardBase + static_cast<int>(Random::below(kRewardRange));
    if (coins) {
        UserVO::updateGold(amount);
        CommonTip::createBonusGoldTip(amount, corner);
        UserVO::links().analyticAction(kCmdAnalyticCoins, "BONUS_TRASH", amount, -1);
    } else {
        UserVO::addExp(amount, true); // banked until the player is home
        CommonTip::createBonusExpTip(amount, corner);
    }
}

void TrashItem::sweep() {
    // The piece stays on screen while it fades, but must take no more touches.
    setTouchEnabled(false);
    RefPtr<ParticleSystemQuad> dust = ParticleSystemQuad::create(kParticle);
    const ParticleConfig& puff = dust->getConfig();
    // A negative duration cannot serve as a time for the fade and the delay, so it counts as 0.
    float seconds = std::max(0.0f, puff.duration);
    dust->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    dust->setAutoRemoveOnFinish(true);
    addChild(dust, kHandZ + 1);
    picture_->runAction(FadeOut::create(seconds));
    // Dust emitted at the very end can still live for life + lifeVar. With duration 0.5, life 1
    // and lifeVar 0.25, the piece leaves after 1.75 seconds.
    runAction(Sequence::create(DelayTime::create(seconds + puff.life + puff.lifeVar), RemoveSelf::create()));
}

} // namespace glimbo
