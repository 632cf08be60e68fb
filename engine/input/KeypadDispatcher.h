// The phone's keys: back (Escape or Backspace on a desktop) and menu. Every registered handler hears
// each press, in registration order; handlers may (un)register while a press is dispatched.
#pragma once

#include <vector>

namespace glimbo {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;

    void dispatchBack();
    void dispatchMenu();

private:
    template <typename Fn> void dispatch(Fn fn);
    std::vector<KeypadDelegate*> delegates_;
};

} // namespace glimbo
