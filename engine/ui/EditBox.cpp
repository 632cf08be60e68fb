// Editing, filtering and display of the edit box.
#include "engine/ui/EditBox.h"

#include "engine/base/Log.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Utf8.h"

#include <cstring>

namespace glimbo {

namespace {
// Runs one text field as a small state machine around editing_. A touch released inside calls
// beginEditing, which attaches the box to TextInputDispatcher and starts the caret blinking; typed
// input then arrives in insertText, deleteBackward and returnPressed, which do nothing unless the
// box is editing. Changes to the text go through refreshLabel, which keeps the label, its colour
// and the caret in step with text_. Endings by touch, return, exit or a detach from outside meet
// in finishEditing, whose work is done once per session.
constexpr const char* kBlinkKey = "EditBox.caret";
constexpr float kCaretWidth = 2.0f;
constexpr const char* kPasswordBullet = "\xE2\x80\xA2"; // U+2022

const char* allowedCharacters(EditBoxInputMode mode) {
    switch (mode) {
    case EditBoxInputMode::Numeric:
        return "0123456789";
    case EditBoxInputMode::Decimal:
        return "0123456789.-";
    case EditBoxInputMode::PhoneNumber:
        return "0123456789+*#()- ";
    default:
        return nullptr;
    }
}
} // namespace

RefPtr<EditBox> EditBox::create(Size size, const RefPtr<Node>& background) {
    return RefPtr<EditBox>(new EditBox(size, background));
}

EditBox::EditBox(Size size, Node* background) : background_(background) {
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    if (background_) {
        background_->setIgnoreAnchorPointForPosition(false);
        background_->setAnchorPoint(Vec2());
        background_->setPosition(Vec2());
        addChild(background_, -1);
    }
    // label_ and caret_ must exist before the setContentSize call below, because its refreshLabel
    // places both.
    label_ = LabelTTF::create("", fontFile_, fontSize_);
    label_->setAnchorPoint({0, 0.5f});
    addChild(label_);
    caret_ = LayerColor::create(Color4B(fontColor_, 255), kCaretWidth, fontSize_);
    caret_->setVisible(false);
    addChild(caret_, 1);
    setContentSize(size);
    setTouchEnabled(true);
}

EditBox::~EditBox() {
    // attach was given this raw pointer, so it is withdrawn before the object goes. The delegate
    // is not told of an end here.
    TextInputDispatcher::getInstance()->detach(this);
}

void EditBox::setContentSize(Size size) {
    Layer::setContentSize(size);
    if (background_) background_->setContentSize(size);
    refreshLabel();
}

void EditBox::setText(const std::string& text) {
    if (!Utf8::isValid(text)) {
        GLIMBO_WARN("EditBox: refusing text that is not valid UTF-8 (%zu bytes)", text.size());
        return;
    }
    text_ = text;
    // The limit counts characters but resize takes bytes: with a limit of 2, "aéb" is cut to 3
    // bytes, since é takes two.
    if (maxLength_ > 0) text_.resize(Utf8::bytesOfFirst(text_, static_cast<size_t>(maxLength_)));
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(Color3B color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setFont(const std::string& fontFile, float fontSize) {
    fontFile_ = fontFile;
    fontSize_ = fontSize > 0 ? fontSize : fontSize_;
    removeChild(label_);
    label_ = LabelTTF::create(displayedText(), fontFile_, fontSize_);
    label_->setAnchorPoint({0, 0.5f});
    addChild(label_);
    caret_->setContentSize({kCaretWidth, fontSize_});
    refreshLabel();
}

void EditBox::setFontColor(Color3B color) {
    fontColor_ = color;
    caret_->setColor(color);
    refreshLabel();
}

void EditBox::setMaxLength(int characters) {
    maxLength_ = characters;
    if (maxLength_ > 0 && Utf8::length(text_) > static_cast<size_t>(maxLength_)) setText(text_);
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
    inputFlag_ = flag;
    refreshLabel();
}

std::string EditBox::displayedText() const {
    if (text_.empty()) return placeholder_;
    if (inputFlag_ != EditBoxInputFlag::Password) return text_;
    std::string bullets;
    for (size_t i = Utf8::length(text_); i > 0; --i)
        bullets += kPasswordBullet;
    return bullets;
}

void EditBox::refreshLabel() {
    if (!label_) return;
    Size size = getContentSize();
    label_->setString(displayedText());
    label_->setColor(text_.empty() ? placeholderColor_ : fontColor_);
    label_->setPosition({kPadding, size.height / 2});
    // Measured after setString, so it is the width of what is shown, bullets included. A
    // placeholder counts as 0, which leaves the caret at the left padding; a text 50 wide puts it
    // at x 58.
    float textWidth = text_.empty() ? 0 : label_->getContentSize().width;
    caret_->setPosition({kPadding + textWidth, (size.height - fontSize_) / 2});
}

bool EditBox::isCaretVisible() const {
    return editing_ && caret_->isVisible();
}

void EditBox::beginEditing() {
    if (editing_) return;
    editing_ = true;
    TextInputDispatcher::getInstance()->attach(this);
    caret_->setVisible(true);
    schedule([this](float) { caret_->setVisible(!caret_->isVisible()); }, kBlinkKey, kCaretBlinkSeconds);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    finishEditing(true);
}

void EditBox::didDetachWithTextInput() {
    finishEditing(false);
}

void EditBox::finishEditing(bool detach) {
    if (!editing_) return;
    RefPtr<EditBox> self(this); // a delegate may remove the box
    // Cleared before detach, so a call back into didDetachWithTextInput finds the session over and
    // the delegate hears of one end only.
    editing_ = false;
    if (detach) TextInputDispatcher::getInstance()->detach(this);
    unschedule(kBlinkKey);
    caret_->setVisible(false);
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

// Copies the piece byte by byte and returns false at the first character the mode does not allow;
// out may then hold a partial copy, to be ignored. Line breaks are dropped before that test, so in
// Numeric mode "12\n" passes as "12" while "12a" is refused. The allowed sets are ASCII, so the
// bytes of longer UTF-8 characters never match.
bool EditBox::filtered(std::string_view utf8, std::string& out) const {
    out.clear();
    const char* allowed = allowedCharacters(inputMode_);
    bool singleLine = inputMode_ != EditBoxInputMode::Any;
    for (char c : utf8) {
        if (singleLine && (c == '\n' || c == '\r')) continue;
        // strchr also finds the terminating zero, so a zero byte needs its own test.
        if (allowed && (c == '\0' || !std::strchr(allowed, c))) return false;
        out += c;
    }
    return true;
}

void EditBox::insertText(std::string_view utf8) {
    if (!editing_ || utf8.empty()) return;
    if (!Utf8::isValid(utf8)) {
        GLIMBO_WARN("EditBox: refused typed text that is not valid UTF-8 (%zu bytes)", utf8.size());
        return;
    }
    std::string piece;
    if (!filtered(utf8, piece)) return;
    if (maxLength_ > 0) {
        size_t length = Utf8::length(text_);
        // With a limit of 10 and 8 characters present, room is 2. The comparison comes first
        // because the subtraction is unsigned and would wrap if the text were already longer.
        size_t room = length < static_cast<size_t>(maxLength_) ? static_cast<size_t>(maxLength_) - length : 0;
        piece.resize(Utf8::bytesOfFirst(piece, room));
    }
    if (piece.empty()) return;
    text_ += piece;
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::deleteBackward() {
    if (!editing_ || !Utf8::popBack(text_)) return;
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::returnPressed() {
    if (!editing_) return;
    // The reference inside finishEditing is gone when endEditing returns, so a second one keeps
    // the box alive for the editBoxReturn call.
    RefPtr<EditBox> self(this);
    endEditing();
    if (delegate_) delegate_->editBoxReturn(this);
}

bool EditBox::isInside(const Touch* touch) const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    Size size = getContentSize();
    return Rect(Vec2(), size).containsPoint(convertTouchToNodeSpace(touch));
}

bool EditBox::onTouchBegan(Touch* touch) {
    if (isInside(touch)) return true;
    endEditing();
    return false;
}

void EditBox::onTouchEnded(Touch* touch) {
    if (isInside(touch)) beginEditing();
}

void EditBox::onExit() {
    endEditing();
    Layer::onExit();
}

} // namespace glimbo
