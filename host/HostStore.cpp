#include "host/HostStore.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace glimbo {

HostStore::HostStore(std::string path) : path_(std::move(path)) {
    load();
}

void HostStore::load() {
    std::ifstream file(path_);
    if (!file) return;
    std::stringstream text;
    text << file.rdbuf();
    rapidjson::Document doc;
    if (!Json::parse(text.str(), doc, path_.c_str())) return;
    deviceId_ = Json::getString(doc, "deviceId");
    if (const rapidjson::Value* slots = Json::getObject(doc, "reminders"))
        for (const auto& member : slots->GetObject()) {
            int slot = std::atoi(member.name.GetString());
            reminders_[slot] = {Json::getDouble(member.value, "due"), Json::getString(member.value, "text")};
        }
}

void HostStore::save() const {
    Json::Builder slots;
    for (const auto& [slot, reminder] : reminders_) {
        Json::Builder entry;
        entry.set("due", reminder.due).set("text", reminder.text);
        slots.set(std::to_string(slot), entry.value());
    }
    Json::Builder doc;
    doc.set("deviceId", deviceId_).set("reminders", slots.value());
    if (!FileUtils::getInstance()->writeStringToFile(doc.str(), path_))
        GLIMBO_WARN("the host could not keep its store in %s", path_.c_str());
}

const std::string& HostStore::deviceId() {
    if (deviceId_.empty()) {
        std::random_device source;
        char text[33];
        for (int i = 0; i < 4; ++i)
            std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(source()));
        deviceId_ = text;
        save();
    }
    return deviceId_;
}

void HostStore::setReminder(int slot, const Reminder& reminder) {
    reminders_[slot] = reminder;
    save();
}

std::map<int, HostStore::Reminder> HostStore::takeDue(double now) {
    std::map<int, Reminder> due;
    for (auto it = reminders_.begin(); it != reminders_.end();) {
        if (it->second.due <= now) {
            due.insert(*it);
            it = reminders_.erase(it);
        } else {
            ++it;
        }
    }
    if (!due.empty()) save();
    return due;
}

} // namespace glimbo
