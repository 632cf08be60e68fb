// The keyboard's way into text fields: the platform layer hands typed text, backspace and return
// to this process-wide dispatcher, which passes them to the one field being edited.
//
// The engine's scene side never talks to SDL: a field asks for the on-screen keyboard (or, on a
// desktop, for text input events) through the keyboard hook the platform installs.
#pragma once

#include <functional>
#include <string_view>

namespace glimbo {

class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;
    virtual void insertText(std::string_view utf8) = 0;
    virtual void deleteBackward() = 0;
    virtual void returnPressed() = 0;
    // Another field took the keyboard, or it was taken away.
    virtual void didDetachWithTextInput() {}
};

class TextInputDispatcher {
public:
    static TextInputDispatcher* getInstance();

    // Makes `field` the one that receives text; the previous one hears didDetachWithTextInput.
    void attach(TextInputDelegate* field);
    // Only detaches `field` if it is the attached one.
    void detach(TextInputDelegate* field);
    TextInputDelegate* getAttached() const { return attached_; }
    bool isActive() const { return attached_ != nullptr; }

    // Called by the platform layer; ignored while no field is attached.
    void insertText(std::string_view utf8);
    void deleteBackward();
    void returnPressed();

    // The platform shows or hides the keyboard (SDL_StartTextInput / SDL_StopTextInput).
    void setKeyboardHook(std::function<void(bool visible)> hook) { keyboardHook_ = std::move(hook); }

private:
    TextInputDispatcher() = default;
    void showKeyboard(bool visible);

    TextInputDelegate* attached_ = nullptr;
    std::function<void(bool)> keyboardHook_;
};

} // namespace glimbo
