// Hooks: the default until an answer is installed, the default back when the token goes (and only
// then, only for its own answer), an answer that lets go of itself while it runs, and placeholders
// that say once that they were reached.
#include "engine/base/Hook.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace glimbo {
namespace {

using test::LogCapture;

TEST(HookTest, AnswersWithItsDefaultUntilAnAnswerIsInstalledAndAgainWhenTheTokenGoes) {
    Hook<int(int)> twice{[](int x) { return 2 * x; }};
    EXPECT_EQ(twice(4), 8);
    EXPECT_FALSE(twice.isInstalled());
    {
        HookToken token = twice.install([](int x) { return x + 100; });
        EXPECT_TRUE(twice.isInstalled());
        EXPECT_EQ(twice(4), 104);
    }
    EXPECT_FALSE(twice.isInstalled());
    EXPECT_EQ(twice(4), 8);
}

TEST(HookTest, ALaterAnswerReplacesAndTheEarlierTokenNoLongerReleasesIt) {
    Hook<std::string()> who{[] { return std::string("nobody"); }};
    HookToken first = who.install([] { return std::string("first"); });
    HookToken second = who.install([] { return std::string("second"); });
    EXPECT_EQ(who(), "second");
    first.release();
    EXPECT_EQ(who(), "second") << "the first owner going must not take the second one's answer";
    second.release();
    EXPECT_EQ(who(), "nobody");

    // A token moved on keeps its answer installed until its new owner lets go.
    HookToken moved;
    {
        HookToken made = who.install([] { return std::string("moved"); });
        moved = std::move(made);
    }
    EXPECT_EQ(who(), "moved");
    moved = HookToken();
    EXPECT_EQ(who(), "nobody");
}

TEST(HookTest, AnAnswerThatReleasesItsOwnTokenFinishesItsCall) {
    Hook<int()> value{[] { return 0; }};
    HookToken token;
    auto captured = std::make_shared<int>(7); // freed with the answer if the call did not hold it
    token = value.install([&token, captured] {
        token.release();
        return *captured;
    });
    captured.reset();
    EXPECT_EQ(value(), 7);
    EXPECT_EQ(value(), 0);
}

TEST(HookTest, TokensHeldTogetherAreReleasedTogetherTheLastFirst) {
    std::vector<std::string> calls;
    Hook<void()> a{[&] { calls.push_back("a default"); }};
    Hook<void()> b{[&] { calls.push_back("b default"); }};
    HookTokens tokens;
    tokens += a.install([&] { calls.push_back("a"); });
    HookTokens more;
    more += b.install([&] { calls.push_back("b"); });
    tokens += std::move(more);
    a();
    b();
    tokens.release();
    EXPECT_TRUE(tokens.empty());
    a();
    b();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a default", "b default"}));
}

TEST(HookTest, APlaceholderSaysOnceThatItWasReachedAndAgainInAFreshWorld) {
    Hook<bool(int)> friends{notBuiltYet("the friends screen", false)};
    Hook<void()> germs{notBuiltYet("the germs")};
    LogCapture log;
    EXPECT_FALSE(friends(1));
    EXPECT_FALSE(friends(2));
    germs();
    germs();
    EXPECT_EQ(log.count(LogLevel::Info, "not built yet: the friends screen"), 1);
    EXPECT_EQ(log.count(LogLevel::Info, "not built yet: the germs"), 1);

    forgetReachedPlaceholders();
    friends(3);
    EXPECT_EQ(log.count(LogLevel::Info, "not built yet: the friends screen"), 2);

    // An answer in place says nothing.
    HookToken built = friends.install([](int) { return true; });
    EXPECT_TRUE(friends(4));
    EXPECT_EQ(log.count(LogLevel::Info, "not built yet"), 3);
}

} // namespace
} // namespace glimbo
