/*
 * Decides whether a need reminder is worth sending and passes it to the host through a replaceable
 * hook. offer compares the moment a reminder would fire with marker_, the earliest moment accepted
 * so far, so a series of offers ends with the soonest one. clearMarker has to come first for a new
 * series.
 */
#include "game/data/NotificationManager.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "game/data/TimeVO.h"

#include <algorithm>

namespace glimbo {

NotificationManager* NotificationManager::getInstance() {
    return Singleton<NotificationManager>::get();
}

NotificationManager::NotificationManager()
    : texts_{{101, "NiBby sad, play with me!"},
             {102, "NiBby hungry, feed me please!"},
             {103, "I...m...s...l...p...e...e...p...y...."},
             {104, "Bath me! Bath me!"},
             {110, "Nib By wake up!"}} {}

Hook<void(int slot, long delaySeconds, const std::string& text)>& NotificationManager::sender() {
    static Hook<void(int, long, const std::string&)> send{[](int slot, long delay, const std::string& text) {
        GLIMBO_LOG("reminder for slot %d in %ld s: %s", slot, delay, text.c_str());
    }};
    return send;
}

std::string NotificationManager::getText(int id) const {
    auto it = texts_.find(id);
    return it == texts_.end() ? std::string() : it->second;
}

bool NotificationManager::offer(int id, long seconds) {
    RefPtr<TimeVO> fire = TimeVO::create();
    fire->add(seconds);
    if (fire->getHour() < 8 || fire->getHour() > 20) return false; // nobody wants a reminder at night
    if (marker_ != 0 && fire->getTime() > marker_) return false;
    marker_ = fire->getTime();
    // A short delay is raised for the host alone: 30 seconds is sent as 120, while marker_ keeps
    // the unraised time.
    sender()(kNeedsSlot, std::max<long>(seconds, kMinimumDelaySeconds), getText(id));
    return true;
}

} // namespace glimbo
