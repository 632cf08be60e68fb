// The profile and roster tests' world: the data fixture plus the level table [100, 300, 600] and a
// roster of five pets, loaded the way the game loads them, with the hooks of later parts recorded.
#pragma once

#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "tests/game/data/GameDataFixture.h"

#include <string>
#include <vector>

namespace glimbo::test {

struct SentAnalytic {
    int id;
    std::string text;
    int a, b;
    bool operator==(const SentAnalytic&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SentAnalytic& s) {
    return os << "{" << s.id << ", \"" << s.text << "\", " << s.a << ", " << s.b << "}";
}

class ProfileFixture : public GameDataFixture {
protected:
    // The level a pet can be bought at, per id.
    static constexpr int kPetLevels[] = {0, 2, 3, 3, 12};

    void SetUp() override {
        GameDataFixture::SetUp();
        writeTable("level.json",
                   R"([{"exp": 100, "coin": 10}, {"exp": 300, "coin": 20}, {"exp": 600, "coin": 30}])");
        std::string pets = "[";
        const char* names[] = {"Nibby", "Rabit", "Panda", "Goat", "Moth"};
        for (int id = 0; id < 5; ++id)
            pets += std::string(id ? "," : "") + R"({"id": )" + std::to_string(id) + R"(, "type": )" +
                    std::to_string(2000 + id) + R"(, "name": ")" + names[id] + R"(", "lv": )" +
                    std::to_string(kPetLevels[id]) + R"(, "price": )" + std::to_string(1000 * id) +
                    R"(, "normal": [)" + std::to_string(100 + id) +
                    R"(, 50, 50, 50], "health": [1, 1, 1, 1]})";
        writeTable("transform.json", pets + "]");
        ProfileLinks& links = UserVO::links();
        hooks_ += links.analyticAction.install([this](int id, const std::string& text, int a, int b) {
            analytics_.push_back({id, text, a, b});
        });
        hooks_ += links.setLevelProgress.install([this](float percent) { progress_.push_back(percent); });
        load();
    }

    // A start of the game: the tables, then the profile and a fresh roster.
    void load() {
        PetVO::purgeInstance();
        ConfigLoader::getInstance()->loadLookupTransformPet();
        LevelConfig::getInstance()->loadLookupData();
    }

    KeyValueStore& store() { return *KeyValueStore::getInstance(); }
    PetVO* pets() { return PetVO::getIns(); }

    std::vector<SentAnalytic> analytics_;
    std::vector<float> progress_;
};

} // namespace glimbo::test
