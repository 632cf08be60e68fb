/*
 * Exercises the desktop host through its message interface. A test builds a host over a temporary
 * data folder, sends it numbered JSON calls, and reads the replies from vectors that the fixture's
 * callbacks fill. Purchase answers arrive on the next frame, so nextFrame() must run before they
 * are checked, while the network query is answered inside the call. Reminders, the device id and
 * the login are kept in files, so a second host or store opened on the same folder shows what
 * outlives a run. The clock is virtual and fixed, which makes the due times exact.
 */
#include "host/DesktopHost.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Json.h"
#include "tests/engine/storage/StorageTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace glimbo::test {
namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    // The clock, the Director and the file paths are shared by the whole process, so they are set
    // anew before each test and all files go below the temporary folder. Reminder due times in the
    // tests count from the clock value set here.
    void SetUp() override {
        Director::getInstance()->reset();
        Clock::useVirtualTime(1800000000);
        FileUtils::getInstance()->setDataFolder(data_.path());
        FileUtils::getInstance()->setContentRoot(data_.path() + "/content");
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // Virtual time would otherwise stay on for whatever test runs next in the same process.
        Clock::useRealTime();
    }

    // The callbacks hold a pointer to the fixture, so a host made from these options must not
    // outlive the test. The options are returned by value, and a test can change its own copy
    // before building a host.
    DesktopHost::Options options(bool approve = false) {
        DesktopHost::Options o;
        o.headless = true;
        o.storeApproves = approve;
        o.dataDir = data_.path();
        o.callIn = [this](int command, const std::string& text) { answers_.emplace_back(command, text); };
        o.socialAnswer = [this](int id, const char* text) { social_.emplace_back(id, text); };
        o.rotateWindow = [this](bool portrait) { rotations_.push_back(portrait); };
        return o;
    }
    // Runs one Director frame, which delivers the answers that the host has put off.
    void nextFrame() { Director::getInstance()->drawScene(1.0f / 60.0f); }

    TempDir data_;
    // Each entry pairs the command number with the answer's text, in order of arrival. All hosts
    // in a test add to the same vector.
    std::vector<std::pair<int, std::string>> answers_;
    std::vector<std::pair<int, std::string>> social_;
    std::vector<bool> rotations_;
};

// A refusal looks different for the two purchases: a pack answers with packId -1, while a pet
// keeps its id and says success false. Fractions are cut, so 3.7 means pack 3. In the pet case
// with -2147483649, one below the smallest int, only the id becomes -1 and the approval still
// stands.
TEST_F(DesktopHostTest, TheTestStoreAnswersOnTheNextFrame) {
    const struct {
        bool approve;
        std::string message;
        int command;
        std::string answer;
    } cases[] = {
        {true, R"({"functionName":2,"params":[3,"GLMB"]})", 2, R"({"packId":3})"},
        {false, R"({"functionName":2,"params":[3,"GLMB"]})", 2, R"({"packId":-1})"},
        {true, R"({"functionName":23,"params":[2,4.99]})", 23, R"({"success":true,"petID":2})"},
        {false, R"({"functionName":23,"params":[2,4.99]})", 23, R"({"success":false,"petID":2})"},
        // Ids no int can hold are no pack and no pet.
        {true, R"({"functionName":2,"params":[1e300]})", 2, R"({"packId":-1})"},
        {true, R"({"functionName":23,"params":[-2147483649,1]})", 23, R"({"success":true,"petID":-1})"},
        {true, R"({"functionName":2,"params":[3.7]})", 2, R"({"packId":3})"},
    };
    for (const auto& c : cases) {
        answers_.clear();
        DesktopHost host(options(c.approve));
        host.callOut(c.message);
        // An answer inside callOut would reach the game while it is still making the request, so
        // the vector has to be empty until a frame has run.
        EXPECT_TRUE(answers_.empty()) << "answered inside the call: " << c.message;
        nextFrame();
        ASSERT_EQ(answers_.size(), 1u) << c.message;
        EXPECT_EQ(answers_[0], std::make_pair(c.command, c.answer));
    }
}

TEST_F(DesktopHostTest, NetworkIsAnsweredInsideTheCallAndOrientationTurnsTheWindow) {
    auto o = options();
    o.serverConfigured = true;
    DesktopHost host(o);
    host.callOut(R"({"functionName":13,"params":[]})");
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0], std::make_pair(13, std::string("True")));

    DesktopHost offline(options());
    // Both hosts write into answers_, so the newest entry is the one that belongs to this call.
    offline.callOut(R"({"functionName":13,"params":[]})");
    EXPECT_EQ(answers_.back(), std::make_pair(13, std::string("False")));

    host.callOut(R"({"functionName":12,"params":[0,0,""]})");
    // The window is turned during the call itself, before any frame has run. The first parameter 0
    // arrives at the callback as false, which means not portrait.
    EXPECT_EQ(rotations_, std::vector<bool>{false});
    nextFrame();
    EXPECT_EQ(answers_.back().first, 12);
}

TEST_F(DesktopHostTest, CopiesGoOnlyFromTheWritableFolderIntoTheExternalFolder) {
    FileUtils& files = *FileUtils::getInstance();
    std::string shot = files.getWritablePath() + "shot.jpg";
    ASSERT_TRUE(files.writeStringToFile("jpeg bytes", shot));
    DesktopHost host(options());
    const struct {
        std::string source, folder, name;
        bool copied;
    } cases[] = {
        {shot, "/sdcard/Vexa/", "shot.jpg", true},
        {shot, "/sdcard/Vexa/photos", "a.jpg", true},
        {shot, "/sdcard/Vexa/", "../../escape.jpg", false},
        {shot, "/etc", "shot.jpg", false},
        {shot, "/sdcard/../../tmp", "x.jpg", false},
        {data_.path() + "/save.db", "/sdcard/Vexa/", "save.db", false},
        {files.getWritablePath() + "../save.db", "/sdcard/Vexa/", "db", false},
    };
    for (const auto& c : cases) {
        Json::Builder message;
        message.set("functionName", 15).set("params", message.array(c.source, c.folder, c.name));
        host.callOut(message.str());
        // The external folder is mapped to a place below the data folder, so the test looks for
        // the copy where the host would put it, not at the literal path in the message.
        std::string target = files.mapExternalPath(c.folder) + "/" + c.name;
        EXPECT_EQ(std::filesystem::exists(target), c.copied) << c.folder << " " << c.name;
    }
    // From sdcard/Vexa below the data folder, two steps up lead to the data folder itself, so this
    // is where the name with ../../ would have landed.
    EXPECT_FALSE(std::filesystem::exists(data_.path() + "/escape.jpg"));
}

// Links planted in the data folder: one that would export the save, others that would write
// outside the folder. Each copy is refused and nothing moves.
TEST_F(DesktopHostTest, ACopyThatPassesAPlantedLinkIsRefused) {
    namespace fs = std::filesystem;
    FileUtils& files = *FileUtils::getInstance();
    const std::string data = data_.path();
    TempDir outside;
    putFile(data + "/save.db", "the save");
    putFile(outside / "victim.jpg", "untouched");
    // An empty source stands for the picture written in the loop. An empty mustNotExist is used
    // where the target is itself a link: exists() follows links and would find the victim, so that
    // case relies on the check of the victim's content.
    const struct {
        const char* name;
        std::string link, pointsTo; // the link planted before the copy
        std::string source, folder, file;
        std::string mustNotExist; // where the copy would have landed
    } cases[] = {
        {"the picture is a link to the save", data + "/writable/shot.jpg", data + "/save.db",
         data + "/writable/shot.jpg", "/sdcard/Vexa/", "exported.jpg", data + "/sdcard/Vexa/exported.jpg"},
        {"the writable folder is a link", data + "/writable", data, data + "/writable/save.db",
         "/sdcard/Vexa/", "db.jpg", data + "/sdcard/Vexa/db.jpg"},
        {"the external folder is a link out", data + "/sdcard/Vexa", outside.path(), "", "/sdcard/Vexa/",
         "planted.jpg", outside / "planted.jpg"},
        {"the target is a link out", data + "/sdcard/Vexa/photos/over.jpg", outside / "victim.jpg", "",
         "/sdcard/Vexa/photos", "over.jpg", ""},
    };
    for (const auto& c : cases) {
        // remove_all deletes a link and not what it points to, so a writable folder that is a link
        // to the data folder can be cleared without losing the save.
        fs::remove_all(data + "/writable");
        fs::remove_all(data + "/sdcard");
        std::string shot = files.getWritablePath() + "shot.jpg";
        // Written before the link is planted, because this also makes the real writable folder.
        // The link then takes the place of the picture, the folder or the target, depending on the
        // case.
        ASSERT_TRUE(files.writeStringToFile("jpeg bytes", shot));
        fs::create_directories(fs::path(c.link).parent_path());
        // create_symlink fails when the name is already taken, so the old file or folder has to go
        // first.
        fs::remove_all(c.link);
        fs::create_symlink(c.pointsTo, c.link);

        DesktopHost host(options());
        Json::Builder message;
        message.set("functionName", 15)
            .set("params", message.array(c.source.empty() ? shot : c.source, c.folder, c.file));
        host.callOut(message.str());
        if (!c.mustNotExist.empty()) {
            EXPECT_FALSE(fs::exists(c.mustNotExist)) << c.name;
        }
        // Checked in every case: a copy written through a link would change the content of a file
        // that exists already, which a test for new files alone would miss.
        EXPECT_EQ(readFile(outside / "victim.jpg"), "untouched") << c.name;
        EXPECT_EQ(readFile(data + "/save.db"), "the save") << c.name;
        // Takes away the link itself, so the next case starts with real folders.
        fs::remove(c.link);
    }
    // The same kind of copy now succeeds, which shows that the refusals above came from the links
    // and not from a faulty message or a missing source.
    fs::remove_all(data + "/sdcard");
    std::string shot = files.getWritablePath() + "shot.jpg";
    DesktopHost host(options());
    host.callOut(R"({"functionName":15,"params":[")" + shot + R"(","/sdcard/Vexa/","fine.jpg"]})");
    EXPECT_EQ(readFile(data + "/sdcard/Vexa/fine.jpg"), "jpeg bytes") << "without links the copy is made";
}

// A broken host.json (an old version, a hand edit, a torn disk) keeps what it can: no reminder becomes
// due at once with no text, and a device id that is not one of ours is made anew.
TEST_F(DesktopHostTest, ABrokenHostStoreKeepsOnlyWhatItCanRead) {
    putFile(data_.path() + "/host.json", R"({"deviceId": "x\u001b[2J", "reminders": {
        "1": {"due": 1800000600, "text": "Bath me! Bath me!"},
        "2": {"text": "no time"}, "3": {"due": 1800000600}, "4": 5, "five": {"due": 1, "text": "x"},
        "6": {"due": "soon", "text": "x"}, "99999999999": {"due": 1, "text": "x"}}})");
    // The store reads its file in the constructor, so the capture has to be in place before it is
    // made.
    test::LogCapture logs;
    HostStore store(data_.path() + "/host.json");
    ASSERT_EQ(store.reminders().size(), 1u);
    EXPECT_EQ(store.reminders().at(1).text, "Bath me! Bath me!");
    // Slot 1 is due 600 s after this moment. An entry whose missing time was read as 0 would be
    // handed out here.
    EXPECT_TRUE(store.takeDue(1800000000).empty()) << "nothing is due at time 0";
    // Six entries are dropped: 2 has no time, 3 has no text, 4 is not an object, five is not a
    // number, 6 has a word for its time, and the last slot is too large for an int.
    EXPECT_EQ(logs.count(LogLevel::Warning, "unreadable reminder"), 6);
    std::string id = store.deviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);

    // These are valid JSON of the wrong shape: a list or a string where an object belongs, and a
    // list of reminders instead of a map by slot.
    for (const char* text : {"[1, 2]", "\"text\"", "{\"reminders\": []}"}) {
        putFile(data_.path() + "/host.json", text);
        HostStore odd(data_.path() + "/host.json");
        EXPECT_TRUE(odd.reminders().empty()) << text;
    }
}

TEST_F(DesktopHostTest, AReminderWithoutATextIsNotKept) {
    DesktopHost host(options());
    // The parameters are the slot, the delay in seconds and the text. Here the text is left out,
    // and in the next call it is a number.
    host.callOut(R"({"functionName":20,"params":[1,600]})");
    host.callOut(R"({"functionName":20,"params":[2,600,42]})");
    EXPECT_TRUE(host.getStore().reminders().empty());
}

// An environment variable set for one test and put back after it.
class ScopedEnv {
public:
    // The old value is copied because setenv may invalidate the pointer that getenv returned. had_
    // tells a variable that was unset from one that was empty, so the destructor can restore
    // either. Only the pointer to the name is kept, so the name must outlive the object.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the variable back a second time, possibly after someone else has set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// The notifier gets the reminder's text after "--": a text starting with '-' is never an option.
TEST_F(DesktopHostTest, ANotificationTextIsNeverReadAsAnOption) {
    TempDir bin;
    const std::string record = bin / "arguments.txt";
    putFile(bin / "notify-send", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + record +
                                     ".tmp\nmv " + record + ".tmp " + record + "\n");
    std::filesystem::permissions(bin / "notify-send", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The folder goes in front of the old PATH so that this script is found before any real
    // notifier, while the shell tools it calls can still be found.
    ScopedEnv onPath("PATH", bin.path() + ":" + (path ? path : ""));
    ScopedEnv display("DISPLAY", ":99");

    auto o = options();
    o.headless = false;
    DesktopHost host(o);
    // A delay of 0 makes the reminder due at once, so the update() that follows hands it to the
    // notifier.
    host.callOut(R"({"functionName":20,"params":[1,0,"--help me, I am hungry"]})");
    host.update();
    // The script runs as a separate process, so the test polls every 10 ms and gives up after
    // about 5 s.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
        usleep(10000);
    EXPECT_EQ(readFile(record), "--\nGlimbo\n--help me, I am hungry\n");
}

TEST_F(DesktopHostTest, RemindersAreKeptPerSlotAndTakenWhenDue) {
    {
        DesktopHost host(options());
        host.callOut(R"({"functionName":20,"params":[1,600,"NiBby hungry, feed me please!"]})");
        host.callOut(R"({"functionName":20,"params":[1,300,"Bath me! Bath me!"]})"); // replaces slot 1
        host.callOut(R"({"functionName":20,"params":[2,900,"Nib By wake up!"]})");
        ASSERT_EQ(host.getStore().reminders().size(), 2u);
        EXPECT_EQ(host.getStore().reminders().at(1).text, "Bath me! Bath me!");
    }
    // The first host is gone by now, so whatever this store finds must have come from the file.
    HostStore store(data_.path() + "/host.json"); // kept across runs
    ASSERT_EQ(store.reminders().size(), 2u);
    // A reminder is due from its exact second on: nothing at 299 s, slot 1 at 300 s. Taking it
    // also removes it, which leaves only slot 2, due at 900 s.
    EXPECT_TRUE(store.takeDue(1800000000 + 299).empty());
    auto due = store.takeDue(1800000000 + 300);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due.begin()->first, 1);
    EXPECT_EQ(store.reminders().size(), 1u);
}

TEST_F(DesktopHostTest, AnalyticsGoToALocalFileAndTheDeviceIdIsKept) {
    std::string id;
    {
        DesktopHost host(options());
        host.callOut(R"({"functionName":100,"params":["kitchen"]})");
        host.callOut(R"({"functionName":109,"params":["KILL_FLY",5]})");
        // This call is counted as an advert request and adds no line to the analytics file, which
        // is why reading a third line fails below.
        host.callOut(R"({"functionName":25,"params":[]})");
        EXPECT_EQ(host.getAdvertRequests(), 1);
        id = host.getDeviceId();
        EXPECT_EQ(id.size(), 32u);
    }
    DesktopHost again(options());
    EXPECT_EQ(again.getDeviceId(), id);
    std::ifstream lines(data_.path() + "/analytics.jsonl");
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_NE(first.find(R"("event":100,"params":["kitchen"])"), std::string::npos) << first;
    EXPECT_NE(second.find(R"("event":109,"params":["KILL_FLY",5])"), std::string::npos) << second;
    EXPECT_FALSE(std::getline(lines, third));
}

TEST_F(DesktopHostTest, SocialLoginUsesTheLocalAccountOrFailsCleanly) {
    DesktopHost host(options());
    // The number is the caller's request id, which comes back with the answer so that replies can
    // be matched. With no account file the login fails and the profile answers 401.
    host.socialLogin(7);
    host.socialGetMyProfile(8);
    nextFrame();
    EXPECT_EQ(host.socialGetStatus(), "CLOSED_LOGIN_FAILED");
    ASSERT_EQ(social_.size(), 2u);
    EXPECT_EQ(social_[0], std::make_pair(7, std::string("CLOSED_LOGIN_FAILED")));
    EXPECT_EQ(social_[1], std::make_pair(8, std::string(R"({"errCode":401})")));

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next login reads it.
    std::ofstream(data_.path() + "/social.json")
        << R"({"id": "mia", "name": "Mia \"M\"", "picture": "http://pictures/mia.png",
              "friends": [{"id": "leo", "name": "Leo"}, {"name": "no id"}]})";
    host.socialLogin(9);
    host.socialGetMyProfile(10);
    host.socialGetFriendList(11);
    nextFrame();
    EXPECT_EQ(host.socialGetStatus(), "OPENED");
    ASSERT_EQ(social_.size(), 5u);
    EXPECT_EQ(social_[3].second, R"({"errCode":200,"sid":"mia","fbName":"Mia \"M\"",)"
                                 R"("picture":{"data":{"url":"http://pictures/mia.png"}}})");
    // The friend without an id is left out, and one without a picture gets an empty url instead of
    // a missing field.
    EXPECT_EQ(social_[4].second, R"({"errCode":200,"friendsList":[{"sid":"leo","fbName":"Leo",)"
                                 R"("picture":{"data":{"url":""}}}]})");

    // The login is remembered by the next run, as long as the account is there.
    EXPECT_EQ(DesktopHost(options()).socialGetStatus(), "OPENED");
    std::filesystem::remove(data_.path() + "/social.json");
    EXPECT_EQ(DesktopHost(options()).socialGetStatus(), "CLOSED");
}

TEST_F(DesktopHostTest, BadMessagesAndLinksAreRefused) {
    DesktopHost host(options());
    LogCapture log;
    // Text that is not JSON names no command to answer, so the refusal is the return value of the
    // call itself.
    EXPECT_EQ(host.callOut("{not json"), "bad message");
    // The raw string needs its own delimiter because the script text contains a bracket followed
    // by a quote, which would end a plain one.
    host.callOut(R"x({"functionName":21,"params":["javascript:alert(1)"]})x");
    host.callOut(R"({"functionName":21,"params":[42]})");
    host.callOut(R"({"functionName":21,"params":["https://example.org/glimbo"]})");
    host.callOut(R"({"functionName":2,"params":"nope"})");
    nextFrame();
    ASSERT_EQ(answers_.size(), 1u); // the malformed purchase is still answered, as a failure
    EXPECT_EQ(answers_[0], std::make_pair(2, std::string(R"({"packId":-1})")));
    // Only the https link is taken (headless, it is only logged); the other two are refused by name.
    EXPECT_EQ(log.count(LogLevel::Info, "would open"), 1);
    EXPECT_EQ(log.count(LogLevel::Info, "would open https://example.org/glimbo"), 1);
    EXPECT_EQ(
        log.count(LogLevel::Warning, "the host opens only http and https links, not javascript:alert(1)"), 1);
    // Two warnings: one for the javascript link and one for the parameter 42, which is not text at
    // all.
    EXPECT_EQ(log.count(LogLevel::Warning, "the host opens only http and https links"), 2);
}

} // namespace
} // namespace glimbo::test
