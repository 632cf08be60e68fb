// The soap (bathroom type 67): dragged over Nibby it makes foam, which wipes the dirt off the skin.
//
// Rubs count while the finger moves over the pet and above the tub's water; every sixth makes a puff
// of foam, now and then a bubble flies off, and the pet soaps itself. Let go, the soap goes back to its
// dish: after more than ten rubs the shower and the tap pulse to ask for a rinse, otherwise the soap
// pulses again. A sick pet will not be soaped; it shows what it needs instead.
#pragma once

#include "game/rooms/BathItem.h"
#include "game/sound/QLAudioEngine.h"

namespace glimbo {

class BathRoom;

class Soap : public BathItem {
public:
    static constexpr int kType = 67;
    static constexpr int kTutorialStep = 4;
    static constexpr int kRubsPerFoam = 6;
    static constexpr int kFoamsPerFlyingBubble = 5; // on average
    static constexpr int kRubsBeforeRinse = 11;
    // The rub area around the pet's position, in design pixels (the width scales with the screen).
    static constexpr float kAreaLeft = 110, kAreaBelow = 100, kAreaWidth = 220, kAreaHeight = 250;

    static RefPtr<Soap> create(int id);
    ~Soap() override;

    int getRubs() const { return rubs_; }
    Vec2 getHome() const { return getRecord().position; }
    bool isSoundPlaying() const;
    // The world rectangle in which a moving finger rubs the pet.
    static Rect rubArea();

    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onEnter() override;

protected:
    bool onClicked(Touch* touch) override;

private:
    Soap() = default;
    BathRoom* bathRoom() const;
    void goHome();
    void stopSound();

    int rubs_ = 0;
    st_PlayingSound sound_;
};

} // namespace glimbo
