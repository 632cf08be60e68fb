// The decorated backgrounds of full-screen scenes and panels: a tiled pattern, optionally clipped
// into the inside of a rounded frame, and the dotted divider line.
//
// Patterns repeat through the texture (GL_REPEAT over a texture rectangle the size of the area), so
// a full screen of pattern is one quad. Framed panels draw the pattern first and the frame over it,
// so the frame's rim always sits cleanly on top of the pattern's edge.
#pragma once

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace glimbo {

// The tall board of the list screens (the game list, the coin packs).
struct ListBoard {
    RefPtr<Node> frame;         // its end pieces and middle tiles
    RefPtr<ClippingNode> paper; // the rows go in here, clipped to the paper's rounded shape
    Rect window;                // the paper, in the screen's space
};

class BackgroundNode {
public:
    static constexpr const char* kPlaid = "all_gui/bg_plaid.png";
    static constexpr const char* kRosetteQuarter = "all_gui/bg_plaid_1.png";
    static constexpr const char* kFrame = "all_gui/bg_nen.png";
    static constexpr const char* kFrameMask = "all_gui/bg_nen_mask.png";
    static constexpr const char* kCardFrame = "all_gui/bg1.png";
    static constexpr const char* kFlatFrame = "all_gui/bg_nen_2.png";
    static constexpr const char* kDivider = "all_gui/line.png";
    static constexpr float kDividerStep = 25;
    static constexpr const char* kBoardEnd = "all_gui/GetCoin/bg.png";
    static constexpr const char* kBoardTile = "all_gui/GetCoin/bg1.png";
    static constexpr const char* kBoardMask = "all_gui/GetCoin/bgMask.png";
    static constexpr float kBoardBottomAt = 100;
    static constexpr const char* kAwning = "static/all_gui/shop/shop_header.png";
    static constexpr const char* kCaptionFont = "fonts/font.fnt";

    // The standard screen background: the plaid over the whole size with the rosette at its centre.
    static RefPtr<Node> getRepeatedSpriteBackground(Size size);
    // `picture` tiled over the size, nothing else.
    static RefPtr<Node> getRepeatedSpriteBackground(Size size, const std::string& picture);
    // A dotted divider `width` long, 6 high, anchored at its centre.
    static RefPtr<SpriteBatchNode> getRepeatedSpriteLine(float width);
    // How many dashes a divider of `width` holds: one per 25 px, rounded to the nearest.
    static int repeatedLineCount(float width);

    // The framed panel with `picture` tiled inside (pause screen, friends screen).
    static RefPtr<Node> createBgMarked(Size size, const std::string& picture);
    // The same in the thin card frame.
    static RefPtr<Node> createBg1Marked(Size size, const std::string& picture);
    // The flat frame without depth or shadow, mirrored on either axis.
    static RefPtr<Node> createBgNotShadowMarked(Size size, const std::string& picture, bool flipX,
                                                bool flipY);

    // The list board of a screen of `visible` size under a header `headerHeight` tall: its end piece
    // at y 100, as many middle tiles as reach 100 px under the header and one more, then the end piece
    // upside down as its top.
    static ListBoard createListBoard(Size visible, float headerHeight);
    // A whole list screen's frame put into `screen` (a layer of the visible size): the plaid, the
    // awning, the title ribbon `ribbon` with `caption` laid on it, and the list board under them.
    static ListBoard addListScreen(Node* screen, const std::string& ribbon, const std::string& caption);

    // Puts the framed-panel frame of `size` into `panel` with `inside` clipped to the frame's face.
    static void addFramedInside(Node* panel, Size size, const RefPtr<Node>& inside);
};

} // namespace glimbo
