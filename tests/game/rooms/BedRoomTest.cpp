// The bedroom's light and Nibby's sleep, played with taps on the real lamp: the light going off and on,
// the flies and their buzz by the pet's energy, entering the dark bedroom, the sick pet the lamp refuses,
// the lamp's rest after each switch, the sleep kept across a restart, and the visit to a friend's house.
#include "tests/game/rooms/HouseFixture.h"

#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "game/pet/PetSoundManager.h"
#include "game/rooms/BedRoom.h"
#include "game/rooms/FlyManager.h"
#include "game/rooms/Lamp.h"
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

namespace glimbo::test {
namespace {

// The lamp's shade on a 720 x 1280 screen.
constexpr Vec2 kLamp{650, 440};

// Runs the real house: openBedroom() brings the bedroom up, taps go through the touch dispatcher,
// and the static helpers below read the singletons afresh on each call. No test keeps a pointer to
// the room or the lamp, so the helpers still work after restartGame() builds a new world.
class BedRoomTest : public HouseFixture {
protected:
    void SetUp() override {
        HouseFixture::SetUp();
        // The fly's buzz and the pet's voice are heard (into no output) from the built sounds.
        std::filesystem::create_symlink(std::filesystem::path(GLIMBO_CONTENT_ROOT) / "sounds",
                                        std::filesystem::path(content_.path()) / "sounds");
    }

    // The house opened in the bedroom with energy at `energy`.
    void openBedroom(float energy = 50) {
        // The energy is set before the room changes, because entering the bedroom asleep chooses
        // its flies by the energy at that moment.
        openHouse();
        setEnergy(energy);
        rooms()->changeRoom(RoomView::kBedRoom);
        frames(1);
    }
    static BedRoom* bedroom() { return static_cast<BedRoom*>(room(RoomView::kBedRoom)); }
    static Lamp* lamp() { return bedroom()->getLamp(); }
    static ProfileInfo* needs() { return ProfileInfo::getInstance(); }
    // updateValue() takes a change, not a level, so the difference is passed: going from 50 to
    // 99.6 adds 49.6.
    static void setEnergy(float value) {
        needs()->energy().updateValue(value - needs()->energy().getStatusValue());
    }
    // Counts the manager's whole list, which keeps flies that are already leaving; countFlying()
    // counts only those still in the air.
    static int flies() { return static_cast<int>(FlyManager::getIns()->getFlies().size()); }
    static bool buzzing() { return QLAudioEngine::getIns()->isPlaying(bedroom()->getFlySound()); }
    // Reads the key-value store and not the need, so a test can tell when the two disagree.
    static bool storedAsleep() {
        return KeyValueStore::getInstance()->getBoolForKey(ProfileInfo::kSleepKey, false);
    }
    // Unlike tap(), this sends one move of the whole distance before lifting. No frame runs in
    // between, so only the distance can decide whether it is a tap.
    static void press(Vec2 from, Vec2 to) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        RefPtr<Touch> touch = makeRef<Touch>(1, from);
        touches->touchBegan(touch);
        touch->moveTo(to);
        touches->touchMoved(touch);
        touches->touchEnded(touch);
    }
};

TEST_F(BedRoomTest, TheLampPutsNibbyToBedInTheDarkAndASecondTapWakesIt) {
    openBedroom();
    EXPECT_EQ(bedroom()->getDarkLayer()->getOpacity(), 0);
    EXPECT_TRUE(lamp()->getGlow()->isVisible());
    EXPECT_TRUE(SoundManager::getInstance()->isPlayMusicInGame());

    tap(kLamp);
    EXPECT_TRUE(needs()->isAsleep());
    EXPECT_TRUE(storedAsleep()) << "the stored flag goes with the need's";
    EXPECT_EQ(Kuvo::getInst()->getAnimState(), ANIM_SLEEP);
    EXPECT_EQ(PetSoundManager::getIns()->getSoundPlaying(), st_SoundPath::PET_SLEEP);
    EXPECT_FALSE(SoundManager::getInstance()->isPlayMusicInGame()) << "the music stops for the night";
    EXPECT_EQ(adverts(), 1);
    // 0.75 s is 45 frames, partway through the fade, so the two bounds catch both a room still lit
    // and one darkened too far too soon.
    seconds(0.75f);
    EXPECT_GT(bedroom()->getDarkLayer()->getOpacity(), 40) << "the room darkens in steps";
    EXPECT_LT(bedroom()->getDarkLayer()->getOpacity(), 110);
    // Now 1.75 s after the switch: the fade is over, and so is the lamp's 1.5 s rest, which would
    // otherwise refuse the waking tap.
    seconds(1);
    EXPECT_EQ(bedroom()->getDarkLayer()->getOpacity(), BedRoom::kDarkOpacity);
    EXPECT_EQ(lamp()->getGlow()->getOpacity(), 0);

    float rested = needs()->energy().getStatusValue();
    seconds(30);
    EXPECT_GT(needs()->energy().getStatusValue(), rested) << "energy refills while Nibby sleeps";

    tap(kLamp);
    EXPECT_FALSE(needs()->isAsleep());
    EXPECT_FALSE(storedAsleep());
    EXPECT_EQ(Kuvo::getInst()->getAnimState(), ANIM_YAWN) << "a sleeping pet yawns awake";
    EXPECT_EQ(PetSoundManager::getIns()->getSoundPlaying(), st_SoundPath::SLEEPY)
        << "the snore gives way to the yawn";
    EXPECT_TRUE(SoundManager::getInstance()->isPlayMusicInGame());
    EXPECT_EQ(adverts(), 1) << "only going to sleep shows the advertisement";
    seconds(1.6f);
    EXPECT_EQ(bedroom()->getDarkLayer()->getOpacity(), 0);
    EXPECT_EQ(lamp()->getGlow()->getOpacity(), 255);
    EXPECT_EQ(FlyManager::getIns()->countFlying(), 0) << "the flies leave when the light goes on";
}

// An energy to switch the light off at, and the flies that must then come.
struct LightsOutCase {
    float energy;
    int flies;
};

class LightsOut : public BedRoomTest, public ::testing::WithParamInterface<LightsOutCase> {};

TEST_P(LightsOut, FliesComeWhileEnergyIsBelow99AndTheBuzzStopsOnceRested) {
    openBedroom(GetParam().energy);
    tap(kLamp);
    // Read with no frame run since the tap, so the flies must be made while the touch is handled.
    EXPECT_EQ(flies(), GetParam().flies);
    EXPECT_TRUE(buzzing()) << "the buzz starts with the dark, flies or not";
    seconds(2.1f);
    EXPECT_TRUE(buzzing()) << "not rested yet";
    // Lifts the energy over the limit while the light stays off, so the buzz ends because of the
    // rest and not because of the lamp.
    setEnergy(99.6f);
    seconds(2.1f);
    EXPECT_FALSE(buzzing());
    EXPECT_EQ(FlyManager::getIns()->countFlying(), 0);
    EXPECT_TRUE(needs()->isAsleep()) << "a rested pet sleeps on until the light goes on";
}

// 99 itself brings no flies, so the limit is exclusive: 98.9 gives five, 99 none.
INSTANTIATE_TEST_SUITE_P(Energy, LightsOut, ::testing::Values(LightsOutCase{98.9f, 5}, LightsOutCase{99, 0}));

struct EnteringCase {
    float energy;
    int flies;
};

class EnteringAsleep : public BedRoomTest, public ::testing::WithParamInterface<EnteringCase> {};

// Entering a dark room follows another limit than switching the light off. At 99.4 the lamp brings
// no flies, being past 99, yet coming back in brings five.
TEST_P(EnteringAsleep, TheRoomIsDarkAndHasFliesWhileEnergyIsAtMost99_5) {
    openBedroom(GetParam().energy);
    tap(kLamp);
    rooms()->changeRoom(RoomView::kHall);
    frames(1);
    EXPECT_EQ(flies(), 0) << "the flies stay in the bedroom";
    EXPECT_FALSE(bedroom()->getFlySound().hasChannel());
    rooms()->changeRoom(RoomView::kBedRoom);
    frames(1);
    // One frame after entering the room is fully dark: entering sets the darkness at once, where
    // the lamp fades it in over more than a second.
    EXPECT_EQ(bedroom()->getDarkLayer()->getOpacity(), BedRoom::kDarkOpacity);
    EXPECT_FALSE(lamp()->getGlow()->isVisible());
    EXPECT_EQ(flies(), GetParam().flies);
    // Here the buzz depends on the flies, while switching the light off starts it even with none.
    EXPECT_EQ(buzzing(), GetParam().flies > 0);
}

INSTANTIATE_TEST_SUITE_P(Energy, EnteringAsleep,
                         ::testing::Values(EnteringCase{99.4f, 5}, EnteringCase{99.6f, 0}));

TEST_F(BedRoomTest, ASickPetCannotBePutToBedAndShowsHowItFeels) {
    openBedroom();
    // No frame runs from here to the tap, so the needs' next tick, which brings the germs over the
    // house, has not come.
    needs()->health().updateValue(-100);
    // Puts the pet in a known animation first, so that leaving ANIM_TAP shows the refused lamp
    // made it answer.
    Kuvo::getInst()->animTap(1);
    tap(kLamp);
    EXPECT_FALSE(needs()->isAsleep());
    EXPECT_FALSE(storedAsleep());
    EXPECT_EQ(lamp()->getTouchInProgress(), nullptr) << "the touch is refused";
    EXPECT_NE(Kuvo::getInst()->getAnimState(), ANIM_TAP) << "the pet answers with its sick idle";
    EXPECT_EQ(adverts(), 0);
}

TEST_F(BedRoomTest, AMoveOfMoreThan20PxTogglesNothingAndTheLampRestsAfterEachSwitch) {
    openBedroom();
    // A press that switches nothing starts no rest, so the next one works at once. The limit is
    // inclusive: 21 px is refused, 20 px accepted.
    press(kLamp, kLamp + Vec2(21, 0));
    EXPECT_FALSE(needs()->isAsleep());
    press(kLamp, kLamp + Vec2(0, 20));
    EXPECT_TRUE(needs()->isAsleep()) << "20 px still counts as a tap";

    seconds(1);
    tap(kLamp);
    EXPECT_TRUE(needs()->isAsleep()) << "the lamp rests 1.5 s after a switch";
    // Now 1.6 s after the switch but only 0.6 s after the refused tap, so a refused tap must not
    // start the rest again.
    seconds(0.6f);
    tap(kLamp);
    EXPECT_FALSE(needs()->isAsleep());
}

TEST_F(BedRoomTest, WakingATickledPetMakesItYawnOnceAndGoBackToItsIdleLogic) {
    openBedroom();
    tap(kLamp);
    seconds(2);
    // The tickle replaces the sleeping animation while the need stays asleep, so waking has to go
    // by the need and not by what the pet is playing.
    Kuvo::getInst()->animTickle();
    ASSERT_EQ(Kuvo::getInst()->getAnimState(), ANIM_TICKLE);
    tap(kLamp);
    EXPECT_EQ(Kuvo::getInst()->getAnimState(), ANIM_YAWN);
    seconds(4);
    Anim_PET_STATE after = Kuvo::getInst()->getAnimState();
    EXPECT_NE(after, ANIM_YAWN);
    EXPECT_NE(after, ANIM_SLEEP);
}

TEST_F(BedRoomTest, ALightSwitchedOffBeforeClosingIsStillOffWhenTheGameReopens) {
    openBedroom(99.7f); // rested: no flies to swat in the way of the lamp after the restart
    tap(kLamp);
    seconds(2);
    // The needs are written before the world is reset, since the restarted game has only the store
    // to read them from.
    needs()->saveData();
    restartGame(); // the save stays
    openHouse();
    EXPECT_EQ(RoomNavigator::currentRoom, RoomView::kBedRoom);
    EXPECT_TRUE(needs()->isAsleep());
    EXPECT_EQ(bedroom()->getDarkLayer()->getOpacity(), BedRoom::kDarkOpacity);
    EXPECT_FALSE(lamp()->getGlow()->isVisible());
    EXPECT_EQ(PetSoundManager::getIns()->getSoundPlaying(), st_SoundPath::PET_SLEEP);
    seconds(2);
    tap(kLamp);
    EXPECT_FALSE(needs()->isAsleep());
    EXPECT_FALSE(storedAsleep());
}

TEST_F(BedRoomTest, AFriendsLampTakesNoTouchAndSwitchesNothing) {
    openBedroom();
    FriendHouse house;
    house.socialId = "fb-1";
    house.items = {4600};
    // The visit starts before the room change, so the bedroom is entered as the friend's.
    navigator()->onVisitFriends(house);
    rooms()->changeRoom(RoomView::kBedRoom);
    frames(1);
    // Looked up by type among the room's items, as the lamp here comes with the friend's
    // furniture; the cast gives null if the item is missing or of another class.
    auto* friends = dynamic_cast<Lamp*>(bedroom()->getItem(Lamp::kType));
    ASSERT_NE(friends, nullptr) << "the friend's nightstand brings its lamp";
    EXPECT_EQ(friends->getBedRoom(), nullptr);
    tap(kLamp);
    EXPECT_EQ(friends->getTouchInProgress(), nullptr);
    EXPECT_FALSE(needs()->isAsleep());
}

} // namespace
} // namespace glimbo::test
