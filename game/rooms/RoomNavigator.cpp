// The house screen's navigation, menus, bonuses and visits.
#include "game/rooms/RoomNavigator.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/FacebookInterface.h"
#include "game/app/LayerBackStack.h"
#include "game/data/BalanceDispatcher.h"
#include "game/data/ConfigLoader.h"
#include "game/data/PetVO.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/pet/Kuvo.h"
#include "game/progress/ProfileView.h"
#include "game/progress/Setting.h"
#include "game/progress/TutorialManager.h"
#include "game/rooms/BaseRoom.h"
#include "game/rooms/BedRoom.h"
#include "game/rooms/GoldBonus.h"
#include "game/rooms/GoldBonusManager.h"
#include "game/rooms/GoldItem.h"
#include "game/rooms/RoomView.h"
#include "game/shop/Candy.h"
#include "game/shop/MoneyLayer.h"
#include "game/sound/SoundManager.h"
#include "game/ui/CommonTip.h"
#include "game/ui/DialogUtil.h"
#include "game/ui/GrowingButton.h"
#include "game/ui/PackedSheet.h"

namespace glimbo {

// An index into the delegate's rooms, shared by the whole game. lastRoom and NextRoom step it
// round the ring as a slide starts, so during a slide it already names the room being entered.
int RoomNavigator::currentRoom = 0;

namespace {

// Not an owner: the constructor sets it and the destructor clears it, so code that can run without
// a navigator has to test it for null.
RoomNavigator* instance = nullptr;

// Marks a room's move in progress. isSliding looks for it on the current room, and placeRoom stops
// it when the room is put in place.
constexpr int kSlideTag = 4101;
constexpr int kGuiMoveTag = 4102;
constexpr int kHolderLiftTag = 4103;
constexpr int kFriendBarTag = 4104;
constexpr const char* kAutoHideKey = "autoHide";
constexpr float kGoldHandOverSeconds = 0.5f;

// A layer under every menu that takes whatever touch reaches it, so a tap beside the buttons never
// falls through to a screen below the house.
class CatchAllLayer : public Layer {
public:
    static RefPtr<CatchAllLayer> create(Size size) {
        RefPtr<CatchAllLayer> layer(new CatchAllLayer());
        layer->setContentSize(size);
        layer->setTouchPriority(RoomNavigator::kCatchAllPriority);
        layer->setSwallowsTouches(true);
        layer->setTouchEnabled(true);
        return layer;
    }
    // A hidden layer lets touches through; a visible one claims each touch that gets this far and,
    // as it swallows, ends its journey.
    bool onTouchBegan(Touch*) override { return isVisible(); }
};

// A plate with an icon on it (the shop and friends corners).
RefPtr<Node> plate(const char* background, const char* icon, Vec2 iconOffset) {
    // Each call builds a new node, because the normal and the pressed state of a button need a
    // picture each and a node can hang under one parent only.
    auto node = PackedSheet::sprite(PackedSheet::kHud, background);
    Size size = node->getContentSize();
    auto mark = PackedSheet::sprite(PackedSheet::kHud, icon);
    mark->setAnchorPoint({0.5f, 0.5f});
    mark->setPosition(size.width / 2 + iconOffset.x, size.height / 2 + iconOffset.y);
    node->addChild(mark);
    return node;
}

RefPtr<Menu> menuAt(Vec2 position, int zOrder, Node* parent) {
    auto menu = Menu::create();
    menu->setTouchPriority(RoomNavigator::kMenuPriority);
    menu->setPosition(position);
    parent->addChild(menu, zOrder);
    return menu;
}

bool petAsleep() {
    return ProfileInfo::getInstance()->energy().getIsActive();
}

} // namespace

RoomNavigator::Links& RoomNavigator::links() {
    static Links hooks;
    return hooks;
}

// The default gives back empty tokens. What a connected hook returns is held in stageHooks_ from
// onEnter to onExit, so its connections last just as long as the house is on the stage.
Hook<HookTokens(RoomNavigator& house)>& RoomNavigator::whileOnStage() {
    static Hook<HookTokens(RoomNavigator&)> connect{[](RoomNavigator&) { return HookTokens(); }};
    return connect;
}

RoomNavigator* RoomNavigator::getInst() {
    return instance;
}

RefPtr<RoomNavigator> RoomNavigator::create(RoomNavigatorDelegate* delegate) {
    // Only a warning: the constructor below still takes over the instance pointer, and the older
    // navigator lives on for whoever holds it.
    if (instance) GLIMBO_WARN("a second room navigator replaces the first");
    RefPtr<RoomNavigator> navigator(new RoomNavigator(delegate));
    navigator->init();
    return navigator;
}

// The delegate is kept as a bare pointer and used without a null test, so it must exist and
// outlive the navigator. The instance is set before init runs, so what init builds can already
// reach it.
RoomNavigator::RoomNavigator(RoomNavigatorDelegate* delegate) : delegate_(delegate) {
    instance = this;
}

RoomNavigator::~RoomNavigator() {
    PlatformInterface::getIns()->unregisterDelegate(this);
    // When a second navigator has taken over, the death of the first must not wipe out the pointer
    // to the second.
    if (instance == this) instance = nullptr;
}

// Fits a room's height to the visible height: a visible height half of BaseRoom::kHeight gives
// 0.5. A height of 0 falls back to 1, so nothing is scaled away.
float RoomNavigator::holderScale() const {
    float visibleHeight = Director::getInstance()->getVisibleSize().height;
    return visibleHeight > 0 ? visibleHeight / BaseRoom::kHeight : 1;
}

// Builds the frame but places no room; reload does that. The touch layer has to come before the
// bottom menu and the arrows, which hang from it, and the top group before anything that moves the
// menus.
bool RoomNavigator::init() {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Size win = director->getWinSize();

    // The rooms hang from the bottom centre, so the floor stays on the screen's bottom edge whatever
    // the window's shape, and the canvas's extra width shows only during a slide.
    roomHolder_ = Node::create();
    roomHolder_->setContentSize(Size(BaseRoom::kWidth, BaseRoom::kHeight));
    roomHolder_->setAnchorPoint({0.5f, 0});
    roomHolder_->setPosition(win.width * 0.5f, 0);
    roomHolder_->setScale(holderScale());
    addChild(roomHolder_);
    setContentSize(visible);
    currentRoom = 0;

    buildTouchLayer();
    buildTopGroup();

    // Starts stopped and hidden; showSleepParticle sets it going when the pet sleeps and the
    // player is in another room than the bedroom.
    sleepParticle_ = ParticleSystemQuad::create(kSleepParticle);
    sleepParticle_->stopSystem();
    sleepParticle_->setVisible(false);
    addChild(sleepParticle_, 123);

    buildBottomMenu();
    buildRightMenu();
    buildArrows();

    // Lies outside the room holder, so it needs the same scale for bonuses to match the size of
    // what is in the rooms.
    bonusNode_ = Node::create();
    bonusNode_->setScale(holderScale());
    addChild(bonusNode_, 7);

    // During the tutorial the menus start hidden and no hide timer is armed; onTouchEnded likewise
    // leaves the menus alone until the tutorial is complete.
    if (TutorialManager::getIns()->isComplete())
        armAutoHide();
    else
        setMenuVisibleOnTut(false);

    UserVO::applyBankedExp(); // experience earned on a visit when the game was closed there

    // With the layer moved to the visible origin, its children can be placed from 0 to the visible
    // size without adding the origin each time.
    setPosition(director->getVisibleOrigin());
    setTouchPriority(kTouchPriority);
    // The navigator listens to every touch it gets to bring the menus back, but must not keep it
    // from the rooms and the pet.
    setSwallowsTouches(false);
    setTouchEnabled(true);

    PlatformInterface::getIns()->registerDelegate(this);
    return true;
}

void RoomNavigator::buildTouchLayer() {
    Size visible = Director::getInstance()->getVisibleSize();
    touchLayer_ = CatchAllLayer::create(visible).get();
    addChild(touchLayer_, 7);

    shopFriendsMenu_ = menuAt({0, 0}, 4, touchLayer_.get());
    shopButton_ = MenuItemSprite::create(
        plate("static/all_gui/bg_icon1.png", "static/all_gui/icon_market.png", {3, 0}).get(),
        plate("static/all_gui/bg_icon1_select.png", "static/all_gui/icon_market.png", {3, 0}).get(),
        [this](MenuItem*) { shopFunc(); });
    shopButton_->setAnchorPoint({1, 0});
    shopButton_->setPosition(visible.width - 10, 10);
    shopFriendsMenu_->addItem(shopButton_.get());
    friendButton_ = MenuItemSprite::create(
        plate("static/all_gui/bg_icon1.png", "static/all_gui/icon_friend.png", {0, 0}).get(),
        plate("static/all_gui/bg_icon1_select.png", "static/all_gui/icon_friend.png", {0, 0}).get(),
        [this](MenuItem*) { friendFunc(); });
    friendButton_->setAnchorPoint({0, 0});
    friendButton_->setPosition(10, 10);
    shopFriendsMenu_->addItem(friendButton_.get());
}

void RoomNavigator::buildTopGroup() {
    Size visible = Director::getInstance()->getVisibleSize();
    topGroup_ = Node::create();
    addChild(topGroup_, 5);

    if (ProfileView* bar = ProfileView::getIns()) {
        RefPtr<Node> keep(bar); // the bar moves between scenes: it may still hang elsewhere
        if (bar->getParent()) bar->removeFromParent(false);
        bar->setAnchorPoint({0, 1});
        bar->showAllStatusLabel();
        topGroup_->addChild(bar);
    }
    auto coins = MoneyLayer::createAtGame(-505);
    coins->setAnchorPoint({0, 1});
    coins->setPosition(40, visible.height - 150);
    topGroup_->addChild(coins, 4);
    // Kept for getCoinCounterPoint, which turns a point of this counter into world coordinates for
    // the coins that fly to it.
    coinCounter_ = coins.get();
    auto candy = Candy::create(-505);
    candy->setAnchorPoint({0, 1});
    candy->setPosition(40, visible.height - 215);
    topGroup_->addChild(candy, 4);
}

void RoomNavigator::buildBottomMenu() {
    Size visible = Director::getInstance()->getVisibleSize();
    // The menu sits at the middle of the bottom edge, so the x values in the table count from
    // there: -125 is left of the settings button, 125 right of it.
    bottomMenu_ = menuAt({visible.width * 0.5f, 0}, 3, touchLayer_.get());
    struct Button {
        const char* picture;
        float x;
        void (RoomNavigator::*action)();
    };
    const Button buttons[] = {
        {"static/all_gui/btn_icon_setting.png", 0, &RoomNavigator::settingFunc},
        {"static/all_gui/icon_fb.png", -125, &RoomNavigator::fanPageFunc},
        {"static/all_gui/icon_camera.png", 125, &RoomNavigator::cameraFunc},
    };
    for (const Button& button : buttons) {
        // Copied out of the table for the callback, which runs long after this function and its
        // local array are gone.
        auto action = button.action;
        auto item = GrowingButton::create(button.picture, [this, action](MenuItem*) { (this->*action)(); });
        item->setAnchorPoint({0.5f, 0});
        item->setPosition(button.x, 20);
        bottomMenu_->addItem(item.get());
    }
}

void RoomNavigator::buildRightMenu() {
    Size visible = Director::getInstance()->getVisibleSize();
    // Hangs from the navigator, not from the touch layer, because setGuiVisible moves it out
    // sideways while the touch layer sinks.
    rightMenu_ = menuAt({0, 0}, 4, this);
    auto games = GrowingButton::create("static/all_gui/icon_game.png", [this](MenuItem*) { gameFunc(); });
    float gamesY = visible.height * 0.8f;
    games->setAnchorPoint({0.5f, 0.5f});
    games->setPosition(visible.width - games->getContentSize().width * 0.5f - 15, gamesY);
    rightMenu_->addItem(games.get());
    // The hook may give null, and then the menu has just the games button. The quest button is
    // added as a plain child and stands 90 below the centre of the games button.
    if (RefPtr<Node> quest = links().createDailyQuestButton()) {
        quest->setPosition(visible.width - quest->getContentSize().width * 0.5f - 17, gamesY - 90);
        rightMenu_->addChild(quest);
    }
}

void RoomNavigator::buildArrows() {
    // The arrows at the screen's sides walk through the rooms one at a time.
    Size visible = Director::getInstance()->getVisibleSize();
    arrowMenu_ = menuAt({0, 0}, 2, touchLayer_.get());
    for (bool forward : {false, true}) {
        auto normal = PackedSheet::sprite(PackedSheet::kHud, "static/all_gui/btn_arrow.png");
        auto pressed = PackedSheet::sprite(PackedSheet::kHud, "static/all_gui/btn_arrow_select.png");
        // One picture serves both sides: it points right and is mirrored for the left arrow.
        normal->setFlipX(!forward);
        pressed->setFlipX(!forward);
        auto arrow = MenuItemSprite::create(normal.get(), pressed.get(), [this, forward](MenuItem*) {
            if (forward)
                actionMoveByVisibaleRight(kSlideSeconds);
            else
                actionMoveByVisibaleLeft(kSlideSeconds);
        });
        // Anchored at its outer edge, so the gap of 8 to the side of the screen stays the same
        // whatever the picture's width.
        arrow->setAnchorPoint({forward ? 1.0f : 0.0f, 0.5f});
        arrow->setPosition(forward ? visible.width - 8 : 8, visible.height * 0.45f);
        arrowMenu_->addItem(arrow.get());
    }
}

void RoomNavigator::onEnter() {
    Layer::onEnter();
    stageHooks_ = whileOnStage()(*this);
    // friendFunc disables the button when it opens the screen, so this is where a successful
    // opening ends its lock.
    friendButton_->setEnabled(true); // back from the friends screen
    // A visit opens while the friends screen still covers the house: the status bar can ask for the
    // friend's pet only now.
    if (visiting_ && ProfileView::hasInstance()) ProfileView::getIns()->loadStatusOfFriends(true);
    // A screen that borrowed the status bar gives it back when the house shows again.
    if (ProfileView::hasInstance()) {
        ProfileView* bar = ProfileView::getIns();
        if (bar->getParent() != topGroup_.get()) {
            // Removing the bar from its parent could drop the last reference to it; this one holds
            // it until the top group has taken it.
            RefPtr<Node> keep(bar);
            if (bar->getParent()) bar->removeFromParent(false);
            topGroup_->addChild(bar);
        }
    }
}

void RoomNavigator::onExit() {
    stageHooks_.release();
    Layer::onExit();
}

Vec2 RoomNavigator::getCoinCounterPoint() const {
    return coinCounter_->convertToWorldSpace(GoldItem::kCounterPoint);
}

// ---- Rooms ----------------------------------------------------------------------------------------

void RoomNavigator::placeRoom(BaseRoom* room, float x, int zOrder) {
    if (!room) return;
    // A room put in place ends its slide: a leftover step of the move must not shift it again.
    room->stopActionByTag(kSlideTag);
    // Without cleanup, so the room's own actions and timers survive the change of place; the slide
    // was stopped by its tag above.
    if (room->getParent()) room->removeFromParent(false);
    room->setPosition(x, 0);
    roomHolder_->addChild(room, zOrder);
}

BaseRoom* RoomNavigator::RoomBen(bool forward) {
    // The delegate is told the current room before it is asked for a neighbour, so currentRoom
    // must be up to date when this is called.
    delegate_->setIdRoom(currentRoom);
    int count = delegate_->getRoomNum();
    // The rooms form a ring. Adding count before subtracting keeps the value from going below 0:
    // with five rooms, back from room 0 is (0 + 5 - 1) % 5 = 4, and forward from 4 is 0.
    int neighbour = forward ? (currentRoom + 1) % count : (currentRoom + count - 1) % count;
    return delegate_->getRoomAt(neighbour);
}

// Lays out the three rooms afresh around currentRoom: the current one at 0 and in front, its
// neighbours one room width to either side. It then brings back the pet and the menus and settles
// open bonuses, so it is both the first layout and the end of every slide.
void RoomNavigator::reload() {
    if (!visiting_) links().showBacteria();
    // A room that hangs elsewhere by now is not the navigator's to remove.
    for (BaseRoom* room : {current_, next_, previous_})
        if (room && room->getParent() == roomHolder_.get()) room->removeFromParent(false);
    current_ = delegate_->getRoomAt(currentRoom);
    placeRoom(current_, 0, 2);
    delegate_->setIdRoom(currentRoom);
    next_ = RoomBen(true);
    placeRoom(next_, BaseRoom::kWidth, 1);
    previous_ = RoomBen(false);
    placeRoom(previous_, -BaseRoom::kWidth, 1);
    resetKuvo();
    setGuiVisible(true);
    cleanBonusAtRoom();
    GoldBonusManager::getIns()->clear();
}

bool RoomNavigator::isSliding() const {
    return current_ && current_->getActionByTag(kSlideTag);
}

// Moves the roles along before anything moves on screen: the previous room becomes the current
// one, the current becomes the next, and the old next leaves the holder. A new previous room is
// then fetched and waits one width to the left.
void RoomNavigator::lastRoom() {
    int count = delegate_->getRoomNum();
    if (next_ && next_->getParent() == roomHolder_.get()) next_->removeFromParent(false);
    next_ = current_;
    current_ = previous_;
    currentRoom = (count + currentRoom - 1) % count;
    // Comes after currentRoom has changed, because RoomBen counts the neighbour from it.
    previous_ = RoomBen(false);
    placeRoom(previous_, -BaseRoom::kWidth, 1);
}

// The mirror of lastRoom: with rooms 0, 1, 2 in place and 1 current, room 0 leaves the holder, 1
// becomes previous, 2 current and 3 the new next, given that many rooms.
void RoomNavigator::NextRoom() {
    int count = delegate_->getRoomNum();
    if (previous_ && previous_->getParent() == roomHolder_.get()) previous_->removeFromParent(false);
    previous_ = current_;
    current_ = next_;
    currentRoom = (currentRoom + 1) % count;
    next_ = RoomBen(true);
    placeRoom(next_, BaseRoom::kWidth, 1);
}

// A call during a slide is dropped, since the roles would move on while the rooms are half-way.
// The room on the left is brought in by moving everything to the right, hence the positive width.
void RoomNavigator::actionMoveByVisibaleLeft(float duration) {
    if (isSliding()) return;
    lastRoom();
    slide(BaseRoom::kWidth, duration);
}

void RoomNavigator::actionMoveByVisibaleRight(float duration) {
    if (isSliding()) return;
    NextRoom();
    slide(-BaseRoom::kWidth, duration);
}

// Expects the roles to have been moved already: current_ is the room coming in, and the room going
// out is next_ for a move to the right and previous_ for a move to the left.
void RoomNavigator::slide(float dx, float duration) {
    links().hideBacteria(); // shown again when the room is in place (reload)
    BaseRoom* leaving = dx > 0 ? next_ : previous_;
    if (leaving) {
        auto move = MoveBy::create(duration, {dx, 0});
        move->setTag(kSlideTag);
        leaving->runAction(move.get());
    }
    auto arrive = Sequence::create(MoveBy::create(duration, {dx, 0}).get(),
                                   CallFunc::create(this, &RoomNavigator::changeByVisibale).get());
    // The tag is on the whole sequence, so the slide counts as running until the arrival callback
    // has been reached.
    arrive->setTag(kSlideTag);
    current_->runAction(arrive.get());
    // The pet stays off the stage during the slide; resetKuvo, called from reload, puts it into
    // the room that has arrived.
    if (Kuvo::hasInstance() && Kuvo::getInst()->getParent()) Kuvo::getInst()->removeFromParent(false);
}

// reload has to come first: through placeRoom it stops the tagged slide on the current room, and
// while that tag is found isSliding would turn the next queued step away.
void RoomNavigator::changeByVisibale() {
    reload();
    if (ProfileView::hasInstance()) ProfileView::getIns()->updatePage(currentRoom);
    if (Kuvo::hasInstance() && Kuvo::getInst()->getParent())
        Kuvo::getInst()->getParent()->reorderChild(Kuvo::getInst(), petZOrderInRoom(currentRoom));
    if (!pendingSlides_.empty()) {
        // Copied and taken off the queue before the move starts, so a step is never run twice.
        RoomSlide next = pendingSlides_.front();
        pendingSlides_.erase(pendingSlides_.begin());
        if (next.left)
            actionMoveByVisibaleLeft(next.seconds);
        else
            actionMoveByVisibaleRight(next.seconds);
    }
}

void RoomNavigator::goToRoom(int room) {
    slideTo(room, ProfileView::slidePlan(currentRoom, room));
}

// Ignored during a slide and for a room outside 0 to getRoomNum() - 1. The plan is trusted to end
// at the room asked for, as the steps alone decide where the walk goes.
void RoomNavigator::slideTo(int room, const std::vector<RoomSlide>& plan) {
    if (isSliding() || room < 0 || room >= delegate_->getRoomNum()) return;
    if (plan.empty()) {
        if (ProfileView::hasInstance()) ProfileView::getIns()->showAllStatusLabel();
        return;
    }
    // The first step now; each of the others starts from where the one before it ends.
    pendingSlides_.assign(plan.begin() + 1, plan.end());
    if (plan.front().left)
        actionMoveByVisibaleLeft(plan.front().seconds);
    else
        actionMoveByVisibaleRight(plan.front().seconds);
}

// resetKuvo and changeByVisibale both take the pet's depth from here, so it stands at the same
// depth among a room's furniture whichever of them placed it last.
int RoomNavigator::petZOrderInRoom(int room) {
    switch (room) {
    case RoomView::kHall:
        return 370000;
    case RoomView::kKitchen:
        return 13;
    case RoomView::kBathRoom:
        return 27;
    default:
        return 37;
    }
}

// ---- The pet --------------------------------------------------------------------------------------

void RoomNavigator::resetKuvo() {
    // Goes through the instance pointer and does nothing before the first reload, when there is no
    // current room yet.
    if (!instance || !instance->current_) return;
    Kuvo* pet = Kuvo::getInst();
    if (!pet) return;
    BaseRoom* room = instance->current_;
    pet->addToParent(room);
    pet->setPosAtRoom(currentRoom);
    int zOrder = petZOrderInRoom(currentRoom);
    if (petAsleep()) {
        instance->showSleepParticle();
        if (currentRoom == RoomView::kBedRoom) {
            pet->setVisible(true);
            // Asleep in the bedroom, the pet takes its sleeping pose only if the stored sleep flag
            // is set as well.
            if (KeyValueStore::getInstance()->getBoolForKey(ProfileInfo::kSleepKey, false)) pet->animSleep();
        } else {
            // A sleeping pet is in the bedroom, so in the other rooms it is hidden and also moved
            // far off the stage; setPosAtRoom above has just placed it, and this must come after.
            pet->setVisible(false);
            pet->setPosition(-9999, -9999);
        }
    } else {
        pet->setVisible(true);
        instance->sleepParticle_->setVisible(false);
        instance->sleepParticle_->stopSystem();
    }
    if (pet->getParent()) pet->getParent()->reorderChild(pet, zOrder);
    PetKind kind = pet->getKind();
    bool small = (kind == PetKind::Rabbit || kind == PetKind::Panda) && currentRoom == RoomView::kBathRoom;
    pet->setKuvoScale(small ? 0.85f : 1.0f);
}

void RoomNavigator::showSleepParticle() {
    // The Zzz drift from the screen edge nearest the bedroom, so the player knows where Nibby is.
    Size visible = Director::getInstance()->getVisibleSize();
    float originY = Director::getInstance()->getVisibleOrigin().y;
    ParticleConfig config = sleepParticle_->getConfig();
    if (currentRoom == RoomView::kBedRoom) {
        sleepParticle_->setVisible(false);
        sleepParticle_->stopSystem();
        return;
    }
    // In the hall the stream starts anew each time. In the other rooms it restarts only if it was
    // inactive or pointed another way, so walking between two of them leaves the drifting
    // particles undisturbed.
    bool restart = true;
    if (currentRoom == RoomView::kHall) {
        // From the hall the stream enters at the left edge with angle 0, to the right; from the
        // other rooms it enters at the right edge with angle 180, to the left.
        sleepParticle_->setPosition(0, 500 - originY * 0.5f);
        config.angle = 0;
        config.tangentialAccel = -51;
    } else {
        sleepParticle_->setPosition(visible.width, 626 - originY * 0.5f);
        restart = config.angle != 180 || !sleepParticle_->isActive();
        config.angle = 180;
        config.tangentialAccel = 39;
    }
    sleepParticle_->setVisible(true);
    if (restart) sleepParticle_->initWithConfig(config, kSleepParticle);
}

// ---- Menus ----------------------------------------------------------------------------------------

bool RoomNavigator::onTouchBegan(Touch*) {
    links().refreshSocialHeader();
    // Claiming the touch is what brings the matching onTouchEnded, where the menus are shown.
    return true;
}

void RoomNavigator::onTouchEnded(Touch*) {
    if (TutorialManager::getIns()->isComplete()) setGuiVisible(true);
}

void RoomNavigator::armAutoHide() {
    // Drops the running countdown first, so the menus stay for the full time after the latest
    // call.
    unschedule(kAutoHideKey);
    scheduleOnce([this](float dt) { autoHide(dt); }, kAutoHideSeconds, kAutoHideKey);
}

void RoomNavigator::autoHide(float) {
    setGuiVisible(false);
}

void RoomNavigator::setGuiVisible(bool visible) {
    // Ends moves still under way, or showing and hiding in quick succession would pull the same
    // part two ways at once.
    for (Node* part :
         {topGroup_.get(), static_cast<Node*>(touchLayer_.get()), static_cast<Node*>(rightMenu_.get())})
        part->stopActionByTag(kGuiMoveTag);
    auto moveTo = [](Node* part, float seconds, Vec2 to) {
        auto move = MoveTo::create(seconds, to);
        move->setTag(kGuiMoveTag);
        part->runAction(move.get());
    };
    guiShown_ = visible;
    roomHolder_->stopActionByTag(kHolderLiftTag);
    float holderX = roomHolder_->getPositionX();
    if (visible) {
        // The timer is dropped in any case but armed again only after the tutorial, so during it
        // the menus do not slide away by themselves.
        unschedule(kAutoHideKey);
        if (TutorialManager::getIns()->isComplete()) armAutoHide();
        moveTo(topGroup_.get(), 0.35f, {0, 0});
        moveTo(touchLayer_.get(), 0.5f, {0, 0});
        moveTo(rightMenu_.get(), 0.5f, {0, 0});
        PlatformInterface::getIns()->setWakeLock(-1);
        if (visiting_) {
            // The lift waits 0.15 s and takes 0.35 s, so it ends at 0.5 s together with the touch
            // layer and the right menu. It raises the rooms above the friend's bar.
            auto lift = Sequence::create(DelayTime::create(0.15f).get(),
                                         MoveTo::create(0.35f, {holderX, kVisitLift}).get());
            lift->setTag(kHolderLiftTag);
            roomHolder_->runAction(lift.get());
        }
    } else {
        // Each group leaves by its nearest edge: the top group up by 300, the touch layer down by
        // 200 and the right menu 100 to the right. The offsets are absolute, so repeating the call
        // changes nothing.
        moveTo(topGroup_.get(), 0.5f, {0, 300});
        moveTo(touchLayer_.get(), 0.5f, {0, -200});
        moveTo(rightMenu_.get(), 0.5f, {100, 0});
        links().shopMenuHides();
        PlatformInterface::getIns()->setWakeLock(1);
        if (visiting_) {
            auto lower = MoveTo::create(0.35f, {holderX, 0});
            lower->setTag(kHolderLiftTag);
            roomHolder_->runAction(lower.get());
        }
    }
}

void RoomNavigator::showMenus(bool shown) {
    // Hidden menus are disabled too. The arrow menu is not in the list, so walking through the
    // rooms stays possible in a friend's house.
    for (Menu* menu : {bottomMenu_.get(), shopFriendsMenu_.get(), rightMenu_.get()}) {
        menu->setVisible(shown);
        menu->setEnabled(shown);
    }
}

void RoomNavigator::setMenuVisibleOnTut(bool visible) {
    showMenus(visible);
}

void RoomNavigator::shopFunc() {
    SoundManager::getInstance()->btnClick();
    RoomView::getInstance()->showShop();
}

// The button and the back key are locked before anything else. They are released at the end if no
// screen opened, and otherwise by friendsRequestEnded or, for the button, when the house comes
// back on stage.
void RoomNavigator::friendFunc() {
    friendButton_->setEnabled(false);
    autoRequestFriends_ = false;
    if (stars_.size() > 0) {
        // The stars are paid out with the experience animation switched off, as the house is about
        // to be covered; the old setting is put back afterwards.
        bool animate = ProfileView::hasInstance() && ProfileView::getIns()->isShowAnimExp();
        if (ProfileView::hasInstance()) ProfileView::getIns()->setShowAnimExp(false);
        cleanBonusAtRoom();
        if (ProfileView::hasInstance()) ProfileView::getIns()->setShowAnimExp(animate);
    }
    LayerBackStack::getInst()->setDisable(true);
    // The count goes up before the test, so the first advert comes at press number
    // kAdvertEveryFriendPresses and not at the first press.
    if (++friendPresses_ % kAdvertEveryFriendPresses == 0)
        PlatformInterface::getIns()->showInterstitialAdmob();

    std::string session = FacebookInterface::getStatus();
    // Stays false when the session is open but there is no network: the player then gets the
    // dialog and the locks are taken off below.
    bool opened = false;
    if (session == "OPENED" || session == "OPENED_TOKEN_UPDATED") {
        if (PlatformInterface::getIns()->callOutIsNetworkAvailible())
            opened = links().openFriends(true);
        else
            DialogUtil::showDialog(ConfigLoader::getInstance()->CFS(
                                       "m_71", "No network connection. Please check it and try again."),
                                   nullptr, nullptr, DialogUtil::kOk);
    } else {
        opened = links().openFriends(false);
    }
    if (!opened) {
        friendButton_->setEnabled(true);
        LayerBackStack::getInst()->setDisable(false);
    }
}

void RoomNavigator::friendsRequestEnded() {
    friendButton_->setEnabled(true);
    LayerBackStack::getInst()->setDisable(false);
}

// The checks go from sleep to tutorial to sickness and the first that applies ends the call. Sleep
// and sickness explain themselves with a tip; an unfinished tutorial refuses silently.
void RoomNavigator::gameFunc() {
    Size win = Director::getInstance()->getWinSize();
    auto tip = [&win](const char* key, const char* fallback) {
        CommonTip::createLabelTip(ConfigLoader::getInstance()->CFS(key, fallback),
                                  {win.width / 2, win.height / 2}, Color3B{255, 255, 255}, 550);
    };
    if (petAsleep()) {
        tip("m_78", "Nibby is sleeping. Let it rest before playing!");
        return;
    }
    if (!TutorialManager::getIns()->isComplete()) return;
    if (Kuvo::getInst()->petSick()) {
        Kuvo::getInst()->logicAnimThink();
        tip("m_79", "Nibby is sick. Make it well before playing!");
        return;
    }
    PlatformInterface::getIns()->callOutAnalyticScene(7);
    if (auto* bedroom = dynamic_cast<BedRoom*>(RoomView::getInstance()->getRoomAt(RoomView::kBedRoom)))
        bedroom->turnLight();
    RoomView::getInstance()->showGame();
    SoundManager::getInstance()->openDoor();
}

void RoomNavigator::cameraFunc() {
    // These two menus are hidden so they do not appear in the picture, and shown again once it has
    // been handed on.
    bottomMenu_->setVisible(false);
    shopFriendsMenu_->setVisible(false);
    SoundManager::getInstance()->takePhoto();
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    RefPtr<RenderTexture> picture =
        RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    // Without a running scene or a renderer nothing is drawn, but the picture is still passed to
    // the sharing screen.
    if (Scene* scene = director->getRunningScene(); scene && director->getRenderer()) {
        Vec2 saved = scene->getPosition();
        // Moves the scene down by the height of the visible origin, so the bottom of the visible
        // area meets the bottom of the picture; the old position is restored right after drawing.
        scene->setPosition(0, -director->getVisibleOrigin().y);
        picture->drawNode(scene);
        scene->setPosition(saved);
    }
    links().openPhotoSharing(picture.get());
    bottomMenu_->setVisible(true);
    shopFriendsMenu_->setVisible(true);
}

void RoomNavigator::settingFunc() {
    if (RoomView* view = RoomView::getInstance())
        view->addChild(Setting::create().get(), Setting::kZOrderInHouse);
}

void RoomNavigator::fanPageFunc() {
    PlatformInterface::getIns()->callOutWeb(kFanPageUrl);
}

void RoomNavigator::platformCallBack(std::string message) {
    GLIMBO_LOG("platformCallBack: %s", message.c_str());
}

// ---- Bonuses --------------------------------------------------------------------------------------

void RoomNavigator::showGoldBonus(int count, int value, Vec2 point, int zOrder) {
    if (!current_) return;
    GoldBonus* bonus = GoldBonusManager::getIns()->launchIn(current_, count, value, point, zOrder);
    if (!bonus) return;
    // Once the coins have burst out they belong to the screen, not the room, so a slide leaves them
    // where they are.
    auto handOver = CallFuncN::create([](Node* coins) {
        // Taken from the instance pointer when the callback runs, half a second later, because the
        // navigator may be gone by then.
        RoomNavigator* navigator = instance;
        if (!navigator || !coins->getParent()) return;
        RefPtr<Node> keep(coins);
        // The position is carried over through world coordinates, and the scale is set because the
        // coins lose the room holder's own scale when they leave the room.
        Vec2 world = coins->getParent()->convertToWorldSpace(coins->getPosition());
        coins->removeFromParent(false);
        coins->setPosition(navigator->convertToNodeSpace(world));
        coins->setScale(navigator->holderScale());
        navigator->addChild(coins, 6);
    });
    bonus->runAction(Sequence::create(DelayTime::create(kGoldHandOverSeconds).get(), handOver.get()).get());
}

void RoomNavigator::showExpBonus(Vec2 launch) {
    if (visiting_ || !current_ || !Kuvo::hasInstance()) return;
    ProfileInfo* needs = ProfileInfo::getInstance();
    // A pet below 0.5 in hunger or energy gives no experience, so the player has to care for it
    // first.
    if (needs->hunger().getStatusValue() < 0.5f || needs->energy().getStatusValue() < 0.5f) return;
    Node* container = Kuvo::getInst()->getContainer();
    if (!container) return;
    // The star starts at the middle of the pet's width, 50 above the foot of its container, and is
    // then converted into the current room's space.
    Vec2 from = container->convertToWorldSpace({0, 0}) + Vec2(container->getContentSize().width * 0.5f, 50);
    ExpBonus::launchIn(current_, bonusNode_.get(), current_->convertToNodeSpace(from), launch, &stars_);
}

void RoomNavigator::addExpStar(ExpBonus* star) {
    if (!star || !current_) return;
    // A star that already hangs somewhere keeps its parent and is just added to the list that
    // cleanBonusAtRoom pays out.
    if (!star->getParent()) current_->addChild(star);
    stars_.add(star);
}

void RoomNavigator::cleanBonusAtRoom() {
    GoldBonusManager::getIns()->clear();
    stars_.payAll();
}

// ---- Visiting -------------------------------------------------------------------------------------

void RoomNavigator::onVisitFriends(const FriendHouse& house) {
    Size visible = Director::getInstance()->getVisibleSize();
    // Both must be set before showFriendPet, which returns at once when not visiting, and before
    // the reload it runs, which would otherwise show the bacteria.
    friend_ = house;
    visiting_ = true;
    showMenus(false);
    SoundManager::getInstance()->openDoor();
    ProfileInfo::getInstance()->setVisitFriends(true);
    GoldUpdateDispatcher::getIns()->setVisitFriends(true);
    CandyUpdateDispatcher::getIns()->setVisitFriends(true);
    showFriendPet(house.petUsing, house.petExp, house.petNeeds);
    links().hideBacteria();
    RoomView::getInstance()->setItemRoomOfFriends(house.items);

    // A visit can follow straight on another, so what belongs to the last friend is removed before
    // the new counter and bar are added.
    topGroup_->removeChildByTag(kFriendCoinsTag);
    if (RefPtr<Node> coins = links().createFriendCoins(house.gold)) {
        coins->setAnchorPoint({0.5f, 1});
        coins->setPosition(105, visible.height - 180);
        topGroup_->addChild(coins, 4, kFriendCoinsTag);
    }
    touchLayer_->removeChildByTag(kFriendBarTag);
    if (RefPtr<Node> bar = links().createFriendBar(house)) {
        bar->setPosition(visible.width * 0.5f, 0);
        touchLayer_->addChild(bar, 1231, kFriendBarTag);
    }
    roomHolder_->setPositionY(kVisitLift);
    setGuiVisible(true);
}

// Can also be called during a visit to change the pet shown; outside one it does nothing. The
// friend's record is updated first, then the pet data, the status bar and the pet itself, and
// reload puts the new pet into the room.
void RoomNavigator::showFriendPet(int petId, int exp, const std::array<float, 4>& needs) {
    if (!visiting_) return;
    friend_.petUsing = petId;
    friend_.petExp = exp;
    friend_.petNeeds = needs;
    PetVO::getIns()->visitFriends(petId);
    if (ProfileView::hasInstance()) ProfileView::getIns()->loadStatusOfFriends(true);
    if (Kuvo::hasInstance()) Kuvo::getInst()->switchPet(true);
    reload();
}

void RoomNavigator::onGoHome() {
    if (!visiting_) return;
    // Cleared first, so that the reload below treats the house as the player's own and
    // setGuiVisible no longer lifts the rooms.
    visiting_ = false;
    showMenus(true);
    links().showBacteria();
    // A lift still running would go on raising the rooms after they have been set back to 0.
    roomHolder_->stopActionByTag(kHolderLiftTag);
    roomHolder_->setPositionY(0);
    topGroup_->removeChildByTag(kFriendCoinsTag);
    touchLayer_->removeChildByTag(kFriendBarTag);
    ProfileInfo::getInstance()->setVisitFriends(false);
    GoldUpdateDispatcher::getIns()->setVisitFriends(false);
    CandyUpdateDispatcher::getIns()->setVisitFriends(false);
    UserVO::applyBankedExp();
    // The data goes back to the player's own pet before the status bar and the pet on stage are
    // told to switch.
    PetVO::getIns()->switchPet(PetVO::getIns()->getMyPetUsing());
    if (ProfileView::hasInstance()) ProfileView::getIns()->loadStatusOfFriends(false);
    if (Kuvo::hasInstance()) Kuvo::getInst()->switchPet(false);
    reload();
    RoomView::getInstance()->resetRoom();
    // The friend's data is dropped last, when the rooms, the pet and the status bar have all gone
    // back to the player's own.
    friend_ = FriendHouse();
}

} // namespace glimbo
