// What the phone's host application does, done the way a desktop player expects.
//
// Purchases go to a test store (a message box in a window; --store headless), orientation swaps the
// window, reminders are kept here and shown as desktop notifications when due, links open in the
// desktop's browser (http and https only), analytics are appended to <data>/analytics.jsonl and sent
// nowhere, advertisements are only recorded, and the social login is a local account read from
// <data>/social.json:
//
//     {"id": "mia", "name": "Mia", "picture": "https://...", "friends": [{"id": "leo", "name": "Leo"}]}
//
// ("picture", the avatar's address, may be left out, for the player and for each friend). A login is
// remembered in host.json until the account cannot be read. Answers come on the game's main thread:
// the network check inside the call, the others at the start of the next frame; the profile and the
// friend list answer {"errCode": 200, ...} as the phone's social library does, and another errCode
// when the player is not logged in.
#pragma once

#include "game/app/BridgeCommands.h"
#include "game/app/InterfaceJNI.h"
#include "host/HostStore.h"

#include <rapidjson/document.h>

#include <functional>
#include <string>

namespace glimbo {

class DesktopHost : public HostObject {
public:
    struct Options {
        bool headless = false;
        bool storeApproves = false;
        bool serverConfigured = false;
        std::string dataDir;
        // The game's call-in and social answer entry points.
        std::function<void(int command, const std::string& text)> callIn;
        std::function<void(int callbackId, const char* text)> socialAnswer;
        // Turns the window to portrait or landscape.
        std::function<void(bool portrait)> rotateWindow;
    };

    explicit DesktopHost(Options options);

    std::string callOut(const std::string& message) override;
    std::string getDeviceId() override { return store_.deviceId(); }
    void socialLogin(int callbackId) override;
    void socialGetFriendList(int callbackId) override;
    void socialGetMyProfile(int callbackId) override;
    std::string socialGetStatus() override;

    // Once a frame: shows the reminders that have fallen due.
    void update();

    int getAdvertRequests() const { return advertRequests_; }
    const HostStore& getStore() const { return store_; }

private:
    void purchase(int command, const std::string& question, const std::string& approved,
                  const std::string& declined);
    bool askPlayer(const std::string& question);
    void copyToExternalStorage(const rapidjson::Value& params);
    void openLink(const std::string& url);
    void recordAnalytics(int event, const rapidjson::Value& params);
    void answerLater(int command, std::string text);
    void socialAnswerLater(int callbackId, std::string text);
    bool readAccount(rapidjson::Document& account);

    Options options_;
    HostStore store_;
    std::string socialStatus_;
    int advertRequests_ = 0;
};

} // namespace glimbo
