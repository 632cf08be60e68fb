// Reading a skeleton document: bones, slots, skins, IK constraints, events and the animations, with a
// log line for anything that cannot be used and one for everything left out. Files read through
// createFromFile are kept, so each is parsed once.
#include "engine/skeleton/SkeletonData.h"

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glimbo {

namespace {

// Turns one parsed JSON document into a SkeletonData whose parts refer to each other by index, so
// names are resolved while reading. Control goes from createFromFile, which checks the cache,
// through create to parse, which calls the section readers in dependency order: bones, slots,
// skins, IK constraints, events, animations. The small helpers at the top fetch a typed member or
// a fallback and do the logging, so a bad member costs one value and not the document. Later
// lookups by name go through the find methods, which the readers use too.
struct Cache {
    std::map<std::string, RefPtr<SkeletonData>> documents;
    int parses = 0;
};

// The static is built on the first call, so code that runs during static initialisation can use
// the cache too.
Cache& cache() {
    static Cache shared;
    return shared;
}

// A number member, or the fallback; a member that is there but not a number is logged.
float number(const rapidjson::Value& object, const char* key, float fallback, const std::string& where) {
    // Callers pass array elements and member values here unchecked, and rapidjson's FindMember
    // asserts on a value that is not an object. This test lets such a value read as an object with
    // no members.
    if (!object.IsObject()) return fallback;
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return fallback;
    if (!member->value.IsNumber()) {
        GLIMBO_WARN("%s: \"%s\" is not a number", where.c_str(), key);
        return fallback;
    }
    // GetFloat converts whole numbers and doubles as well, so 1 and 1.0 in the document read the
    // same.
    return member->value.GetFloat();
}

bool flag(const rapidjson::Value& object, const char* key, bool fallback, const std::string& where) {
    if (!object.IsObject()) return fallback;
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return fallback;
    // Numbers are not converted: a 1 or 0 here is logged and gives the fallback.
    if (!member->value.IsBool()) {
        GLIMBO_WARN("%s: \"%s\" is not true or false", where.c_str(), key);
        return fallback;
    }
    return member->value.GetBool();
}

std::string text(const rapidjson::Value& object, const char* key, const std::string& where) {
    if (!object.IsObject()) return "";
    auto member = object.FindMember(key);
    // An explicit null counts as absent and is not logged. An attachment key with "name": null
    // therefore gives an empty name in silence.
    if (member == object.MemberEnd() || member->value.IsNull()) return "";
    if (!member->value.IsString()) {
        GLIMBO_WARN("%s: \"%s\" is not a string", where.c_str(), key);
        return "";
    }
    return member->value.GetString();
}

// "RRGGBBAA" (or "RRGGBB"), or the fallback.
Color4F color(const rapidjson::Value& object, const char* key, Color4F fallback, const std::string& where) {
    std::string hex = text(object, key, where);
    if (hex.empty()) return fallback;
    // The digits are checked first because strtol would stop at a bad character and return what it
    // had so far, turning a typing error into a wrong colour without a log line.
    if ((hex.size() != 8 && hex.size() != 6) ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        GLIMBO_WARN("%s: \"%s\" is not a colour: %s", where.c_str(), key, hex.c_str());
        return fallback;
    }
    // Channel i is the two digits at i * 2. "ff8000" gives 255/255 = 1, 128/255 = about 0.5 and 0;
    // channel 3 would start at 6, which is not below the size 6, so alpha becomes 1.
    auto channel = [&](size_t i) {
        return i * 2 < hex.size()
                   ? static_cast<float>(std::strtol(hex.substr(i * 2, 2).c_str(), nullptr, 16)) / 255
                   : 1.0f;
    };
    return {channel(0), channel(1), channel(2), channel(3)};
}

// "stepped", four numbers in an array, or a number with "c2", "c3", "c4" beside it; linear otherwise.
Curve curve(const rapidjson::Value& key, const std::string& where) {
    // The key must already be known to be an object, as addTimeline checks before it calls this.
    auto member = key.FindMember("curve");
    if (member == key.MemberEnd()) return Curve::linear();
    const rapidjson::Value& value = member->value;
    if (value.IsString()) {
        if (std::string(value.GetString()) == "stepped") return Curve::stepped();
        if (std::string(value.GetString()) != "linear")
            GLIMBO_WARN("%s: unknown curve \"%s\"", where.c_str(), value.GetString());
        return Curve::linear();
    }
    // The size is tested before the elements are indexed, so a shorter array falls through to the
    // log line at the end. Numbers after the fourth are ignored.
    if (value.IsArray() && value.Size() >= 4 && value[0].IsNumber() && value[1].IsNumber() &&
        value[2].IsNumber() && value[3].IsNumber())
        return Curve::bezier(value[0].GetFloat(), value[1].GetFloat(), value[2].GetFloat(),
                             value[3].GetFloat());
    // The missing partners default to 0, 1 and 1, so "curve": 0.25 on its own gives the control
    // points (0.25, 0) and (1, 1).
    if (value.IsNumber())
        return Curve::bezier(value.GetFloat(), number(key, "c2", 0, where), number(key, "c3", 1, where),
                             number(key, "c4", 1, where));
    GLIMBO_WARN("%s: unreadable curve, linear used", where.c_str());
    return Curve::linear();
}

BlendMode blendMode(const std::string& name, const std::string& where) {
    // An empty name is what text() returns for a missing member, so a slot without a blend is
    // normal and is not logged.
    if (name.empty() || name == "normal") return BlendMode::Normal;
    if (name == "additive") return BlendMode::Additive;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    GLIMBO_WARN("%s: unknown blend \"%s\", normal used", where.c_str(), name.c_str());
    return BlendMode::Normal;
}

// Whether the object has the member with anything in it (a non-empty array or object, or any value).
bool hasContent(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return false;
    auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return false;
    const rapidjson::Value& value = member->value;
    if (value.IsArray()) return !value.Empty();
    if (value.IsObject()) return value.MemberCount() > 0;
    // A number, string or bool counts whatever its value, so 0 and false are content too; null is
    // not.
    return !value.IsNull();
}

} // namespace

// Works out the four corners relative to the bone and the matching texture coordinates, both in
// the order bottom left, bottom right, top right, top left. The results are stored, so this has to
// run again after a change to the size, scale, rotation, position or region.
void RegionAttachment::updateOffsets() {
    float regionScaleX = 1, regionScaleY = 1;
    // These defaults are for a missing region or one without an original size: the quad then
    // covers the full width and height.
    float packedW = width, packedH = height, offX = 0, offY = 0;
    // An atlas may trim empty borders, so the quad covers just the packed part at its old place.
    // With width 50, original width 100, packed width 80 and offset 10, the scale is 0.5, packedW
    // is 40 and offX is 5, so left is -25 + 5 = -20 and right is 20. The test also keeps the
    // divisions away from zero.
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        regionScaleX = width / static_cast<float>(region->originalWidth);
        regionScaleY = height / static_cast<float>(region->originalHeight);
        // The region's width and height are used as upright sizes even when it is stored turned;
        // the turn is handled in the texture coordinates alone.
        packedW = static_cast<float>(region->width) * regionScaleX;
        packedH = static_cast<float>(region->height) * regionScaleY;
        offX = static_cast<float>(region->offsetX) * regionScaleX;
        offY = static_cast<float>(region->offsetY) * regionScaleY;
    }
    // The attachment's scale is applied about its own centre, before the rotation and then the
    // move to x, y. Another order would skew a rotated attachment or shift its position. A
    // negative scale swaps the sides and mirrors the image.
    float left = (-width / 2 + offX) * scaleX, bottom = (-height / 2 + offY) * scaleY;
    float right = left + packedW * scaleX, top = bottom + packedH * scaleY;
    float radians = degreesToRadians(rotation);
    Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i)
        offsets[i] = corners[i].rotated(radians) + Vec2(x, y);
    // With no region there is nothing to map, and uvs keeps the values it had.
    if (!region) return;
    // The upright bottom edge, corners 0 to 1, runs along v at a constant u, where in the unturned
    // case below it runs along u.
    if (region->rotate) { // stored turned clockwise: the upright bottom-left corner is the page's top left
        uvs[0] = {region->u, region->v};
        uvs[1] = {region->u, region->v2};
        uvs[2] = {region->u2, region->v2};
        uvs[3] = {region->u2, region->v};
    } else {
        // v is the region's top edge on the page and v2 its bottom edge, so the two bottom corners
        // take v2.
        uvs[0] = {region->u, region->v2};
        uvs[1] = {region->u2, region->v2};
        uvs[2] = {region->u2, region->v};
        uvs[3] = {region->u, region->v};
    }
}

// Uses the stored corners and the bone's current transform, so updateOffsets must have run and the
// bone must be posed first. The output keeps the corner order of uvs.
void RegionAttachment::computeWorldVertices(const Bone& bone, Vec2 out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = bone.localToWorld(offsets[i]);
}

// Builds the data without touching the cache, so two calls give two objects. Returns null when
// parse finds no usable skeleton.
RefPtr<SkeletonData> SkeletonData::create(const rapidjson::Value& document,
                                          const std::vector<RefPtr<Atlas>>& atlases, float scale,
                                          const std::string& what) {
    RefPtr<SkeletonData> data(new SkeletonData());
    // The atlases have to be set before parsing, because parseSkin looks up its regions as it
    // reads. Holding them here also matters later: the regions are plain pointers into these
    // atlases.
    data->atlases_ = atlases;
    if (!data->parse(document, scale, what)) return nullptr;
    return data;
}

RefPtr<SkeletonData> SkeletonData::createFromFile(const std::string& jsonPath,
                                                  const std::vector<std::string>& atlasPaths, float scale) {
    // The key covers what the result depends on: the document, the atlases in their order, since
    // the first with a matching region wins, and the scale. "hero.json" with "hero.atlas" at 0.5
    // becomes "hero.json|hero.atlas|0.500000".
    std::string key = jsonPath;
    for (const std::string& atlas : atlasPaths)
        key += "|" + atlas;
    key += "|" + std::to_string(scale);
    auto found = cache().documents.find(key);
    if (found != cache().documents.end()) return found->second;

    std::vector<RefPtr<Atlas>> atlases;
    // An atlas that fails to load is left out and the skeleton is still read; attachments that
    // needed it end up without a region.
    for (const std::string& path : atlasPaths)
        if (RefPtr<Atlas> atlas = Atlas::createFromFile(path)) atlases.push_back(atlas);
    std::string json = FileUtils::getInstance()->getStringFromFile(jsonPath);
    if (json.empty()) {
        GLIMBO_ERROR("Skeleton %s: missing or empty", jsonPath.c_str());
        return nullptr;
    }
    rapidjson::Document document;
    // Counted before the parse, so a document with broken JSON counts too, while a cache hit or an
    // empty file does not.
    ++cache().parses;
    if (!Json::parse(json, document, jsonPath.c_str())) return nullptr;
    RefPtr<SkeletonData> data = create(document, atlases, scale, jsonPath);
    // Failures are not kept, so the next call for the same files tries again.
    if (data) cache().documents[key] = data;
    return data;
}

// Also clears the atlas cache and sets the parse count back to 0, so the next createFromFile reads
// its document again. Data that other code still holds through a RefPtr stays alive.
void SkeletonData::purgeCache() {
    cache().documents.clear();
    cache().parses = 0;
    Atlas::purgeCache();
}

int SkeletonData::parseCount() {
    return cache().parses;
}

// Returns false in three cases: the document is not an object, it has no bones array, or no bone
// could be used. Other problems are logged and the part is skipped. After a false the data may be
// half filled, and create drops it.
bool SkeletonData::parse(const rapidjson::Value& document, float scale, const std::string& what) {
    if (!document.IsObject()) {
        GLIMBO_ERROR("%s: not a skeleton document", what.c_str());
        return false;
    }
    const rapidjson::Value* bones = Json::getArray(document, "bones");
    if (!bones) {
        GLIMBO_ERROR("%s: no \"bones\" array", what.c_str());
        return false;
    }
    // atoi stops at the first character that is not a digit, so "4.1.20" gives 4 and sets the
    // flag, while "3.8.99" gives 3. A missing version reads as "" and gives 0. This must come
    // before the animations, where addTimeline uses the flag.
    if (const rapidjson::Value* skeleton = Json::getObject(document, "skeleton"))
        absoluteCurves_ = std::atoi(text(*skeleton, "spine", what).c_str()) >= 4;
    // From here the order matters: slots look up bones, skins look up slots, IK looks up bones,
    // and animations look up bones, slots, constraints and events.
    parseBones(*bones, scale, what);
    if (bones_.empty()) {
        GLIMBO_ERROR("%s: no usable bone", what.c_str());
        return false;
    }
    if (const rapidjson::Value* slots = Json::getArray(document, "slots"))
        parseSlots(*slots, what);
    else if (document.HasMember("slots"))
        GLIMBO_WARN("%s: \"slots\" is not an array", what.c_str());
    // The default skin is put at the front even if the document has none, because the lookups use
    // skins_.front() as the fallback.
    skins_.push_back(Skin{"default", {}});
    // One map per slot, so this has to wait until the slots are read; the lookups index this
    // vector by slot.
    skins_.front().attachments.resize(slots_.size());
    // Passed on without a type check because both an object and an array are valid here;
    // parseSkins sorts them out.
    if (document.HasMember("skins")) parseSkins(document["skins"], scale, what);
    if (const rapidjson::Value* ik = Json::getArray(document, "ik"))
        parseIk(*ik, what);
    else if (document.HasMember("ik"))
        GLIMBO_WARN("%s: \"ik\" is not an array", what.c_str());
    if (const rapidjson::Value* events = Json::getObject(document, "events")) parseEvents(*events, what);
    if (const rapidjson::Value* animations = Json::getObject(document, "animations"))
        for (auto it = animations->MemberBegin(); it != animations->MemberEnd(); ++it)
            parseAnimation(it->name.GetString(), it->value, scale, what);
    for (const char* constraints : {"transform", "path", "physics"})
        if (hasContent(document, constraints)) unsupported(std::string(constraints) + " constraints");

    if (!unsupported_.empty()) {
        std::string list;
        for (const std::string& feature : unsupported_)
            list += (list.empty() ? "" : ", ") + feature;
        GLIMBO_WARN("%s: not supported, left out: %s", what.c_str(), list.c_str());
    }
    // The list serves this one report, so it is not kept in the finished data.
    unsupported_.clear();
    return true;
}

void SkeletonData::parseBones(const rapidjson::Value& bones, float scale, const std::string& what) {
    for (const rapidjson::Value& item : bones.GetArray()) {
        // An item that is not an object gives an empty name here, so the test below skips it as
        // well.
        std::string name = text(item, "name", what + " bone");
        if (name.empty()) {
            GLIMBO_WARN("%s: a bone without a name is skipped", what.c_str());
            continue;
        }
        std::string where = what + " bone " + name;
        if (findBone(name) >= 0) {
            GLIMBO_WARN("%s: defined twice, the second is skipped", where.c_str());
            continue;
        }
        BoneData bone;
        bone.name = name;
        // Taken after the skips, so the index equals the position in bones_. In the list root, a
        // nameless bone, hip, the hip gets index 1, not 2.
        bone.index = static_cast<int>(bones_.size());
        std::string parent = text(item, "parent", where);
        if (!parent.empty()) {
            // The search covers just the bones read so far, so a parent's index is lower than its
            // child's and no cycle can form; a bone that names itself becomes a root. -1 marks a
            // root.
            bone.parent = findBone(parent);
            if (bone.parent < 0)
                GLIMBO_WARN("%s: parent \"%s\" not defined before it, used as a root", where.c_str(),
                            parent.c_str());
        }
        // The document scale applies to lengths and positions, not to angles or scale factors: at
        // scale 0.5 an x of 40 becomes 20 while a scaleX of 2 stays 2.
        bone.length = number(item, "length", 0, where) * scale;
        bone.x = number(item, "x", 0, where) * scale;
        bone.y = number(item, "y", 0, where) * scale;
        bone.rotation = number(item, "rotation", 0, where);
        bone.scaleX = number(item, "scaleX", 1, where);
        bone.scaleY = number(item, "scaleY", 1, where);
        // The feature is noted for the final log line and the bone is still added, without its
        // shear.
        if (number(item, "shearX", 0, where) != 0 || number(item, "shearY", 0, where) != 0)
            unsupported("shear");
        // The inheritance mode may stand under either key, so both are read.
        for (const char* inheritance : {"transform", "inherit"}) {
            std::string mode = text(item, inheritance, where);
            if (!mode.empty() && mode != "normal")
                unsupported("bones that inherit only part of their parent");
        }
        bones_.push_back(bone);
    }
}

void SkeletonData::parseSlots(const rapidjson::Value& slots, const std::string& what) {
    for (const rapidjson::Value& item : slots.GetArray()) {
        std::string name = text(item, "name", what + " slot");
        std::string where = what + " slot " + name;
        // A missing bone name reads as "", which gives -1 because no nameless bone is stored, so
        // the test below catches it too.
        int bone = findBone(text(item, "bone", where));
        if (name.empty() || bone < 0 || findSlot(name) >= 0) {
            GLIMBO_WARN("%s: no name, an unknown bone or defined twice: skipped", where.c_str());
            continue;
        }
        SlotData slot;
        slot.name = name;
        // As with bones, the index is the position in slots_. The skins, draw orders and slot
        // timelines rely on that.
        slot.index = static_cast<int>(slots_.size());
        slot.bone = bone;
        // Kept as a name and not checked here, because the skins that define it are read later.
        slot.attachment = text(item, "attachment", where);
        slot.color = color(item, "color", {1, 1, 1, 1}, where);
        slot.blend = blendMode(text(item, "blend", where), where);
        if (hasContent(item, "dark")) unsupported("two-colour tint");
        slots_.push_back(slot);
    }
}

// The older files keep skins in an object by name; the newer ones in an array of {"name", "attachments"}.
void SkeletonData::parseSkins(const rapidjson::Value& skins, float scale, const std::string& what) {
    auto read = [&](const std::string& name, const rapidjson::Value* attachments) {
        // The default skin already exists when this runs, so it is exempt from the duplicate test.
        // Its entries go into the skin at the front, and a second "default" adds to the first.
        if (findSkin(name) && name != "default") {
            GLIMBO_WARN("%s: skin \"%s\" defined twice, the second is skipped", what.c_str(), name.c_str());
            return;
        }
        if (name != "default")
            skins_.push_back(Skin{name, std::vector<std::map<std::string, RegionAttachment>>(slots_.size())});
        // The reference is taken after push_back, which may move the skins in memory; one taken
        // earlier could dangle.
        Skin& skin = name == "default" ? skins_.front() : skins_.back();
        // A named skin with no attachments is still added, so findSkin finds it and its slots are
        // empty.
        if (attachments) parseSkin(skin, *attachments, scale, what + " skin " + name);
    };
    bool sawDefault = false;
    if (skins.IsObject()) {
        for (auto it = skins.MemberBegin(); it != skins.MemberEnd(); ++it) {
            std::string name = it->name.GetString();
            // Set before the value is checked, so a default skin that is not an object gets one
            // log line and not a second about a missing default.
            sawDefault = sawDefault || name == "default";
            if (!it->value.IsObject()) {
                GLIMBO_WARN("%s: skin \"%s\" is not an object, skipped", what.c_str(), name.c_str());
                continue;
            }
            read(name, &it->value);
        }
    } else if (skins.IsArray()) {
        for (const rapidjson::Value& entry : skins.GetArray()) {
            std::string name = text(entry, "name", what + " skin");
            if (name.empty()) {
                GLIMBO_WARN("%s: a skin without a name is skipped", what.c_str());
                continue;
            }
            sawDefault = sawDefault || name == "default";
            for (const char* part : {"bones", "ik", "transform", "path", "physics"})
                if (hasContent(entry, part)) unsupported("bones and constraints that only a skin has");
            read(name, Json::getObject(entry, "attachments"));
        }
    } else {
        GLIMBO_WARN("%s: \"skins\" is neither an object nor an array", what.c_str());
        return;
    }
    if (!sawDefault) GLIMBO_WARN("%s: no default skin", what.c_str());
}

void SkeletonData::parseSkin(Skin& skin, const rapidjson::Value& attachments, float scale,
                             const std::string& what) {
    for (auto slotIt = attachments.MemberBegin(); slotIt != attachments.MemberEnd(); ++slotIt) {
        // Resolved to an index here, as attachments are stored by slot position and not by slot
        // name.
        int slot = findSlot(slotIt->name.GetString());
        if (slot < 0 || !slotIt->value.IsObject()) {
            GLIMBO_WARN("%s: skin entry for unknown slot \"%s\" skipped", what.c_str(),
                        slotIt->name.GetString());
            continue;
        }
        for (auto it = slotIt->value.MemberBegin(); it != slotIt->value.MemberEnd(); ++it) {
            std::string where = what + " attachment " + it->name.GetString();
            const rapidjson::Value& item = it->value;
            if (!item.IsObject()) {
                GLIMBO_WARN("%s: not an object, skipped", where.c_str());
                continue;
            }
            std::string type = text(item, "type", where);
            // A missing type means region.
            if (!type.empty() && type != "region") {
                unsupported(type + " attachments");
                continue;
            }
            RegionAttachment attachment;
            attachment.name = it->name.GetString();
            attachment.path = text(item, "path", where);
            // The name is what slots and animation keys ask for; the path is what the atlas is
            // searched for. An attachment "hand" with the path "left/hand" is found as "hand" but
            // drawn from "left/hand".
            if (attachment.path.empty()) attachment.path = attachment.name;
            attachment.x = number(item, "x", 0, where) * scale;
            attachment.y = number(item, "y", 0, where) * scale;
            attachment.rotation = number(item, "rotation", 0, where);
            attachment.scaleX = number(item, "scaleX", 1, where);
            attachment.scaleY = number(item, "scaleY", 1, where);
            // The default of 32 is in document units and is scaled like a given size, so at scale
            // 0.5 it becomes 16.
            attachment.width = number(item, "width", 32, where) * scale;
            attachment.height = number(item, "height", 32, where) * scale;
            attachment.color = color(item, "color", {1, 1, 1, 1}, where);
            attachment.region = findRegion(attachment.path);
            // The attachment is stored even with no region, so users of findAttachment must allow
            // for a null region. With no atlases at all the log line is dropped, since it would
            // repeat for each attachment.
            if (!attachment.region && !atlases_.empty())
                GLIMBO_WARN("%s: no atlas region \"%s\"", where.c_str(), attachment.path.c_str());
            if (hasContent(item, "sequence")) unsupported("attachment sequences");
            // Must come after the size, scale and region are set, since the corners are worked out
            // from them and then copied into the skin.
            attachment.updateOffsets();
            // A later entry with the same name in the same slot and skin replaces the earlier one.
            skin.attachments[static_cast<size_t>(slot)][attachment.name] = attachment;
        }
    }
}

void SkeletonData::parseIk(const rapidjson::Value& constraints, const std::string& what) {
    for (const rapidjson::Value& item : constraints.GetArray()) {
        std::string name = text(item, "name", what + " ik");
        std::string where = what + " ik " + name;
        IkConstraintData constraint;
        constraint.name = name;
        constraint.order = static_cast<int>(number(item, "order", 0, where));
        // An element that is not a string becomes -1 rather than being dropped, so a broken
        // two-bone chain is rejected and not taken for a valid one-bone chain.
        if (const rapidjson::Value* bones = Json::getArray(item, "bones"))
            for (const rapidjson::Value& bone : bones->GetArray())
                constraint.bones.push_back(bone.IsString() ? findBone(bone.GetString()) : -1);
        constraint.target = findBone(text(item, "target", where));
        constraint.mix = clampf(number(item, "mix", 1, where), 0, 1);
        constraint.bendPositive = flag(item, "bendPositive", true, where);
        const std::vector<int>& chain = constraint.bones;
        // This also guards the next test, which calls front() and indexes bones_: neither is
        // reached for an empty chain or a -1. If shin's parent is thigh, ["thigh", "shin"] passes
        // and ["shin", "thigh"] does not.
        bool known = !chain.empty() && chain.size() <= 2 &&
                     std::none_of(chain.begin(), chain.end(), [](int bone) { return bone < 0; }) &&
                     constraint.target >= 0;
        // The target must be posed before the chain it pulls, and a two-bone chain is a parent and its child.
        bool usable = known && constraint.target != chain.front() &&
                      (chain.size() == 1 || bones_[static_cast<size_t>(chain[1])].parent == chain[0]);
        if (name.empty() || !usable || findIkConstraint(name) >= 0) {
            GLIMBO_WARN("%s: no name, not one or two bones of a chain, no target or defined twice: skipped",
                        where.c_str());
            continue;
        }
        // The constraint is kept and works without these extras.
        if (number(item, "softness", 0, where) != 0 || flag(item, "stretch", false, where) ||
            flag(item, "compress", false, where) || flag(item, "uniform", false, where))
            unsupported("IK softness, stretch and compress");
        ik_.push_back(constraint);
    }
    // A stable sort keeps file order between equal orders: A, B, C with orders 2, 0, 0 become B,
    // C, A. It must run before the animations are read, because their IK timelines store positions
    // in ik_.
    std::stable_sort(ik_.begin(), ik_.end(),
                     [](const IkConstraintData& a, const IkConstraintData& b) { return a.order < b.order; });
}

void SkeletonData::parseEvents(const rapidjson::Value& events, const std::string& what) {
    for (auto it = events.MemberBegin(); it != events.MemberEnd(); ++it) {
        std::string where = what + " event " + it->name.GetString();
        EventData event;
        event.name = it->name.GetString();
        // A value that is not an object leaves the event defined with 0, 0 and an empty string.
        // The cast cuts off a fraction, so 2.7 becomes 2.
        event.intValue = static_cast<int>(number(it->value, "int", 0, where));
        event.floatValue = number(it->value, "float", 0, where);
        event.stringValue = text(it->value, "string", where);
        if (hasContent(it->value, "audio")) unsupported("event sounds");
        // A repeated name replaces the earlier event, unlike bones and slots, where the first is
        // kept.
        events_[event.name] = event;
    }
}

void SkeletonData::parseAnimation(const std::string& name, const rapidjson::Value& animation, float scale,
                                  const std::string& what) {
    std::string where = what + " animation " + name;
    if (!animation.IsObject()) {
        GLIMBO_WARN("%s: not an object, skipped", where.c_str());
        return;
    }
    std::vector<Timeline> timelines;
    float duration = 0;
    // Reads one timeline's keys; `read` fills a key's values from its JSON object.
    auto addTimeline = [&](Timeline::Kind kind, int target, const rapidjson::Value& keys,
                           const std::string& at, auto read) {
        if (!keys.IsArray()) {
            GLIMBO_WARN("%s: keys are not an array, skipped", at.c_str());
            return;
        }
        // The target is an index into the bones, slots or IK constraints, depending on the kind,
        // or -1 for the draw order.
        Timeline timeline{kind, target, {}};
        for (const rapidjson::Value& key : keys.GetArray()) {
            if (!key.IsObject()) {
                GLIMBO_WARN("%s: a key that is not an object is skipped", at.c_str());
                continue;
            }
            KeyFrame frame;
            // A missing time means the start, and a negative one is moved there.
            frame.time = std::max(0.0f, number(key, "time", 0, at));
            // Just the array form is left out for these files; "stepped" and the other forms still
            // go through curve(). A key left out here keeps KeyFrame's default curve.
            if (absoluteCurves_ && key.HasMember("curve") && key["curve"].IsArray())
                unsupported("Bezier curves of version 4 files (played straight)");
            else
                frame.curve = curve(key, at);
            // The reader runs before addTimeline returns, so the lambdas below can safely capture
            // loop locals such as `at` by reference.
            read(key, frame);
            timeline.frames.push_back(frame);
        }
        // After this the last key is the latest, which the duration below needs. Being stable, it
        // keeps keys with the same time in file order.
        std::stable_sort(timeline.frames.begin(), timeline.frames.end(),
                         [](const KeyFrame& a, const KeyFrame& b) { return a.time < b.time; });
        // A timeline without usable keys is dropped here, and back() below needs at least one
        // frame.
        if (timeline.frames.empty()) return;
        duration = std::max(duration, timeline.frames.back().time);
        timelines.push_back(std::move(timeline));
    };

    if (const rapidjson::Value* bones = Json::getObject(animation, "bones")) {
        for (auto boneIt = bones->MemberBegin(); boneIt != bones->MemberEnd(); ++boneIt) {
            int bone = findBone(boneIt->name.GetString());
            std::string at = where + " bone " + boneIt->name.GetString();
            if (bone < 0 || !boneIt->value.IsObject()) {
                GLIMBO_WARN("%s: unknown bone, skipped", at.c_str());
                continue;
            }
            for (auto it = boneIt->value.MemberBegin(); it != boneIt->value.MemberEnd(); ++it) {
                std::string type = it->name.GetString();
                if (type == "rotate")
                    addTimeline(Timeline::Kind::Rotate, bone, it->value, at,
                                [&](const rapidjson::Value& key, KeyFrame& f) {
                                    // The angle may stand under "angle" or "value"; if neither is
                                    // there, the result is 0.
                                    f.values[0] =
                                        number(key, key.HasMember("angle") ? "angle" : "value", 0, at);
                                });
                else if (type == "translate")
                    addTimeline(Timeline::Kind::Translate, bone, it->value, at,
                                [&](const rapidjson::Value& key, KeyFrame& f) {
                                    // Distances take the document scale, as the bone's own x and y
                                    // did in parseBones.
                                    f.values[0] = number(key, "x", 0, at) * scale;
                                    f.values[1] = number(key, "y", 0, at) * scale;
                                });
                else if (type == "scale")
                    addTimeline(Timeline::Kind::Scale, bone, it->value, at,
                                [&](const rapidjson::Value& key, KeyFrame& f) {
                                    // A missing factor is 1, which changes nothing, and the
                                    // document scale is not applied to it.
                                    f.values[0] = number(key, "x", 1, at);
                                    f.values[1] = number(key, "y", 1, at);
                                });
                else
                    unsupported("bone timeline \"" + type + "\"");
            }
        }
    }
    if (const rapidjson::Value* slots = Json::getObject(animation, "slots")) {
        for (auto slotIt = slots->MemberBegin(); slotIt != slots->MemberEnd(); ++slotIt) {
            int slot = findSlot(slotIt->name.GetString());
            std::string at = where + " slot " + slotIt->name.GetString();
            if (slot < 0 || !slotIt->value.IsObject()) {
                GLIMBO_WARN("%s: unknown slot, skipped", at.c_str());
                continue;
            }
            for (auto it = slotIt->value.MemberBegin(); it != slotIt->value.MemberEnd(); ++it) {
                std::string type = it->name.GetString();
                if (type == "attachment")
                    addTimeline(
                        Timeline::Kind::Attachment, slot, it->value, at,
                        [&](const rapidjson::Value& key, KeyFrame& f) { f.name = text(key, "name", at); });
                else if (type == "color" || type == "rgba") // "rgba" in version 4 files
                    addTimeline(Timeline::Kind::Color, slot, it->value, at,
                                [&](const rapidjson::Value& key, KeyFrame& f) {
                                    // A key without a readable colour gives opaque white, the same
                                    // default as the slot's own colour.
                                    Color4F c = color(key, "color", {1, 1, 1, 1}, at);
                                    f.values[0] = c.r, f.values[1] = c.g, f.values[2] = c.b,
                                    f.values[3] = c.a;
                                });
                else
                    unsupported("slot timeline \"" + type + "\"");
            }
        }
    }
    // "draworder" in the oldest files.
    for (const char* member : {"drawOrder", "draworder"})
        if (animation.HasMember(member))
            addTimeline(
                Timeline::Kind::DrawOrder, -1, animation[member], where + " draw order",
                [&](const rapidjson::Value& key, KeyFrame& f) { f.drawOrder = readDrawOrder(key, where); });
    if (const rapidjson::Value* constraints = Json::getObject(animation, "ik")) {
        for (auto it = constraints->MemberBegin(); it != constraints->MemberEnd(); ++it) {
            int constraint = findIkConstraint(it->name.GetString());
            std::string at = where + " ik " + it->name.GetString();
            if (constraint < 0) {
                GLIMBO_WARN("%s: unknown IK constraint, skipped", at.c_str());
                continue;
            }
            // Supplies the bend direction for keys that leave it out. A missing mix becomes 1
            // instead, whatever the constraint's own mix is.
            const IkConstraintData& setup = ik_[static_cast<size_t>(constraint)];
            addTimeline(Timeline::Kind::Ik, constraint, it->value, at,
                        [&](const rapidjson::Value& key, KeyFrame& f) {
                            f.values[0] = clampf(number(key, "mix", 1, at), 0, 1);
                            // Frame values are floats, so the direction is stored as a sign: 1 for
                            // positive, -1 for negative.
                            f.values[1] = flag(key, "bendPositive", setup.bendPositive, at) ? 1.0f : -1.0f;
                        });
        }
    }
    std::vector<Event> events;
    if (animation.HasMember("events") && !animation["events"].IsArray())
        GLIMBO_WARN("%s: events are not an array, skipped", where.c_str());
    if (const rapidjson::Value* keys = Json::getArray(animation, "events")) {
        for (const rapidjson::Value& key : keys->GetArray()) {
            // The Event keeps this pointer. It points into events_, a std::map whose elements stay
            // in place, so it holds as long as that entry is not removed.
            const EventData* data = findEvent(text(key, "name", where + " event"));
            if (!data) {
                GLIMBO_WARN("%s: an event key names no event, skipped", where.c_str());
                continue;
            }
            std::string at = where + " event " + data->name;
            // What the key leaves out comes from the event's definition: with a defined int of 3
            // and float of 0.5, a key with just "int": 7 gives 7 and 0.5. The string is tested
            // with HasMember because text() returns "" for a missing member, and an explicit ""
            // has to override the default.
            Event event{data, std::max(0.0f, number(key, "time", 0, at)),
                        static_cast<int>(number(key, "int", static_cast<float>(data->intValue), at)),
                        number(key, "float", data->floatValue, at),
                        key.HasMember("string") ? text(key, "string", at) : data->stringValue};
            duration = std::max(duration, event.time);
            events.push_back(std::move(event));
        }
    }
    // Empty members are passed over, so a file that merely lists them adds nothing to the log.
    for (const char* other : {"deform", "attachments", "transform", "path", "physics"})
        if (hasContent(animation, other)) unsupported(std::string(other) + " timelines");
    // Tested after reading, so a second animation's own problems are logged as well before it is
    // dropped.
    if (findAnimation(name)) {
        GLIMBO_WARN("%s: defined twice, the second is skipped", where.c_str());
        return;
    }
    // Held by pointer, so an Animation stays where it is when the vector grows.
    animations_.push_back(
        std::make_unique<Animation>(name, std::move(timelines), duration, std::move(events)));
}

// A key names the slots that move and by how many places, in slot order; every other slot keeps its
// place relative to the rest and fills the gaps. A key that cannot be read is the setup order (logged).
std::vector<int> SkeletonData::readDrawOrder(const rapidjson::Value& key, const std::string& where) const {
    const rapidjson::Value* offsets = Json::getArray(key, "offsets");
    // An empty result stands for the setup order. An empty "offsets" array gives the same order
    // written out in full.
    if (!offsets) return {};
    const int count = static_cast<int>(slots_.size());
    // Position i of the result holds the slot drawn at place i, with -1 for a place still free.
    // With four slots and slot 0 moved by 2, order is -1, -1, 0, -1 and unchanged is 1, 2, 3, so
    // the result is 1, 2, 0, 3.
    std::vector<int> order(slots_.size(), -1), unchanged;
    int next = 0; // the first slot, in setup order, not yet placed or kept aside
    for (const rapidjson::Value& change : offsets->GetArray()) {
        int slot = findSlot(text(change, "slot", where));
        int offset = static_cast<int>(number(change, "offset", 0, where));
        int place = slot + offset;
        // An unknown slot is -1 and so below next, which starts at 0; a repeated slot is below it
        // too. The range tests stand before the lookup in order, so the index is valid when it is
        // reached.
        if (slot < next || place < 0 || place >= count || order[static_cast<size_t>(place)] != -1) {
            GLIMBO_WARN("%s: a draw-order key with an unknown slot, out of slot order or off the end: setup "
                        "order used",
                        where.c_str());
            return {};
        }
        // The slots passed over on the way to this one do not move and are set aside in setup
        // order.
        while (next < slot)
            unchanged.push_back(next++);
        order[static_cast<size_t>(place)] = slot;
        next = slot + 1;
    }
    while (next < count)
        unchanged.push_back(next++);
    // Each slot is either placed at its own free position or set aside, so there are as many free
    // places as unchanged slots and `kept` does not run past the end.
    auto kept = unchanged.begin();
    for (int& entry : order)
        if (entry == -1) entry = *kept++;
    return order;
}

const AtlasRegion* SkeletonData::findRegion(const std::string& path) const {
    // The first atlas with the path wins, so the order of the atlases decides between equal names.
    for (const RefPtr<Atlas>& atlas : atlases_)
        if (const AtlasRegion* region = atlas->findRegion(path)) return region;
    return nullptr;
}

int SkeletonData::findBone(const std::string& name) const {
    for (const BoneData& bone : bones_)
        if (bone.name == name) return bone.index;
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (const SlotData& slot : slots_)
        if (slot.name == name) return slot.index;
    return -1;
}

// Returns the position in ik_, which changes with the sort in parseIk, so a result from before the
// sort must not be kept.
int SkeletonData::findIkConstraint(const std::string& name) const {
    for (size_t i = 0; i < ik_.size(); ++i)
        if (ik_[i].name == name) return static_cast<int>(i);
    return -1;
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
    auto found = events_.find(name);
    // The pointer belongs to events_; callers must not delete it.
    return found == events_.end() ? nullptr : &found->second;
}

// The pointer leads into the skins_ vector and would dangle if another skin were added. Skins are
// added just while parsing.
const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const Skin& skin : skins_)
        if (skin.name == name) return &skin;
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations_)
        if (animation->getName() == name) return animation.get();
    return nullptr;
}

const RegionAttachment* SkeletonData::findAttachment(int slot, const std::string& name) const {
    // A null skin leaves the default skin as the one place to look.
    return findAttachment(nullptr, slot, name);
}

const RegionAttachment* SkeletonData::findAttachment(const Skin* skin, int slot,
                                                     const std::string& name) const {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
    // The given skin is searched first and the default second, so a skin needs just the
    // attachments that differ. If "red" has its own "body" but no "hand", asking for "hand" gives
    // the default one.
    for (const Skin* look : {skin, skins_.empty() ? nullptr : &skins_.front()}) {
        if (!look) continue;
        // The bound above was tested against slots_, so the skin passed in must have one map per
        // slot of this skeleton, as parseSkins builds them.
        const auto& attachments = look->attachments[static_cast<size_t>(slot)];
        auto found = attachments.find(name);
        if (found != attachments.end()) return &found->second;
    }
    return nullptr;
}

const std::map<std::string, RegionAttachment>& SkeletonData::getAttachments(int slot) const {
    // The method returns a reference, so a slot out of range needs an empty map that outlives the
    // call.
    static const std::map<std::string, RegionAttachment> none;
    if (skins_.empty() || slot < 0 || slot >= static_cast<int>(slots_.size())) return none;
    // Covers the default skin alone; attachments of other skins are reached through
    // findAttachment.
    return skins_.front().attachments[static_cast<size_t>(slot)];
}

} // namespace glimbo
