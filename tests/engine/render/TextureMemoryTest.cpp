// What textures keep and when they upload: a picture file is read for its size only and decoded at
// its first draw; no texture keeps its pixels, so a context loss decodes the file (or makes the
// picture) again; small pictures share pages and draw together; pictures without alpha go to GL as
// RGB; a picture marked premultiplied is not multiplied twice; alpha masks for hit tests come from
// the source; and quads off screen cost neither a draw call nor an upload.
#include "tests/engine/render/GLTestFixture.h"
#include "tests/support/TempDir.h"

#include "engine/render/AlphaMask.h"
#include "engine/render/TexturePages.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"

#include <filesystem>
#include <unistd.h>

namespace glimbo::testing {
namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
// Wider than half a shared page: such a picture always has a texture of its own.
constexpr int kLarge = TexturePages::kMaxSide + 10;

class TextureMemoryTest : public GLTest {
protected:
    std::string write(const std::string& name, const Image& image) {
        std::string path = folder_ / name;
        EXPECT_TRUE(image.saveToFile(path)) << path;
        return path;
    }
    static RefPtr<Image> rgb(int w, int h, Color4B fill) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < w * h; ++i)
            pixels.insert(pixels.end(), {fill.r, fill.g, fill.b});
        RefPtr<Image> image = Image::create();
        image->initWithRawData(w, h, std::move(pixels), 3);
        return image;
    }
    // `texture` drawn large at the design centre over black; the pixel there.
    Color4B drawnCentre(Texture2D* texture) {
        RefPtr<Scene> scene = Scene::create();
        RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(360, 640);
        sprite->setScale(200.0f / static_cast<float>(texture->getPixelsWide()));
        scene->addChild(sprite);
        return designPixel(*drawFrame(scene), {360, 640});
    }

    test::TempDir folder_;
};

TEST_F(TextureMemoryTest, AFilePictureUploadsAtItsFirstDrawAndAContextLossReadsTheFileAgain) {
    struct Case {
        const char* file;
        int width, height;
        bool onAPage;
    };
    for (Case c : {Case{"wall.png", kLarge, 64, false}, Case{"lamp.png", 6, 4, true}}) {
        std::string path = write(c.file, *Image::create(c.width, c.height, kRed));
        Texture2D* texture = TextureCache::getInstance()->addImage(path);
        ASSERT_FALSE(TextureCache::getInstance()->isPlaceholder(texture)) << c.file;
        EXPECT_EQ(texture->getContentSize(), Size(c.width, c.height)) << c.file; // from the header
        EXPECT_FALSE(texture->isUploaded()) << c.file;

        EXPECT_TRUE(near(drawnCentre(texture), kRed)) << c.file;
        EXPECT_TRUE(texture->isUploaded()) << c.file;
        EXPECT_EQ(texture->isOnAPage(), c.onAPage) << c.file;
        EXPECT_EQ(texture->getUploadedBytes(), c.onAPage ? 0u : 4u * c.width * c.height) << c.file;

        // Nothing of the old pixels is kept: after a context loss it shows what the file holds now.
        write(c.file, *Image::create(c.width, c.height, kGreen));
        TextureCache::getInstance()->reloadAllTextures();
        EXPECT_TRUE(near(drawnCentre(texture), kGreen)) << c.file;
    }
}

TEST_F(TextureMemoryTest, SmallPicturesShareAPageAndDrawInOneCallAsIfAlone) {
    // Left half red, right half green: filtering at the edges must see only the picture's own colours.
    RefPtr<Image> picture = Image::create(8, 8, kRed);
    picture->fillRect(4, 0, 4, 8, kGreen);
    RefPtr<Scene> scene = Scene::create();
    std::vector<RefPtr<Sprite>> sprites;
    for (int i = 0; i < 3; ++i) {
        std::string name = "item" + std::to_string(i) + ".png";
        sprites.push_back(Sprite::create(write(name, *picture)));
        sprites.back()->setScale(20);
        sprites.back()->setPosition(150.0f + 200.0f * i, 640);
        scene->addChild(sprites.back());
    }
    // The same picture alone in a texture of its own (made in code), clamped at its edges.
    RefPtr<Sprite> alone = Sprite::createWithTexture(TextureCache::getInstance()->addImage(picture, "alone"));
    alone->setScale(20);
    alone->setPosition(350, 300);
    scene->addChild(alone);
    RefPtr<Image> frame = drawFrame(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u); // the three on one page, the one alone
    EXPECT_EQ(sprites[0]->getTexture()->drawnFrom(), sprites[2]->getTexture()->drawnFrom());
    for (float dx : {-79.0f, -41.0f, -1.0f, 1.0f, 41.0f, 79.0f})
        for (float dy : {-79.0f, 0.0f, 79.0f})
            EXPECT_EQ(designPixel(*frame, {350 + dx, 640 + dy}), designPixel(*frame, {350 + dx, 300 + dy}))
                << "at " << dx << "," << dy;

    // Drawn unfiltered, a picture leaves the page for a texture of its own and still looks the same.
    Texture2D* leaving = sprites[1]->getTexture();
    leaving->setAliasTexParameters();
    EXPECT_FALSE(leaving->isOnAPage());
    frame = drawFrame(scene);
    EXPECT_TRUE(near(designPixel(*frame, {310, 640}), kRed));
    EXPECT_TRUE(near(designPixel(*frame, {390, 640}), kGreen));

    // A page whose pictures are all gone is freed.
    size_t pages = TexturePages::getInstance()->pageCount();
    ASSERT_GE(pages, 1u);
    scene = nullptr;
    sprites.clear();
    for (int i = 0; i < 3; ++i)
        TextureCache::getInstance()->removeTextureForKey(folder_ / ("item" + std::to_string(i) + ".png"));
    EXPECT_EQ(TexturePages::getInstance()->pageCount(), pages - 1);
}

TEST_F(TextureMemoryTest, AContentRootGivenRelativeFindsThePictureForEveryRead) {
    // As the benchmarks give it: a root below the working folder, named without "..".
    namespace fs = std::filesystem;
    const fs::path root = "texture-memory-root-" + std::to_string(getpid());
    fs::create_directories(root / "static");
    ASSERT_TRUE(Image::create(4, 4, kGreen)->saveToFile((root / "static" / "door.png").string()));
    FileUtils& files = *FileUtils::getInstance();
    std::string savedRoot = files.getContentRoot();
    std::vector<std::string> savedPaths = files.getSearchPaths();
    files.setContentRoot(root.string());
    files.setSearchPaths({"static", ""});
    Texture2D* texture = TextureCache::getInstance()->addImage("door.png");
    EXPECT_FALSE(TextureCache::getInstance()->isPlaceholder(texture));
    EXPECT_TRUE(near(drawnCentre(texture), kGreen));
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_TRUE(near(drawnCentre(texture), kGreen));
    files.setContentRoot(savedRoot);
    files.setSearchPaths(savedPaths);
    fs::remove_all(root);
}

TEST_F(TextureMemoryTest, APictureMadeInCodeIsMadeAgainAfterAContextLoss) {
    int made = 0;
    Color4B colour = kRed;
    auto make = [&] {
        ++made;
        return Image::create(4, 4, colour);
    };
    Texture2D* texture = TextureCache::getInstance()->addImage(make(), "made", make);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(near(drawnCentre(texture), kRed));
    colour = kGreen;
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(near(drawnCentre(texture), kGreen));

    // Without a way to make it again, a texture keeps the picture it was given.
    Texture2D* kept = TextureCache::getInstance()->addImage(Image::create(4, 4, kRed), "kept");
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_TRUE(near(drawnCentre(kept), kRed));
}

TEST_F(TextureMemoryTest, PicturesWithoutAlphaGoToGlAsRgb) {
    struct Case {
        const char* file;
        RefPtr<Image> picture;
        size_t bytesPerPixel;
    };
    const Case cases[] = {
        {"opaque.png", rgb(kLarge, 8, kGreen), 3},
        {"photo.jpg", Image::create(kLarge, 8, kGreen), 3}, // a JPEG never has alpha
        {"with_alpha.png", Image::create(kLarge, 8, kGreen), 4},
    };
    for (const Case& c : cases) {
        Texture2D* texture = TextureCache::getInstance()->addImage(write(c.file, *c.picture));
        EXPECT_TRUE(near(drawnCentre(texture), kGreen, 6)) << c.file;
        EXPECT_EQ(texture->getUploadedBytes(), kLarge * 8u * c.bytesPerPixel) << c.file;
    }
}

TEST_F(TextureMemoryTest, APictureMarkedPremultipliedIsNotMultipliedAgain) {
    // Half-transparent orange, straight and as the content pipeline stores it.
    std::vector<uint8_t> straight = {255, 128, 0, 128}, multiplied = {128, 64, 0, 128};
    RefPtr<Image> plain = Image::create(), marked = Image::create();
    plain->initWithRawData(1, 1, straight);
    marked->initWithRawData(1, 1, multiplied, 4, true);
    RefPtr<Image> decoded = Image::create();
    ASSERT_TRUE(decoded->initWithImageFile(write("marked.png", *marked)));
    EXPECT_TRUE(decoded->isPremultiplied());
    EXPECT_EQ(decoded->getPixel(0, 0), Color4B(128, 64, 0, 128));

    Color4B fromPlain = drawnCentre(TextureCache::getInstance()->addImage(write("plain.png", *plain)));
    Color4B fromMarked = drawnCentre(TextureCache::getInstance()->addImage(write("marked.png", *marked)));
    EXPECT_TRUE(near(fromPlain, {128, 64, 0, 255}, 2));
    EXPECT_EQ(fromMarked, fromPlain);
}

TEST_F(TextureMemoryTest, TheAlphaMaskComesFromTheFileOnceAndKeepsExactAlpha) {
    RefPtr<Image> picture = Image::create(4, 1, {0, 0, 0, 0});
    const uint8_t alphas[4] = {0, 63, 64, 255};
    for (int x = 0; x < 4; ++x)
        picture->setPixel(x, 0, {alphas[x], 0, 0, alphas[x]}); // premultiplied red
    RefPtr<Image> marked = Image::create();
    marked->initWithRawData(4, 1, picture->getData(), 4, true);
    std::string path = write("lamp.png", *marked);
    RefPtr<Sprite> lamp = Sprite::create(path);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(lamp->alphaAt({x + 0.5f, 0.5f}), alphas[x]) << "pixel " << x;
    EXPECT_EQ(lamp->alphaAt({4.5f, 0.5f}), 0);
    EXPECT_FALSE(lamp->getTexture()->isUploaded()); // a hit test alone draws nothing

    // The mask is kept: the file is not read for the next touch.
    std::filesystem::remove(path);
    EXPECT_EQ(lamp->alphaAt({2.5f, 0.5f}), 64);

    RefPtr<Sprite> opaque = Sprite::create(write("sofa.png", *rgb(3, 3, kRed)));
    EXPECT_EQ(opaque->alphaAt({1, 1}), 255);
    EXPECT_EQ(opaque->alphaAt({3.5f, 1}), 0);
    EXPECT_EQ(opaque->getTexture()->alphaMask()->getBytes(), 0u); // nothing to keep for RGB
}

TEST_F(TextureMemoryTest, ARepeatedBindIsSkippedOnlyWhileItsTextureIsStillBound) {
    Texture2D* red = TextureCache::getInstance()->addImage(Image::create(4, 4, kRed), "red");
    RefPtr<Scene> scene = Scene::create();
    std::vector<RefPtr<Sprite>> sprites;
    for (BlendFunc blend : {BlendFunc::premultiplied(), BlendFunc::straightAlpha()}) {
        sprites.push_back(Sprite::createWithTexture(red));
        sprites.back()->setBlendFunc(blend);
        sprites.back()->setScale(20);
        sprites.back()->setPosition(sprites.size() == 1 ? 200.0f : 500.0f, 640);
        scene->addChild(sprites.back());
    }
    drawFrame(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 2u);
    EXPECT_EQ(renderer_->lastFrameStats().textureBinds, 1u);

    // A texture made between two batches binds itself to upload: the next batch of the first
    // texture must bind it again.
    renderer_->beginFrame(Director::getInstance()->getFrameSizes());
    for (const RefPtr<Sprite>& sprite : sprites) {
        Quad quad = sprite->makeQuad(sprite->getNodeToParentTransform());
        renderer_->drawQuads(red, nullptr, BlendFunc::premultiplied(), &quad, 1);
        renderer_->flush();
        TextureCache::getInstance()->addImage(Image::create(4, 4, kGreen), "made between");
    }
    renderer_->endFrame();
    RefPtr<Image> frame = renderer_->readPixels();
    EXPECT_TRUE(near(designPixel(*frame, {200, 640}), kRed));
    EXPECT_TRUE(near(designPixel(*frame, {500, 640}), kRed));
}

TEST_F(TextureMemoryTest, QuadsOffScreenCostNeitherADrawCallNorAnUpload) {
    // Walls: too large for a shared page, each a texture of its own.
    Texture2D* hall =
        TextureCache::getInstance()->addImage(write("hall.png", *Image::create(kLarge, 8, kRed)));
    Texture2D* kitchen =
        TextureCache::getInstance()->addImage(write("kitchen.png", *Image::create(kLarge, 8, kGreen)));
    RefPtr<Scene> scene = Scene::create();
    auto place = [&](Texture2D* texture, float x) {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
        sprite->setScaleX(80.0f / kLarge);
        sprite->setScaleY(10);
        sprite->setPosition(x, 640);
        scene->addChild(sprite);
        return sprite;
    };
    place(hall, 200);
    RefPtr<Sprite> beside = place(kitchen, 720 + 960); // the next room, one canvas to the right
    place(hall, 500);
    RefPtr<Image> frame = drawFrame(scene);
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 1u); // the two on screen merge around it
    EXPECT_FALSE(kitchen->isUploaded());

    // Half on screen is on screen: it is drawn, and uploaded for it.
    beside->setPosition(720, 640);
    frame = drawFrame(scene);
    EXPECT_TRUE(near(designPixel(*frame, {715, 640}), kGreen));
    EXPECT_TRUE(kitchen->isUploaded());
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 3u);

    // Outside the scissor is off screen too.
    renderer_->beginFrame(Director::getInstance()->getFrameSizes());
    renderer_->pushScissor(Rect(0, 0, 100, 100));
    Quad quad = beside->makeQuad(beside->getNodeToParentTransform());
    renderer_->drawQuads(kitchen, nullptr, BlendFunc::premultiplied(), &quad, 1);
    renderer_->popScissor();
    renderer_->endFrame();
    EXPECT_EQ(renderer_->lastFrameStats().drawCalls, 0u);
}

} // namespace
} // namespace glimbo::testing
