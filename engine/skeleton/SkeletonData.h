// What a skeleton file holds once read: bones with their setup pose, slots with their blend modes, the
// skins' region attachments bound to atlas regions, the IK constraints, the events and the animations.
// One SkeletonData is shared by every skeleton built from the same file; it never changes after loading.
//
// Both ways of writing skins are read: an object of skins by name, and the newer array of
// {"name", "attachments"}. The skin named "default" holds what every other skin falls back on.
//
// Reading is tolerant: the file comes from the content folder, so a member that is missing or of the
// wrong type gets its default and a log line, an entry that names an unknown bone or slot is skipped
// with a log line, and only a document without bones fails. What the format can say but this runtime
// does not do (meshes, transform and path constraints, shear, two-colour tint, ...) is left out and
// listed in one log line per file.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Atlas.h"

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <set>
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

// How a slot's pictures mix with what is drawn below them.
enum class BlendMode { Normal, Additive, Multiply, Screen };

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    std::string attachment; // shown in the setup pose, "" for none
    Color4F color{1, 1, 1, 1};
    BlendMode blend = BlendMode::Normal;
};

// Turns one bone, or a bone and its child, so that the chain's end reaches the target bone.
struct IkConstraintData {
    std::string name;
    int order = 0;          // constraints apply in this order
    std::vector<int> bones; // one bone, or a parent and its child
    int target = 0;
    float mix = 1;            // 0 leaves the pose alone, 1 reaches the target
    bool bendPositive = true; // a two-bone chain bends counter-clockwise at the joint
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

// One skin: the attachments it gives each slot, by attachment name.
struct Skin {
    std::string name;
    std::vector<std::map<std::string, RegionAttachment>> attachments; // one map a slot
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
    // In the order they apply.
    const std::vector<IkConstraintData>& getIkConstraints() const { return ik_; }
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    int findIkConstraint(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
    const EventData* findEvent(const std::string& name) const;

    // The skins; the first is the default skin (empty when the file has none).
    const std::vector<Skin>& getSkins() const { return skins_; }
    const Skin* findSkin(const std::string& name) const;
    // The default skin's attachment of that name for the slot, or null.
    const RegionAttachment* findAttachment(int slot, const std::string& name) const;
    // The skin's attachment, else the default skin's, or null.
    const RegionAttachment* findAttachment(const Skin* skin, int slot, const std::string& name) const;
    const std::map<std::string, RegionAttachment>& getAttachments(int slot) const;
    const std::vector<RefPtr<Atlas>>& getAtlases() const { return atlases_; }

private:
    SkeletonData() = default;
    bool parse(const rapidjson::Value& document, float scale, const std::string& what);
    void parseBones(const rapidjson::Value& bones, float scale, const std::string& what);
    void parseSlots(const rapidjson::Value& slots, const std::string& what);
    void parseSkins(const rapidjson::Value& skins, float scale, const std::string& what);
    void parseSkin(Skin& skin, const rapidjson::Value& attachments, float scale, const std::string& what);
    void parseIk(const rapidjson::Value& constraints, const std::string& what);
    void parseEvents(const rapidjson::Value& events, const std::string& what);
    void parseAnimation(const std::string& name, const rapidjson::Value& animation, float scale,
                        const std::string& what);
    std::vector<int> readDrawOrder(const rapidjson::Value& key, const std::string& where) const;
    const AtlasRegion* findRegion(const std::string& path) const;
    // Something the file asks for that this runtime does not do; listed once when reading ends.
    void unsupported(const std::string& feature) { unsupported_.insert(feature); }

    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;
    std::vector<IkConstraintData> ik_;
    std::map<std::string, EventData> events_;
    std::vector<std::unique_ptr<Animation>> animations_;
    std::vector<RefPtr<Atlas>> atlases_;

    // While reading.
    std::set<std::string> unsupported_;
    bool absoluteCurves_ = false; // files of version 4 on write Bézier handles in time and value
};

} // namespace glimbo
