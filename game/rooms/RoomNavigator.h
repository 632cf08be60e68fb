// The house on screen: one room at a time with its two neighbours laid out beside it for a slide,
// the pet placed in the room shown, and the menus over the rooms (status bar, coins and candy, shop,
// friends, settings, fan page, camera, mini-games, the room arrows). The menus slide away after 20 s
// without a touch and come back on the next one. The same screen shows a friend's house while
// visiting.
//
// Slides: one room is 0.3 s; going two rooms at once is a quick 0.1 s slide followed by a 0.15 s
// one. A slide asked for while one still runs is refused. The jump's second step starts from the
// end of the first (it is part of the room's own move), so the two can never overlap.
//
// Menu buttons open screens that are built elsewhere; each reaches its screen through
// RoomNavigator::links(), whose placeholders say in the log that the screen is not built yet. While
// the house is on stage it answers for the slides the status bar asks for, the coins the pet gives
// and the counter they fly to: GameApp wires those answers through whileOnStage(), and the house
// holds their tokens until it leaves the stage.
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Layer.h"
#include "game/app/PlatformInterface.h"
#include "game/progress/ProfileView.h"
#include "game/rooms/BaseRoom.h"
#include "game/rooms/ExpBonus.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace glimbo {

class Menu;
class MenuItemSprite;
class ParticleSystemQuad;

class RoomNavigatorDelegate {
public:
    virtual ~RoomNavigatorDelegate() = default;
    virtual int getRoomNum() const = 0;
    virtual BaseRoom* getRoomAt(int index) const = 0;
    virtual void setIdRoom(int number) = 0;
};

// What the house needs of a friend to show the friend's house.
struct FriendHouse {
    std::string socialId;
    std::string name;
    int gold = 0;
    int petUsing = 0;
    int petExp = 0;
    std::vector<int> items;          // room items in use, as the server lists them
    std::array<float, 4> petNeeds{}; // fun, hunger, dirt, energy of the pet on show
};

class RoomNavigator : public Layer, public PlatformDelegate {
public:
    static constexpr float kSlideSeconds = RoomSlide::kOneRoomSeconds;
    static constexpr float kAutoHideSeconds = 20;
    static constexpr float kVisitLift = 60; // the rooms rise above the friend's bar while visiting
    static constexpr int kTouchPriority = -10000;
    static constexpr int kMenuPriority = -550;
    static constexpr int kCatchAllPriority = 200;
    static constexpr int kAdvertEveryFriendPresses = 3;
    static constexpr int kFriendCoinsTag = 12312;
    static constexpr const char* kSleepParticle = "fx/zz.plist";

    // The room number in use.
    static int currentRoom;

    static RoomNavigator* getInst();
    static RefPtr<RoomNavigator> create(RoomNavigatorDelegate* delegate);
    ~RoomNavigator() override;

    // Lays out the current room and its neighbours again, places the pet, shows the menus and turns
    // stars left in the room into experience.
    void reload();
    // To the previous room (the rooms move right) and to the next one.
    void actionMoveByVisibaleLeft(float duration);
    void actionMoveByVisibaleRight(float duration);
    // The end of a slide.
    void changeByVisibale();
    // Slides from the current room to `room` (one or two slides, the shorter way round).
    void goToRoom(int room);
    // Slides to `room` by these steps, each starting where the one before ends.
    void slideTo(int room, const std::vector<RoomSlide>& plan);
    bool isSliding() const;

    // Puts the pet in the current room, asleep or awake.
    static void resetKuvo();
    void showSleepParticle();
    // The pet's z-order in a room (it stands in front of different furniture in each).
    static int petZOrderInRoom(int room);

    void setGuiVisible(bool visible);
    // The bottom, shop/friends and right menus, shown and usable or hidden and dead.
    void setMenuVisibleOnTut(bool visible);
    bool isGuiShown() const { return guiShown_; }

    // ---- Bonuses
    void showGoldBonus(int count, int value, Vec2 point, int zOrder);
    void showExpBonus(Vec2 launch);
    // A star in the room; a room change turns every star still there into 1 experience.
    void addExpStar(ExpBonus* star);
    void removeExpFromArray(ExpBonus* star) { stars_.remove(star); }
    size_t getExpStarCount() const { return stars_.size(); }
    void cleanBonusAtRoom();

    // ---- Visiting
    bool isVisiting() const { return visiting_; }
    void onVisitFriends(const FriendHouse& house);
    // Shows one of the visited friend's pets, with its experience and the needs its visit shows (the
    // friend bar walks through them).
    void showFriendPet(int petId, int exp, const std::array<float, 4>& needs);
    void onGoHome();
    const FriendHouse& getVisitedFriend() const { return friend_; }
    bool getIsAutoRequestDataFriends() const { return autoRequestFriends_; }
    void setIsAutoRequestDataFriends(bool automatic) { autoRequestFriends_ = automatic; }

    void platformCallBack(std::string text) override;

    // ---- Menu actions
    void shopFunc();
    void friendFunc();
    // The friends screen has opened, or the wait for it has ended: the button works again.
    void friendsRequestEnded();
    void gameFunc();
    void cameraFunc();
    void settingFunc();
    void fanPageFunc();
    int getFriendPresses() const { return friendPresses_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    // ---- Parts, for the screens that build on the house
    Node* getRoomHolder() const { return roomHolder_.get(); }
    BaseRoom* getCurrentRoomNode() const { return current_; }
    BaseRoom* getNextRoomNode() const { return next_; }
    BaseRoom* getPreviousRoomNode() const { return previous_; }
    Node* getTopGroup() const { return topGroup_.get(); }
    Layer* getTouchLayer() const { return touchLayer_.get(); }
    Menu* getBottomMenu() const { return bottomMenu_.get(); }
    Menu* getShopFriendsMenu() const { return shopFriendsMenu_.get(); }
    Menu* getRightMenu() const { return rightMenu_.get(); }
    Menu* getArrowMenu() const { return arrowMenu_.get(); }
    MenuItemSprite* getFriendButton() const { return friendButton_.get(); }
    ParticleSystemQuad* getSleepParticle() const { return sleepParticle_.get(); }
    Node* getBonusNode() const { return bonusNode_.get(); }
    // Where collected coins fly to, in world space.
    Vec2 getCoinCounterPoint() const;

    // What the house asks of screens and services built later.
    struct Links {
        // The friends screen, logged in or not; false when it cannot open (the button comes back).
        Hook<bool(bool loggedIn)> openFriends{notBuiltYet("the friends screen", false)};
        Hook<void(Node* picture)> openPhotoSharing{notBuiltYet("sharing the house's photo")};
        Hook<void()> refreshSocialHeader{notBuiltYet("the social header")};
        Hook<void()> showBacteria{notBuiltYet("the germs showing in the rooms")};
        Hook<void()> hideBacteria{notBuiltYet("the germs hiding while the rooms slide")};
        // The shop's own menu slides with the house's.
        Hook<void()> shopMenuHides{notBuiltYet("the shop menu")};
        // The visiting bar (name, avatar, next pet, like) and the friend's coins; null for none.
        Hook<RefPtr<Node>(const FriendHouse& house)> createFriendBar{
            notBuiltYet("the visiting bar", RefPtr<Node>())};
        Hook<RefPtr<Node>(int gold)> createFriendCoins{
            notBuiltYet("a visited friend's coins", RefPtr<Node>())};
        // The daily quest button of the right menu, or null.
        Hook<RefPtr<Node>()> createDailyQuestButton{notBuiltYet("the daily quests", RefPtr<Node>())};
    };
    static Links& links();
    // The answers the house gives while it is on stage: GameApp installs the connection, and the
    // house holds what it returns until it leaves the stage.
    static Hook<HookTokens(RoomNavigator& house)>& whileOnStage();
    static constexpr const char* kFanPageUrl = "https://www.example.com/glimbo";

private:
    explicit RoomNavigator(RoomNavigatorDelegate* delegate);
    bool init();
    void buildTouchLayer();
    void buildTopGroup();
    void buildBottomMenu();
    void buildRightMenu();
    void buildArrows();

    // The neighbour of the current room, forward or back; tells the delegate the room in use.
    BaseRoom* RoomBen(bool forward);
    void lastRoom();
    void NextRoom();
    void slide(float dx, float duration);
    void placeRoom(BaseRoom* room, float x, int zOrder);
    void autoHide(float);
    void armAutoHide();
    void showMenus(bool shown);
    void grantBankedExp();
    float holderScale() const;

    RoomNavigatorDelegate* delegate_;
    RefPtr<Node> roomHolder_;
    BaseRoom* current_ = nullptr;
    BaseRoom* next_ = nullptr;
    BaseRoom* previous_ = nullptr;
    RefPtr<Layer> touchLayer_;
    RefPtr<Node> topGroup_;
    RefPtr<Menu> shopFriendsMenu_, bottomMenu_, rightMenu_, arrowMenu_;
    RefPtr<MenuItemSprite> shopButton_, friendButton_;
    RefPtr<ParticleSystemQuad> sleepParticle_;
    RefPtr<Node> bonusNode_;
    RefPtr<Node> coinCounter_;
    ExpBonusList stars_;
    FriendHouse friend_;
    bool guiShown_ = true;
    bool visiting_ = false;
    bool autoRequestFriends_ = true;
    int friendPresses_ = 0;
    // The steps of a slide still to make after the running one.
    std::vector<RoomSlide> pendingSlides_;
    HookTokens stageHooks_;
};

} // namespace glimbo
