// Hooks: how one part of the game asks another that it may not know, or that may not exist yet.
//
// A Hook<R(Args...)> is called like a function. It answers with its default until something installs
// an answer; install() returns a HookToken, and when the token goes (its owner is destroyed, a screen
// leaves the stage and releases its tokens) the hook answers with its default again. So an answer can
// never outlive the object it calls. A second install replaces the first; the first token then
// releases nothing.
//
// The default of a hook whose answer belongs to a part of the game not built yet is notBuiltYet():
// it says so in the log the first time it is reached and gives a fixed answer.
#pragma once

#include "engine/base/Log.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace glimbo {

// An installed answer; releasing it (or destroying it) puts the hook's default back.
class [[nodiscard]] HookToken {
public:
    HookToken() = default;
    explicit HookToken(std::function<void()> restore) : restore_(std::move(restore)) {}
    HookToken(HookToken&& other) noexcept : restore_(std::exchange(other.restore_, nullptr)) {}
    HookToken& operator=(HookToken&& other) noexcept {
        if (this != &other) {
            release();
            restore_ = std::exchange(other.restore_, nullptr);
        }
        return *this;
    }
    HookToken(const HookToken&) = delete;
    HookToken& operator=(const HookToken&) = delete;
    ~HookToken() { release(); }

    void release() {
        if (auto restore = std::exchange(restore_, nullptr)) restore();
    }

private:
    std::function<void()> restore_;
};

// Tokens held together and released together, the last installed first.
class HookTokens {
public:
    HookTokens() = default;
    HookTokens(HookTokens&&) noexcept = default;
    HookTokens& operator=(HookTokens&& other) noexcept {
        if (this != &other) {
            release();
            tokens_ = std::move(other.tokens_);
        }
        return *this;
    }
    ~HookTokens() { release(); }

    HookTokens& operator+=(HookToken token) {
        tokens_.push_back(std::move(token));
        return *this;
    }
    HookTokens& operator+=(HookTokens other) {
        for (HookToken& token : other.tokens_)
            tokens_.push_back(std::move(token));
        other.tokens_.clear();
        return *this;
    }
    void release() {
        while (!tokens_.empty()) {
            HookToken last = std::move(tokens_.back());
            tokens_.pop_back();
        }
    }
    bool empty() const { return tokens_.empty(); }

private:
    std::vector<HookToken> tokens_;
};

template <typename Signature> class Hook;

template <typename R, typename... Args> class Hook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    explicit Hook(Function fallback) : fallback_(std::move(fallback)) { assert(fallback_); }
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    R operator()(Args... args) const {
        // Held for the call: an answer may release its own token while it runs.
        std::shared_ptr<const Function> answer = state_->answer;
        return answer ? (*answer)(std::forward<Args>(args)...) : fallback_(std::forward<Args>(args)...);
    }

    HookToken install(Function answer) {
        state_->answer = std::make_shared<const Function>(std::move(answer));
        std::weak_ptr<State> state = state_;
        uint64_t installation = ++state_->installations;
        return HookToken([state, installation] {
            if (auto live = state.lock(); live && live->installations == installation) live->answer.reset();
        });
    }

    bool isInstalled() const { return state_->answer != nullptr; }

private:
    struct State {
        std::shared_ptr<const Function> answer;
        uint64_t installations = 0;
    };
    Function fallback_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

namespace detail {
// Bumped by forgetReachedPlaceholders(): a placeholder logs again once the world starts afresh.
inline int& placeholderEpoch() {
    static int epoch = 0;
    return epoch;
}

inline void sayNotBuiltYet(const char* what, int& loggedInEpoch) {
    if (loggedInEpoch == placeholderEpoch()) return;
    loggedInEpoch = placeholderEpoch();
    GLIMBO_LOG("not built yet: %s", what);
}
} // namespace detail

// Every placeholder says again that it was reached, the next time it is (a test's fresh world).
inline void forgetReachedPlaceholders() {
    ++detail::placeholderEpoch();
}

// The default of a hook that a part not built yet will answer: logs "not built yet: <what>" the first
// time it is reached, then answers `answer` every time.
template <typename Answer> auto notBuiltYet(const char* what, Answer answer) {
    return [what, answer, logged = std::make_shared<int>(-1)](auto&&...) {
        detail::sayNotBuiltYet(what, *logged);
        return answer;
    };
}

// The same for a hook that answers nothing.
inline auto notBuiltYet(const char* what) {
    return [what, logged = std::make_shared<int>(-1)](auto&&...) { detail::sayNotBuiltYet(what, *logged); };
}

} // namespace glimbo
