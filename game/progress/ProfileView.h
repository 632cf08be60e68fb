// The status bar along the top of the house: four need gauges that double as room buttons, and the
// level badge with the experience gathered towards the next level. One bar lives for the whole run;
// the house moves it between its scenes.
//
// The bar drives the house through StatusBarLinks, as GameApp wires them: which room is on screen and
// how to slide to another (answered by the house while it is on stage), the profile card and the
// level-up screen. Unwired, pressing a gauge only moves the arrow bookkeeping and nothing slides.
// The needs model and the profile reach the bar the same way (a need changed, the own pet is back,
// the level gauge, the pet in use changed). The tutorial's locks come from TutorialManager.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Singleton.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/text/LabelBMFont.h"
#include "game/progress/StatusProgress.h"

#include <array>
#include <functional>
#include <vector>

namespace glimbo {

class ProgressFromTo;

// One step of the house's slide between rooms: left to the previous room, otherwise to the next one.
struct RoomSlide {
    static constexpr float kOneRoomSeconds = 0.3f;
    // Two rooms away: a quick slide, then a slightly longer one from where it ends.
    static constexpr float kJumpFirstSeconds = 0.1f;
    static constexpr float kJumpSecondSeconds = 0.15f;

    bool left;
    float seconds;
    float delay; // from the press
    bool operator==(const RoomSlide&) const = default;
};

struct StatusBarLinks {
    Hook<int()> currentRoom{[] { return 0; }};
    // The house slides towards `room` by these steps (and updates the page when it arrives).
    Hook<void(int room, const std::vector<RoomSlide>& slides)> slideHouse{
        [](int, const std::vector<RoomSlide>&) {}};
    Hook<void()> hideBacteria{notBuiltYet("the germs hiding while the rooms slide")};
    Hook<void()> openProfileCard{notBuiltYet("the profile card")};
    // The level-up screen, over the room view.
    Hook<void()> showLevelUp{notBuiltYet("the level-up screen")};
    // The visited friend's pet in use: fun, hunger, dirt, energy and its experience; false if unknown.
    Hook<bool(std::array<float, 4>& needs, int& exp)> visitedPet{
        [](std::array<float, 4>&, int&) { return false; }};
};

class ProfileView : public Layer {
public:
    static constexpr const char* kBar = "static/all_gui/bg_progess.png";
    static constexpr const char* kBadge = "static/all_gui/xp_e.png";
    static constexpr const char* kBadgeFill = "static/all_gui/xp_f.png";
    static constexpr const char* kExpParticles = "static/particle/exp.plist";
    static constexpr float kBarScale = 720.0f / 778.0f;
    static constexpr int kGaugeCount = 4;
    static constexpr int kAdvertEveryLevelUps = 3;

    // Built on first use, showing the needs and the level.
    static ProfileView* getIns();
    static bool hasInstance();
    // Drops the bar (tests start each case afresh).
    static void purgeInstance();
    static StatusBarLinks& links();

    // Everything from the models again, the gauges at once and without labels.
    void loadStatus();
    // A need changed; health has no gauge.
    void updateProgress(int need, float value, bool showLabel);
    void updateLevelPercent(float percent);
    void showAnimExp();
    void showLevelUpLayout();
    // A gauge was pressed.
    void changRoom(int room);
    // The room on screen changed.
    void updatePage(int room);
    void showAllStatusLabel();
    void loadStatusOfFriends(bool visiting);
    void setShowAnimExp(bool show) { showAnimExp_ = show; }
    bool isShowAnimExp() const { return showAnimExp_; }
    void updateTut();

    // How the house slides from room `current` to room `target` (none when they are the same).
    static std::vector<RoomSlide> slidePlan(int current, int target);

    StatusProgress* getGauge(int need) const { return gauges_[static_cast<size_t>(need)].get(); }
    ProgressTimer* getExpFill() const { return badges_[0].fill.get(); }
    ProgressTimer* getPressedExpFill() const { return badges_[1].fill.get(); }
    LabelBMFont* getLevelLabel() const { return badges_[0].level.get(); }
    MenuItemSprite* getBadgeButton() const { return badgeButton_.get(); }
    Menu* getBadgeMenu() const { return badgeMenu_.get(); }
    Sprite* getBar() const { return bar_.get(); }
    int getLevelUpCount() const { return levelUps_; }

private:
    struct Badge {
        RefPtr<Node> holder;
        RefPtr<ProgressTimer> fill;
        RefPtr<LabelBMFont> level;
    };

    friend class Singleton<ProfileView>;
    ProfileView() = default;
    bool init();
    void onPurge();
    Badge makeBadge(float scale);
    void showLevel(int level, float percent);
    void releaseExpParticles();

    std::array<RefPtr<StatusProgress>, kGaugeCount> gauges_;
    std::array<Badge, 2> badges_; // normal, pressed
    RefPtr<Sprite> bar_;
    RefPtr<MenuItemSprite> badgeButton_;
    RefPtr<Menu> badgeMenu_;
    RefPtr<ProgressFromTo> expAction_;
    bool showAnimExp_ = true;
    int levelUps_ = 0;
};

} // namespace glimbo
