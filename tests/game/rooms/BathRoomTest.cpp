// The bathroom played with the finger: soap rubbed on Nibby makes foam (never more than 40 puffs, never
// with the finger in the tub) that wipes the dirt off its skin; the water cleans only as far as the skin
// is clean, rinses the foam into floating bubbles, pays the wash bonus once a visit and counts one bath
// from dirty to spotless; the hints after a rub; a lost touch stops the water; the water line follows
// the tub in use; leaving the room, touching the pet and a sick pet.
#include "tests/game/rooms/HouseFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/storage/Json.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ProfileInfo.h"
#include "game/rooms/BathRoom.h"
#include "game/rooms/BathTub.h"
#include "game/rooms/Bathwater.h"
#include "game/rooms/Soap.h"
#include "game/rooms/Water.h"
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace glimbo::test {
namespace {

class BathRoomTest : public HouseFixture {
protected:
    void SetUp() override {
        HouseFixture::SetUp();
        // The soap and the water are heard.
        std::filesystem::create_symlink(std::filesystem::path(GLIMBO_CONTENT_ROOT) / "sounds",
                                        std::filesystem::path(content_.path()) / "sounds");
        hooks_ +=
            BathRoom::links().reportQuest.install([this](const std::string& kind, int value, int amount) {
                quests_.push_back({kind, value, amount});
            });
        // The sounds and the quest hook come first, so the house is built with both in place.
        openHouse();
    }

    static BathRoom* bath() { return static_cast<BathRoom*>(room(RoomView::kBathRoom)); }
    static Kuvo* pet() { return Kuvo::getInst(); }
    static ProfileBase& dirt() { return ProfileInfo::getInstance()->dirt(); }
    // updateValue() adds to the present value, so it is given the difference: going from 80 to 30
    // passes -50.
    static void setNeed(ProfileBase& need, float value) { need.updateValue(value - need.getStatusValue()); }
    static void setSkin(float strength) {
        for (const char* slot : {"banL", "banR"})
            pet()->setDirty(slot, strength);
    }

    // The bathroom on screen, with the dirt need given.
    static void openBathroom(float dirtNeed) {
        // The need is set before the room is entered, because entering decides from it whether the
        // wash bonus is armed: 30 arms it, 95 does not.
        setNeed(dirt(), dirtNeed);
        rooms()->changeRoom(RoomView::kBathRoom);
        frames(2);
    }
    static Node* item(int type) { return bath()->getItem(type); }
    static Soap* soap() { return static_cast<Soap*>(item(Soap::kType)); }
    static Vec2 worldCentre(const Node* node) {
        // The whole box is transformed, so the centre is right for a turned or scaled node too.
        Rect box = node->getNodeToWorldTransform().applyToRect(Rect(Vec2(), node->getContentSize()));
        return {box.midX(), box.midY()};
    }
    // Nibby's place in the world, which the rub area is laid around.
    static Vec2 petAt() { return pet()->getParent()->convertToWorldSpace(pet()->getPosition()); }
    static Vec2 patchCentre(const char* slot) {
        // The rectangle is in world coordinates, which suits the finger; addBubble() needs the
        // point converted to the room's space first.
        Rect patch = pet()->getContentRect(slot);
        return {patch.midX(), patch.midY()};
    }

    // Picks the soap up and rubs it to and fro between two points in seven steps each way, `moves`
    // moves a frame apart.
    static void rub(int moves, Vec2 a, Vec2 b, bool lift = true) {
        touchDown(worldCentre(soap()));
        for (int i = 0; i < moves; ++i) {
            // Fourteen moves make one trip out and back: step 0 is at a, step 7 at b, and step 13
            // is one seventh away from a again.
            int step = i % 14;
            moveFinger(a + (b - a) * (static_cast<float>(step < 7 ? step : 14 - step) / 7));
        }
        // With lift false the finger stays down, so a test can look at the room in the middle of a
        // rub; it must then lift the finger itself.
        if (lift) liftFinger();
    }
    // The water held on for a while.
    static void runWater(float secondsOn) {
        // Starts the water directly instead of holding the shower, so touch handling plays no part
        // in the cleaning tests.
        bath()->getWater()->startWaterFall();
        seconds(secondsOn);
        bath()->getWater()->endWaterFall();
    }
    // A hint is known by its tagged action; an item missing from the room counts as not pulsing.
    static bool pulses(int type) { return item(type) && item(type)->getActionByTag(BathRoom::kPulseTag); }
    int bonusReports() const {
        int count = 0;
        // Counts over the whole test and not per visit, so a second paid visit brings the total to
        // 2.
        for (const std::string& message : host_.messages)
            count += message.find("BONUS_BATH") != std::string::npos;
        return count;
    }

    std::vector<Quest> quests_;
};

TEST_F(BathRoomTest, TheRoomsBuildTheirWaterPiecesFromThePlayersFurniture) {
    struct Case {
        int room, type;
        const std::type_info& piece;
    };
    const Case cases[] = {
        {RoomView::kBathRoom, BathTub::kType, typeid(BathTub)},
        {RoomView::kBathRoom, Shower::kType, typeid(Shower)},
        {RoomView::kBathRoom, Soap::kType, typeid(Soap)},
        {RoomView::kKitchen, Bathwater::kType, typeid(Bathwater)},
        {RoomView::kKitchen, Closetbowl::kType, typeid(Closetbowl)},
    };
    for (const Case& c : cases) {
        Node* found = room(c.room)->getItem(c.type);
        ASSERT_NE(found, nullptr) << c.type;
        const Node& piece = *found;
        // typeid on a reference to a polymorphic class gives the object's own class, so the match
        // is exact and a derived class would fail.
        EXPECT_EQ(typeid(piece), c.piece) << c.type;
    }
    // Tub and shower are both taps on the room's single water object, so starting either runs the
    // same water.
    for (int type : {BathTub::kType, Shower::kType})
        EXPECT_EQ(static_cast<WaterTap*>(item(type))->getWater(), bath()->getWater()) << type;
}

TEST_F(BathRoomTest, SoapRubbedOnThePetAboveTheTubWaterMakesFoamAndTheSoapSound) {
    struct Case {
        const char* name;
        float fingerY;
        size_t foam;
    };
    // The rub area reaches below the water; twelve moves make two puffs, but only out of the tub.
    for (const Case& c : {Case{"above the water", 450, 2}, Case{"in the tub", 395, 0}}) {
        SCOPED_TRACE(c.name);
        openBathroom(30);
        ASSERT_GT(Soap::rubArea().size.width, 0);
        float x = petAt().x;
        // Both finger heights are checked to lie within the rub area, so the missing foam at 395
        // comes from the tub water and not from rubbing past the pet.
        ASSERT_TRUE(Soap::rubArea().containsPoint({x, c.fingerY}));
        rub(12, {x - 30, c.fingerY}, {x + 30, c.fingerY}, false);
        EXPECT_EQ(bath()->getFoam().size(), c.foam);
        EXPECT_EQ(soap()->isSoundPlaying(), c.foam > 0);
        EXPECT_EQ(pet()->getAnimState() == ANIM_SHAMPOO, c.foam > 0);
        EXPECT_EQ(soap()->getPosition(), bath()->convertToNodeSpace(finger_->getLocation())) << "it follows";
        liftFinger();
        EXPECT_FALSE(soap()->isSoundPlaying());
        EXPECT_EQ(soap()->getPosition(), soap()->getHome());
        // Foam left over from the first case would spoil the second, which expects none.
        bath()->removeAllBubble();
    }
}

TEST_F(BathRoomTest, FortyPuffsAtMostThenTheOldestIsReused) {
    openBathroom(30);
    for (int i = 0; i < BathRoom::kMaxFoam; ++i)
        bath()->addBubble({200.0f + static_cast<float>(i), 600});
    ASSERT_EQ(bath()->getFoam().size(), 40u);
    Sprite* oldest = bath()->getFoam().front().get();
    // The forty-first puff makes no new sprite: the one at the front of the list is moved here and
    // keeps its place in the list, so both counts stay at 40.
    bath()->addBubble({700, 900});
    EXPECT_EQ(bath()->getFoam().size(), 40u);
    EXPECT_EQ(bath()->getEffects()->getChildrenCount(), 40u);
    EXPECT_EQ(bath()->getFoam().front().get(), oldest);
    // A puff lands close to the point asked for, not exactly on it, hence the margin of 20.
    EXPECT_NEAR(oldest->getPositionX(), 700, 20);
    EXPECT_NEAR(oldest->getPositionY(), 900, 20);
    EXPECT_FLOAT_EQ(oldest->getScale(), 0.2f) << "it grows again from small";
}

TEST_F(BathRoomTest, FoamOnADirtPatchWipesSomeOfItsDirtOff) {
    openBathroom(30);
    setSkin(0.7f);
    bath()->addBubble(bath()->convertToNodeSpace(patchCentre("banL")));
    // One puff on the patch takes 0.035 off, from 0.7 to 0.665.
    EXPECT_NEAR(pet()->getDirty("banL"), 0.7f - 0.035f, 1e-4);
    EXPECT_NEAR(pet()->getDirty("banR"), 0.7f, 1e-4) << "the other patch is out of reach";
    bath()->addBubble({900, 1200});
    EXPECT_NEAR(pet()->getDirty("banL"), 0.665f, 1e-4) << "foam away from the patches wipes nothing";
    EXPECT_TRUE(bath()->isSoaped());
}

TEST_F(BathRoomTest, SoapRubbedOverBothPatchesTakesTheDirtOffTheSkin) {
    openBathroom(30);
    setSkin(0.7f);
    // Rubbing below this height makes no foam, so a patch under the water line could not be
    // cleaned by the rub that follows.
    ASSERT_GE(pet()->getContentRect("banL").minY(), BathRoom::kTubWaterY)
        << "the patches are out of the water";
    // At about two puffs for every twelve moves, 600 moves go far beyond the limit of 40, so
    // reused puffs have to wipe dirt just as new ones do.
    rub(600, patchCentre("banL"), patchCentre("banR"));
    EXPECT_EQ(pet()->getDirtyPercent(), 0);
}

TEST_F(BathRoomTest, WaterCleansOnlyAsFarAsTheSkinIsClean) {
    struct Case {
        const char* name;
        float skin, need, expectedFrom, expectedTo;
    };
    // The limit is 100 less the skin's dirt in percent: 0.4 leaves 60 and a clean skin leaves 100.
    // For 0.95 that would be 5, yet a need of 5 still rises to 10, so 10 is the lowest limit. A
    // need already above its limit gains nothing; the ranges allow for a small drift or overshoot.
    const Case cases[] = {
        {"skin 40 % dirty: up to 60", 0.4f, 30, 60, 60.5f},
        {"a clean skin: spotless", 0, 30, 100, 100},
        {"a filthy skin and a filthy need: up to 10", 0.95f, 5, 10, 10.5f},
        {"a filthy skin over a need of 20: nothing", 0.95f, 20, 19.8f, 20},
        {"skin 40 % dirty over a need of 70: nothing", 0.4f, 70, 69.8f, 70},
    };
    openBathroom(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSkin(c.skin);
        setNeed(dirt(), c.need);
        // Four seconds are enough for the longest climb in the table, from 30 to 100.
        runWater(4);
        EXPECT_GE(dirt().getStatusValue(), c.expectedFrom);
        EXPECT_LE(dirt().getStatusValue(), c.expectedTo);
    }
}

TEST_F(BathRoomTest, ADirtyPetWashedCleanPaysTheBonusOnceAVisitAndCountsOneBath) {
    openBathroom(30);
    // With a clean skin the limit is 100, so the water alone can finish the wash.
    setSkin(0);
    EXPECT_TRUE(bath()->isBonusArmed());
    runWater(4);
    EXPECT_FLOAT_EQ(dirt().getStatusValue(), 100);
    EXPECT_EQ(quests_, (std::vector<Quest>{{"bath", -1, 1}}));
    EXPECT_EQ(bonusReports(), 1);
    EXPECT_EQ(GoldBonusManager::getIns()->getCoins().size(), 5u);
    EXPECT_EQ(GoldBonusManager::getIns()->getPendingGold(), 50);

    setNeed(dirt(), 95); // washing again the same visit, from nearly clean
    runWater(1);
    EXPECT_EQ(quests_.size(), 1u);
    EXPECT_EQ(bonusReports(), 1);

    setNeed(dirt(), 95); // a new visit with a pet that is not dirty: no bonus
    // Going through the hall is what makes this a new visit.
    rooms()->changeRoom(RoomView::kHall);
    rooms()->changeRoom(RoomView::kBathRoom);
    EXPECT_FALSE(bath()->isBonusArmed());

    setNeed(dirt(), 30); // a dirty pet on the next visit pays again, and counts again
    rooms()->changeRoom(RoomView::kHall);
    rooms()->changeRoom(RoomView::kBathRoom);
    // Leaving the bathroom has redrawn the skin from the need of 30, which gives 0.7 dirt and
    // would stop the water at 30. Cleaning it again lets the wash reach 100.
    setSkin(0);
    runWater(4);
    EXPECT_EQ(bonusReports(), 2);
    EXPECT_EQ(quests_.size(), 2u);
}

TEST_F(BathRoomTest, ReleasingTheSoapAfterTenRubsPulsesTheSoapAfterElevenTheShower) {
    struct Case {
        const char* name;
        int rubs;
        bool rinseHint;
    };
    // The two cases stand on either side of the threshold: up to ten rubs the hint asks for more
    // soap, beyond ten it points to the shower and the tap handle.
    for (const Case& c : {Case{"ten rubs", 10, false}, Case{"eleven rubs", 11, true}}) {
        SCOPED_TRACE(c.name);
        openBathroom(30);
        // Each move inside the rub area counts as one rub, so the counter must equal the number of
        // moves.
        rub(c.rubs, petAt() + Vec2(-20, 10), petAt() + Vec2(20, 30));
        EXPECT_EQ(soap()->getRubs(), c.rubs);
        EXPECT_EQ(pulses(Soap::kType), !c.rinseHint);
        EXPECT_EQ(pulses(Shower::kType), c.rinseHint);
        EXPECT_EQ(pulses(BathRoom::kTapHandleType), c.rinseHint);
        // Pulses left running would carry over into the next case, where the soap must not pulse.
        bath()->stopShowerSuggest();
    }
}

TEST_F(BathRoomTest, TheShowerRunsTheWaterWhileHeldAndALostTouchStopsItToo) {
    struct Case {
        const char* name;
        void (*letGo)();
    };
    // Both ways of ending the touch go through the same checks, so a cancelled touch must stop the
    // water, the sound and the handle just as a lifted finger does.
    for (const Case& c : {Case{"lifted", liftFinger}, Case{"cancelled", loseFinger}}) {
        SCOPED_TRACE(c.name);
        openBathroom(30);
        touchDown(worldCentre(item(Shower::kType)));
        frames(30);
        Water* water = bath()->getWater();
        EXPECT_TRUE(water->isRunning());
        EXPECT_EQ(pet()->getAnimState(), ANIM_SHOWER);
        EXPECT_FLOAT_EQ(item(BathRoom::kTapHandleType)->getRotation(), Water::kHandleDegrees);
        EXPECT_TRUE(SoundManager::getInstance()->getWaterSound(0).hasChannel());
        EXPECT_FALSE(bath()->getDrops().empty());
        c.letGo();
        frames(30);
        EXPECT_FALSE(water->isRunning());
        EXPECT_FALSE(SoundManager::getInstance()->getWaterSound(0).hasChannel());
        EXPECT_FLOAT_EQ(item(BathRoom::kTapHandleType)->getRotation(), 0);
        // The reading is taken once the water is off; the small tolerance leaves room for the
        // need's own drift over the next 30 frames.
        float after = dirt().getStatusValue();
        frames(30);
        EXPECT_NEAR(dirt().getStatusValue(), after, 0.05f) << "no cleaning once the water is off";
    }
}

TEST_F(BathRoomTest, TheWaterFallsFromTheLineOfTheTubInUse) {
    // Two tubs with lines of their own.
    rapidjson::Document table;
    // Starts from the shipped table and changes only the heights of two tubs, so that 700 to 710
    // and 900 to 910 tell their lines apart.
    Json::parse(FileUtils::getInstance()->getStringFromFile("kanu/constance.json"), table, "constants");
    rapidjson::Value& lines = table["Bath"];
    for (auto [tub, y] : {std::pair{"6000", 700}, std::pair{"6002", 900}}) {
        lines[tub]["y1"].SetInt(y);
        lines[tub]["y2"].SetInt(y + 10);
    }
    writeTable("constance.json", Json::write(table));
    // The written table counts only after this reload, and the room then has to take up the new
    // lines separately.
    ConfigConstance::getIns()->loadData();
    openBathroom(30);
    bath()->updateStartPoition(); // the room read the shipped lines when the house was built
    bath()->addWater();
    EXPECT_EQ(bath()->getWaterLineTub(), 6000);
    EXPECT_FLOAT_EQ(bath()->getWaterLineFrom().y, 700);

    // The tub follows the tap handle's choice (a child type); a change of tub brings its own line.
    ItemRoomVO::getIns()->setItemUsing(BathRoom::kTapHandleType, 6802);
    ASSERT_EQ(ItemRoomVO::getIns()->getItemUsingByType(BathTub::kType), 6002);
    // This time the room is not told to update: addWater() itself notices that another tub is in
    // use and takes that tub's line.
    bath()->addWater();
    EXPECT_EQ(bath()->getWaterLineTub(), 6002);
    EXPECT_FLOAT_EQ(bath()->getWaterLineFrom().y, 900);
    EXPECT_FLOAT_EQ(bath()->getWaterLineTo().y, 910);
}

TEST_F(BathRoomTest, RunningWaterRinsesTheFoamOffIntoFloatingBubbles) {
    openBathroom(30);
    rub(60, petAt() + Vec2(-30, -10), petAt() + Vec2(30, 70));
    size_t soaped = bath()->getFoam().size();
    // At least eight puffs are needed for the check on half of them, after the rinse, to mean
    // something.
    ASSERT_GE(soaped, 8u);
    runWater(3);
    EXPECT_LT(bath()->getFoam().size(), soaped / 2) << "most of the foam is rinsed away";
    EXPECT_FALSE(bath()->getFloating().empty());
    runWater(5);
    // The water is off for these six seconds, so no new bubbles appear while the last ones drift
    // away.
    seconds(6);
    EXPECT_TRUE(bath()->getFloating().empty()) << "the bubbles float away and go";
}

TEST_F(BathRoomTest, ATouchOnThePetWipesTheFoamAndTheDrops) {
    openBathroom(30);
    bath()->addBubble({480, 600});
    // Called directly, this makes drops without turning the water on, so it is not running water
    // that takes the foam away.
    bath()->addWater();
    ASSERT_FALSE(bath()->getDrops().empty());
    tap({900, 1200}); // away from the pet: nothing
    EXPECT_EQ(bath()->getFoam().size(), 1u);
    tap(worldCentre(pet()));
    EXPECT_TRUE(bath()->getFoam().empty());
    EXPECT_TRUE(bath()->getDrops().empty());
}

TEST_F(BathRoomTest, LeavingTheBathroomTakesEveryEffectAndShowsTheDirtTheNeedSays) {
    openBathroom(30);
    setSkin(0);
    bath()->addBubble({480, 600});
    bath()->addBubbleFly({480, 600});
    bath()->addWater();
    rooms()->changeRoom(RoomView::kHall);
    EXPECT_TRUE(bath()->getFoam().empty());
    EXPECT_TRUE(bath()->getFloating().empty());
    // An empty effects node also rules out a sprite that has dropped out of the lists but stayed
    // on screen.
    EXPECT_EQ(bath()->getEffects()->getChildrenCount(), 0u);
    // The skin was set clean although the need stayed near 30, so leaving has to redraw it: (100 -
    // 30) * 0.01 = 0.7.
    float shown = (100 - dirt().getStatusValue()) * 0.01f;
    EXPECT_NEAR(pet()->getDirty("banL"), shown, 1e-4);
    EXPECT_NEAR(pet()->getDirty("banR"), shown, 1e-4);
}

TEST_F(BathRoomTest, ASickPetIsNeitherSoapedNorShowered) {
    openBathroom(30);
    // A health need of 0 makes the pet sick; it is set once the room is open, so the refusal has
    // to come when the soap is touched.
    setNeed(ProfileInfo::getInstance()->health(), 0);
    touchDown(worldCentre(soap()));
    moveFinger({400, 500});
    liftFinger();
    EXPECT_EQ(soap()->getPosition(), soap()->getHome()) << "the soap was not picked up";
    EXPECT_TRUE(bath()->getFoam().empty());
    // The water is started directly, which shows that the water itself refuses a sick pet and not
    // only the touch on the shower.
    bath()->getWater()->startWaterFall();
    frames(10);
    EXPECT_FALSE(bath()->getWater()->isRunning());
    // The need may slip below 30 on its own during these frames but must not have risen.
    EXPECT_LE(dirt().getStatusValue(), 30);
}

} // namespace
} // namespace glimbo::test
