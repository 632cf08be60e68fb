// The soap (bathroom type 67): dragged over Nibby it makes foam, which wipes the dirt off the skin.
//
// Rubs count while the finger moves over the pet and above the tub's water; every sixth makes a puff
// of foam, now and then a bubble flies off, and the pet soaps itself. Let go, the soap goes back to its
// dish: after more than ten rubs the shower and the tap pulse to ask for a rinse, otherwise the soap
// pulses again. A sick pet will not be soaped; it shows what it needs instead.
#pragma once

#include "game/rooms/BaseItemActive.h"
#include "game/sound/QLAudioEngine.h"

namespace glimbo {

class BathRoom;

class Soap : public BaseItemActive {
public:
    static constexpr int kType = 67;
    static constexpr int kRubsPerFoam = 6;
    static constexpr int kFoamsPerFlyingBubble = 5; // on average
    static constexpr int kRubsBeforeRinse = 11;
    // The rub area around the pet's position, in design pixels (the width scales with the screen).
    static constexpr float kAreaLeft = 110, kAreaBelow = 100, kAreaWidth = 220, kAreaHeight = 250;

    static RefPtr<Soap> create(int id) { return make<Soap>(id, false); }
    ~Soap() override;

    int getRubs() const { return rubs_; }
    Vec2 getHome() const { return record_.position; }
    bool isSoundPlaying() const;
    // The world rectangle in which a moving finger rubs the pet.
    static Rect rubArea();

    void onTouchMoved(Touch* touch) override;
    void onEnter() override;

protected:
    friend class BaseRoomItem;
    Soap() = default;
    bool onClicked(Touch* touch) override;
    // Let go, or the touch lost: back to the dish.
    void onTouchFinished(Touch* touch, bool tapped) override;

private:
    BathRoom* bathRoom() const;
    void goHome();
    void stopSound();

    int rubs_ = 0;
    st_PlayingSound sound_;
};

} // namespace glimbo
