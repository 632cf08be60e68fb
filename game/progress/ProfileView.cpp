// The status bar: building it, the level badge and its experience animation, room presses, visits
// and the tutorial's locks.
#include "game/progress/ProfileView.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "game/app/PlatformInterface.h"
#include "game/data/LevelConfig.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/progress/TutorialManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/PackedSheet.h"

#include <string>

namespace glimbo {

namespace {
// Lower-left corners of the gauges on the bar picture, fun to energy.
constexpr Vec2 kGaugeCorners[ProfileView::kGaugeCount] = {{213, 20}, {333, 20}, {453, 20}, {575, 20}};
constexpr Vec2 kBadgeMenuAt{35, -5};
// Where the badge's centre sits within its menu: the left end of the bar, clear of the screen edge.
constexpr Vec2 kBadgeInMenu{70, 100};
constexpr Color3B kLevelColor{175, 71, 0};
constexpr float kLevelScale = 1.325f;
constexpr int kBadgePriority = -500;
// In the normal badge's own coordinates; releaseExpParticles converts the point to the layer's.
constexpr Vec2 kParticlePoint{80, 80};
// The tutorial step each room's arrival completes: hall, kitchen, bathroom, bedroom (the gauge of a
// room is the need of the same number).
constexpr int kRoomTutorialSteps[ProfileView::kGaugeCount] = {
    TutorialManager::kStepHall, TutorialManager::kStepKitchen, TutorialManager::kStepBathroom,
    TutorialManager::kStepBedroom};
// Lets showAnimExp stop a pulse that is still running without stopping other actions on the
// button.
constexpr int kBadgePulseTag = 81;

// The one gauge a tutorial step lets the player press, or -1.
int tutorialGaugeFor(int step) {
    for (int room = 0; room < ProfileView::kGaugeCount; ++room)
        if (kRoomTutorialSteps[room] == step) return room;
    return -1;
}
} // namespace

StatusBarLinks& ProfileView::links() {
    static StatusBarLinks shared;
    return shared;
}

// The models' values are loaded even after a partial build, because loadStatus and showLevel skip
// gauges and badge parts that are null.
ProfileView* ProfileView::getIns() {
    return Singleton<ProfileView>::get([](ProfileView& bar) {
        if (!bar.init()) GLIMBO_ERROR("the status bar could not be built completely");
        bar.loadStatus();
    });
}

bool ProfileView::hasInstance() {
    return Singleton<ProfileView>::find() != nullptr;
}

void ProfileView::purgeInstance() {
    Singleton<ProfileView>::purge();
}

// A parent holds its own reference to the bar, so the bar has to leave the stage as well when the
// singleton lets go.
void ProfileView::onPurge() {
    removeFromParent();
}

// Without the bar picture or either badge the build stops at once. A missing gauge only makes the
// result false: its slot stays null and the rest is still built, which is why the other methods
// test each gauge before using it.
bool ProfileView::init() {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    setContentSize(visible);
    setPosition(origin);

    bar_ = PackedSheet::sprite(PackedSheet::kHud, kBar);
    if (!bar_) return false;
    bar_->setAnchorPoint({0.5f, 1});
    // Anchored at its top centre, so the upper 20 units of the bar lie above the visible area.
    bar_->setPosition(visible.width / 2, visible.height + 20);
    bar_->setScale(kBarScale);
    addChild(bar_);

    bool complete = true;
    for (int need = 0; need < kGaugeCount; ++need) {
        gauges_[need] = StatusProgress::create(need, this);
        if (!gauges_[need]) {
            complete = false;
            continue;
        }
        gauges_[need]->setPosition(kGaugeCorners[need]);
        bar_->addChild(gauges_[need]);
    }

    // The menu item needs a separate node tree for each state, so the badge is built twice, the
    // pressed one at 0.9 of the size. Level and fill have to be kept in step on both copies.
    badges_[0] = makeBadge(1.0f);
    badges_[1] = makeBadge(0.9f);
    if (!badges_[0].holder || !badges_[1].holder) return false;
    badgeButton_ = MenuItemSprite::create(badges_[0].holder.get(), badges_[1].holder.get(), [](MenuItem*) {
        SoundManager::getInstance()->btnClick();
        links().openProfileCard();
    });
    badgeButton_->setAnchorPoint({0.5f, 0.5f});
    badgeButton_->setPosition(kBadgeInMenu);
    badgeMenu_ = Menu::create({badgeButton_.get()});
    badgeMenu_->setTouchPriority(kBadgePriority);
    badgeMenu_->setAnchorPoint({0.5f, 0.5f});
    badgeMenu_->setPosition(kBadgeMenuAt);
    bar_->addChild(badgeMenu_, 1);
    return complete;
}

// The holder keeps the frame's full size while `parts` inside it is scaled about the centre, so
// the pressed badge shrinks in place instead of towards a corner. Without the frame picture the
// returned Badge has a null holder, which init checks; without the liquid picture only `fill`
// stays null.
ProfileView::Badge ProfileView::makeBadge(float scale) {
    Badge badge;
    RefPtr<Sprite> frame = PackedSheet::sprite(PackedSheet::kHud, kBadge);
    if (!frame) return badge;
    Size size = frame->getContentSize();
    badge.holder = Node::create();
    badge.holder->setContentSize(size);
    RefPtr<Node> parts = Node::create();
    parts->setContentSize(size);
    parts->setAnchorPoint({0.5f, 0.5f});
    parts->setPosition(size.width / 2, size.height / 2);
    parts->setScale(scale);
    badge.holder->addChild(parts);

    frame->setPosition(size.width / 2, size.height / 2);
    parts->addChild(frame);
    if (RefPtr<Sprite> liquid = PackedSheet::sprite(PackedSheet::kHud, kBadgeFill)) {
        badge.fill = ProgressTimer::create(liquid.get());
        badge.fill->setType(ProgressTimerType::Bar);
        // A midpoint at the bottom and a change rate along y only make the liquid rise: at 25
        // percent the lowest quarter of the picture shows.
        badge.fill->setMidpoint({0.5f, 0});
        badge.fill->setBarChangeRate({0, 1});
        badge.fill->setPosition(size.width / 2 - 1, size.height / 2);
        parts->addChild(badge.fill, 1);
    }
    badge.level = LabelBMFont::create("1", "fonts/font.fnt");
    badge.level->setColor(kLevelColor);
    badge.level->setScale(kLevelScale);
    badge.level->setPosition(size.width / 2, size.height / 2);
    parts->addChild(badge.level, 2);
    return badge;
}

// Sets both badge copies at once. Running fill actions are stopped first, as a ProgressFromTo
// still in progress would overwrite the new percentage on its next step.
void ProfileView::showLevel(int level, float percent) {
    for (Badge& badge : badges_) {
        if (badge.fill) {
            badge.fill->stopAllActions();
            badge.fill->setPercentage(percent);
        }
        if (badge.level) badge.level->setString(std::to_string(level));
    }
}

void ProfileView::loadStatus() {
    ProfileInfo* needs = ProfileInfo::getInstance();
    needs->loadStatus();
    showLevel(UserVO::getLevel(), UserVO::getExpPercent());
    for (int need = 0; need < kGaugeCount; ++need)
        if (gauges_[need]) gauges_[need]->setProgressTo(needs->need(need).getStatusValue(), false, true);
}

void ProfileView::updateProgress(int need, float value, bool showLabel) {
    if (need < 0 || need >= kGaugeCount || !gauges_[need]) return; // health has no gauge
    gauges_[need]->setProgressTo(value, showLabel, false);
}

// Animates the normal badge from the percentage it shows now to the new one over a second. Exactly
// 100 means a level was completed and leads to the level-up screen; other values go through
// showAnimExp, which can be switched off. The pressed copy takes the value at once, since it is
// not animated.
void ProfileView::updateLevelPercent(float percent) {
    ProgressTimer* fill = getExpFill();
    if (!fill) return;
    expAction_ = ProgressFromTo::create(1.0f, fill->getPercentage(), percent);
    if (percent != 100) {
        showAnimExp();
    } else {
        // This path does not ask showAnimExp_, so a level-up is shown even with the animation off.
        // The screen opens from the end of the sequence, once the badge is full; stopping the
        // fill's actions earlier drops that callback too.
        fill->stopAllActions();
        fill->runAction(
            Sequence::create(expAction_.get(), CallFunc::create([this] { showLevelUpLayout(); })));
    }
    if (ProgressTimer* pressed = getPressedExpFill()) pressed->setPercentage(percent);
}

// Plays the fill prepared by updateLevelPercent, together with a pulse of the badge. The 0.4 s
// delay matches the pulse's first two steps (0.2 + 0.2), so the stars burst as the liquid starts
// to rise, and the 1.0 s pause lasts as long as the rise. The last step returns to scale 1, where
// a restarted pulse ends as well.
void ProfileView::showAnimExp() {
    if (!showAnimExp_ || !expAction_ || !getExpFill()) return;
    getExpFill()->stopAllActions();
    getExpFill()->runAction(Sequence::create(DelayTime::create(0.4f), expAction_.get()));
    badgeButton_->stopActionByTag(kBadgePulseTag);
    auto pulse =
        Sequence::create(ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.1f),
                         CallFunc::create([this] { releaseExpParticles(); }), DelayTime::create(1.0f),
                         ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.0f));
    pulse->setTag(kBadgePulseTag);
    badgeButton_->runAction(pulse.get());
}

// The stars are added to the layer, not to the pulsing badge, so the point goes through world
// coordinates to allow for the bar's position and scale.
void ProfileView::releaseExpParticles() {
    RefPtr<ParticleSystem> stars = ParticleSystemQuad::create(kExpParticles);
    if (!stars || !badges_[0].holder) return;
    stars->setAnchorPoint({0.5f, 0.5f});
    stars->setPosition(convertToNodeSpace(badges_[0].holder->convertToWorldSpace(kParticlePoint)));
    stars->setDuration(1.0f);
    stars->setPositionType(ParticleSystem::PositionType::Free);
    stars->setAutoRemoveOnFinish(true);
    addChild(stars, 2);
}

// Runs when the badge has filled to 100, and replaces that with the level and percentage the
// profile now holds. The counter is raised before the test, so an advert comes with the 3rd, 6th
// and 9th level-up counted by this bar, not with the first.
void ProfileView::showLevelUpLayout() {
    showLevel(UserVO::getLevel(), UserVO::getExpPercent());
    links().showLevelUp();
    if (++levelUps_ % kAdvertEveryLevelUps == 0) PlatformInterface::getIns()->showInterstitialAdmob();
}

std::vector<RoomSlide> ProfileView::slidePlan(int current, int target) {
    // The rooms sit in a ring, so the house goes the short way round: one step, or two quick ones.
    constexpr float one = RoomSlide::kOneRoomSeconds;
    constexpr float first = RoomSlide::kJumpFirstSeconds, second = RoomSlide::kJumpSecondSeconds;
    // The difference picks the way round. From 0 to 3 it is -3, one step left across the ring's
    // seam; from 3 to 0 it is 3, one step right. Two rooms apart both ways are equally long: 2 to
    // 0 goes left, 0 to 2 goes right, the second slide starting 0.1 s after the press, when the
    // first ends.
    switch (current - target) {
    case 1:
    case -3:
        return {{true, one, 0}};
    case 2:
        return {{true, first, 0}, {true, second, first}};
    case 3:
    case -1:
        return {{false, one, 0}};
    case -2:
        return {{false, first, 0}, {false, second, first}};
    default:
        return {};
    }
}

// The tutorial step is completed and the press reported even when the room is already on screen;
// in that case all the gauges show their labels and nothing slides.
void ProfileView::changRoom(int room) {
    if (room < 0 || room >= kGaugeCount) {
        GLIMBO_WARN("status bar: no room %d", room);
        return;
    }
    updatePage(room);
    if (gauges_[room]) gauges_[room]->showPercentageLabel(gauges_[room]->getFill()->getPercentage());
    PlatformInterface::getIns()->callOutAnalyticScene(room);
    const int current = links().currentRoom();
    if (room == current) {
        showAllStatusLabel();
        return;
    }
    links().hideBacteria();
    links().slideHouse(room, slidePlan(current, room));
}

// The arrow follows the room the house reports, not `room`, so a call made before the slide leaves
// it at the old room until the page is updated again on arrival.
void ProfileView::updatePage(int room) {
    if (room >= 0 && room < kGaugeCount) TutorialManager::getIns()->setStepComplete(kRoomTutorialSteps[room]);
    const int onScreen = links().currentRoom();
    for (auto& gauge : gauges_)
        if (gauge) gauge->setArrowVisible(gauge->getNeed() == onScreen);
}

void ProfileView::showAllStatusLabel() {
    for (auto& gauge : gauges_)
        if (gauge) gauge->showPercentageLabel(gauge->getFill()->getPercentage());
}

void ProfileView::loadStatusOfFriends(bool visiting) {
    ProfileInfo* needs = ProfileInfo::getInstance();
    int exp = UserVO::getExp();
    if (visiting) {
        std::array<float, 4> friendNeeds{};
        int friendExp = 0;
        if (links().visitedPet(friendNeeds, friendExp)) {
            // The friend's needs are written into the shared ProfileInfo, fractions cut off (37.9
            // becomes 37). This method does not bring the player's own needs back: with `visiting`
            // false it shows whatever the model holds then.
            for (int need = 0; need < kGaugeCount; ++need)
                needs->need(need).setValue(static_cast<int>(friendNeeds[need]));
            exp = friendExp;
        } else {
            GLIMBO_WARN("status bar: the visited friend's pet is not known; showing the needs as they are");
        }
    }
    for (int need = 0; need < kGaugeCount; ++need)
        if (gauges_[need]) gauges_[need]->setProgressTo(needs->need(need).getStatusValue(), true, true);
    // `exp` is the friend's when the pet is known, otherwise the player's own, so level and
    // percentage come from the same figure.
    showLevel(LevelConfig::getInstance()->getLevel(exp), UserVO::getExpPercent(exp));
    if (badgeButton_) badgeButton_->setEnabled(!visiting);
}

// Once the tutorial is complete everything is unlocked. Before that the badge is locked, and a
// step tied to a room leaves just that room's gauge pressable; during other steps the gauges keep
// the state they had.
void ProfileView::updateTut() {
    TutorialManager* tutorial = TutorialManager::getIns();
    if (tutorial->isComplete()) {
        badgeMenu_->setEnabled(true);
        for (auto& gauge : gauges_)
            if (gauge) gauge->setTouchEnable(true);
        return;
    }
    badgeMenu_->setEnabled(false);
    const int only = tutorialGaugeFor(tutorial->getcurrentTutID());
    if (only < 0) return;
    for (auto& gauge : gauges_)
        if (gauge) gauge->setTouchEnable(gauge->getNeed() == only);
}

} // namespace glimbo
