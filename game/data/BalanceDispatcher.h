// The two broadcasters through which the coin and candy balances announce their changes to the
// on-screen counters: GoldUpdateDispatcher and CandyUpdateDispatcher.
//
// A counter registers itself when it is built and unregisters when it goes, so the lists hold only
// live counters. Counters come and go while a change is being announced (a screen closes from its
// own callback), so a listener removed during a broadcast is simply skipped from then on, and one
// added during a broadcast hears the next change, not the current one.
//
// The candy listener keeps the name onGoldUpdated for its change, as the counters expect.
#pragma once

#include <cstddef>
#include <vector>

namespace glimbo {

class BalanceListener {
public:
    virtual ~BalanceListener() = default;
    virtual void onGoldUpdated(long delta) = 0;
    // The counters hide while the player is in a friend's house.
    virtual void setVisitFriends(bool visiting) = 0;
};

class GoldUpdateListener : public BalanceListener {};
class CandyUpdateListener : public BalanceListener {};

template <typename Listener> class BalanceDispatcher {
public:
    // Appends; a listener added twice hears every change twice.
    void addListener(Listener* listener) {
        if (listener) listeners_.push_back(listener);
    }

    // Removes the first occurrence and keeps the order of the others.
    void removeListener(Listener* listener) {
        for (auto& slot : listeners_) {
            if (slot != listener) continue;
            slot = nullptr;
            break;
        }
        if (depth_ == 0) compact();
    }

    void onGoldUpdated(long delta) {
        broadcast([delta](Listener* l) { l->onGoldUpdated(delta); });
    }
    void setVisitFriends(bool visiting) {
        broadcast([visiting](Listener* l) { l->setVisitFriends(visiting); });
    }

    int getListenerCount() const {
        int count = 0;
        for (Listener* listener : listeners_)
            count += listener ? 1 : 0;
        return count;
    }

private:
    template <typename Call> void broadcast(const Call& call) {
        ++depth_;
        const size_t count = listeners_.size(); // late arrivals wait for the next change
        for (size_t i = 0; i < count; ++i)
            if (Listener* listener = listeners_[i]) call(listener);
        if (--depth_ == 0) compact();
    }

    void compact() { std::erase(listeners_, nullptr); }

    std::vector<Listener*> listeners_;
    int depth_ = 0;
};

class GoldUpdateDispatcher : public BalanceDispatcher<GoldUpdateListener> {
public:
    static GoldUpdateDispatcher* getIns();
};

class CandyUpdateDispatcher : public BalanceDispatcher<CandyUpdateListener> {
public:
    static CandyUpdateDispatcher* getIns();
};

} // namespace glimbo
