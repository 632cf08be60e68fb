// A one-field text entry: a background, the text or a placeholder, a blinking caret, and the
// keyboard while it is being edited.
//
// A tap inside starts editing, a touch that begins outside ends it. Typed text arrives through the
// TextInputDispatcher. Text is UTF-8 throughout: the maximum length counts characters, a piece of
// typed text that is not valid UTF-8 (or not allowed by the input mode) is refused whole, and
// backspace removes one whole character. The caret always sits after the last character. Return
// ends editing (editBoxEditingDidEnd) and then tells the delegate (editBoxReturn).
#pragma once

#include "engine/input/TextInputDispatcher.h"
#include "engine/scene/Layer.h"

#include <string>

namespace glimbo {

class EditBox;
class LabelTTF;
class LayerColor;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox*) {}
};

enum class KeyboardReturnType { Default, Done, Send, Search, Go };
// Any allows several lines; the others take one line, and the number modes only their characters.
enum class EditBoxInputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
enum class EditBoxInputFlag {
    None,
    Password,
    Sensitive,
    InitialCapsWord,
    InitialCapsSentence,
    InitialCapsAll
};

class EditBox : public Layer, public TextInputDelegate {
public:
    static constexpr float kCaretBlinkSeconds = 0.5f;
    static constexpr float kPadding = 8.0f; // between the box's left edge and the text

    // `background` (a Scale9Sprite, usually; may be null) is stretched to the box.
    static RefPtr<EditBox> create(Size size, const RefPtr<Node>& background = nullptr);
    ~EditBox() override;

    // Text set here is not filtered by the input mode, but is cut to the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFontColor(Color3B color);
    void setFont(const std::string& fontFile, float fontSize);
    void setFontColor(Color3B color);
    Color3B getFontColor() const { return fontColor_; }
    // In characters; 0 or less for no limit. Longer text already there is cut.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode getInputMode() const { return inputMode_; }
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return inputFlag_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }
    Node* getBackground() const { return background_.get(); }

    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }
    bool isCaretVisible() const;
    // What the label shows: the text (bullets for passwords) or, when empty, the placeholder.
    std::string displayedText() const;
    bool isShowingPlaceholder() const { return text_.empty(); }

    // TextInputDelegate
    void insertText(std::string_view utf8) override;
    void deleteBackward() override;
    void returnPressed() override;
    void didDetachWithTextInput() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onExit() override;
    void setContentSize(Size size) override;

protected:
    EditBox(Size size, Node* background);

private:
    bool isInside(const Touch* touch) const;
    // Null when the mode refuses the text; line breaks are dropped in single-line modes.
    bool filtered(std::string_view utf8, std::string& out) const;
    void refreshLabel();
    void finishEditing(bool detach);

    RefPtr<Node> background_;
    RefPtr<LabelTTF> label_;
    RefPtr<LayerColor> caret_;
    std::string text_, placeholder_;
    std::string fontFile_;
    float fontSize_ = 28;
    Color3B fontColor_ = Color3B::black();
    Color3B placeholderColor_{160, 160, 160};
    int maxLength_ = 0;
    KeyboardReturnType returnType_ = KeyboardReturnType::Default;
    EditBoxInputMode inputMode_ = EditBoxInputMode::SingleLine;
    EditBoxInputFlag inputFlag_ = EditBoxInputFlag::None;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
};

} // namespace glimbo
