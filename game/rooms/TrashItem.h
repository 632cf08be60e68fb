// One piece of trash lying in a visited friend's house: a layer the size of its picture, centred on
// the piece's position.
//
// A touch that begins on the piece claims it (and teaches the hint); when it ends, wherever the finger
// is, the piece is swept away in a puff of dust for 5 to 10 coins or, as often, 5 to 10 experience
// (banked until the player is home), and the house's stored layout forgets it.
//
// With the hint, a hand points at the piece, shown only while the piece's room is the room on screen,
// and the picture pulses brighter.
#pragma once

#include "engine/scene/Layer.h"
#include "game/rooms/TrashVO.h"

namespace glimbo {

class Sprite;

class TrashItem : public Layer {
public:
    static constexpr int kTouchPriority = -500;
    static constexpr const char* kPictureFormat = "all_gui/trash/trash_%d.png";
    static constexpr const char* kHand = "all_gui/tut_hand.png";
    static constexpr const char* kParticle = "all_gui/trash/rac.plist";
    static constexpr int kRewardBase = 5;
    static constexpr long kRewardRange = 6; // 5 to 10

    // Null (logged) when the picture of the piece's type cannot be shown.
    static RefPtr<TrashItem> create(const str_TrashData& piece, bool tip);
    ~TrashItem() override;

    const str_TrashData& getData() const { return data_; }
    Sprite* getPicture() const { return picture_.get(); }
    Node* getHand() const { return hand_.get(); }
    bool isCleaned() const { return cleaned_; }

    void removeTip();
    // The picture pulses brighter, for ever.
    void suggestAction();

    void onEnter() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;

private:
    TrashItem() = default;
    bool init(const str_TrashData& piece, bool tip);
    void moveHand();
    void reward();
    void sweep();

    str_TrashData data_;
    RefPtr<Sprite> picture_;
    RefPtr<Node> hand_;
    bool cleaned_ = false;
};

} // namespace glimbo
