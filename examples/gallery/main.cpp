// Gallery: every drawing facility of the engine on one portrait screen — sprites (tinted, flipped,
// rotated), a sheet, a nine-slice panel, stencil and scissor clipping, a render texture, a radial
// and a bar timer, both label kinds, shapes and a menu.
//
// Usage: gallery [--headless] [--screenshot FILE] [--frames N] [--content DIR] [--size WxH]
// The content root defaults to <exe dir>/../content. Where its pictures and fonts are not there
// yet, the gallery makes its own (generated pictures, a sheet and a bitmap font written to a
// temporary folder), so it always runs.
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "examples/common/ExampleOptions.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace glimbo;

namespace {

// Builds one static screen at launch and then animates a single timer on it. main() parses the
// options and hands the content folder to Gallery, whose launch callback adds row after row to a
// scene and runs it. The helpers above the class draw pictures in memory; two of them also write a
// sheet and a font into a scratch folder, from which the ordinary loaders read them back. The
// order matters: the sheet's frames must be registered before a sprite asks for one by name, and
// later rows reuse the frames and the button texture.
constexpr const char* kTtf = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A soft rounded button picture, drawn pixel by pixel: the fill darkens towards the bottom.
RefPtr<Image> roundedPicture(int w, int h, int radius, Color4B top, Color4B bottom, Color4B outline) {
    RefPtr<Image> image = Image::create(w, h, {0, 0, 0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The nearest point of the inner rectangle, whose edges lie one radius in from the
            // picture's. At 120 by 64 with radius 22 it spans 22..97 and 22..41: pixel (0,0) is
            // about 31 away from (22,22) and stays transparent, while (60,0) is exactly 22 away
            // and is drawn. Width and height must each be at least 2 * radius + 1, or the clamp
            // bounds would cross.
            float cx = std::clamp(static_cast<float>(x), static_cast<float>(radius),
                                  static_cast<float>(w - 1 - radius));
            float cy = std::clamp(static_cast<float>(y), static_cast<float>(radius),
                                  static_cast<float>(h - 1 - radius));
            float d = std::hypot(x - cx, y - cy);
            if (d > radius) continue;
            float t = static_cast<float>(y) / static_cast<float>(h - 1);
            // The difference is taken as int, so a channel may also fall: from 204 to 150, the
            // halfway value is 177.
            auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t); };
            Color4B fill{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
            // Pixels in the outer three of the radius take the outline colour, on the straight
            // sides as well as the corners.
            image->setPixel(x, y, d > radius - 3 ? outline : fill);
        }
    return image;
}

// Three pictures packed into one sheet, the last stored turned clockwise, with its plist.
std::string writeSheet(const std::string& folder) {
    RefPtr<Image> sheet = Image::create(128, 64, {0, 0, 0, 0});
    // Copies a picture to (ox, oy). When turned, the top-left pixel of a picture 24 high lands at
    // x = 23, y = 0 of its slot, which is a clockwise quarter turn, and width and height change
    // places.
    auto stamp = [&](const Image& picture, int ox, int oy, bool turned) {
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x) {
                if (turned)
                    sheet->setPixel(ox + picture.getHeight() - 1 - y, oy + x, picture.getPixel(x, y));
                else
                    sheet->setPixel(ox + x, oy + y, picture.getPixel(x, y));
            }
    };
    RefPtr<Image> star = Image::create(40, 40, {0, 0, 0, 0});
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // A five-pointed curve in polar form: the edge swings between radius 3 and 19 as the
            // cosine goes from -1 to 1. The centre is 19.5 because the pixels run from 0 to 39.
            float a = std::atan2(y - 19.5f, x - 19.5f), r = std::hypot(x - 19.5f, y - 19.5f);
            if (r < 11 + 8 * std::cos(5 * a)) star->setPixel(x, y, {255, 214, 90, 255});
        }
    RefPtr<Image> heart = Image::create(40, 40, {0, 0, 0, 0});
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The inside of the heart curve (u² + v² - 1)³ - u²v³ = 0. Image rows run downwards,
            // so v is measured upwards from row 17 to keep the lobes on top.
            float u = (x - 19.5f) / 13, v = (17 - y) / 13.0f;
            if (std::pow(u * u + v * v - 1, 3) - u * u * v * v * v < 0)
                heart->setPixel(x, y, {240, 110, 140, 255});
        }
    RefPtr<Image> pill =
        roundedPicture(56, 24, 11, {150, 220, 170, 255}, {90, 170, 120, 255}, {70, 50, 60, 255});
    stamp(*star, 0, 0, false);
    stamp(*heart, 44, 0, false);
    stamp(*pill, 90, 0, true); // stored 24 wide, 56 tall
    sheet->saveToFile(folder + "/gallery_sheet.png");
    std::ofstream plist(folder + "/gallery_sheet.plist");
    // The pill's frame gives its upright size, 56 by 24, and leaves the turn to the rotated flag,
    // although it takes up 24 by 56 in the sheet. These rectangles must match the stamp positions
    // above. The stream is flushed and closed when the function returns, before the caller loads
    // the file.
    plist
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>frames</key><dict>)"
        << R"(<key>star</key><dict><key>frame</key><string>{{0,0},{40,40}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{40,40}}</string><key>sourceSize</key><string>{40,40}</string></dict>)"
        << R"(<key>heart</key><dict><key>frame</key><string>{{44,0},{40,40}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{40,40}}</string><key>sourceSize</key><string>{40,40}</string></dict>)"
        << R"(<key>pill</key><dict><key>frame</key><string>{{90,0},{56,24}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><true/><key>sourceColorRect</key><string>{{0,0},{56,24}}</string><key>sourceSize</key><string>{56,24}</string></dict>)"
        << R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>gallery_sheet.png</string></dict></dict></plist>)";
    return folder + "/gallery_sheet.plist";
}

// A bitmap font baked from DejaVu through LabelTTF: printable ASCII on one page.
std::string writeBitmapFont(const std::string& folder) {
    // Sixteen columns of 36 make a page 576 wide, and six rows hold the 95 characters with one
    // cell left over.
    const int size = 30, cell = 36, columns = 16;
    RefPtr<Image> page = Image::create(cell * columns, cell * 6, {255, 255, 255, 0});
    std::ofstream fnt(folder + "/gallery_font.fnt");
    fnt << "info face=\"Gallery\" size=" << size << "\ncommon lineHeight=" << cell << " base=" << size
        << " scaleW=" << page->getWidth() << " scaleH=" << page->getHeight() << " pages=1\n"
        << "page id=0 file=\"gallery_font.png\"\nchars count=95\n";
    for (int code = 32; code < 127; ++code) {
        RefPtr<Image> pixels = LabelTTF::rasterise(std::string(1, static_cast<char>(code)), kTtf, size);
        // Character 65 is number 33 on the page, so it goes to column 1, row 2, at x = 36, y = 72.
        int x0 = (code - 32) % columns * cell, y0 = (code - 32) / columns * cell;
        // A glyph larger than its cell is cropped, so it can't spill into its neighbour. Where
        // there is no picture the entry is still written with zero width and advance, which keeps
        // the count of 95 in the header true.
        int w = pixels ? std::min(pixels->getWidth(), cell) : 0,
            h = pixels ? std::min(pixels->getHeight(), cell) : 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                page->setPixel(x0 + x, y0 + y, pixels->getPixel(x, y));
        fnt << "char id=" << code << " x=" << x0 << " y=" << y0 << " width=" << w << " height=" << h
            << " xoffset=0 yoffset=0 xadvance=" << w << " page=0\n";
    }
    page->saveToFile(folder + "/gallery_font.png");
    return folder + "/gallery_font.fnt";
}

// The application object: it is given the content folder up front and does its work in the launch
// callback, keeping a pointer to the one node that changes afterwards.
class Gallery : public Application {
public:
    explicit Gallery(std::string content) : content_(std::move(content)) {}

    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
        // The root and search paths are set before the first picture is looked up.
        FileUtils::getInstance()->setContentRoot(content_);
        FileUtils::getInstance()->setSearchPaths({"static", ""});
        std::string scratch = std::filesystem::temp_directory_path().string() + "/glimbo-gallery";
        // The helpers open files in this folder but don't create it. A folder left by an earlier
        // run is fine, and its files are written over.
        std::filesystem::create_directories(scratch);

        RefPtr<Scene> scene = Scene::create();
        // The title, ribbon and menu are placed from the visible area, so they follow its top and
        // bottom edges. The rows between them use fixed design coordinates.
        Vec2 origin = director->getVisibleOrigin();
        Size visible = director->getVisibleSize();
        scene->addChild(LayerColor::create({255, 236, 214, 255}));

        // Title in TrueType, and a ribbon of shapes under it.
        RefPtr<LabelTTF> title = LabelTTF::create("Glimbo engine gallery", kTtf, 44);
        title->setColor({96, 64, 80});
        title->setPosition(360, origin.y + visible.height - 60);
        scene->addChild(title);
        RefPtr<DrawNode> shapes = DrawNode::create();
        shapes->drawSegment({120, 0}, {600, 0}, 3, Color4F(0.38f, 0.25f, 0.31f, 1));
        // Five dots from x = 160 to 560, centred on 360 like the line they sit on.
        for (int i = 0; i < 5; ++i)
            shapes->drawDot({160.0f + 100 * i, 0}, 10, Color4F(0.9f - 0.1f * i, 0.5f + 0.08f * i, 0.6f, 1));
        shapes->setPosition(0, origin.y + visible.height - 110);
        scene->addChild(shapes);

        // Row 1: plain, tinted, flipped and rotated sprites of one picture.
        Texture2D* button = TextureCache::getInstance()->tryAddImage("all_gui/btn_2.png");
        // The generated button stands in when the content has no such picture. The nine-slice
        // panel, the bar timer and the menu below use whichever texture is chosen here.
        if (!button)
            button = TextureCache::getInstance()->addImage(
                roundedPicture(120, 64, 22, {255, 204, 128, 255}, {240, 150, 90, 255}, {96, 64, 80, 255}),
                "btn");
        for (int i = 0; i < 4; ++i) {
            RefPtr<Sprite> sprite = Sprite::createWithTexture(button);
            sprite->setPosition(130.0f + 153 * i, 1040);
            if (i == 1) sprite->setColor({140, 200, 255});
            // The comma puts both calls under the one condition.
            if (i == 2) sprite->setFlipY(true), sprite->setOpacity(150);
            if (i == 3) sprite->setRotation(-15);
            scene->addChild(sprite);
        }

        // Row 2: a sheet (star, heart, a rotated pill) in one batch, and a nine-slice panel.
        std::string plist = writeSheet(scratch);
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
        // The batch is built on the star's texture. The heart and pill can join it because their
        // frames come from the same sheet.
        RefPtr<SpriteBatchNode> batch = SpriteBatchNode::createWithTexture(
            SpriteFrameCache::getInstance()->getSpriteFrameByName("star")->getTexture());
        const char* names[] = {"star", "heart", "pill", "star"};
        for (int i = 0; i < 4; ++i) {
            RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName(names[i]);
            sprite->setPosition(70.0f + 70 * i, 880);
            sprite->setScale(1.4f);
            batch->addChild(sprite);
        }
        scene->addChild(batch);
        // The inset marks the part that stretches. On the generated 120 by 64 button it leaves 24
        // on each side, since 24 + 72 + 24 = 120 and 24 + 16 + 24 = 64, so the corners of radius
        // 22 stay outside the stretched middle.
        RefPtr<Scale9Sprite> panel = Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::create(button, Rect(Vec2(), button->getContentSize())), Rect(24, 24, 72, 16));
        panel->setPreferredSize({300, 150});
        panel->setPosition(530, 880);
        scene->addChild(panel);
        RefPtr<LabelTTF> panelText = LabelTTF::create("Nine-slice panel, any size, crisp corners", kTtf, 22,
                                                      260, TextAlignment::Center);
        panelText->setColor({96, 64, 80});
        // Half of the preferred size of 300 by 150: as a child of the panel, the label is placed
        // in the panel's own coordinates.
        panelText->setPosition(150, 75);
        panel->addChild(panelText);

        // Row 3: stencil clipping (a checker board seen through a heart) and scissor clipping.
        RefPtr<Image> checkerImage = Image::create(200, 200, {120, 180, 230, 255});
        // Odd rows begin one square further right: at y = 25 the first light square is at x = 25,
        // at y = 50 it is back at 0.
        for (int y = 0; y < 200; y += 25)
            for (int x = (y / 25 % 2) * 25; x < 200; x += 50)
                checkerImage->fillRect(x, y, 25, 25, {255, 250, 240, 255});
        Texture2D* checker = TextureCache::getInstance()->addImage(checkerImage, "checker");
        RefPtr<Sprite> heartMask = Sprite::createWithSpriteFrameName("heart");
        heartMask->setScale(4.5f);
        RefPtr<ClippingNode> heartClip = ClippingNode::create(heartMask);
        // The heart picture is transparent around its shape, so it is the threshold on alpha that
        // makes the mask a heart instead of the sprite's full rectangle.
        heartClip->setAlphaThreshold(0.05f);
        heartClip->setPosition(180, 640);
        RefPtr<Sprite> board = Sprite::createWithTexture(checker);
        board->setRotation(20);
        heartClip->addChild(board);
        scene->addChild(heartClip);
        // The rectangle is centred on the node's origin. The board is 200 * 1.6 = 320 across,
        // larger than the 220 by 140 window, so it is cut on all four sides.
        RefPtr<ClippingRectangleNode> window = ClippingRectangleNode::create(Rect(-110, -70, 220, 140));
        window->setPosition(530, 640);
        RefPtr<Sprite> board2 = Sprite::createWithTexture(checker);
        board2->setScale(1.6f);
        window->addChild(board2);
        scene->addChild(window);

        // Row 4: a render texture with a scene drawn into it, a radial and a bar timer.
        RefPtr<RenderTexture> target = RenderTexture::create(180, 140);
        // The doodle and the stamp are drawn into the texture and are not added to the scene.
        // Their coordinates are those of the 180 by 140 target.
        RefPtr<DrawNode> doodle = DrawNode::create();
        doodle->drawSolidRect({0, 0}, {180, 140}, Color4F(0.62f, 0.84f, 0.72f, 1));
        doodle->drawCircle({90, 70}, 50, 48, true, 0, Color4F(1, 0.85f, 0.45f, 1));
        doodle->drawPolygon({{20, 20}, {160, 20}, {90, 120}}, Color4F(0, 0, 0, 0), 5,
                            Color4F(0.38f, 0.25f, 0.31f, 1));
        target->drawNode(doodle);
        RefPtr<Sprite> stamp = Sprite::createWithSpriteFrameName("star");
        stamp->setPosition(140, 105);
        target->drawNode(stamp);
        target->setPosition(130, 420);
        scene->addChild(target);

        RefPtr<ProgressTimer> radial = ProgressTimer::create(Sprite::createWithSpriteFrameName("star"));
        radial->setScale(3);
        radial->setPosition(360, 420);
        radial->setPercentage(70);
        scene->addChild(radial);
        // A plain pointer is enough here because the scene holds the timer as its child.
        radial_ = radial.get();
        RefPtr<ProgressTimer> bar = ProgressTimer::create(Sprite::createWithTexture(button));
        bar->setType(ProgressTimerType::Bar);
        // With the midpoint at the left edge and change along x alone, the bar fills from left to
        // right, and 60 percent shows the left three fifths.
        bar->setMidpoint({0, 0.5f});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(60);
        bar->setColor({180, 255, 180});
        bar->setPosition(580, 420);
        scene->addChild(bar);

        // Bitmap-font text, centred and wrapped.
        std::string fnt = FileUtils::getInstance()->isFileExist("fonts/font.fnt") ? "fonts/font.fnt"
                                                                                  : writeBitmapFont(scratch);
        RefPtr<LabelBMFont> bitmapText = LabelBMFont::create(
            "Bitmap font text, wrapped to a width and centred.", fnt, 560, TextAlignment::Center);
        bitmapText->setColor({96, 64, 80});
        bitmapText->setPosition(360, 270);
        scene->addChild(bitmapText);

        // A menu of two buttons with pressed pictures.
        Texture2D* pressed = TextureCache::getInstance()->tryAddImage("all_gui/btn_2_select.png");
        // The generated pressed picture has the same size and outline as the normal one with the
        // gradient turned over, so the button doesn't change shape under the finger.
        if (!pressed)
            pressed = TextureCache::getInstance()->addImage(
                roundedPicture(120, 64, 22, {240, 150, 90, 255}, {255, 204, 128, 255}, {96, 64, 80, 255}),
                "btn_on");
        RefPtr<Menu> menu = Menu::create();
        menu->setPosition(360, origin.y + 110);
        for (const char* caption : {"Play", "Shop"}) {
            // The caption is captured as a pointer by value. It points to a string literal, which
            // lives as long as the program, so it is still valid when the item is pressed.
            RefPtr<MenuItemSprite> item =
                MenuItemSprite::create(Sprite::createWithTexture(button), Sprite::createWithTexture(pressed),
                                       [caption](MenuItem*) { GLIMBO_LOG("gallery: %s pressed", caption); });
            RefPtr<LabelTTF> label = LabelTTF::create(caption, kTtf, 28);
            label->setColor({96, 64, 80});
            label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
            item->addChild(label, 1);
            menu->addItem(item);
        }
        // Aligned once both items are in the menu, since the layout depends on them.
        menu->alignItemsHorizontally(40);
        scene->addChild(menu);

        director->runWithScene(scene);
        // Advances 20 percent a second and wraps at 100: from the initial 70 it starts over after
        // 1.5 seconds, and a full sweep takes five. The callback uses this object, which main()
        // keeps alive until run() returns.
        scene->schedule(
            [this](float dt) { radial_->setPercentage(std::fmod(radial_->getPercentage() + dt * 20, 100)); },
            "sweep");
        return true;
    }

private:
    std::string content_;
    // Not owned; null until the launch callback has built the timer.
    ProgressTimer* radial_ = nullptr;
};

} // namespace

// Arguments that are not understood end the program with code 2 before an application exists;
// otherwise the result of run() is the exit code.
int main(int argc, char** argv) {
    examples::ExampleOptions options;
    if (!examples::parseExampleOptions(argc, argv, "Glimbo gallery", "gallery", options)) return 2;
    Gallery gallery(options.content);
    return gallery.run(options.app);
}
