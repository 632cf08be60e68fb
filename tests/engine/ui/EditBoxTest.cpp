// The edit box: UTF-8 lengths, refusing malformed or disallowed typing whole, backspace over
// multi-byte characters, taps that start and end editing, and what the delegate hears.
#include "engine/ui/EditBox.h"

#include "UiTestSupport.h"
#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

namespace glimbo {
namespace {

// UTF-8 gives each code point just one form, the shortest. C0 AF and E0 80 AF both spell U+002F in
// too many bytes, ED A0 80 is U+D800, and F4 90 80 80 is U+110000, one past the last code point.
TEST(Utf8Test, ValidationIsStrict) {
    const std::pair<const char*, bool> cases[] = {
        {"plain", true},
        {"h\xC3\xA9llo", true},      // é
        {"\xE2\x82\xAC", true},      // €
        {"\xF0\x9F\x98\x80", true},  // an emoji, four bytes
        {"\xC3", false},             // cut short
        {"\xC0\xAF", false},         // overlong '/'
        {"\xE0\x80\xAF", false},     // overlong, three bytes
        {"\xED\xA0\x80", false},     // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\x80", false},             // a lone continuation
        {"ok\xE2\x82", false},       // a good start, a torn end
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(Utf8::isValid(text), valid) << text;
}

// The text is 1 + 2 + 3 + 4 = 10 bytes long. Its first two characters take 3 bytes, and a count
// past the end gives the whole size.
TEST(Utf8Test, LengthsAndCutsAreInCharacters) {
    std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € emoji
    EXPECT_EQ(Utf8::length(text), 4u);
    EXPECT_EQ(Utf8::bytesOfFirst(text, 2), 3u);
    EXPECT_EQ(Utf8::bytesOfFirst(text, 9), text.size());
    std::vector<size_t> sizes;
    // popBack shortens the string itself and returns false once it is empty, which ends the loop;
    // so this comes after the checks that need the full text.
    while (Utf8::popBack(text))
        sizes.push_back(text.size());
    EXPECT_EQ(sizes, (std::vector<size_t>{6, 3, 1, 0}));
}

class RecordingDelegate : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        events.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

class EditBoxTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        box = EditBox::create({400, 60});
        box->setPosition(360, 640); // spans x 160..560, y 610..670
        box->setDelegate(&delegate);
        scene->addChild(box);
    }
    void TearDown() override {
        box.reset();
        UiTest::TearDown();
    }
    // Typing goes through the shared dispatcher, so it reaches whichever box is attached, or none.
    TextInputDispatcher& keyboard() { return *TextInputDispatcher::getInstance(); }

    // The box is given this address, so the delegate is declared first and outlives it.
    RecordingDelegate delegate;
    RefPtr<EditBox> box;
};

TEST_F(EditBoxTest, ATapInsideStartsEditingAndTheDelegateHearsTheWholeSession) {
    tap({200, 640});
    ASSERT_TRUE(box->isEditing());
    EXPECT_EQ(keyboard().getAttached(), box.get());
    keyboard().insertText("hi");
    keyboard().deleteBackward();
    // Return ends the session as well: the delegate hears "end" first and "return" after it.
    keyboard().returnPressed();
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(keyboard().isActive());
    EXPECT_EQ(delegate.events,
              (std::vector<std::string>{"begin", "changed:hi", "changed:h", "end", "return"}));
}

TEST_F(EditBoxTest, ATouchOutsideEndsEditingAndTypingThenGoesNowhere) {
    tap({200, 640});
    tap({200, 100});
    EXPECT_FALSE(box->isEditing());
    keyboard().insertText("lost");
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(EditBoxTest, TheMaximumLengthCountsCharactersNotBytes) {
    box->setMaxLength(5);
    box->beginEditing();
    keyboard().insertText("h\xC3\xA9ll");              // 4 characters, 5 bytes
    // With 4 of 5 characters used, one two-byte letter goes in and the other two are dropped:
    // over-long typing is cut between characters, not refused whole.
    keyboard().insertText("\xC3\xB6\xC3\xB6\xC3\xB6"); // only one more fits
    EXPECT_EQ(box->getText(), "h\xC3\xA9ll\xC3\xB6");
    EXPECT_EQ(Utf8::length(box->getText()), 5u);
    keyboard().insertText("x");
    EXPECT_EQ(box->getText(), "h\xC3\xA9ll\xC3\xB6");
}

TEST_F(EditBoxTest, MalformedTypingIsRefusedWholeAndLogged) {
    test::LogCapture log;
    box->beginEditing();
    keyboard().insertText("ab");
    // The c and d are well formed, yet they go too, since the torn last byte spoils the whole
    // insertion. Each refused insertion logs one warning.
    keyboard().insertText("cd\xC3");
    keyboard().insertText("\xED\xA0\x80");
    EXPECT_EQ(box->getText(), "ab");
    EXPECT_EQ(log.warnings().size(), 2u);
}

TEST_F(EditBoxTest, BackspaceRemovesOneWholeCharacter) {
    box->beginEditing();
    keyboard().insertText("a\xE2\x82\xAC\xF0\x9F\x98\x80");
    keyboard().deleteBackward();
    EXPECT_EQ(box->getText(), "a\xE2\x82\xAC");
    keyboard().deleteBackward();
    EXPECT_EQ(box->getText(), "a");
    keyboard().deleteBackward();
    keyboard().deleteBackward(); // nothing left: no change, no event
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(delegate.events.back(), "changed:");
    EXPECT_TRUE(box->isShowingPlaceholder());
}

TEST_F(EditBoxTest, InputModesFilterWhatIsTyped) {
    box->beginEditing();
    box->setInputMode(EditBoxInputMode::SingleLine);
    keyboard().insertText("one\ntwo");
    EXPECT_EQ(box->getText(), "onetwo");
    // Cleared so that the numeric half starts from nothing. There one wrong character refuses the
    // whole insertion: "3a" leaves 12, not 123, whereas the single-line mode dropped just the
    // newline.
    box->setText("");
    box->setInputMode(EditBoxInputMode::Numeric);
    keyboard().insertText("12");
    keyboard().insertText("3a");
    EXPECT_EQ(box->getText(), "12");
}

TEST_F(EditBoxTest, StartingAnotherBoxEndsThisOne) {
    auto other = EditBox::create({400, 60});
    other->setPosition(360, 400);
    scene->addChild(other);
    box->beginEditing();
    // The tap at y 400 is outside box (610..670) and inside other (370..430). The other box has no
    // delegate, so the recorded events are the first one's alone.
    tap({200, 400});
    EXPECT_TRUE(other->isEditing());
    EXPECT_FALSE(box->isEditing());
    keyboard().insertText("x");
    EXPECT_EQ(other->getText(), "x");
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(EditBoxTest, ThePlaceholderAndPasswordsShowInsteadOfTheText) {
    box->setPlaceHolder("Name");
    EXPECT_EQ(box->displayedText(), "Name");
    box->setText("ab\xC3\xA9");
    box->setInputFlag(EditBoxInputFlag::Password);
    // Three bullets for the four bytes of text: the mask has one per character.
    EXPECT_EQ(box->displayedText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
}

TEST_F(EditBoxTest, TheCaretBlinksWhileEditing) {
    EXPECT_FALSE(box->isCaretVisible());
    box->beginEditing();
    EXPECT_TRUE(box->isCaretVisible());
    // Frames last 1/60 s. The extra frame carries the time just past the first switch, and the
    // second run keeps that lead: with a period of 0.5 s, say, 31 frames hide the caret and 61
    // show it again.
    runFrames(static_cast<int>(EditBox::kCaretBlinkSeconds * 60) + 1);
    EXPECT_FALSE(box->isCaretVisible());
    runFrames(static_cast<int>(EditBox::kCaretBlinkSeconds * 60));
    EXPECT_TRUE(box->isCaretVisible());
}

} // namespace
} // namespace glimbo
