// Tiled backgrounds, framed panels and the divider line.
#include "game/ui/BackgroundNode.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/text/LabelBMFont.h"

#include <cmath>

namespace glimbo {

namespace {

// Nine-slice centres of the frame pictures (the corners stay whole).
const Rect kFrameInsets{72, 72, 72, 72};
const Rect kMaskInsets{62, 62, 63, 64};
const Rect kCardInsets{32, 32, 32, 32};
const Rect kFlatInsets{50, 50, 50, 50};
constexpr float kMaskAlphaThreshold = 0.05f;
// The list board's paper, inside its frame's outline: 38 px in from the board's sides and 82 px in
// from the ends of its end pieces.
constexpr float kPaperSide = 38, kPaperEnd = 82;

RefPtr<Scale9Sprite> nineSlice(const std::string& file, const Rect& insets, Size size) {
    RefPtr<Scale9Sprite> sprite = Scale9Sprite::create(file, insets);
    sprite->setPreferredSize(size);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    return sprite;
}

RefPtr<Sprite> tiled(const std::string& picture, Size size) {
    RefPtr<Sprite> sprite = Sprite::create(picture);
    // Wrap parameters belong to the texture, not to this sprite, so they also hold for whatever
    // else draws from the same texture.
    if (Texture2D* texture = sprite->getTexture()) {
        TexParams params;
        params.wrapS = params.wrapT = TexParams::kRepeat;
        texture->setTexParameters(params);
    }
    // The rectangle is larger than the texture on purpose: with a 100 px wide picture, a 250 px
    // wide area shows two and a half copies.
    sprite->setTextureRect(Rect(0, 0, size.width, size.height));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    return sprite;
}

RefPtr<ClippingNode> clippedTo(Size maskSize, Vec2 at, const RefPtr<Node>& inside) {
    RefPtr<ClippingNode> clip =
        ClippingNode::create(nineSlice(BackgroundNode::kFrameMask, kMaskInsets, maskSize));
    clip->setAlphaThreshold(kMaskAlphaThreshold);
    clip->setPosition(at);
    clip->setContentSize(maskSize);
    if (inside) {
        // Centred on the mask, so a centred ornament lands in the middle of the visible face.
        Size s = inside->getContentSize();
        // The position below assumes a bottom-left anchor. With a 571 x 372 mask and 600 x 400
        // content it is (-14.5, -14), so the surplus is cut evenly on opposite sides.
        inside->setAnchorPoint({0, 0});
        inside->setPosition((maskSize.width - s.width) / 2, (maskSize.height - s.height) / 2);
        clip->addChild(inside);
    }
    return clip;
}

// `maskShrink` is what the frame's depth takes from the size, and `clipAt` is where the remaining
// face starts. A 600 x 400 panel with {29, 28} and {0, 28} gets a mask over x 0 to 571 and y 28 to
// 400. The clip goes in before the frame because both have the same z, so child order decides
// which covers the other.
void addFrame(Node* panel, Size size, const char* frame, const Rect& frameInsets, Size maskShrink,
              Vec2 clipAt, const RefPtr<Node>& inside) {
    Size maskSize(size.width - maskShrink.width, size.height - maskShrink.height);
    panel->addChild(clippedTo(maskSize, clipAt, inside));
    panel->addChild(nineSlice(frame, frameInsets, size));
}

} // namespace

RefPtr<Node> BackgroundNode::getRepeatedSpriteBackground(Size size, const std::string& picture) {
    RefPtr<Node> node = Node::create();
    node->setContentSize(size);
    node->addChild(tiled(picture, size));
    return node;
}

RefPtr<Node> BackgroundNode::getRepeatedSpriteBackground(Size size) {
    RefPtr<Node> node = getRepeatedSpriteBackground(size, kPlaid);
    RefPtr<SpriteBatchNode> rosette = SpriteBatchNode::create(kRosetteQuarter, 4);
    // The pieces stay at the batch's origin, so this point is where the four quarters meet.
    rosette->setPosition(size.width / 2, size.height / 2);
    // The picture is the top-left quarter with the rosette's centre at its bottom-right corner.
    struct Quarter {
        Vec2 anchor;
        bool flipX, flipY;
    };
    const Quarter quarters[] = {
        {{1, 0}, false, false}, {{0, 0}, true, false}, {{1, 1}, false, true}, {{0, 1}, true, true}};
    for (const Quarter& q : quarters) {
        RefPtr<Sprite> piece = Sprite::createWithTexture(rosette->getTexture());
        piece->setAnchorPoint(q.anchor);
        // Scaling works about the anchor, which is each piece's inner corner, so the doubled
        // quarters still meet at the centre.
        piece->setScale(2);
        piece->setFlipX(q.flipX);
        piece->setFlipY(q.flipY);
        rosette->addChild(piece);
    }
    node->addChild(rosette);
    return node;
}

int BackgroundNode::repeatedLineCount(float width) {
    // The negated test also catches a NaN width, which must not reach the integer cast.
    if (!(width > 0)) return 0;
    // 60 px is 2.4 steps and gives 2 dashes, 63 px is 2.52 and gives 3; below 12.5 px there are
    // none.
    return static_cast<int>(width / kDividerStep + 0.5f);
}

RefPtr<SpriteBatchNode> BackgroundNode::getRepeatedSpriteLine(float width) {
    RefPtr<SpriteBatchNode> line = SpriteBatchNode::create(kDivider);
    int count = repeatedLineCount(width);
    for (int i = 0; i < count; ++i) {
        RefPtr<Sprite> dash = Sprite::createWithTexture(line->getTexture());
        dash->setAnchorPoint({0, 0});
        dash->setPosition(kDividerStep * static_cast<float>(i), 0);
        line->addChild(dash);
    }
    line->setContentSize({width, 6});
    line->setAnchorPoint({0.5f, 0.5f});
    return line;
}

// Works upwards from the bottom piece, since the tile count decides where the top lies. Neither
// node gets a parent here: the caller adds both.
ListBoard BackgroundNode::createListBoard(Size visible, float headerHeight) {
    ListBoard board;
    board.frame = Node::create();
    board.frame->setContentSize(visible);
    float centre = visible.width / 2;
    RefPtr<Sprite> bottom = Sprite::create(kBoardEnd);
    bottom->setAnchorPoint({0.5f, 0});
    bottom->setPosition(centre, kBoardBottomAt);
    board.frame->addChild(bottom);
    Size end = bottom->getContentSize();
    float columnBottom = kBoardBottomAt + end.height;
    RefPtr<SpriteBatchNode> column = SpriteBatchNode::create(kBoardTile, 20);
    float tileHeight = Sprite::create(kBoardTile)->getContentSize().height;
    float reach = visible.height - headerHeight - 100 - columnBottom;
    // The extra tile covers the fraction the cast drops. With a visible height of 1000, a header
    // of 150 and end pieces 200 tall, columnBottom is 300 and reach is 450; 40 px tiles give 11 +
    // 1 = 12, so the column ends at 780. The test keeps a zero tile height out of the division.
    int tiles = tileHeight > 0 ? static_cast<int>(reach / tileHeight) + 1 : 0;
    for (int i = 0; i < tiles; ++i) {
        RefPtr<Sprite> tile = Sprite::createWithTexture(column->getTexture());
        tile->setAnchorPoint({0.5f, 0});
        tile->setPosition(centre, columnBottom + static_cast<float>(i) * tileHeight);
        column->addChild(tile);
    }
    board.frame->addChild(column);
    float columnTop = columnBottom + static_cast<float>(tiles) * tileHeight;
    RefPtr<Sprite> top = Sprite::create(kBoardEnd);
    top->setAnchorPoint({0.5f, 0});
    top->setScaleY(-1);
    // The negative scale turns the piece over about its bottom anchor, so it hangs down from this
    // point. One piece height above the column makes it fill 780 to 980 in the example above.
    top->setPosition(centre, columnTop + end.height);
    board.frame->addChild(top);

    float left = centre - end.width / 2 + kPaperSide;
    float right = centre + end.width / 2 - kPaperSide;
    float paperBottom = columnBottom - kPaperEnd;
    // The paper runs 82 px past the column into each end piece: from 218 to 862 in the same
    // example, 644 high.
    board.window = Rect(left, paperBottom, right - left, columnTop + kPaperEnd - paperBottom);
    RefPtr<Scale9Sprite> mask = Scale9Sprite::create(kBoardMask);
    mask->setAnchorPoint({0, 0});
    mask->setPreferredSize(board.window.size);
    // Only the mask moves to the window. The clipping node keeps the full visible size, so rows
    // are placed in the screen's coordinates, not from the window's corner.
    mask->setPosition(board.window.origin);
    board.paper = ClippingNode::create(mask);
    board.paper->setContentSize(visible);
    board.paper->setAlphaThreshold(kMaskAlphaThreshold);
    return board;
}

// The whole layout comes from the screen's content size, which must be set before the call.
ListBoard BackgroundNode::addListScreen(Node* screen, const std::string& ribbon, const std::string& caption) {
    Size visible = screen->getContentSize();
    screen->addChild(getRepeatedSpriteBackground(visible), -1);
    RefPtr<Sprite> awning = Sprite::create(kAwning);
    awning->setAnchorPoint({0, 1});
    awning->setPosition(0, visible.height);
    screen->addChild(awning, 1);
    RefPtr<Sprite> title = Sprite::create(ribbon);
    title->setAnchorPoint({0.5f, 1});
    title->setPosition(visible.width / 2, visible.height - 20);
    RefPtr<LabelBMFont> label = LabelBMFont::create(caption, kCaptionFont);
    label->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2 + 8);
    title->addChild(label);
    screen->addChild(title, 2);
    // The awning must exist by now, because its height limits how far up the board reaches.
    ListBoard board = createListBoard(visible, awning->getContentSize().height);
    screen->addChild(board.frame);
    // Has the same z as the board's frame, so being added after it is what puts the rows on top.
    screen->addChild(board.paper);
    return board;
}

void BackgroundNode::addFramedInside(Node* panel, Size size, const RefPtr<Node>& inside) {
    // The frame's depth and shadow take the right 29 and the bottom 28 pixels.
    addFrame(panel, size, kFrame, kFrameInsets, {29, 28}, {0, 28}, inside);
}

RefPtr<Node> BackgroundNode::createBgMarked(Size size, const std::string& picture) {
    RefPtr<Node> panel = Node::create();
    panel->setContentSize(size);
    addFramedInside(panel, size, getRepeatedSpriteBackground(size, picture));
    return panel;
}

RefPtr<Node> BackgroundNode::createBg1Marked(Size size, const std::string& picture) {
    RefPtr<Node> panel = Node::create();
    panel->setContentSize(size);
    addFrame(panel, size, kCardFrame, kCardInsets, {8, 8}, {0, 8},
             getRepeatedSpriteBackground(size, picture));
    return panel;
}

RefPtr<Node> BackgroundNode::createBgNotShadowMarked(Size size, const std::string& picture, bool flipX,
                                                     bool flipY) {
    RefPtr<Node> panel = Node::create();
    panel->setContentSize(size);
    RefPtr<Scale9Sprite> frame = nineSlice(kFlatFrame, kFlatInsets, size);
    // Mirrored about its own middle: the anchor moves to the mirrored corner so the frame stays put.
    frame->setAnchorPoint({flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f});
    // On a flipped axis of width w, a point at x lands at w - x, so the frame still covers 0 to w.
    // The pattern is the frame's child and is mirrored with it, which turns its -6 offset into +6.
    frame->setScaleX(flipX ? -1.0f : 1.0f);
    frame->setScaleY(flipY ? -1.0f : 1.0f);
    // Under the frame (negative z), so the rim covers the pattern's edge.
    frame->addChild(clippedTo(size, {-6, -7}, getRepeatedSpriteBackground(size, picture)), -1);
    panel->addChild(frame);
    return panel;
}

} // namespace glimbo
