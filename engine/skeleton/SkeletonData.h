// What a skeleton file holds once read: bones with their setup pose, slots, the default skin's region
// attachments bound to atlas regions, and the animations. One SkeletonData is shared by every
// skeleton built from the same file; it never changes after loading.
//
// Reading is tolerant: the file comes from the content folder, so a member that is missing or of the
// wrong type gets its default and a log line, an entry that names an unknown bone or slot is skipped
// with a log line, and only a document without bones fails.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glimbo {

class Bone;

struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    std::string attachment; // shown in the setup pose, "" for none
    Color4F color{1, 1, 1, 1};
};

// A picture placed on a bone: its rectangle relative to the bone, and where it sits in its atlas.
struct RegionAttachment {
    std::string name;
    std::string path; // the atlas region's name
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color{1, 1, 1, 1};
    const AtlasRegion* region = nullptr; // null when no atlas has it (drawn as nothing)

    // The corners bl, br, tr, tl in the bone's space, and their texture coordinates.
    Vec2 offsets[4];
    Vec2 uvs[4];

    void updateOffsets();
    // The corners bl, br, tr, tl in skeleton space for the bone's current world transform.
    void computeWorldVertices(const Bone& bone, Vec2 out[4]) const;
};

class SkeletonData : public Ref {
public:
    // From a parsed document; `atlases` are searched in order for each region. Null (logged) without bones.
    static RefPtr<SkeletonData> create(const rapidjson::Value& document,
                                       const std::vector<RefPtr<Atlas>>& atlases, float scale = 1.0f,
                                       const std::string& what = "skeleton");
    // Reads and parses the file and its atlases, once per (file, atlases, scale): later calls share the
    // result.
    static RefPtr<SkeletonData> createFromFile(const std::string& jsonPath,
                                               const std::vector<std::string>& atlasPaths,
                                               float scale = 1.0f);
    static void purgeCache();
    // How many times a skeleton file has been parsed since the start (or the last purge).
    static int parseCount();

    const std::vector<BoneData>& getBones() const { return bones_; }
    const std::vector<SlotData>& getSlots() const { return slots_; }
    const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return animations_; }
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    // The default skin's attachment of that name for the slot, or null.
    const RegionAttachment* findAttachment(int slot, const std::string& name) const;
    const std::map<std::string, RegionAttachment>& getAttachments(int slot) const;
    const std::vector<RefPtr<Atlas>>& getAtlases() const { return atlases_; }

private:
    SkeletonData() = default;
    bool parse(const rapidjson::Value& document, float scale, const std::string& what);
    void parseBones(const rapidjson::Value& bones, float scale, const std::string& what);
    void parseSlots(const rapidjson::Value& slots, const std::string& what);
    void parseSkin(const rapidjson::Value& skin, float scale, const std::string& what);
    void parseAnimation(const std::string& name, const rapidjson::Value& animation, float scale,
                        const std::string& what);
    const AtlasRegion* findRegion(const std::string& path) const;

    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<std::map<std::string, RegionAttachment>> skin_; // one map a slot
    std::vector<std::unique_ptr<Animation>> animations_;
    std::vector<RefPtr<Atlas>> atlases_;
};

} // namespace glimbo
