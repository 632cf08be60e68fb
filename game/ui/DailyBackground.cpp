// The framed panel and its stitched ornament.
#include "game/ui/DailyBackground.h"

#include "engine/scene/Sprite.h"
#include "game/ui/BackgroundNode.h"

namespace glimbo {

namespace {

// The frame's rim is 24 px wide inside the face; the corner brackets sit 8 px in from the rim and
// the stitches continue the brackets' arms, 14 px in from the rim.
constexpr float kRim = 24;
constexpr float kCornerInset = 8;
constexpr float kCornerSize = 44;
constexpr float kStitchInset = 14;
constexpr float kStitchRunMargin = kCornerInset + kCornerSize;

} // namespace

RefPtr<DailyBackground> DailyBackground::create(Size size, bool ornament) {
    RefPtr<DailyBackground> panel(new DailyBackground());
    panel->setContentSize(size);
    BackgroundNode::addFramedInside(panel, size, BackgroundNode::getRepeatedSpriteBackground(size));
    if (ornament) panel->addOrnament(size);
    return panel;
}

int DailyBackground::stitchCount(float length) {
    if (!(length > 2.3f)) return 0;
    return static_cast<int>((length - 2.3f) / 24.3f);
}

float DailyBackground::stitchSpacing(float length) {
    int count = stitchCount(length);
    return count > 0 ? length / static_cast<float>(count) : 0;
}

void DailyBackground::addOrnament(Size size) {
    // The inside of the face, in this node's space.
    float left = kRim, right = size.width - 29 - kRim;
    float bottom = 28 + kRim, top = size.height - kRim;

    // The small rosette: four quarters mirrored about the point where they meet.
    Vec2 centre(size.width / 2 - 15, size.height / 2 + 15);
    const Vec2 mirrors[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (Vec2 mirror : mirrors) {
        RefPtr<Sprite> quarter = Sprite::create(BackgroundNode::kRosetteQuarter);
        quarter->setAnchorPoint({1, 0});
        quarter->setScaleX(mirror.x);
        quarter->setScaleY(mirror.y);
        quarter->setPosition(centre);
        addChild(quarter);
    }

    // The brackets are drawn for the top-left corner and turned clockwise for the others.
    float half = kCornerInset + kCornerSize / 2;
    struct Corner {
        Vec2 at;
        float degrees;
    };
    const Corner corners[] = {{{right - half, bottom + half}, 180},
                              {{right - half, top - half}, 90},
                              {{left + half, top - half}, 0},
                              {{left + half, bottom + half}, -90}};
    for (const Corner& c : corners) {
        RefPtr<Sprite> bracket = Sprite::create(kCorner);
        bracket->setRotation(c.degrees);
        bracket->setPosition(c.at);
        addChild(bracket);
    }

    RefPtr<SpriteBatchNode> stitches = SpriteBatchNode::create(kStitch, 64);
    auto run = [&](Vec2 from, Vec2 to, bool vertical) {
        Vec2 along = to - from;
        float length = vertical ? along.y : along.x;
        int count = stitchCount(length);
        float spacing = stitchSpacing(length);
        for (int i = 0; i < count; ++i) {
            RefPtr<Sprite> stitch = Sprite::createWithTexture(stitches->getTexture());
            float offset = spacing * (static_cast<float>(i) + 0.5f);
            stitch->setPosition(vertical ? Vec2(from.x, from.y + offset) : Vec2(from.x + offset, from.y));
            if (vertical) stitch->setRotation(90);
            stitches->addChild(stitch);
        }
    };
    float x0 = left + kStitchRunMargin, x1 = right - kStitchRunMargin;
    float y0 = bottom + kStitchRunMargin, y1 = top - kStitchRunMargin;
    run({x0, top - kStitchInset}, {x1, top - kStitchInset}, false);
    run({x0, bottom + kStitchInset}, {x1, bottom + kStitchInset}, false);
    run({left + kStitchInset, y0}, {left + kStitchInset, y1}, true);
    run({right - kStitchInset, y0}, {right - kStitchInset, y1}, true);
    addChild(stitches);
}

} // namespace glimbo
