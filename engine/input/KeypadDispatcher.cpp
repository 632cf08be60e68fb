#include "engine/input/KeypadDispatcher.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace glimbo {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate && !isRegistered(delegate)) delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    std::erase(delegates_, delegate);
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

template <typename Fn> void KeypadDispatcher::dispatch(Fn fn) {
    auto snapshot = delegates_;
    // A layer that closes itself on the back key is deleted after the press, not during it.
    std::vector<RefPtr<Ref>> holds;
    for (KeypadDelegate* d : snapshot)
        holds.push_back(holdIfCounted(d));
    for (KeypadDelegate* d : snapshot)
        if (isRegistered(d)) fn(d); // skip a handler that an earlier one removed
}

void KeypadDispatcher::dispatchBack() {
    dispatch([](KeypadDelegate* d) { d->keyBackClicked(); });
}

void KeypadDispatcher::dispatchMenu() {
    dispatch([](KeypadDelegate* d) { d->keyMenuClicked(); });
}

} // namespace glimbo
