// The bedroom, room 3: the bed, the nightstand and the lamp that puts Nibby to sleep; a step dimmer than
// the rest of the house.
//
// The light is off exactly while the pet sleeps (ProfileInfo::isAsleep, kept across restarts). Switching
// it off darkens the room (a dark layer over the pet), puts the pet to sleep with its sleeping sound and
// stops the music; if energy is below 99, five flies come buzzing round the sleeper. Switching it on wakes
// the pet (a tickled or sleeping pet yawns first) and brings the house music back. While the pet sleeps
// the bedroom shows dark whenever it is entered, with flies while energy is at most 99.5; every 2 s it
// sends them away once energy is above 99.5. The pet sleeps on until the light goes on.
//
// The fly sound plays from the moment the light goes off, flies or not, until the 2 s check finds the pet
// rested or the player leaves the room.
#pragma once

#include "game/rooms/BaseRoom.h"
#include "game/sound/QLAudioEngine.h"

namespace glimbo {

class Lamp;

class BedRoom : public BaseRoom {
public:
    static constexpr int kDarkZ = 100;
    static constexpr uint8_t kDarkOpacity = 150;
    static constexpr int kFlyZ = 1000;
    static constexpr int kFlyCount = 5;
    static constexpr float kFliesWhenLightGoesOffBelow = 99;
    static constexpr float kRestedAbove = 99.5f;
    static constexpr float kSleepCheckSeconds = 2;
    static constexpr float kFadeStepSeconds = 0.3f;

    static RefPtr<BedRoom> create(RoomView* owner) { return createRoom<BedRoom>(owner); }
    void initRoom() override;

    // Light on or off, as the lamp asks.
    void turnTheLight();
    // Light on: the pet wakes (also asked before the mini-games open).
    void turnLight();

    LayerColor* getDarkLayer() const { return dark_.get(); }
    Lamp* getLamp() const;
    const st_PlayingSound& getFlySound() const { return flySound_; }
    void stopFlySound();

    void onEnter() override;
    void onExit() override;

protected:
    RefPtr<Node> createItemNode(int id, int type) override;

private:
    friend class BaseRoom;
    BedRoom();
    void updateSleep(float dt);
    void addFlies();
    void startFlySound();
    // The dark layer fades from `from` to `to` in five steps.
    void fadeDark(uint8_t from, uint8_t to);

    RefPtr<LayerColor> dark_;
    st_PlayingSound flySound_;
};

} // namespace glimbo
