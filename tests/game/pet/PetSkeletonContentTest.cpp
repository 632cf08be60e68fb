// Every pet skeleton the game can load (one a pet kind) has every animation and slot the pet's code
// plays or sets, its attachments come from its atlas, and its animations leave alone what the code
// sets itself (the dirt patches, the fever overlay, the drool, the flipped body).
#include "engine/skeleton/SkeletonData.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glimbo {
namespace {

// Names are looked up exactly as written, so idle0 and idle0v2 are separate requirements. An
// animation newly played by the pet is checked only once its name is added here.
const std::vector<std::string> kAnimations = {
    "idle0",  "idle0v2", "idle25",    "idle25v2", "idle50",     "idle75",   "idle75v2", "touch",    "touchv2",
    "power0", "power",   "tap0",      "tap",      "grab",       "grabv2",   "onair",    "out",      "throw",
    "hit",    "stun",    "land",      "fall",     "down",       "highfall", "sitv0",    "sit",      "sitv2",
    "close",  "angry",   "hungry",    "drink",    "chew",       "deny",     "open",     "feedme",   "fever",
    "laugh",  "shampoo", "shower",    "sleep",    "gotosleep",  "sleepy",   "yawn",     "sleeptap", "think",
    "come",   "up",      "wait",      "lick",     "jumparound", "hello",    "lixi",     "fly",      "jump",
    "jump2",  "jump3",   "angryidle", "idle"};

// A slot that must exist, with the attachments that must be found on it. An empty list asks for
// the slot alone.
struct SlotNeed {
    const char* slot;
    std::vector<const char*> attachments;
};
// mom names no attachment because any will do; the slot test checks separately that it has at
// least one. For nuocdai the slot itself is enough.
const std::vector<SlotNeed> kSlots = {{"body", {"body", "body2"}},
                                      {"banL", {"banL", "banL2"}},
                                      {"banR", {"banR", "banR2"}},
                                      {"status", {"textureom"}},
                                      {"mom", {}},
                                      {"nuocdai", {}}};

// The parameter is the pet's number in the file names: 2 loads pet2.json and pet2.txt.
class PetSkeletonContent : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        FileUtils& files = *FileUtils::getInstance();
        oldRoot_ = files.getContentRoot();
        // Root and search paths are both state of the shared FileUtils, so both are saved before
        // SetUp changes them.
        oldPaths_ = files.getSearchPaths();
        files.setContentRoot(GLIMBO_CONTENT_ROOT);
        files.setSearchPaths({"static", ""});
        std::string base = "Pet_Skeleton/pet" + std::to_string(GetParam());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use data_
        // without a null check. TearDown still runs and restores the paths.
        ASSERT_TRUE(files.isFileExist(base + ".json")) << base << ".json is not built";
        ASSERT_TRUE(Json::parse(files.getStringFromFile(base + ".json"), document_, base.c_str()));
        // The atlas comes before the skeleton data, which takes it to find the pictures of its
        // attachments.
        atlas_ = Atlas::createFromFile(base + ".txt");
        ASSERT_TRUE(atlas_);
        data_ = SkeletonData::create(document_, {atlas_}, 1.0f, base);
        ASSERT_TRUE(data_);
    }
    void TearDown() override {
        FileUtils::getInstance()->setContentRoot(oldRoot_);
        FileUtils::getInstance()->setSearchPaths(oldPaths_);
        // Empties the atlas cache so that a case does not start with the atlas of the one before.
        Atlas::purgeCache();
    }
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
    rapidjson::Document document_;
    RefPtr<Atlas> atlas_;
    RefPtr<SkeletonData> data_;
};

TEST_P(PetSkeletonContent, EveryAnimationThePetPlaysExists) {
    for (const std::string& name : kAnimations) {
        const Animation* animation = data_->findAnimation(name);
        // Fatal because the pointer is used on the next lines. The two checks after it only record
        // a failure, so the loop goes on to the other names.
        ASSERT_NE(animation, nullptr) << name;
        EXPECT_GT(animation->getDuration(), 0) << name;
        EXPECT_FALSE(animation->getTimelines().empty()) << name << " moves nothing";
    }
    // The loop accepts any length above zero; think alone has to last longer than one second.
    EXPECT_GT(data_->findAnimation("think")->getDuration(), 1.0f);
}

TEST_P(PetSkeletonContent, EverySlotTheCodeSetsHasItsAttachmentsFromTheAtlas) {
    for (const SlotNeed& need : kSlots) {
        int slot = data_->findSlot(need.slot);
        // A negative index means the slot was not found, and the index is used for the attachment
        // lookups below.
        ASSERT_GE(slot, 0) << need.slot;
        for (const char* attachment : need.attachments)
            EXPECT_NE(data_->findAttachment(slot, attachment), nullptr) << need.slot << "/" << attachment;
    }
    // The index needs no check here: mom is in kSlots, so the loop above has already stopped the
    // test if it was not found.
    EXPECT_FALSE(data_->getAttachments(data_->findSlot("mom")).empty());
    // Covers all slots of the skeleton, not just those in kSlots. A null region is an attachment
    // whose picture was not found.
    for (const SlotData& slot : data_->getSlots())
        for (const auto& [name, attachment] : data_->getAttachments(slot.index))
            EXPECT_NE(attachment.region, nullptr)
                << slot.name << "/" << name << " has no picture in the atlas";
}

TEST_P(PetSkeletonContent, AnimationsLeaveAloneWhatTheCodeSets) {
    auto slot = [&](const char* name) { return data_->findSlot(name); };
    for (const auto& animation : data_->getAnimations()) {
        // A colour key on one of these slots would overwrite the opacity set by the code each time
        // the animation is applied. body is not in this list, so animations may tint it.
        for (const char* name : {"banL", "banR", "status", "nuocdai"})
            EXPECT_FALSE(animation->keys(Timeline::Kind::Color, slot(name)))
                << animation->getName() << " colours " << name;
        // Here body is included and nuocdai is not: an animation may change the picture of nuocdai
        // but not its colour, and for body it is the other way round.
        for (const char* name : {"body", "banL", "banR", "status"})
            EXPECT_FALSE(animation->keys(Timeline::Kind::Attachment, slot(name)))
                << animation->getName() << " swaps the attachment of " << name;
        // Every attachment an animation names exists on its slot.
        for (const Timeline& timeline : animation->getTimelines()) {
            // The target is used as a slot index below, which holds for attachment timelines; a
            // timeline that moves a bone has no attachment names to check.
            if (timeline.kind != Timeline::Kind::Attachment) continue;
            for (const KeyFrame& key : timeline.frames) {
                // A key without a name shows no attachment, so there is nothing to look up.
                if (key.name.empty()) continue;
                EXPECT_NE(data_->findAttachment(timeline.target, key.name), nullptr)
                    << animation->getName() << " shows " << key.name;
            }
        }
    }
}

// Each test above runs once per number, 3 x 4 = 12 cases. A new pet kind is covered only after its
// number is added here.
INSTANTIATE_TEST_SUITE_P(EveryPetKind, PetSkeletonContent, ::testing::Values(0, 1, 2, 3));

} // namespace
} // namespace glimbo
