// The reminder texts of the needs and the earliest-fire marker that keeps only the soonest reminder
// of one save. Reminders go to the host, which shows them while the game is closed.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Singleton.h"

#include <ctime>
#include <functional>
#include <map>
#include <string>

namespace glimbo {

class NotificationManager {
public:
    static constexpr int kNeedsSlot = 1; // every need reminder shares this host slot
    static constexpr int kMinimumDelaySeconds = 120;

    static NotificationManager* getInstance();

    // The text of a reminder id (101 sad, 102 hungry, 103 sleepy, 104 dirty, 110 wake up); "" if unknown.
    std::string getText(int id) const;

    void clearMarker() { marker_ = 0; }
    time_t getMarker() const { return marker_; }

    // Offers reminder `id` in `seconds`: dropped outside 08:00 to 20:59 local time or when a sooner
    // one is already offered; otherwise sent. Returns whether it was sent.
    bool offer(int id, long seconds);

    // How a reminder reaches the host (slot, delay in seconds, text); unwired, it is only logged.
    using Sender = std::function<void(int slot, long delaySeconds, const std::string& text)>;
    static Hook<void(int slot, long delaySeconds, const std::string& text)>& sender();

private:
    friend class Singleton<NotificationManager>;
    NotificationManager();

    std::map<int, std::string> texts_;
    time_t marker_ = 0;
};

} // namespace glimbo
