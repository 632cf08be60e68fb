// One need gauge of the status bar: an upright tube that fills from the bottom, the need's icon on
// top, a percentage plate that flashes under it, and the room arrow of the room on screen. The gauge
// is also the button of its room (fun: hall, hunger: kitchen, dirt: bathroom, energy: bedroom), so
// its need number doubles as the room number.
//
// Hunger can go above 100 (an overfed pet); the tube simply shows full.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/ui/SpriteWithColor.h"

namespace glimbo {

class ProfileView;

class StatusProgress : public Node {
public:
    static constexpr const char* kEmpty = "static/all_gui/progess_e.png";
    static constexpr const char* kFill = "static/all_gui/progess_f.png";
    static constexpr const char* kIcon = "static/all_gui/icon_progess%d.png"; // need number + 1
    static constexpr const char* kArrow = "static/all_gui/btn_arrow_progess.png";
    static constexpr const char* kPlate = "static/all_gui/bg_trang thai.png";
    static constexpr float kSecondsPerPoint = 0.03f;
    static constexpr int kButtonPriority = -500;

    static RefPtr<StatusProgress> create(int need, ProfileView* bar);

    // Moves the tube to `value`: at once, or at 0.03 s a point with the label counting along.
    void setProgressTo(float value, bool showLabel, bool atOnce);
    // Flashes "N%" of `value`, rounded and at most 100.
    void showPercentageLabel(float value);
    void setTouchEnable(bool enabled);
    void setArrowVisible(bool visible);

    int getNeed() const { return need_; }
    ProgressTimer* getFill() const { return fill_.get(); }
    ProgressTimer* getPressedFill() const { return pressedFill_.get(); }
    LabelBMFont* getLabel() const { return label_.get(); }
    Sprite* getPlate() const { return plate_.get(); }
    Sprite* getArrow() const { return arrow_.get(); }
    MenuItemSprite* getButton() const { return button_.get(); }
    SpriteWithColor* getIcon() const { return icon_.get(); }

private:
    StatusProgress() = default;
    bool init(int need, ProfileView* bar);
    // The empty tube, its fill and the icon in a holder of the gauge's size.
    RefPtr<Node> makeImage(float scale, RefPtr<ProgressTimer>& fill, RefPtr<SpriteWithColor>& icon);
    void refreshLabel();
    void statusLabelRunAction();
    void pulseIcon(float holdSeconds);
    void onPressed();

    int need_ = 0;
    ProfileView* bar_ = nullptr; // the status bar outlives its gauges
    RefPtr<ProgressTimer> fill_, pressedFill_;
    RefPtr<SpriteWithColor> icon_, pressedIcon_;
    RefPtr<Sprite> arrow_;
    RefPtr<Sprite> plate_;
    RefPtr<LabelBMFont> label_;
    RefPtr<MenuItemSprite> button_;
    RefPtr<Menu> menu_;
};

} // namespace glimbo
