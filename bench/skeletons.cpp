// Skeletons: 100 pets (Nibby's skeleton, each on its own animation and time) updated and drawn every
// frame, headless, against a baseline of the same number of quads drawn as plain sprites from the
// same atlas page in the same run.
//
// Each side's frame time includes the scene update, the batching and glFinish; the figure to read is
// the ratio, because the absolute times depend on the machine (here, Mesa's software renderer).
// Needs the built content (build/content/static/Pet_Skeleton/pet0.*). Accepts and ignores the
// Google Benchmark flags `make bench` passes.
#include "bench/support/HeadlessStage.h"
#include "engine/base/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/storage/FileUtils.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace glimbo;

namespace {

constexpr int kPets = 100;
constexpr int kFrames = 60;
constexpr float kDt = 1.0f / 60;

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeFrames(std::vector<double>* cpu) {
    std::vector<double> times;
    for (int f = 0; f < kFrames + 3; ++f) {
        double start = seconds();
        Director::getInstance()->drawScene(kDt);
        double work = seconds() - start;
        glFinish();
        if (f >= 3) {
            times.push_back(seconds() - start);
            if (cpu) cpu->push_back(work);
        }
    }
    return median(times);
}

// 100 pets on a grid, each playing one of the animations from its own time.
double skeletonFrame(size_t& quadsPerPet, std::vector<double>* cpu) {
    Director* director = Director::getInstance();
    director->reset();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<SkeletonNode> first =
        SkeletonNode::createWithFile("Pet_Skeleton/pet0.json", "Pet_Skeleton/pet0.txt");
    if (!first) return -1;
    const auto& animations = first->getSkeletonData()->getAnimations();
    for (int i = 0; i < kPets; ++i) {
        RefPtr<SkeletonNode> pet =
            SkeletonNode::createWithFile("Pet_Skeleton/pet0.json", "Pet_Skeleton/pet0.txt");
        pet->setAnimation(0, animations[static_cast<size_t>(i) % animations.size()]->getName(), true);
        pet->setTrackTime(0.013f * static_cast<float>(i));
        pet->setScale(0.5f);
        pet->setPosition(40 + 72 * static_cast<float>(i % 10), 60 + 120 * static_cast<float>(i / 10));
        scene->addChild(pet);
    }
    quadsPerPet = 0;
    for (const Slot& slot : first->getSkeleton()->getSlots())
        if (slot.getAttachment() && slot.color.a > 0) ++quadsPerPet;
    director->runWithScene(scene);
    double t = timeFrames(cpu);
    director->reset();
    return t;
}

// The same number of quads as plain sprites cut from the same page, moved a little every frame.
double spriteFrame(size_t quadsPerPet) {
    Director* director = Director::getInstance();
    director->reset();
    Texture2D* page = TextureCache::getInstance()->addImage("Pet_Skeleton/pet0.png");
    RefPtr<Scene> scene = Scene::create();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < kPets; ++i)
        for (size_t q = 0; q < quadsPerPet; ++q) {
            RefPtr<Sprite> sprite =
                Sprite::createWithTexture(page, Rect(2 + 10 * static_cast<float>(q), 2, 46, 46));
            sprite->setPosition(40 + 72 * static_cast<float>(i % 10), 60 + 120 * static_cast<float>(i / 10));
            scene->addChild(sprite);
            sprites.push_back(sprite.get());
        }
    int frame = 0;
    scene->schedule(
        [&](float) {
            ++frame;
            for (size_t i = 0; i < sprites.size(); ++i)
                sprites[i]->setRotation(static_cast<float>((frame + i) % 360));
        },
        "move");
    director->runWithScene(scene);
    double t = timeFrames(nullptr);
    director->reset();
    return t;
}

} // namespace

int main(int, char** argv) {
    std::string content =
        (std::filesystem::path(argv[0]).parent_path() / ".." / "content").lexically_normal().string();
    FileUtils::getInstance()->setContentRoot(content);
    FileUtils::getInstance()->setSearchPaths({"static", ""});
    bench::HeadlessStage stage;
    if (!stage.open("skeletons")) return 1;
    GLRenderer& renderer = *stage.renderer();

    size_t quads = 0;
    double skeletons = 1e9, sprites = 1e9;
    std::vector<double> cpu;
    for (int round = 0; round < 3; ++round) { // alternate, keep the best of each
        double s = skeletonFrame(quads, round == 2 ? &cpu : nullptr);
        if (s < 0) {
            std::fprintf(stderr, "skeletons: Pet_Skeleton/pet0.json not found under %s\n", content.c_str());
            return 1;
        }
        skeletons = std::min(skeletons, s);
        sprites = std::min(sprites, spriteFrame(quads));
    }
    unsigned calls = 0;
    skeletonFrame(quads, nullptr);
    calls = renderer.drawCallsLastFrame();
    std::printf("skeletons (%d pets of %zu quads each, median of %d frames, best of 3, headless Mesa)\n",
                kPets, quads, kFrames);
    std::printf("  plain sprites (%zu quads): %7.3f ms a frame\n", quads * kPets, sprites * 1000);
    std::printf("  pet skeletons           : %7.3f ms a frame, %6.1f us per skeleton (%6.1f us CPU: update + "
                "batching)\n",
                skeletons * 1000, skeletons * 1e6 / kPets, median(cpu) * 1e6 / kPets);
    std::printf("  ratio skeletons / sprites: %.2f\n", skeletons / sprites);
    std::printf("  draw calls in a skeleton frame: %u\n", calls);
    return 0;
}
