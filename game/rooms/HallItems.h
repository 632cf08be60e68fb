// The hall's working furniture. A tap on the picture or the sofa plays its sound; a tap on the television
// plays its sound and, on an animated set, its "tap" once before it goes back to "idle". The window (the
// throw target) and the sofa are also places the pet lands on, read from the living-room constants.
#pragma once

#include "game/rooms/BaseItemActive.h"

namespace glimbo {

class HallPicture : public BaseItemActive {
public:
    static RefPtr<HallPicture> create(int id) { return make<HallPicture>(id, false); }

protected:
    friend class BaseRoomItem;
    HallPicture() = default;
    bool onClicked(Touch*) override { return true; }
};

class HallSofa : public BaseItemActive {
public:
    static RefPtr<HallSofa> create(int id) { return make<HallSofa>(id, false); }

protected:
    friend class BaseRoomItem;
    HallSofa() = default;
    bool onClicked(Touch*) override { return true; }
};

class Tivi : public BaseItemActive {
public:
    static RefPtr<Tivi> create(int id) { return make<Tivi>(id, false); }

protected:
    friend class BaseRoomItem;
    Tivi() = default;
    bool onClicked(Touch* touch) override;
};

} // namespace glimbo
