// The modal message box: a message on a framed panel over a darkened screen, with "Yes"/"No",
// "Ok"/"Cancel" or a single "Ok", each of which may call back the object that asked.
//
// A dialog is built on the scheduler tick after it is asked for, so asking from inside a touch
// handler, an action callback or a host answer never changes the scene during that dispatch. It
// claims every touch (only its own buttons work) and answers the back key like its last button
// ("No", "Cancel") or, with one button, like "Ok".
//
// Dialogs stack: each new one takes touch priorities below every open one, so a covered dialog's
// buttons never take a tap meant for the one on top, and the newest answers the back key first.
// The object that asked is held until the dialog closes; if it was on stage when it asked and has
// left the stage since, it is not called back.
#pragma once

#include "game/app/LayerBackStack.h"
#include "game/ui/OnTopObjectUtil.h"

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace glimbo {

class Menu;
class MenuItem;

class DialogUtil : public OnTopObjectUtil, public LayerBackStackDelegate {
public:
    enum Kind { kYesNo = 0, kOkCancel = 1, kOk = 2 };
    // Given the pressed button, or null when the back key pressed it.
    using Callback = std::function<void(Node* button)>;

    static constexpr int kZOrder = 10000;
    static constexpr Size kPanelSize{633, 483};
    static constexpr const char* kButton = "all_gui/btn_2.png";
    static constexpr const char* kButtonPressed = "all_gui/btn_2_select.png";
    static constexpr const char* kCaptionFont = "fonts/font.fnt";
    static constexpr const char* kMessageFont = "fonts/font_fotuna.fnt";

    // Callbacks that are plain functions: each runs when its button is pressed, if given.
    static RefPtr<DialogUtil> showDialog(const std::string& message, Callback first, Callback second,
                                         int kind);

    // Member functions of `target` (each may be nullptr); a null target only closes the dialog.
    template <typename T, typename First, typename Second>
    requires std::derived_from<T, Ref>
    static RefPtr<DialogUtil> showDialog(const std::string& message, T* target, First first, Second second,
                                         int kind) {
        return show(message, target, bindMember(target, first), bindMember(target, second), kind);
    }

    // A one-button message (kind 2) whose "Ok" calls `onOk`: how the game's messages
    // (PlatformInterface::messageBox) reach the player.
    static void showMessage(const std::string& text, std::function<void()> onOk);

    // The dialogs on stage, bottom first.
    static const std::vector<DialogUtil*>& openDialogs();

    ~DialogUtil() override;

    // The back key presses the first button of a one-button dialog, the second otherwise.
    void onBackButtonPressed() override;
    // Presses button 0 (first) or 1 (second): the click, the callback, then the dialog closes.
    void pressButton(int index, Node* button);

    int getKind() const { return kind_; }
    const std::string& getMessage() const { return message_; }
    bool isBuilt() const { return built_; }
    bool isClosed() const { return closed_; }
    // Null before the dialog is built.
    MenuItem* getButton(int index) const;
    Menu* getMenu() const { return menu_; }
    Node* getPanel() const { return panel_; }

    void onEnter() override;
    void onExit() override;

private:
    DialogUtil(std::string message, Ref* target, Callback first, Callback second, int kind);
    static RefPtr<DialogUtil> show(const std::string& message, Ref* target, Callback first, Callback second,
                                   int kind);

    template <typename T, typename Method> static Callback bindMember(T* target, Method method) {
        if constexpr (std::is_null_pointer_v<Method>) {
            return nullptr;
        } else {
            if (!target || !method) return nullptr;
            return [target, method](Node* button) { (target->*method)(button); };
        }
    }

    void build();
    void close();
    bool targetHasLeft() const;

    std::string message_;
    RefPtr<Ref> target_;
    Node* targetNode_ = nullptr; // the target as a node, if it is one
    bool targetWasOnStage_ = false;
    Callback first_, second_;
    int kind_;
    bool built_ = false, closed_ = false;
    Node* panel_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItem* buttons_[2] = {nullptr, nullptr};
};

} // namespace glimbo
