// Fuzz target: skeleton atlases (Atlas::createFromText) and skeleton JSON (SkeletonData::create).
//
// An input holding a line "---" is an atlas above it and a skeleton below; any other input is
// tried as both. A skeleton that loads wears each of its skins and is posed in its setup pose and at a
// few times of each of its animations (IK and draw order included), which is where a bad index from
// the file would be followed; every pose must draw each slot once.
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/storage/Json.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace glimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(fuzz::asText(data, size));
    std::string atlasText = input, skeletonText = input;
    if (size_t split = input.find("\n---\n"); split != std::string::npos) {
        atlasText = input.substr(0, split);
        skeletonText = input.substr(split + 5);
    }

    std::vector<RefPtr<Atlas>> atlases;
    if (RefPtr<Atlas> atlas = Atlas::createFromText(atlasText, "pets", "fuzz atlas")) {
        fuzz::check(!atlas->getPages().empty(), "an accepted atlas has no page");
        for (const AtlasRegion& region : atlas->getRegions())
            fuzz::check(region.page != nullptr && atlas->findRegion(region.name) != nullptr,
                        "a region lost its page");
        atlases.push_back(atlas);
    }

    rapidjson::Document document;
    if (!Json::parse(skeletonText, document, "fuzz skeleton")) return 0;
    RefPtr<SkeletonData> skeletonData = SkeletonData::create(document, atlases, 1.0f, "fuzz skeleton");
    if (!skeletonData) return 0;
    fuzz::check(!skeletonData->getBones().empty(), "an accepted skeleton has no bones");
    Skeleton skeleton(skeletonData);
    skeleton.setToSetupPose();
    skeleton.updateWorldTransform();
    for (const Skin& skin : skeletonData->getSkins())
        fuzz::check(skeleton.setSkin(skin.name), "a skin of the file cannot be worn");
    for (const auto& animation : skeletonData->getAnimations()) {
        for (float time : {0.0f, animation->getDuration() * 0.5f, animation->getDuration(), 1e9f}) {
            animation->apply(skeleton, time);
            skeleton.updateWorldTransform();
            std::vector<int> order = skeleton.getDrawOrder();
            std::sort(order.begin(), order.end());
            for (size_t i = 0; i < order.size(); ++i)
                fuzz::check(order[i] == static_cast<int>(i), "the draw order is not every slot once");
            fuzz::check(order.size() == skeleton.getSlots().size(), "the draw order lost a slot");
        }
        skeleton.setToSetupPose();
    }
    return 0;
}
