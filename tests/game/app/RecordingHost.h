// A host for tests: it records every command the game sends and answers from a script, inside the
// call (as the network check must be answered) or when the test delivers the queued answers.
#pragma once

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
    void socialLogin(int id) override { socialCalls.push_back("login " + std::to_string(id)); }
    void socialGetFriendList(int id) override { socialCalls.push_back("friends " + std::to_string(id)); }
    void socialGetMyProfile(int id) override { socialCalls.push_back("profile " + std::to_string(id)); }
    std::string socialGetStatus() override { return "OPENED"; }

    // Delivers the answers held back, in order.
    void deliver() {
        while (!queued.empty()) {
            auto [command, text] = queued.front();
            queued.pop_front();
            nativeCallIn(command, text);
        }
    }

    std::vector<std::string> messages;
    std::vector<int> commands;
    std::vector<std::string> socialCalls;
    std::map<int, std::string> answers;
    bool answerInsideCall = false;
    std::deque<std::pair<int, std::string>> queued;
};

} // namespace glimbo::test
