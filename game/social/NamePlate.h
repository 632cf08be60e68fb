// A name on the toffee name plate (all_gui/Pet_name_edit.png, stretched to the size asked for), in the
// cards' TrueType font and shrunk to fit: friends' and pets' names on the list, the bar and the cards.
#pragma once

#include "engine/scene/Scale9Sprite.h"
#include "engine/text/LabelTTF.h"

#include <string>

namespace glimbo {

class NamePlate : public Node {
public:
    static constexpr const char* kPlate = "all_gui/Pet_name_edit.png";
    static constexpr const char* kFont = "fonts/font_show_card.ttf";

    static RefPtr<NamePlate> create(Size size, float fontSize, const std::string& text = "");
    void setText(const std::string& text);
    const std::string& getText() const { return label_->getString(); }

private:
    NamePlate() = default;
    void init(Size size, float fontSize);

    RefPtr<LabelTTF> label_;
};

} // namespace glimbo
