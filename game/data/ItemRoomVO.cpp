// The room item catalogue over the lookup, the constants table and the key-value store.
#include "game/data/ItemRoomVO.h"

#include "engine/base/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ConfigLoader.h"
#include "game/data/PetVO.h"
#include "game/data/UserVO.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace glimbo {

namespace {
const char* const kNewCountersKey = "newItemType";
// Furniture slots per room block: kitchen, hall, bedroom, bathroom.
constexpr int kSlotsPerBlock[ItemRoomVO::kRoomCount] = {5, 8, 10, 9};
const char* const kRoomOfBlock[ItemRoomVO::kRoomCount] = {"R_KITCHEN", "R_HALL", "R_BEDROOM", "R_BATHROOM"};
constexpr int kFirstTypeOutsideRooms = ItemRoomVO::kRoomCount * ItemRoomVO::kTypesPerRoom;

KeyValueStore& store() {
    return *KeyValueStore::getInstance();
}

std::string bagKey(int type) {
    return "item_" + std::to_string(type);
}
std::string usingKey(int type) {
    return "it_" + std::to_string(type);
}
std::string newKey(int id) {
    return "nItem" + std::to_string(id);
}

int constant(const char* name) {
    return ConfigConstance::getIns()->getConstant(name);
}

// Integer text, or 0 (false) when the text is not one whole integer.
bool parseInteger(const std::string& text, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// A position member: a number, an integer as text, or the canvas size named by `full` ("w" or "h")
// and its half ("w/2", "h/2").
float coordinate(const rapidjson::Value& entry, const char* key, const std::string& full, float size,
                 int id) {
    auto member = entry.FindMember(key);
    if (member == entry.MemberEnd()) return 0;
    const rapidjson::Value& value = member->value;
    if (value.IsNumber()) return static_cast<float>(value.GetDouble());
    if (value.IsString()) {
        std::string text = value.GetString();
        if (text == full) return size;
        if (text == full + "/2") return size / 2;
        long number = 0;
        if (parseInteger(text, number)) return static_cast<float>(number);
    }
    GLIMBO_WARN("item %d: \"%s\" is no position; using 0", id, key);
    return 0;
}

st_ItemRoom readRecord(const rapidjson::Value& entry) {
    st_ItemRoom item;
    item.id = Json::getInt(entry, "id");
    item.type = Json::getInt(entry, "type");
    item.name = Json::getString(entry, "name");
    item.resource = Json::getString(entry, "resId", "null");
    item.position = {coordinate(entry, "x", "w", ItemRoomVO::kCanvasWidth, item.id),
                     coordinate(entry, "y", "h", ItemRoomVO::kCanvasHeight, item.id)};
    item.anim = Json::getInt(entry, "anim");
    item.level = Json::getInt(entry, "level");
    item.format = Json::getString(entry, "format", "png");
    item.anchor = {Json::getFloat(entry, "anchorX"), Json::getFloat(entry, "anchorY")};
    item.zOrder = Json::getInt(entry, "zOrder");
    item.price = Json::getInt(entry, "price");
    return item;
}

bool hasId(const rapidjson::Value& entry) {
    return entry.IsObject() && entry.HasMember("id") && entry["id"].IsNumber();
}

template <typename Visit> void forEachItem(Visit visit) {
    const rapidjson::Value& section = ConfigLoader::getInstance()->getLookupSection("item");
    if (section.IsObject()) {
        for (const auto& member : section.GetObject())
            if (hasId(member.value)) visit(member.value);
    } else if (section.IsArray()) {
        for (const auto& element : section.GetArray())
            if (hasId(element)) visit(element);
    }
}

} // namespace

ItemRoomVO* ItemRoomVO::getIns() {
    return Singleton<ItemRoomVO>::get();
}

void ItemRoomVO::purgeInstance() {
    Singleton<ItemRoomVO>::purge();
}

bool ItemRoomVO::slotOfType(int type, int& block, int& typeIndex) {
    if (type < 0 || type >= kFirstTypeOutsideRooms) return false;
    block = type / kTypesPerRoom;
    typeIndex = type % kTypesPerRoom;
    return typeIndex < kSlotsPerBlock[block];
}

int ItemRoomVO::roomNumberOfBlock(int block) const {
    return constant(kRoomOfBlock[block]);
}

int ItemRoomVO::getRoomOfType(int type) const {
    int block = 0, typeIndex = 0;
    return slotOfType(type, block, typeIndex) ? roomNumberOfBlock(block) : -1;
}

void ItemRoomVO::initData() {
    items_.clear();
    for (int block = 0; block < kRoomCount; ++block)
        tables_[static_cast<size_t>(block)].assign(static_cast<size_t>(kSlotsPerBlock[block]), {});
    children_.clear();
    parents_.clear();

    const rapidjson::Value& childTable = ConfigConstance::getIns()->getItemChild();
    if (childTable.IsObject()) {
        for (const auto& member : childTable.GetObject()) {
            long parent = 0;
            if (!parseInteger(member.name.GetString(), parent) || !member.value.IsArray()) {
                GLIMBO_WARN("itemChild \"%s\" is no type with a list of child types; skipped",
                            member.name.GetString());
                continue;
            }
            for (const auto& child : member.value.GetArray()) {
                if (!child.IsInt() || parents_.count(child.GetInt()) || child.GetInt() == parent) {
                    GLIMBO_WARN("itemChild %ld: a child type that is no number, its own parent or already "
                                "taken; skipped",
                                parent);
                    continue;
                }
                children_[static_cast<int>(parent)].push_back(child.GetInt());
                parents_[child.GetInt()] = static_cast<int>(parent);
            }
        }
    }

    forEachItem([this](const rapidjson::Value& entry) {
        st_ItemRoom item = readRecord(entry);
        if (items_.count(item.id)) {
            GLIMBO_WARN("room item %d is in the lookup twice; keeping the first", item.id);
            return;
        }
        if (item.id / 100 != item.type || item.id % 100 < 0) {
            GLIMBO_WARN("room item %d does not belong to its type %d; refused", item.id, item.type);
            return;
        }
        int block = 0, typeIndex = 0;
        if (slotOfType(item.type, block, typeIndex)) {
            tables_[static_cast<size_t>(block)][static_cast<size_t>(typeIndex)].emplace(item.id, item);
        } else if (item.type < kFirstTypeOutsideRooms) {
            GLIMBO_WARN("room item %d has the type %d, which is no furniture slot of its room; refused",
                        item.id, item.type);
            return;
        }
        items_.emplace(item.id, item);
    });
    refreshNewData();
    GLIMBO_LOG("room item catalogue: %zu items", items_.size());
}

void ItemRoomVO::refreshNewData() {
    level_ = UserVO::getMaxLevel();
    slots_ = {};
    listType_.clear();
    std::array<std::vector<int>, kRoomCount> seen; // items so far per block and type index
    for (int block = 0; block < kRoomCount; ++block)
        seen[static_cast<size_t>(block)].assign(static_cast<size_t>(kSlotsPerBlock[block]), 0);

    std::set<int> counted;
    forEachItem([&](const rapidjson::Value& entry) {
        auto known = items_.find(Json::getInt(entry, "id"));
        int block = 0, typeIndex = 0;
        // Only items the catalogue kept in a room, each once.
        if (known == items_.end() || !slotOfType(known->second.type, block, typeIndex) ||
            !counted.insert(known->first).second)
            return;
        const st_ItemRoom& item = known->second;
        if (item.level != 0 && std::find(listType_.begin(), listType_.end(), item.type) == listType_.end())
            listType_.push_back(item.type);
        int& position = seen[static_cast<size_t>(block)][static_cast<size_t>(typeIndex)];
        int k = item.level - level_;
        if (k >= 0 && k < kTrackedLevels) {
            LevelSlot& slot = slots_[static_cast<size_t>(k)];
            ++slot.total;
            ++slot.byType[item.type];
            slot.ids.push_back(item.id);
            slot.newItem = {typeIndex, roomNumberOfBlock(block), position};
        }
        ++position;
    });
}

const std::map<int, st_ItemRoom>* ItemRoomVO::getItemsOfType(int type) const {
    int block = 0, typeIndex = 0;
    if (!slotOfType(type, block, typeIndex)) return nullptr;
    return &tables_[static_cast<size_t>(block)][static_cast<size_t>(typeIndex)];
}

const std::map<int, st_ItemRoom>* ItemRoomVO::getRoomTable(int room, int typeIndex) const {
    for (int block = 0; block < kRoomCount; ++block)
        if (roomNumberOfBlock(block) == room) {
            if (typeIndex < 0 || typeIndex >= kSlotsPerBlock[block]) return nullptr;
            return &tables_[static_cast<size_t>(block)][static_cast<size_t>(typeIndex)];
        }
    return nullptr;
}

const st_ItemRoom* ItemRoomVO::getItem(int id) const {
    auto found = items_.find(id);
    return found == items_.end() ? nullptr : &found->second;
}

st_ItemRoom ItemRoomVO::getDataById(int id) const {
    const rapidjson::Value* entry =
        ConfigLoader::getItem(ConfigLoader::getInstance()->getLookupSection("item"), id);
    if (!entry || !hasId(*entry)) {
        GLIMBO_WARN("room item %d is not in the lookup", id);
        return {};
    }
    st_ItemRoom item = readRecord(*entry);
    item.sound = Json::getString(*entry, "sound");
    return item;
}

std::string ItemRoomVO::getFilePath(const st_ItemRoom& item) {
    if (item.resource == "null") return "room/null.png";
    std::string name = item.resource;
    size_t slash = name.find('/');
    name.insert(slash == std::string::npos ? 0 : slash + 1, std::to_string(item.id));
    if (item.anim != 0) return "room/" + name;
    return "room/" + name + "." + item.format;
}

std::string ItemRoomVO::getFilePathPNG(int id) const {
    const st_ItemRoom* item = getItem(id);
    if (!item) {
        GLIMBO_WARN("room item %d is not in the catalogue; no picture", id);
        return "";
    }
    std::string path = getFilePath(*item);
    return item->anim != 0 && item->resource != "null" ? path + ".png" : path;
}

std::vector<int> ItemRoomVO::getListItemInBag(int type) const {
    std::vector<int> bag;
    std::string text = store().getStringForKey(bagKey(type), "");
    if (text.empty()) return bag;
    rapidjson::Document saved;
    if (!Json::parse(text, saved, bagKey(type).c_str()) || !saved.IsArray()) {
        GLIMBO_WARN("saved bag of type %d is no list; counting it empty", type);
        return bag;
    }
    for (const auto& element : saved.GetArray()) {
        int id = element.IsInt() ? element.GetInt() : -1;
        if (id / 100 == type && getItem(id) && std::find(bag.begin(), bag.end(), id) == bag.end())
            bag.push_back(id);
        else
            GLIMBO_WARN("saved bag of type %d holds an item that is not one of its type; dropped", type);
    }
    return bag;
}

bool ItemRoomVO::itemIsExists(int id) const {
    std::vector<int> bag = getListItemInBag(id / 100);
    return std::find(bag.begin(), bag.end(), id) != bag.end();
}

bool ItemRoomVO::buyItem(int id) {
    const st_ItemRoom* item = getItem(id);
    if (!item) {
        GLIMBO_WARN("room item %d is not in the catalogue; not bought", id);
        return false;
    }
    std::vector<int> bag = getListItemInBag(item->type);
    if (std::find(bag.begin(), bag.end(), id) != bag.end()) {
        GLIMBO_WARN("room item %d is owned already", id);
        return false;
    }
    bag.push_back(id);
    rapidjson::Document array(rapidjson::kArrayType);
    for (int owned : bag)
        array.PushBack(owned, array.GetAllocator());
    store().setStringForKey(bagKey(item->type), Json::write(array));
    if (id % 100 != 0)
        UserVO::links().analyticAction(kCmdAnalyticItemBought, item->name, item->price,
                                       -1); // the start items are free
    return true;
}

int ItemRoomVO::getItemUsing(int type) const {
    int id = store().getIntegerForKey(usingKey(type), 0);
    if (id == 0 || (id / 100 == type && getItem(id))) return id;
    GLIMBO_WARN("saved item in use of type %d is %d, not one of its type; using none", type, id);
    return 0;
}

bool ItemRoomVO::setItemUsing(int type, int id) {
    if (id / 100 != type || !getItem(id)) {
        GLIMBO_WARN("room item %d is no item of type %d; not put in use", id, type);
        return false;
    }
    store().setIntegerForKey(usingKey(type), id);
    return true;
}

int ItemRoomVO::getTypeParentByTypeChild(int type) const {
    auto found = parents_.find(type);
    return found == parents_.end() ? type : found->second;
}

int ItemRoomVO::getItemParent(int id) const {
    int parent = getTypeParentByTypeChild(id / 100);
    return parent == id / 100 ? id : parent * 100 + id % 100;
}

std::vector<int> ItemRoomVO::getListItemChildByItemParent(int id) const {
    if (id <= 99) return {0};
    std::vector<int> items = {id};
    auto found = children_.find(id / 100);
    if (found != children_.end())
        for (int child : found->second)
            items.push_back(child * 100 + id % 100);
    return items;
}

int ItemRoomVO::getItemUsingByType(int type) const {
    return type * 100 + getItemUsing(getTypeParentByTypeChild(type)) % 100;
}

bool ItemRoomVO::isNew(int id) const {
    return store().getBoolForKey(newKey(id), false);
}

void ItemRoomVO::setState(int id, bool isNew) {
    if (!getItem(id)) {
        GLIMBO_WARN("room item %d is not in the catalogue; no marker set", id);
        return;
    }
    store().setBoolForKey(newKey(id), isNew);
}

std::map<int, int> ItemRoomVO::readNewCounters() const {
    std::map<int, int> counts;
    std::string text = store().getStringForKey(kNewCountersKey, "");
    if (text.empty()) return counts;
    rapidjson::Document saved;
    if (!Json::parse(text, saved, kNewCountersKey) || !saved.IsObject()) {
        GLIMBO_WARN("saved %s is no object; counting all as 0", kNewCountersKey);
        return counts;
    }
    for (const auto& member : saved.GetObject()) {
        long type = 0;
        if (parseInteger(member.name.GetString(), type) && member.value.IsInt())
            counts[static_cast<int>(type)] = member.value.GetInt();
    }
    return counts;
}

void ItemRoomVO::writeNewCounters(const std::map<int, int>& counts) {
    Json::Builder object;
    for (const auto& [type, count] : counts)
        object.set(std::to_string(type), count);
    store().setStringForKey(kNewCountersKey, object.str());
}

int ItemRoomVO::getTotalNewItemByType(int type) const {
    std::map<int, int> counts = readNewCounters();
    auto found = counts.find(type);
    return found == counts.end() ? 0 : found->second;
}

int ItemRoomVO::levelSlot(int level) {
    if (level - level_ >= kTrackedLevels) refreshNewData();
    int k = level - level_;
    return k >= 0 && k < kTrackedLevels ? k : -1;
}

int ItemRoomVO::getTotalNewItemByTypeAtLevel(int type, int level) {
    int k = levelSlot(level);
    int tracked = 0;
    if (k >= 0) {
        const std::map<int, int>& byType = slots_[static_cast<size_t>(k)].byType;
        auto found = byType.find(type);
        if (found != byType.end()) tracked = found->second;
    }
    return tracked + getTotalNewItemByType(type);
}

void ItemRoomVO::updateTotalNewTypeAtLevel(int level) {
    std::map<int, int> counts;
    for (int type : listType_)
        counts[type] = getTotalNewItemByTypeAtLevel(type, level);
    writeNewCounters(counts);
}

void ItemRoomVO::updateTotalNewItemByType(int type) {
    std::map<int, int> stored = readNewCounters();
    std::map<int, int> counts;
    for (int listed : listType_) {
        auto found = stored.find(listed);
        counts[listed] = found == stored.end() ? 0 : found->second;
    }
    int& looked = counts[type];
    looked = std::max(looked - 1, 0);
    writeNewCounters(counts);
}

int ItemRoomVO::getTotalNewItemAtLevel(int level) {
    int k = levelSlot(level);
    return k < 0 ? 0 : slots_[static_cast<size_t>(k)].total;
}

std::vector<int> ItemRoomVO::getListNewItemIdAtLevel(int level) {
    int k = levelSlot(level);
    return k < 0 ? std::vector<int>() : slots_[static_cast<size_t>(k)].ids;
}

st_NewItem ItemRoomVO::getNewItemAtLevel(int level) {
    int k = levelSlot(level);
    return k < 0 ? st_NewItem() : slots_[static_cast<size_t>(k)].newItem;
}

st_BathLine ItemRoomVO::getDataBathRoom() const {
    int tub = getItemUsingByType(constant("BA_TUB"));
    const rapidjson::Value* entry = ConfigLoader::getItem(ConfigConstance::getIns()->getBath(), tub);
    if (!entry || !entry->IsObject()) {
        GLIMBO_WARN("bath tub %d has no water line", tub);
        return {};
    }
    return {{Json::getFloat(*entry, "x1"), Json::getFloat(*entry, "y1")},
            {Json::getFloat(*entry, "x2"), Json::getFloat(*entry, "y2")}};
}

st_LivingRoomItem ItemRoomVO::getItemLivingRoomConfig(int id) const {
    const rapidjson::Value* entry = ConfigLoader::getItem(ConfigConstance::getIns()->getHall(), id);
    if (entry && id / 100 == constant("H_SOFA")) {
        int petType = PetVO::getIns()->getCurPetDataConfig().type;
        entry = entry->IsObject() ? ConfigLoader::getItem(*entry, petType) : nullptr;
    }
    if (!entry || !entry->IsObject()) {
        GLIMBO_WARN("hall item %d has no place for the pet", id);
        return {};
    }
    return {Rect(Json::getFloat(*entry, "x"), Json::getFloat(*entry, "y"), Json::getFloat(*entry, "w"),
                 Json::getFloat(*entry, "h")),
            {Json::getFloat(*entry, "posX"), Json::getFloat(*entry, "posY")}};
}

} // namespace glimbo
