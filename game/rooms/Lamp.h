// The bedside lamp: a tap switches the bedroom's light (BedRoom::turnTheLight). Its glow,
// "all_gui/phongngu.png", lights what lies under it (drawn with a brightening blend) and flickers softly
// while the light is on; it fades in when the light comes on and out when it goes off. A sick pet cannot
// be put to bed: the lamp refuses the touch and the pet shows what it needs. After each switch the lamp
// takes no touch for 1.5 s.
#pragma once

#include "game/rooms/BaseItemActive.h"

namespace glimbo {

class BedRoom;

class Lamp : public BaseItemActive {
public:
    static constexpr int kType = 47;
    static constexpr const char* kGlow = "all_gui/phongngu.png";
    static constexpr int kGlowTag = 10;
    static constexpr int kGlowZ = 10000;
    static constexpr int kFlickerTag = 11;
    static constexpr float kFadeStepSeconds = 0.3f;
    static constexpr float kLockSeconds = 1.5f;

    static RefPtr<Lamp> create(int id);

    // The room the lamp switches; a friend's lamp has none.
    void setBedRoom(BedRoom* bedRoom) { bedRoom_ = bedRoom; }
    BedRoom* getBedRoom() const { return bedRoom_; }
    Sprite* getGlow() const { return glow_.get(); }

    void setLamp(bool visible);
    // The glow's flicker, for ever: full, then two quick dips every two seconds.
    void calfLamp();
    // The light comes on: the glow turns slowly and fades in, then flickers.
    void actLampBright();
    // The light goes off: the glow fades out.
    void actLampDark();
    // Takes touches again.
    void setLandEnabled();

protected:
    friend class BaseRoomItem;
    Lamp() = default;
    bool onClicked(Touch* touch) override;
    void onTouchFinished(Touch* touch, bool tapped) override;

private:
    bool initLamp(int id);

    RefPtr<Sprite> glow_;
    BedRoom* bedRoom_ = nullptr; // the bedroom holds the lamp, so it outlives it
};

} // namespace glimbo
