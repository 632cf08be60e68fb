// The tutorial's guide layer over the house: the current step's tip in a box, a pointing hand that
// shows what to do, and a skip button. It takes (and swallows) every touch except those that begin
// inside the current step's touch area, which reach the game below; with no step queued it takes
// them all. The skip button's menu is served before the layer, so skipping always works.
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/progress/TutorialManager.h"

#include <optional>

namespace glimbo {

struct TargetTouchLinks {
    // Where the hand rubs the soap: the bathroom's soap, in world space.
    Hook<std::optional<Vec2>()> soapPoint{[] { return std::optional<Vec2>(); }};
    // Where the hand rubs the soap in circles: the middle of the pet's foamy part, in world space.
    Hook<std::optional<Vec2>()> rubPoint{[] { return std::optional<Vec2>(); }};
};

class TargetTouch : public Layer {
public:
    static constexpr int kTouchPriority = -5000;
    static constexpr int kSkipPriority = -5500;
    static constexpr int kZOrder = 9999;
    static constexpr int kZOrderInHouse = 57657;
    static constexpr int kAnalyticStep = TutorialManager::kAnalyticStep;
    static constexpr float kTipWidth = 350;
    static constexpr Size kTipPadding{80, 65};
    static constexpr Color3B kTipColor{175, 71, 0};
    static constexpr const char* kHand = "all_gui/tut_hand.png";
    static constexpr const char* kTipBox = "all_gui/box.png";
    static constexpr const char* kSkipPlate = "all_gui/btn_bg_icon.png";
    static constexpr const char* kSkipPlatePressed = "all_gui/btn_bg_icon_select.png";
    static constexpr const char* kSkipIcon = "all_gui/skip_button.png";

    static TargetTouchLinks& links();

    // The layer over the visible area; the front step's tip shows after its delay.
    static RefPtr<TargetTouch> create();
    ~TargetTouch() override;

    // The step is done: hand and tip go until the next one shows.
    void stepComplete();
    // Shows the front step (nothing when none is queued).
    void setText();
    void setText(const TutContent& step);
    // Shows the front step after `seconds`, replacing a showing still pending.
    void showStepAfter(float seconds);
    void setHandVisible(bool visible);
    void setTipVisible(bool visible);
    // The hand's animation of a kind (1 to 8), built for where the hand stands now; null for another.
    RefPtr<Action> getActionHand(int kind);
    void onSkipClicked(MenuItem* sender);

    bool onTouchBegan(Touch* touch) override;

    Sprite* getHand() const { return hand_.get(); }
    Scale9Sprite* getTipBox() const { return tipBox_.get(); }
    LabelBMFont* getTipLabel() const { return tip_.get(); }
    MenuItem* getSkipButton() const { return skip_.get(); }

private:
    TargetTouch() = default;
    bool init();
    void placeHand(const TutContent& step);
    void startHandAction(int kind);

    RefPtr<Menu> menu_;
    RefPtr<MenuItemSprite> skip_;
    RefPtr<Scale9Sprite> tipBox_;
    RefPtr<LabelBMFont> tip_;
    RefPtr<Sprite> hand_;
};

} // namespace glimbo
