// A host for tests: it records every command the game sends and answers from a script, inside the
// call (as the network check must be answered) or when the test delivers the queued answers. Social
// calls are answered on the next frame, as the phone's social library does, where the test gave an
// answer for their callback id.
#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/Json.h"
#include "game/app/InterfaceJNI.h"
#include "game/app/NativeEntry.h"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glimbo::test {

class RecordingHost : public HostObject {
public:
    RecordingHost() { nativeInitActiveObject(this); }
    ~RecordingHost() override { nativeInitActiveObject(nullptr); }

    std::string callOut(const std::string& message) override {
        messages.push_back(message);
        rapidjson::Document doc;
        Json::parse(message, doc, "recorded command");
        int command = Json::getInt(doc, "functionName", -1);
        commands.push_back(command);
        auto answer = answers.find(command);
        if (answer != answers.end()) {
            if (answerInsideCall)
                nativeCallIn(command, answer->second);
            else
                queued.emplace_back(command, answer->second);
        }
        return "recorded";
    }
    std::string getDeviceId() override { return "test-device"; }
    void socialLogin(int id) override { socialCall("login", id); }
    void socialGetFriendList(int id) override { socialCall("friends", id); }
    void socialGetMyProfile(int id) override { socialCall("profile", id); }
    std::string socialGetStatus() override { return socialStatus; }

    // Delivers the answers held back, in order.
    void deliver() {
        while (!queued.empty()) {
            auto [command, text] = queued.front();
            queued.pop_front();
            nativeCallIn(command, text);
        }
    }

    void socialCall(const char* what, int id) {
        socialCalls.push_back(what + (" " + std::to_string(id)));
        auto answer = socialAnswers.find(id);
        if (answer == socialAnswers.end()) return;
        std::string text = answer->second;
        Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [id, text] { nativeCallback(id, text.c_str()); });
    }

    std::vector<std::string> messages;
    std::vector<int> commands;
    std::vector<std::string> socialCalls;
    std::string socialStatus = "OPENED";
    std::map<int, std::string> socialAnswers; // callback id -> answer
    std::map<int, std::string> answers;
    bool answerInsideCall = false;
    std::deque<std::pair<int, std::string>> queued;
};

} // namespace glimbo::test
