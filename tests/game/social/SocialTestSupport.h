// What the social tests share: the UI fixture with the game's own texts and pictures, the process-wide
// HTTP client shut down between tests, a receiver that records what the server client tells it, and
// helpers to run frames until something has arrived and to read the dialogs the player sees.
#pragma once

#include "tests/game/ui/UiTestFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"

#include "engine/base/Clock.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/progress/WaitingLayer.h"
#include "game/social/Friend.h"
#include "game/social/HttpSender.h"
#include "game/social/ServerCallback.h"
#include "game/social/SocialManager.h"
#include "game/ui/DialogUtil.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace glimbo::test {

using Replies = std::vector<std::pair<int, std::string>>;

// Keeps every reply it is told of, in order.
class Receiver : public ServerCallback {
public:
    void onCallback(int cmdid, const char* body) override { replies.emplace_back(cmdid, body); }
    Replies replies;
};

// The decoded value of one member of a request path's query ("" when it is not there).
inline std::string queryValue(const std::string& path, const std::string& name) {
    size_t at = path.find("?" + name + "=");
    if (at == std::string::npos) at = path.find("&" + name + "=");
    if (at == std::string::npos) return "";
    size_t from = at + name.size() + 2;
    std::string encoded = path.substr(from, path.find('&', from) - from);
    std::string decoded;
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
            decoded += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += encoded[i];
        }
    }
    return decoded;
}

// Runs frames until `done` holds: at most about five seconds of real time (replies come from servers).
inline bool runFramesUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        Director::getInstance()->drawScene(static_cast<float>(Clock::kFrameSeconds));
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A fresh world with an empty save, the game's texts and pictures and a virtual clock (2027-01-05
// 10:00 UTC); the process-wide HTTP client is shut down between tests.
class SocialUiTest : public testing::UiTest {
protected:
    static constexpr double kNow = 1799143200; // 2027-01-05T10:00:00Z

    void SetUp() override {
        testing::UiTest::SetUp();
        Clock::useVirtualTime(kNow);
        FileUtils::getInstance()->setDataFolder(save_.path()); // friends' pictures are kept beside it
        openSave();
    }

    void TearDown() override {
        HttpClient::getInstance()->shutdown(); // before the fresh world drops what the director had queued
        testing::UiTest::TearDown();
    }

    static bool runUntil(const std::function<bool()>& done) { return runFramesUntil(done); }

    // The game's time passing: only the scheduler runs, nothing is drawn.
    static void seconds(double s) {
        int count = static_cast<int>(s * 60 + 0.5);
        for (int i = 0; i < count; ++i)
            Director::getInstance()->getScheduler()->update(static_cast<float>(Clock::kFrameSeconds));
    }

    static std::vector<std::string> dialogTexts() {
        std::vector<std::string> texts;
        for (DialogUtil* dialog : DialogUtil::openDialogs())
            if (dialog->isBuilt() && !dialog->isClosed()) texts.push_back(dialog->getMessage());
        return texts;
    }

    // Presses the first button of every open dialog, newest first.
    static void closeDialogs() {
        std::vector<DialogUtil*> open = DialogUtil::openDialogs();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if ((*it)->isBuilt() && !(*it)->isClosed()) (*it)->pressButton(0, nullptr);
        frames(1);
    }
};

} // namespace glimbo::test
