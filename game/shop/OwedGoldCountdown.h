// The countdown of a shop's combined debit: each purchase restarts it, and once it runs out with no
// purchase in between, what is owed is taken from the coins in one step (UserVO::payOwedGold), so a
// burst of purchases moves the coin counter once.
#pragma once

namespace glimbo {

class OwedGoldCountdown {
public:
    explicit OwedGoldCountdown(float seconds) : seconds_(seconds) {}

    void restart() {
        elapsed_ = 0;
        running_ = true;
    }
    // A frame's time; settles when the countdown runs out.
    void tick(float dt);
    // Takes what is owed now: the counters move once, the till rings.
    void settle();
    bool isRunning() const { return running_; }

private:
    float seconds_;
    float elapsed_ = 0;
    bool running_ = false;
};

} // namespace glimbo
