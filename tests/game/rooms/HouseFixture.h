// The house for its tests: the data fixture's empty save and virtual clock, the built pictures,
// skeletons and tables, a recording host, and the main view running in its own scene, with helpers
// to run frames and tap where a player would.
#pragma once

#include "engine/base/Random.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/app/LayerBackStack.h"
#include "game/app/SceneManager.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"
#include "game/pet/Kuvo.h"
#include "game/pet/MySkeleton.h"
#include "game/progress/ProfileView.h"
#include "game/rooms/BaseRoom.h"
#include "game/rooms/GoldBonusManager.h"
#include "game/rooms/GoldItem.h"
#include "game/rooms/MainView.h"
#include "game/rooms/RoomNavigator.h"
#include "game/rooms/RoomView.h"
#include "tests/game/app/RecordingHost.h"
#include "tests/game/data/GameDataFixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace glimbo::test {

// A report to the daily quests: its kind, value and amount.
struct Quest {
    std::string kind;
    int value, amount;
    bool operator==(const Quest&) const = default;
};

class HouseFixture : public GameDataFixture {
protected:
    // Where the room arrows sit on a 720 x 1280 screen.
    static constexpr Vec2 kRightArrow{672, 576};
    static constexpr Vec2 kLeftArrow{48, 576};
    static constexpr Vec2 kFriendsButton{70, 70};
    static constexpr Vec2 kEmptyWall{360, 800};

    void SetUp() override {
        GameDataFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path built = GLIMBO_CONTENT_ROOT;
        fs::create_symlink(built / "static", fs::path(content_.path()) / "static");
        for (const char* table : {"transform.json", "constance.json", "lookup", "level.json", "text.json"})
            fs::copy_file(built / "kanu" / table, fs::path(content_.path()) / "kanu" / table,
                          fs::copy_options::overwrite_existing);
        Random::seed(7);
        loadTables();
        host_.answerInsideCall = true;
        host_.answers[kCmdNetwork] = "True";
    }

    // The game closes and starts again: a fresh world over the same save, at the same moment.
    void restartGame() {
        double now = Clock::now();
        GameApp::resetGameWorld();
        Clock::useVirtualTime(now);
        ASSERT_TRUE(KeyValueStore::getInstance()->open(data_.path()));
        loadTables();
    }

    // The tables as start-up loads them, and the models they load.
    static void loadTables() {
        LayerBackStack::getInst();
        ConfigConstance::getIns()->loadData();
        ConfigLoader::getInstance()->loadLookupTransformPet();
        ConfigLoader::getInstance()->loadTextConfig();
        ConfigLoader::getInstance()->loadLookupData();
        UserVO::loadData();
    }

    // The house as start-up opens it.
    void openHouse() {
        SceneManager::getIns()->replace(MainView::scene().get());
        frames(1);
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->drawScene(static_cast<float>(Clock::kFrameSeconds));
    }
    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    static void tap(Vec2 point) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        RefPtr<Touch> touch = makeRef<Touch>(1, point);
        touches->touchBegan(touch);
        touches->touchEnded(touch);
    }
    // One finger held on the screen: put down, moved a frame at a time, then lifted or lost to the
    // system.
    static void touchDown(Vec2 at) {
        finger_ = makeRef<Touch>(1, at);
        Director::getInstance()->getTouchDispatcher()->touchBegan(finger_);
    }
    static void moveFinger(Vec2 to) {
        finger_->moveTo(to);
        Director::getInstance()->getTouchDispatcher()->touchMoved(finger_);
        frames(1);
    }
    static void liftFinger() { Director::getInstance()->getTouchDispatcher()->touchEnded(finger_); }
    static void loseFinger() { Director::getInstance()->getTouchDispatcher()->touchCancelled(finger_); }
    // A finger on `from` that visits each point in turn, a frame apart, then lifts.
    static void drag(Vec2 from, const std::vector<Vec2>& path, bool lift = true) {
        touchDown(from);
        for (Vec2 point : path)
            moveFinger(point);
        if (lift) liftFinger();
    }

    static RoomNavigator* navigator() { return RoomNavigator::getInst(); }
    static RoomView* rooms() { return RoomView::getInstance(); }
    static BaseRoom* room(int number) { return rooms()->getRoomAt(number); }
    int adverts() const {
        return static_cast<int>(
            std::count(host_.commands.begin(), host_.commands.end(), int(kCmdInterstitial)));
    }

    RecordingHost host_;
    static inline RefPtr<Touch> finger_;
};

} // namespace glimbo::test
