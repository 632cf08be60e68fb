/*
 * Holds the host's state in memory and mirrors it to one JSON file. The constructor reads that
 * file, and the methods that change the state rewrite it whole through save(), so nothing has to
 * be flushed at exit. Loading drops bad parts one by one, and a missing file simply leaves the
 * defaults. There is no locking.
 */
#include "host/HostStore.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace glimbo {

HostStore::HostStore(std::string path) : path_(std::move(path)) {
    load();
}

namespace {
// The ids this store makes: 32 lowercase hex digits.
bool isDeviceId(const std::string& id) {
    // The length test also turns away an empty string, in which find_first_not_of would find
    // nothing wrong.
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A slot name is a whole number an int holds.
bool readSlot(const char* name, int& slot) {
    const char* end = name + std::strlen(name);
    auto [ptr, ec] = std::from_chars(name, end, slot);
    // Requiring ptr == end refuses "12abc", where parsing stops after 12; a number too large for
    // an int fails through ec.
    return ec == std::errc() && ptr == end && ptr != name;
}
} // namespace

// The file is the host's own, but a broken or hand-edited one must not make reminders due at once with
// no text: what cannot be read as this store wrote it is left out, with a line saying so.
void HostStore::load() {
    std::ifstream file(path_);
    if (!file) return;
    std::stringstream text;
    text << file.rdbuf();
    rapidjson::Document doc;
    if (!Json::parse(text.str(), doc, path_.c_str())) return;
    if (!doc.IsObject()) {
        GLIMBO_WARN("the host's store %s is not an object; starting afresh", path_.c_str());
        return;
    }
    deviceId_ = Json::getString(doc, "deviceId");
    if (!deviceId_.empty() && !isDeviceId(deviceId_)) {
        GLIMBO_WARN("the host's store holds no usable device id (\"%s\"); making a new one",
                    Log::printable(deviceId_).c_str());
        deviceId_.clear();
    }
    socialLoggedIn_ = Json::getBool(doc, "socialLoggedIn");
    const rapidjson::Value* slots = Json::getObject(doc, "reminders");
    if (!slots) return;
    for (const auto& member : slots->GetObject()) {
        int slot = 0;
        // NAN stands for a missing time, so the isfinite test below drops the entry; a default of
        // 0 would count as long overdue.
        Reminder reminder{Json::getDouble(member.value, "due", NAN), Json::getString(member.value, "text")};
        if (!readSlot(member.name.GetString(), slot) || !std::isfinite(reminder.due) ||
            reminder.text.empty()) {
            GLIMBO_WARN("the host's store has an unreadable reminder \"%s\"; it is dropped",
                        Log::printable(member.name.GetString()).c_str());
            continue;
        }
        reminders_[slot] = reminder;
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
    doc.set("deviceId", deviceId_).set("reminders", slots.value()).set("socialLoggedIn", socialLoggedIn_);
    if (!FileUtils::getInstance()->writeStringToFile(doc.str(), path_))
        GLIMBO_WARN("the host could not keep its store in %s", path_.c_str());
}

const std::string& HostStore::deviceId() {
    if (deviceId_.empty()) {
        std::random_device source;
        // Four groups of 8 hex digits and a terminator make 33. Each group's terminator is
        // overwritten by the next group, and the last lands at text[32].
        char text[33];
        for (int i = 0; i < 4; ++i)
            std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(source()));
        deviceId_ = text;
        // Saved at once so that the next run finds the same id; if writing fails, the id lasts for
        // this run only.
        save();
    }
    return deviceId_;
}

void HostStore::setReminder(int slot, const Reminder& reminder) {
    reminders_[slot] = reminder;
    save();
}

void HostStore::setSocialLoggedIn(bool loggedIn) {
    if (loggedIn == socialLoggedIn_) return;
    socialLoggedIn_ = loggedIn;
    save();
}

std::map<int, HostStore::Reminder> HostStore::takeDue(double now) {
    std::map<int, Reminder> due;
    for (auto it = reminders_.begin(); it != reminders_.end();) {
        // A reminder due exactly now is taken: at 100, those due at 90 and 100 go and one due at
        // 101 stays. The result is ordered by slot, not by time.
        if (it->second.due <= now) {
            due.insert(*it);
            it = reminders_.erase(it);
        } else {
            ++it;
        }
    }
    // Polling with nothing due costs no write.
    if (!due.empty()) save();
    return due;
}

} // namespace glimbo
