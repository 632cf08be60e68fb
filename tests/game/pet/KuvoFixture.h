// The pet's world for its tests: the data fixture's empty save and virtual clock, a content root whose
// pictures and skeletons are the built ones and whose tables are copies of the built ones (so a test
// may rewrite one), the needs model, a running scene with the pet in it, and the pet's voice and room
// bonuses recorded instead of played.
#pragma once

#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "game/pet/Kuvo.h"
#include "game/pet/MySkeleton.h"
#include "tests/game/data/GameDataFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace glimbo::test {

// A bubble that only remembers what the pet asked of it.
class RecordingBubble : public ThinkBubble {
public:
    static RefPtr<RecordingBubble> create() { return RefPtr<RecordingBubble>(new RecordingBubble()); }
    void showThink(const std::string& shown, float seconds) override {
        picture = shown;
        duration = seconds;
    }
    void crack() override { cracked = true; }
    bool isCracked() const override { return cracked; }

    std::string picture;
    float duration = 0;
    bool cracked = false;
};

struct GoldBonus {
    int count, value;
    bool operator==(const GoldBonus&) const = default;
};

class KuvoFixture : public GameDataFixture {
protected:
    void SetUp() override {
        GameDataFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path built = GLIMBO_CONTENT_ROOT;
        fs::create_symlink(built / "static", fs::path(content_.path()) / "static");
        for (const char* table : {"transform.json", "constance.json", "lookup", "level.json"})
            fs::copy_file(built / "kanu" / table, fs::path(content_.path()) / "kanu" / table,
                          fs::copy_options::overwrite_existing);
        Random::seed(12);
        KuvoLinks& links = Kuvo::links();
        hooks_ +=
            links.playVoice.install([this](const std::string& path, float, int) { voices_.push_back(path); });
        hooks_ += links.stopVoice.install([] {});
        hooks_ += links.stopAllVoice.install([] {});
        hooks_ += links.showGoldBonus.install([this](int count, int value, Vec2, int) {
            bonuses_.push_back({count, value});
        });
        loadTables();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        frames(1);
        pet()->addToParent(scene_);
        pet()->setPosition(360, 300);
    }

    void TearDown() override {
        scene_.reset();
        GameDataFixture::TearDown();
    }

    // The tables as the game loads them, then a fresh roster and needs model.
    void loadTables() {
        ConfigConstance::getIns()->loadData();
        ConfigLoader::getInstance()->loadLookupTransformPet();
        ConfigLoader::getInstance()->loadLookupData();
        PetVO::purgeInstance();
        ProfileInfo::purgeInstance();
        ProfileInfo::getInstance();
    }

    static Kuvo* pet() { return Kuvo::getInst(); }
    static ProfileInfo* model() { return ProfileInfo::getInstance(); }

    // Fun, hunger, dirt (cleanliness), energy, health.
    static void setNeeds(float fun, float hunger, float dirt, float energy, float health = 100) {
        const float values[] = {fun, hunger, dirt, energy, health};
        for (int tag = 0; tag < 5; ++tag) {
            ProfileBase& need = model()->need(tag);
            need.updateValue(values[tag] - need.getStatusValue());
        }
    }
    void setRoom(const char* roomKey) {
        int room = ConfigConstance::getIns()->getConstant(roomKey);
        hooks_ += ProfileInfo::links().currentRoom.install([room] { return room; });
    }

    static void frames(int count, float dt = static_cast<float>(Clock::kFrameSeconds)) {
        for (int i = 0; i < count; ++i)
            Director::getInstance()->drawScene(dt);
    }
    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // The names the skeleton's queue now holds.
    static std::vector<std::string> queued() {
        std::vector<std::string> names;
        for (const st_SkeAnimList& entry : pet()->getSkeleton()->getAnimList())
            names.push_back(entry.name);
        return names;
    }
    // Something moves: an animation on the track that loops or has not reached its end.
    static bool isAnimating() {
        MySkeleton* skeleton = pet()->getSkeleton();
        return skeleton->getCurrentAnimation() && (skeleton->isLooping() || !skeleton->isTrackComplete());
    }

    RefPtr<Scene> scene_;
    std::vector<std::string> voices_;
    std::vector<GoldBonus> bonuses_;
};

} // namespace glimbo::test
