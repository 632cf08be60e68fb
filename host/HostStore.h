// The desktop host's own small store, apart from the game's save: the device id, the pending
// reminders and whether the player has logged in to their social account, kept as JSON in
// <data>/host.json and written whenever they change.
#pragma once

#include <map>
#include <string>

namespace glimbo {

class HostStore {
public:
    struct Reminder {
        double due = 0; // seconds since 1970
        std::string text;
    };

    explicit HostStore(std::string path);

    // Made once (random) and kept.
    const std::string& deviceId();

    // A reminder in a slot replaces the one pending there.
    void setReminder(int slot, const Reminder& reminder);
    // Takes out the reminders due at `now`.
    std::map<int, Reminder> takeDue(double now);
    const std::map<int, Reminder>& reminders() const { return reminders_; }

    // The social login lasts until the player's account can no longer be read, across runs.
    bool isSocialLoggedIn() const { return socialLoggedIn_; }
    void setSocialLoggedIn(bool loggedIn);

private:
    void load();
    void save() const;

    std::string path_;
    std::string deviceId_;
    std::map<int, Reminder> reminders_;
    bool socialLoggedIn_ = false;
};

} // namespace glimbo
