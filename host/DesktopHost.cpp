/*
 * Plays the part of the phone for the game on a desktop. callOut() takes a JSON command with a
 * number and parameters and carries it out: purchases, window turns, file copies, reminders, links
 * and analytics. Most answers are handed to the scheduler and reach the game through the callbacks
 * in the options; the network question is answered inside the call. The social methods answer in
 * the same way from an account file in the data folder, and update() must be called regularly for
 * reminders to appear. In headless mode, fixed answers and log lines take the place of dialogs and
 * started programs.
 */
#include "host/DesktopHost.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"
#include "host/ProgramLauncher.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace glimbo {

namespace {
// A number the int cannot hold (1e300, from a broken message) is the fallback, not a wild conversion.
int intAt(const rapidjson::Value& params, rapidjson::SizeType i, int fallback = 0) {
    if (!params.IsArray() || params.Size() <= i || !params[i].IsNumber()) return fallback;
    double number = std::trunc(params[i].GetDouble());
    // The range is tested while the number is still a double, because casting one that does not
    // fit is undefined. The fraction is already cut towards zero, so 2.9 gives 2 and -2.9 gives
    // -2.
    return number >= INT_MIN && number <= INT_MAX ? static_cast<int>(number) : fallback;
}

double numberAt(const rapidjson::Value& params, rapidjson::SizeType i) {
    return params.IsArray() && params.Size() > i && params[i].IsNumber() ? params[i].GetDouble() : 0.0;
}

// A missing or wrongly typed parameter reads as empty text, which the reminder, copy and link
// commands each refuse.
std::string textAt(const rapidjson::Value& params, rapidjson::SizeType i) {
    return params.IsArray() && params.Size() > i && params[i].IsString() ? params[i].GetString()
                                                                         : std::string();
}

// A record of one of the game's tables, for the store's question.
std::string tableText(const char* table, const char* section, int id, const char* member) {
    rapidjson::Document doc;
    FileUtils& files = *FileUtils::getInstance();
    if (!files.isFileExist(table) || !Json::parse(files.getStringFromFile(table), doc, table)) return "";
    // A null section means the file's root holds the records. They may be an array indexed by id
    // or an object keyed by the id as text, so id 3 is either element 3 or member "3". Whatever
    // cannot be found gives "", which leaves a gap in the store's question.
    const rapidjson::Value* records = section ? Json::getObject(doc, section) : &doc;
    if (!records) return "";
    if (records->IsArray())
        return records->Size() > static_cast<rapidjson::SizeType>(id) && id >= 0
                   ? Json::getString((*records)[static_cast<rapidjson::SizeType>(id)], member)
                   : "";
    const rapidjson::Value* record = Json::getObject(*records, std::to_string(id).c_str());
    if (!record) return "";
    auto found = record->FindMember(member);
    // A number in a keyed record is taken as a price: 4.99 becomes "4.99 $".
    if (found != record->MemberEnd() && found->value.IsNumber()) {
        char price[32];
        std::snprintf(price, sizeof price, "%.2f $", found->value.GetDouble());
        return price;
    }
    return Json::getString(*record, member);
}
} // namespace

// The path is read from options_ because the parameter has been moved from by then. This needs
// options_ to be declared before store_ in the class, as members are initialised in declaration
// order.
DesktopHost::DesktopHost(Options options)
    : options_(std::move(options)), store_(options_.dataDir + "/host.json") {}

// "ok" says that the message could be parsed, not that the command worked: unknown commands and
// refused copies return it too.
std::string DesktopHost::callOut(const std::string& message) {
    rapidjson::Document doc;
    if (!Json::parse(message, doc, "game command")) return "bad message";
    int command = Json::getInt(doc, "functionName", -1);
    // A message without parameters gets this empty array, so the readers below give their
    // fallbacks. Otherwise params points into doc, which ends with this call, so answers that go
    // out later must carry their own strings.
    static const rapidjson::Value none(rapidjson::kArrayType);
    const rapidjson::Value* found = Json::getArray(doc, "params");
    const rapidjson::Value& params = found ? *found : none;

    switch (command) {
    case kCmdPayment: {
        // The answer holds just the pack's id, with -1 standing for a declined purchase.
        int pack = intAt(params, 0, -1);
        std::string name = tableText("kanu/getcoin.json", "GetcoinConfig", pack, "name");
        std::string price = tableText("kanu/getcoin.json", "GetcoinConfig", pack, "payment");
        purchase(kCmdPayment, "Buy " + name + " for " + price + "?",
                 "{\"packId\":" + std::to_string(pack) + "}", "{\"packId\":-1}");
        break;
    }
    case kCmdBigSale: {
        // Unlike a coin pack, the price comes from the message and only the name from the table.
        // Both answers carry the pet's id, so "success" tells them apart.
        int pet = intAt(params, 0, -1);
        char price[32];
        std::snprintf(price, sizeof price, "%.2f $", numberAt(params, 1));
        std::string name = tableText("kanu/transform.json", nullptr, pet, "name");
        purchase(kCmdBigSale, "Buy " + name + " for " + price + "?",
                 "{\"success\":true,\"petID\":" + std::to_string(pet) + "}",
                 "{\"success\":false,\"petID\":" + std::to_string(pet) + "}");
        break;
    }
    case kCmdOrientation: {
        // A missing parameter counts as portrait, and a number other than 1 as landscape. The
        // answer goes out even when no rotateWindow is set.
        bool portrait = intAt(params, 0, 1) == 1;
        if (options_.rotateWindow) options_.rotateWindow(portrait);
        answerLater(kCmdOrientation, portrait ? "portrait" : "landscape");
        break;
    }
    case kCmdNetwork:
        // The game's callIn runs before callOut() returns, so the caller must be ready for it at
        // that point.
        options_.callIn(kCmdNetwork, options_.serverConfigured ? "True" : "False");
        break; // inside the call
    case kCmdSaveData:
        copyToExternalStorage(params);
        break;
    // -1 keeps the screen on; another value, or none, lets the screen saver work again.
    case kCmdWakeLock:
        // The screen stays on while a mini-game plays.
        if (intAt(params, 0) == -1)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
        break;
    case kCmdPushNotification: {
        // The second parameter is a delay counted from now; when it is missing, the reminder is
        // due at once.
        HostStore::Reminder reminder{Clock::now() + numberAt(params, 1), textAt(params, 2)};
        if (reminder.text.empty())
            GLIMBO_WARN("the host keeps no reminder without a text (slot %d)", intAt(params, 0));
        else
            store_.setReminder(intAt(params, 0), reminder);
        break;
    }
    case kCmdWeb:
        openLink(textAt(params, 0));
        break;
    case kCmdInterstitial:
    case kCmdBanner:
        ++advertRequests_;
        GLIMBO_LOG("the desktop build shows no advertisements (request %d)", command);
        break;
    default:
        // This range test relies on the analytics numbers lying together. A new command numbered
        // between them needs a case of its own above, or it is recorded as an event.
        if (command >= kCmdAnalyticScene && command <= kCmdAnalyticCoinPack)
            recordAnalytics(command, params);
        else
            GLIMBO_WARN("the host does not know command %d", command);
        break;
    }
    return "ok";
}

void DesktopHost::purchase(int command, const std::string& question, const std::string& approved,
                           const std::string& declined) {
    // Without a window there is nobody to ask, so storeApproves decides. Both ways end in one
    // answer for the command.
    bool buy = options_.headless ? options_.storeApproves
                                 : askPlayer(question + " This is a test store: no money moves.");
    answerLater(command, buy ? approved : declined);
}

// Blocks until the player has chosen, so the box can point straight at the question's characters.
bool DesktopHost::askPlayer(const std::string& question) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Buy"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = "Glimbo store";
    box.message = question.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = 0;
    // A box that cannot be shown counts as a refusal, and so does one closed without pressing
    // "Buy", since nothing but button 1 returns true.
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        GLIMBO_WARN("the store could not ask: %s", SDL_GetError());
        return false;
    }
    return pressed == 1;
}

namespace {
std::string withoutTrailingSlashes(std::string folder) {
    // Stops at one character, so the root "/" is not emptied.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// `path` when its name lies inside `folder` (no way out through ".." or the like), else "".
std::string inside(const std::string& folder, const std::string& path) {
    std::string base = withoutTrailingSlashes(folder);
    // The slash belongs to the test: without it "/data/app2/x" would count as inside "/data/app".
    // The folder itself, without a trailing slash, is not inside either.
    if (path.rfind(base + "/", 0) != 0) return "";
    return FileUtils::joinInside(base, path.substr(base.size() + 1));
}

// Whether the way from `folder` down to `path` passes a symbolic link (or a part that cannot be
// looked at). A link planted in the data folder would carry a copy out of it: to read the save, or
// to write anywhere. Parts that do not exist yet are made as plain folders by the copy.
bool passesALink(const std::string& folder, const std::string& path) {
    std::string at = withoutTrailingSlashes(folder);
    // A path outside the folder cannot be walked from it, so it is answered like a link and the
    // copy is refused.
    if (path.rfind(at + "/", 0) != 0) return true;
    // Looks at one longer prefix each time: for folder "/d" and path "/d/a/b" these are "/d/a" and
    // then "/d/a/b". The starting folder itself is not examined.
    for (size_t start = at.size() + 1; start <= path.size();) {
        size_t slash = std::min(path.find('/', start), path.size());
        at = path.substr(0, slash);
        start = slash + 1;
        struct stat info;
        // lstat looks at the link itself where stat would follow it. A part that does not exist
        // ends the walk with false, as nothing can lie below it; other errors count as a link.
        if (::lstat(at.c_str(), &info) != 0) return errno != ENOENT;
        if (S_ISLNK(info.st_mode)) return true;
    }
    return false;
}
} // namespace

void DesktopHost::copyToExternalStorage(const rapidjson::Value& params) {
    FileUtils& files = *FileUtils::getInstance();
    std::string source = textAt(params, 0);
    std::string folder = textAt(params, 1);
    std::string name = textAt(params, 2);
    // Only files of the game's writable folder go out, and only into the external folder.
    std::string from = inside(files.getWritablePath(), source);
    // Both the root and the requested folder are mapped before they are compared, so the test is
    // made on the paths the copy will really use. An empty result here makes the target empty too,
    // and one check below catches both.
    std::string externalFolder = inside(files.mapExternalPath("/sdcard"), files.mapExternalPath(folder));
    std::string to = externalFolder.empty() ? "" : FileUtils::joinInside(externalFolder, name);
    if (from.empty() || to.empty()) {
        // These texts come straight from the message, so they pass through Log::printable first.
        GLIMBO_WARN("refused to copy %s to %s / %s", Log::printable(source).c_str(),
                    Log::printable(folder).c_str(), Log::printable(name).c_str());
        return;
    }
    // The walk starts at the data folder, above the writable and external folders, so a link in
    // one of the parts between is noticed as well. It comes before the read because reading would
    // already follow a link.
    if (passesALink(files.getDataFolder(), from) || passesALink(files.getDataFolder(), to)) {
        GLIMBO_WARN("refused to copy %s to %s: the way passes a link", from.c_str(), to.c_str());
        return;
    }
    std::vector<uint8_t> bytes = files.getDataFromFile(from);
    // An empty source is treated like a failed read, so it does not overwrite an earlier copy.
    if (bytes.empty() || !files.writeDataToFile(bytes, to))
        GLIMBO_WARN("could not copy %s to %s", from.c_str(), to.c_str());
}

void DesktopHost::openLink(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        GLIMBO_WARN("the host opens only http and https links, not %s", Log::printable(url).c_str());
        return;
    }
    if (options_.headless || !ProgramLauncher::hasDesktopSession()) {
        GLIMBO_LOG("would open %s", url.c_str());
        return;
    }
    ProgramLauncher::start("xdg-open", {url});
}

void DesktopHost::recordAnalytics(int event, const rapidjson::Value& params) {
    Json::Builder line;
    line.set("time", Clock::now()).set("event", event).set("params", params);
    std::string path = options_.dataDir + "/analytics.jsonl";
    // Each event is appended as one JSON object on its own line, and the file is closed again at
    // once so the line does not wait in a buffer. If the file cannot be opened, the event is
    // dropped and the game goes on.
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.str().c_str());
        std::fclose(file);
    }
}

// Each due reminder goes either to the desktop's notifications or to the log, depending on
// headless mode and on whether there is a desktop session.
void DesktopHost::update() {
    for (const auto& [slot, reminder] : store_.takeDue(Clock::now())) {
        if (!options_.headless && ProgramLauncher::hasDesktopSession())
            ProgramLauncher::start("notify-send",
                                   {"--", "Glimbo", reminder.text}); // a text may start with '-'
        else
            GLIMBO_LOG("reminder (slot %d): %s", slot, Log::printable(reminder.text, 200).c_str());
    }
}

void DesktopHost::answerLater(int command, std::string text) {
    // The callback is copied and `this` is not captured, so the queued answer does not depend on
    // the host still existing when it runs.
    auto callIn = options_.callIn;
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [callIn, command, text = std::move(text)] { callIn(command, text); });
}

void DesktopHost::socialAnswerLater(int callbackId, std::string text) {
    auto answer = options_.socialAnswer;
    // The text lives in the queued function, so the pointer given to the callback is good only
    // during that call; a receiver that needs it longer must copy it.
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [answer, callbackId, text = std::move(text)] { answer(callbackId, text.c_str()); });
}

// The file is read anew on each call, so edits to it take effect without a restart. An account
// counts only if it is an object with an id that is not empty; the object test must come before
// the id is looked up.
bool DesktopHost::readAccount(rapidjson::Document& account) {
    std::string path = options_.dataDir + "/social.json";
    FileUtils& files = *FileUtils::getInstance();
    return files.isFileExist(path) && Json::parse(files.getStringFromFile(path), account, "social account") &&
           account.IsObject() && !Json::getString(account, "id").empty();
}

namespace {
// A person of the account as the social library describes one: {"sid", "fbName", "picture"}.
void describePerson(Json::Builder& out, const rapidjson::Value& person) {
    // Built from the inside out, since the address sits two levels down: "picture" holds "data",
    // which holds "url". The fields are added to `out`, beside an errCode the caller has already
    // set.
    Json::Builder url;
    url.set("url", Json::getString(person, "picture"));
    Json::Builder picture;
    picture.set("data", url.value());
    out.set("sid", Json::getString(person, "id"))
        .set("fbName", Json::getString(person, "name"))
        .set("picture", picture.value());
}

constexpr int kAnswered = 200;
constexpr int kNotLoggedIn = 401;
} // namespace

std::string DesktopHost::socialGetStatus() {
    // Empty means not yet worked out. The first question needs both a remembered login and a
    // usable account for "OPENED"; after that the stored answer is given until socialLogin()
    // replaces it.
    if (socialStatus_.empty()) {
        rapidjson::Document account;
        socialStatus_ = store_.isSocialLoggedIn() && readAccount(account) ? "OPENED" : "CLOSED";
    }
    return socialStatus_;
}

void DesktopHost::socialLogin(int callbackId) {
    rapidjson::Document account;
    bool opened = readAccount(account);
    // The status is set before the answer is queued, so a question asked in between already agrees
    // with it. A failed login is stored as well and clears an earlier remembered one.
    socialStatus_ = opened ? "OPENED" : "CLOSED_LOGIN_FAILED";
    store_.setSocialLoggedIn(opened);
    socialAnswerLater(callbackId, socialStatus_);
}

void DesktopHost::socialGetMyProfile(int callbackId) {
    rapidjson::Document account;
    Json::Builder answer;
    // The status may be an old answer, so the account is read again: its file can have gone or
    // changed since the login.
    if (socialGetStatus() != "OPENED" || !readAccount(account)) {
        answer.set("errCode", kNotLoggedIn);
    } else {
        answer.set("errCode", kAnswered);
        describePerson(answer, account);
    }
    socialAnswerLater(callbackId, answer.str());
}

void DesktopHost::socialGetFriendList(int callbackId) {
    rapidjson::Document account;
    Json::Builder answer;
    if (socialGetStatus() != "OPENED" || !readAccount(account)) {
        answer.set("errCode", kNotLoggedIn);
        socialAnswerLater(callbackId, answer.str());
        return;
    }
    rapidjson::Document list;
    list.SetArray();
    // An account without a "friends" array is no error; it answers 200 with an empty list.
    if (const rapidjson::Value* listed = Json::getArray(account, "friends")) {
        for (const rapidjson::Value& person : listed->GetArray()) {
            // A friend without an id is left out, and the rest of the list still goes through.
            if (Json::getString(person, "id").empty()) continue;
            Json::Builder entry;
            describePerson(entry, person);
            // The entry's builder ends with each pass of the loop, so its value is copied into
            // memory owned by the list, which is what a rapidjson array needs for its elements.
            list.PushBack(rapidjson::Value(entry.value(), list.GetAllocator()), list.GetAllocator());
        }
    }
    answer.set("errCode", kAnswered).set("friendsList", list);
    socialAnswerLater(callbackId, answer.str());
}

} // namespace glimbo
