// The mini-game tests' world: the UI fixture's headless GL, built content and running scene, an empty
// save in a temporary folder, a fresh needs model and sound engine, and a recording host; with a
// small game of the tests' own on the frame (a model that counts taps and is over after a set
// number of steps) and helpers to read what the host was sent.
#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ProfileInfo.h"
#include "game/data/UserVO.h"
#include "game/minigames/BaseEndGame.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/minigames/BasePreGame.h"
#include "game/minigames/MiniGameModel.h"
#include "game/minigames/PauseView.h"
#include "game/sound/QLAudioEngine.h"
#include "game/sound/SoundManager.h"
#include "tests/game/app/RecordingHost.h"
#include "tests/game/ui/UiTestFixture.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace glimbo::testing {

// Counts the taps of a run, a coin for each; over after `length` steps.
class TapModel : public MiniGameModel {
public:
    long length = 60;
    long seed = 0;
    void tap() {
        ++score_;
        gold_ = score_;
    }

protected:
    void reset() override { seed = random().next(); }
    void step() override {
        if (getStepCount() + 1 >= length) finish();
    }
};

class TestGameLayer : public BaseMiniGame {
public:
    static RefPtr<TestGameLayer> create() {
        RefPtr<TestGameLayer> layer(new TestGameLayer());
        layer->initGame();
        return layer;
    }
    void initGameData() override { calls.push_back("init"); }
    void onPause() override { calls.push_back("pause"); }
    void onResume() override { calls.push_back("resume"); }
    void onStartGame() override { calls.push_back("start"); }
    void onRestartGame() override { calls.push_back("restart"); }
    void onExitGame() override { calls.push_back("exit"); }
    void setContinueGame() override {}
    void useModel() { setModel(&model); }
    float getEndDelay() const override { return endDelay; }
    void onModelStepped() override { ++drawn; }

    std::vector<std::string> calls;
    TapModel model;
    float endDelay = 0;
    int drawn = 0;
};

class TestPreGame : public BasePreGame {
public:
    static RefPtr<TestPreGame> create() {
        RefPtr<TestPreGame> screen(new TestPreGame());
        screen->initPreGame();
        return screen;
    }
    void initGameData() override {}
};

class TestEndGame : public BaseEndGame {
public:
    static RefPtr<TestEndGame> create() {
        RefPtr<TestEndGame> screen(new TestEndGame());
        screen->initEndGame();
        return screen;
    }
    void initGameData() override {}
};

class TestController : public BaseMiniGameController {
public:
    static constexpr int kGameId = 99;
    static constexpr const char* kSound = "sounds/button.mp3";
    static inline int alive = 0;

    static RefPtr<TestController> create(bool lowerIsBetter = false) {
        RefPtr<TestController> controller(new TestController(lowerIsBetter));
        if (!controller->initController()) return nullptr;
        return controller;
    }
    ~TestController() override { --alive; }

    void initGameData() override {
        setGameId(kGameId);
        setLowerIsBetter(lowerIsBetter_);
        setGameLayer(TestGameLayer::create());
        setPreGame(TestPreGame::create());
        setEndGame(TestEndGame::create());
        setPauseView(PauseView::create());
    }
    void pushResources() override { sounds_.push_back(kSound); }
    void onExitGame() override { ++exits; }
    TestGameLayer* game() const { return static_cast<TestGameLayer*>(getGameLayer()); }

    int exits = 0;

private:
    explicit TestController(bool lowerIsBetter) : lowerIsBetter_(lowerIsBetter) { ++alive; }
    bool lowerIsBetter_;
};

class MiniGameTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        openSave();
        SoundManager::getInstance()->loadSetting();
        UserVO::loadData();
        startGold_ = UserVO::getGold();
        host_.answerInsideCall = false;
    }

    void TearDown() override {
        scene_->removeAllChildren();
        UiTest::TearDown();
    }

    // A visit to the test game, on the running scene.
    RefPtr<TestController> visit(bool lowerIsBetter = false) {
        RefPtr<TestController> controller = TestController::create(lowerIsBetter);
        scene_->addChild(controller);
        frames(1);
        return controller;
    }

    // The parameters of every message sent with `command`, as JSON text, in order.
    std::vector<std::string> sent(int command) const {
        std::vector<std::string> out;
        for (size_t i = 0; i < host_.commands.size(); ++i) {
            if (host_.commands[i] != command) continue;
            rapidjson::Document doc;
            Json::parse(host_.messages[i], doc, "recorded");
            out.push_back(Json::write(doc["params"]));
        }
        return out;
    }
    int count(int command) const { return static_cast<int>(sent(command).size()); }
    bool isChild(Node* parent, const Node* child) const {
        for (const auto& node : parent->getChildren())
            if (node.get() == child) return true;
        return false;
    }
    int goldEarned() const { return UserVO::getGold() - startGold_; }

    test::RecordingHost host_;
    int startGold_ = 0;
};

} // namespace glimbo::testing
