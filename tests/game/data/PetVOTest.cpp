// The pet roster: configuration records, save records and their damage, ownership, the new badges,
// the pets each coming level unlocks, and ids from outside that are not in the list.
#include "tests/game/data/ProfileFixture.h"

#include "game/data/DateTimeUtil.h"

#include <cmath>
#include <iterator>

namespace glimbo::test {
namespace {

// Drives the roster through its public calls and compares the answers with the raw text and
// numbers left in the key-value store, so both the values in memory and the saved form are pinned.
// The tests start from the five pets the fixture writes, with pet 0 in use. Several first plant
// values in the store or replace a table and then call load(), which drops the roster so that the
// next one is built from what is stored. Log lines and sent analytics serve as evidence that a
// call was refused or reported. The last test swaps in the real pet list and checks its raw JSON
// as well as the parsed result.
class PetVOTest : public ProfileFixture {};

TEST_F(PetVOTest, ReadingARecordMakesThePetOwnedAndStoresItInMemberOrder) {
    for (int id : {1, 4}) {
        // Shows that no record exists beforehand, so the reading that follows is what creates it.
        ASSERT_FALSE(pets()->petIsExists(id)) << id;
        st_PetSave record = pets()->getDataFromDb(id);
        EXPECT_TRUE(pets()->petIsExists(id)) << id;
        EXPECT_EQ(record.id, id);
        EXPECT_EQ(record.exp, 0);
        EXPECT_EQ(record.like, 0);
        EXPECT_EQ(record.cd, -1);
    }
    // The whole text is compared, so the order of the members is part of the saved format. The
    // name comes from the configuration, cd starts at -1, and exp and like at 0.
    EXPECT_EQ(store().getStringForKey("pet_4"), R"({"id":4,"exp":0,"name":"Moth","cd":-1,"like":0})");

    // Renaming and adding experience act on the pet in use, so the switch has to come first for
    // record 4 to change.
    pets()->switchPet(4);
    pets()->updateName(R"(Mo "the" Moth)");
    pets()->addExp(25);
    // The quotes in the name must be escaped, or the record could not be parsed at the next start.
    // The members that were not changed keep their values and places.
    EXPECT_EQ(store().getStringForKey("pet_4"),
              R"({"id":4,"exp":25,"name":"Mo \"the\" Moth","cd":-1,"like":0})");
    EXPECT_EQ(store().getIntegerForKey("petID"), 4);
    load(); // the next start comes back to the same pet
    EXPECT_EQ(pets()->getMyPetUsing(), 4);
    EXPECT_EQ(pets()->getName(), R"(Mo "the" Moth)");
    EXPECT_EQ(pets()->getExp(), 25);
}

TEST_F(PetVOTest, ADamagedSaveRecordReadsWhatItCanAndLogsTheRest) {
    // A member that can't be used falls back alone: exp and like to 0, cd to -1, the name to the
    // configured "Rabit". Only text that is no JSON object loses everything. A missing like is
    // accepted silently while a missing cd is logged, and -8 experience becomes 0 without a log
    // line.
    const struct {
        const char* stored;
        int exp, cd, like;
        const char* name;
        bool logged;
    } cases[] = {
        {R"({"id":1,"exp":40,"name":"Bun","cd":77})", 40, 77, 0, "Bun", false}, // saved before likes
        {R"({"id":1,"exp":"40","name":"Bun","cd":77,"like":3})", 0, 77, 3, "Bun", true},
        {R"({"id":1,"exp":40.5,"name":"Bun","cd":77,"like":3})", 0, 77, 3, "Bun", true},
        {R"({"id":1,"exp":40,"name":5,"cd":77,"like":3})", 40, 77, 3, "Rabit", true},
        {R"({"id":1,"exp":40,"name":"Bun","like":3})", 40, -1, 3, "Bun", true},
        {R"({"id":1,"exp":40,"name":"Bun","cd":null,"like":"3"})", 40, -1, 0, "Bun", true},
        {R"({"id":3,"exp":40,"name":"Bun","cd":77,"like":3})", 40, 77, 3, "Bun", true}, // names another pet
        {R"({"id":1,"exp":-8,"name":"Bun","cd":77,"like":3})", 0, 77, 3, "Bun", false},
        {R"([1, 40])", 0, -1, 0, "Rabit", true},
        {R"({"id":1,"exp":4)", 0, -1, 0, "Rabit", true},
    };
    for (const auto& c : cases) {
        // The roster is not reloaded between cases, so this works only because getDataFromDb reads
        // the stored text again at each call.
        store().setStringForKey("pet_1", c.stored);
        LogCapture log;
        st_PetSave record = pets()->getDataFromDb(1);
        // The id asked for wins over the one in the text: the record that says 3 still comes back
        // as pet 1, with its other values kept.
        EXPECT_EQ(record.id, 1) << c.stored;
        EXPECT_EQ(record.exp, c.exp) << c.stored;
        EXPECT_EQ(record.cd, c.cd) << c.stored;
        EXPECT_EQ(record.like, c.like) << c.stored;
        EXPECT_EQ(record.name, c.name) << c.stored;
        EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error) > 0, c.logged) << c.stored;
        // Only an absent record is written by a reading. A damaged one keeps its text, so the
        // parts that couldn't be read are not overwritten with defaults.
        EXPECT_EQ(store().getStringForKey("pet_1"), c.stored) << "reading leaves the save as it was";
        EXPECT_TRUE(pets()->petIsExists(1));
    }
}

TEST_F(PetVOTest, ExperienceNeverFallsBelowZero) {
    const struct {
        // Sums are limited at both ends: 30 - 31 gives 0 instead of -1, and 30 + 2147483647 stays
        // at the largest int instead of wrapping to a negative number.
        int start, delta, after;
    } cases[] = {{30, -10, 20}, {30, -31, 0}, {0, -5, 0}, {30, 2147483647, 2147483647}};
    for (const auto& c : cases) {
        // Moves the experience to the start value by adding the difference, as from 20 to 30 by
        // adding 10 before the second case.
        pets()->addExp(c.start - pets()->getExp());
        pets()->addExp(c.delta);
        EXPECT_EQ(pets()->getExp(), c.after) << c.start << " " << c.delta;
        // Reads pet 0, the one in use here, to show that the limited value is also what gets
        // saved.
        EXPECT_EQ(pets()->getDataFromDb(0).exp, c.after) << c.start << " " << c.delta;
    }
}

TEST_F(PetVOTest, BuyingAPetGivesItAFreshRecordAndReportsAllButTheFirst) {
    pets()->buyPet(2);
    pets()->switchPet(2);
    pets()->addExp(90);
    // The pet in use is the one bought again, so the experience held for it has to go back to 0
    // together with its record.
    pets()->buyPet(2); // bought again: starts over
    pets()->buyPet(0);
    EXPECT_EQ(pets()->getExp(), 0);
    EXPECT_EQ(pets()->getDataFromDb(2).exp, 0);
    // Both purchases of pet 2 are reported, with its name and its price of 2 * 1000 from the
    // fixture's roster. Pet 0 leaves no entry.
    EXPECT_EQ(analytics_, (std::vector<SentAnalytic>{{102, "Panda", 2000, -1}, {102, "Panda", 2000, -1}}));
}

TEST_F(PetVOTest, NewBadgesAreAJsonArrayWithOneMarkPerPet) {
    // Each case gives the text before the call, the one mark to change and the full text after it.
    // The result always has five marks of 0 or 1, whatever the length or content of the stored
    // text, and text that can't be parsed counts as no marks at all.
    const struct {
        const char* stored; // nullptr: no markers yet
        int id;
        bool isNew;
        const char* after;
    } cases[] = {
        {nullptr, 2, true, "[0,0,1,0,0]"},
        {"[0,0,1,0,0]", 4, true, "[0,0,1,0,1]"},
        {"[0,0,1,0,1]", 2, false, "[0,0,0,0,1]"},
        {"[1]", 3, true, "[1,0,0,1,0]"},              // a short list from an older roster
        {"[0,1,0,0,0,1,1]", 0, true, "[1,1,0,0,0]"},  // a longer one is cut to the roster
        {R"([0,"x",7,0,0])", 4, true, "[0,0,1,0,1]"}, // only numbers mark, any number but 0
        {"not json", 1, true, "[0,1,0,0,0]"},
        {"", 0, false, "[0,0,0,0,0]"},
    };
    for (const auto& c : cases) {
        // A missing key and an empty text are different cases here, which is why nullptr removes
        // the key while "" is stored.
        if (c.stored)
            store().setStringForKey("petIsNew", c.stored);
        else
            store().removeKey("petIsNew");
        pets()->setPetState(c.id, c.isNew);
        EXPECT_EQ(store().getStringForKey("petIsNew"), c.after)
            << (c.stored ? c.stored : "none") << " " << c.id;
        // Each mark is one digit followed by a comma, so the mark of pet id stands at 1 + 2 * id:
        // for pet 2 that is index 5, the 1 in "[0,0,1,0,0]".
        for (int id = 0; id < 5; ++id)
            EXPECT_EQ(pets()->petIsNew(id), c.after[1 + 2 * id] == '1') << c.after << " pet " << id;
    }
}

TEST_F(PetVOTest, EachComingLevelKnowsThePetsItUnlocks) {
    // Pets can be bought from levels 0, 2, 3, 3 and 12; the table covers nine levels from the highest
    // reached.
    const struct {
        int maxLevel, level, count;
        // Ids are expected in roster order, so level 3 gives 2 before 3.
        std::vector<int> ids;
    } cases[] = {
        {1, 1, 0, {}},   {1, 2, 1, {1}}, {1, 3, 2, {2, 3}},
        {1, 9, 0, {}},   {1, 12, 0, {}}, // beyond the table even when rebuilt
        {4, 12, 1, {4}},                 // the last level the table covers
        {3, 12, 0, {}},                  // one past it
        {5, 3, 0, {}},                   // below the highest level reached
        {0, 0, 1, {0}},
    };
    for (const auto& c : cases) {
        // Has to be stored before load(), because the highest level decides where the table
        // begins: 4 covers levels 4 to 12, while 3 ends at 11.
        store().setIntegerForKey("maxLevel", c.maxLevel);
        load();
        EXPECT_EQ(pets()->getTotalNewPetAtLevel(c.level), c.count) << c.maxLevel << " " << c.level;
        EXPECT_EQ(pets()->getListNewPetAtLevel(c.level), c.ids) << c.maxLevel << " " << c.level;
    }

    // The highest level moves on during a run: a level past the old table rebuilds it.
    store().setIntegerForKey("maxLevel", 1);
    load();
    // Adds to the roster directly, which leaves the highest level alone, so updateMaxLevel() is
    // called by hand. The new level lies far beyond the nine levels counted from 1.
    pets()->addExp(100000);
    UserVO::updateMaxLevel();
    EXPECT_EQ(pets()->getTotalNewPetAtLevel(UserVO::getMaxLevel()), 0);
    // Checked after the query above, since asking for a level past the table is what moves its
    // base.
    EXPECT_EQ(pets()->getNewDataBase(), UserVO::getMaxLevel());
}

TEST_F(PetVOTest, IdsNotInTheListAreRefusedWithALogLine) {
    // Pet 2 is put in use instead of the default 0, so that a refused call which fell back to pet
    // 0 would be noticed below.
    store().setIntegerForKey("petID", 2);
    load();
    // One below the first id, the first one past the five pets, and one far outside.
    for (int id : {-1, 5, 1000}) {
        LogCapture log;
        EXPECT_FALSE(pets()->switchPet(id)) << id;
        pets()->buyPet(id);
        pets()->setPetState(id, true);
        pets()->updateCoolDownTime(id);
        pets()->visitFriends(id);
        // Here the id arrives inside the record and not as an argument, so saving has to check it
        // too, or a key such as "pet_1000" would appear.
        pets()->saveDataToDb(st_PetSave{{id, 5, 0, "x"}, -1});
        EXPECT_FALSE(pets()->petIsExists(id));
        EXPECT_FALSE(pets()->petIsNew(id));
        // An id of -1 marks the configuration record handed back for a pet that is not in the
        // list.
        EXPECT_EQ(pets()->getDataConfigByIndex(id).id, -1);
        EXPECT_EQ(pets()->getDataFromDb(id).exp, 0);
        EXPECT_EQ(pets()->getCoolDownTime(id), -1);
        // A lower bound: eleven calls above receive the bad id, and the test does not fix how many
        // lines each of them logs.
        EXPECT_GE(log.count(LogLevel::Warning), 7) << id;
        EXPECT_EQ(pets()->getMyPetUsing(), 2);
        EXPECT_EQ(pets()->getCurPetDataConfig().id, 2);
        EXPECT_FALSE(store().hasKey("pet_" + std::to_string(id)));
        EXPECT_FALSE(store().hasKey("petIsNew"));
    }
    // A refused purchase must not be reported as a sale.
    EXPECT_TRUE(analytics_.empty());

    // A save or a host that names a pet the list no longer has.
    store().setIntegerForKey("petID", 7);
    // Starts before load(), so that the warning is caught whether it comes during the load or when
    // the roster is first asked for.
    LogCapture log;
    load();
    EXPECT_EQ(pets()->getMyPetUsing(), 0);
    EXPECT_EQ(log.count(LogLevel::Warning, "pet in use 7"), 1);

    // No pet list at all: nothing to use, nothing breaks.
    writeTable("transform.json", "{}");
    // The table is valid JSON but an object instead of an array, which must leave an empty roster.
    // Experience is then read and added with no pet in use.
    load();
    EXPECT_EQ(pets()->getTotalPet(), 0);
    EXPECT_EQ(UserVO::getExp(), 0);
    UserVO::addExp(10, false);
    EXPECT_EQ(pets()->getTotalNewPetAtLevel(1), 0);
}

TEST_F(PetVOTest, CoolDownMarksAreMinutesOnTheMinuteClock) {
    // Unlike getDataFromDb, asking for the mark of a pet without a record answers -1 and creates
    // nothing.
    EXPECT_EQ(pets()->getCoolDownTime(3), -1);
    EXPECT_FALSE(pets()->petIsExists(3)); // looking does not own
    pets()->updateCoolDownTime(3);
    auto marked = static_cast<int>(DateTimeUtil::getCurrentTimeInLocal());
    // 600 seconds are 10 minutes: the stored mark stays as it was, and the difference to the
    // present minute grows to 10.
    Clock::advance(600);
    EXPECT_EQ(pets()->getCoolDownTime(3), marked);
    EXPECT_EQ(DateTimeUtil::subtraction(pets()->getCoolDownTime(3)), 10u);
}

TEST_F(PetVOTest, VisitingShowsTheFriendsPetWithoutTouchingTheOwnOne) {
    // The configuration on show follows the friend's pet, while the pet in use and its name stay
    // the player's own.
    pets()->visitFriends(3);
    EXPECT_EQ(pets()->getCurPetDataConfig().name, "Goat");
    EXPECT_EQ(pets()->getMyPetUsing(), 0);
    EXPECT_EQ(pets()->getName(), "Nibby");
    EXPECT_EQ(pets()->getCurrentPetOfFriends(), 3);
    EXPECT_FALSE(pets()->petIsExists(3));
    // The pet switched to is already the one in use, so switchPet can't skip an unchanged id: the
    // configuration on show still has to return from the friend's pet.
    pets()->switchPet(pets()->getMyPetUsing()); // home again
    EXPECT_EQ(pets()->getCurPetDataConfig().name, "Nibby");
}

TEST_F(PetVOTest, TheConfigurationRecordReadsEveryMember) {
    // The first pet gives its members distinct or odd values, so that a mixed-up index or a
    // missing conversion shows. The second has nothing but an id and a name, to test the defaults.
    writeTable("transform.json", R"([{"id": 0, "type": 2003, "eggID": 3003, "name": "Goat", "lv": 15,
        "price": 15000, "bigsale": 2.99, "rank": 4, "info": "m_303", "bg": "bg_3.png", "infobigsale": "m_9",
        "posX": [0, -60, 40, -120], "posY": [150, 210, 180, 170], "size": [230, 250],
        "percent": [100, 90, 80, 120, 125, 75],
        "sleep": [700, 0, 1150, -75], "normal": "fast", "playing": [-11, 125],
        "sit": [3, 3, 1, 2], "throw": [4, 4, 2, 2], "drag": [2, 3, -1, 1], "lick": [2, 2, 1, 1],
        "fly": [3, 3, 1, 2], "orther": [1, 3, -1, 1], "health": [3, 4, 2.5, 3],
        "sound": {"taptap": 0.6, "angry": 0.4, "fly": 0.9, "throw": 1.2, "eat": 0.5, "drink": 0.6,
                  "welcome": 0.8}, "shadow": 1.5},
        {"id": 1, "name": "Bare"}])");
    load();
    st_PetDataConfig goat = pets()->getDataConfigByIndex(0);
    EXPECT_EQ(goat.type, 2003);
    EXPECT_EQ(goat.eggID, 3003);
    EXPECT_EQ(goat.lv, 15);
    EXPECT_EQ(goat.price, 15000);
    EXPECT_FLOAT_EQ(goat.bigsale, 2.99f);
    EXPECT_EQ(goat.infobigsale, "m_9");
    // posX and posY are joined by index into points: point 3 takes -120 from posX, and point 1
    // takes 210 from posY.
    EXPECT_FLOAT_EQ(goat.positions[3].x, -120);
    EXPECT_FLOAT_EQ(goat.positions[1].y, 210);
    EXPECT_FLOAT_EQ(goat.size.height, 250);
    // "percent" alternates between the two needs: places 0, 2 and 4 (100, 80, 125) are for hunger,
    // places 1, 3 and 5 (90, 120, 75) for energy, each divided by 100.
    EXPECT_EQ(goat.hungerFactors, (std::array<float, 3>{1.0f, 0.8f, 1.25f}));
    EXPECT_EQ(goat.energyFactors, (std::array<float, 3>{0.9f, 1.2f, 0.75f}));
    // Asleep from "sleep"; awake all 0 because "normal" is no array; playing only where given.
    const float asleep[] = {1 / 700.f, 0, 1 / 1150.f, -1 / 75.f}, playing[] = {-1 / 11.f, 1 / 125.f, 0, 0};
    for (int need = 0; need < 4; ++need) {
        // A rate is one divided by the number in the table with its sign kept, so -75 gives -1/75.
        // A 0 stays 0 and is not divided.
        EXPECT_FLOAT_EQ(goat.needRates[need].asleep, asleep[need]) << need;
        EXPECT_FLOAT_EQ(goat.needRates[need].awake, 0) << need;
        EXPECT_FLOAT_EQ(goat.needRates[need].playing, playing[need]) << need;
    }
    EXPECT_EQ(goat.ranges[kRangeDrag], (std::array<int, 4>{2, 3, -1, 1}));
    EXPECT_EQ(goat.ranges[kRangeOther], (std::array<int, 4>{1, 3, -1, 1}));
    // The table holds health as positive amounts and the record holds them negated, so 2.5 becomes
    // -2.5.
    EXPECT_EQ(goat.healthChanges, (std::array<float, 4>{-3, -4, -2.5f, -3}));
    EXPECT_FLOAT_EQ(goat.soundTapTap, 0.6f);
    EXPECT_FLOAT_EQ(goat.soundWelcome, 0.8f);
    EXPECT_FLOAT_EQ(goat.shadow, 1.5f);

    st_PetDataConfig bare = pets()->getDataConfigByIndex(1);
    EXPECT_EQ(bare.id, 1);
    EXPECT_EQ(bare.name, "Bare");
    // Absent members read as 0, even when the whole "sound" object is missing.
    EXPECT_FLOAT_EQ(bare.soundEat, 0);
    EXPECT_EQ(bare.ranges[kRangeSit], (std::array<int, 4>{0, 0, 0, 0}));
}

// The shipped pet list: every pet has every member the game reads, with values it can use.
TEST_F(PetVOTest, TheShippedPetListIsCompleteForEveryPet) {
    std::ifstream file(std::string(GLIMBO_TEST_FIXTURES) + "/../../content/kanu/transform.json");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    writeTable("transform.json", text);
    load();
    // Stops the test here if the list did not load, because the loop below indexes four entries.
    ASSERT_EQ(pets()->getTotalPet(), 4);
    // The raw JSON is examined as well, because the parsed record would hide a missing member
    // behind a 0.
    const rapidjson::Value& list = ConfigLoader::getInstance()->getPetList();
    const char* integers[] = {"id", "type", "eggID", "lv", "price", "rank"};
    const char* texts[] = {"name", "info", "bg", "infobigsale"};
    const struct {
        const char* name;
        unsigned size;
    } arrays[] = {{"posX", 4},   {"posY", 4},    {"size", 2},   {"percent", 6}, {"sleep", 4},
                  {"normal", 4}, {"playing", 4}, {"sit", 4},    {"throw", 4},   {"drag", 4},
                  {"lick", 4},   {"fly", 4},     {"orther", 4}, {"health", 4}};
    const char* sounds[] = {"taptap", "angry", "fly", "throw", "eat", "drink", "welcome"};
    // Starts below 0 so that the first pet may unlock at level 0 and still pass the strict rise.
    int previousLevel = -1;
    for (int id = 0; id < 4; ++id) {
        const rapidjson::Value& pet = list[static_cast<rapidjson::SizeType>(id)];
        for (const char* member : integers)
            EXPECT_TRUE(pet.HasMember(member) && pet[member].IsInt()) << id << member;
        for (const char* member : texts)
            EXPECT_TRUE(pet.HasMember(member) && pet[member].IsString()) << id << member;
        for (const auto& array : arrays) {
            // An assertion instead of an expectation, since Size() and GetArray() may be called
            // only on an array.
            ASSERT_TRUE(pet.HasMember(array.name) && pet[array.name].IsArray()) << id << array.name;
            EXPECT_EQ(pet[array.name].Size(), array.size) << id << array.name;
            for (const auto& element : pet[array.name].GetArray())
                EXPECT_TRUE(element.IsNumber()) << id << array.name;
        }
        ASSERT_TRUE(pet.HasMember("sound") && pet["sound"].IsObject()) << id;
        for (const char* sound : sounds)
            EXPECT_TRUE(pet["sound"].HasMember(sound) && pet["sound"][sound].IsNumber()) << id << sound;
        EXPECT_TRUE(pet.HasMember("shadow") && pet["shadow"].IsNumber()) << id;

        st_PetDataConfig config = pets()->getDataConfigByIndex(id);
        EXPECT_EQ(config.id, id);
        // Strict, so two shipped pets can't share a level, although the fixture's own roster has
        // two at level 3.
        EXPECT_GT(config.lv, previousLevel) << "pets unlock one after another";
        previousLevel = config.lv;
        // Pet 0 must be free and the other pets must have a price.
        EXPECT_EQ(config.price == 0, id == 0) << id;
        EXPECT_GT(config.size.width, 0) << id;
        EXPECT_GT(config.size.height, 0) << id;
        for (const auto& range : config.ranges) {
            EXPECT_GT(range[1], 0) << id << ": a spread is taken as a modulus";
            EXPECT_GT(range[3], 0) << id;
            EXPECT_GE(range[2], -1) << id;
        }
        EXPECT_GE(config.soundFly, 0.5f) << id << ": some voices start half a second before it";
        for (int need = 0; need < 4; ++need) {
            EXPECT_TRUE(std::isfinite(config.needRates[need].awake)) << id;
            // A 0 in "normal" would be read as a rate of 0, and that need would then never change
            // while the pet is awake.
            EXPECT_NE(config.needRates[need].awake, 0) << id;
        }
    }
}

} // namespace
} // namespace glimbo::test
