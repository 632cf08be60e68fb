// One attached field at a time; the keyboard follows attachment.
#include "engine/input/TextInputDispatcher.h"

namespace glimbo {

TextInputDispatcher* TextInputDispatcher::getInstance() {
    static TextInputDispatcher dispatcher;
    return &dispatcher;
}

void TextInputDispatcher::attach(TextInputDelegate* field) {
    if (field == attached_) return;
    TextInputDelegate* previous = attached_;
    // Set before the previous field is told, so if that field calls detach on itself in response,
    // nothing happens and the keyboard stays up.
    attached_ = field;
    if (previous) previous->didDetachWithTextInput();
    // Reads attached_ again because the callback may have changed it; after attach(nullptr) this
    // normally hides the keyboard.
    showKeyboard(attached_ != nullptr);
}

void TextInputDispatcher::detach(TextInputDelegate* field) {
    if (!field || field != attached_) return;
    // Unlike attach(nullptr), this path does not call didDetachWithTextInput on the field.
    attached_ = nullptr;
    showKeyboard(false);
}

void TextInputDispatcher::insertText(std::string_view utf8) {
    if (attached_) attached_->insertText(utf8);
}

void TextInputDispatcher::deleteBackward() {
    if (attached_) attached_->deleteBackward();
}

void TextInputDispatcher::returnPressed() {
    if (attached_) attached_->returnPressed();
}

void TextInputDispatcher::showKeyboard(bool visible) {
    if (keyboardHook_) keyboardHook_(visible);
}

} // namespace glimbo
