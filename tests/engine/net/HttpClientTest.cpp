// The HTTP client against a real server on 127.0.0.1: replies and failures, the size cap, many
// transfers at once, delivery on the main thread during a frame only, and the ways a request is
// dropped (cancel, a listener going away, shutdown). Every wait is bounded in frames and time.
#include "engine/net/HttpClient.h"

#include "tests/support/TestHttpServer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace glimbo {
namespace {

using test::TestHttpServer;
using namespace std::chrono_literals;

// Sends requests through a client to a server that each fixture starts, then draws frames by hand
// so that the responses are delivered. A finished response waits in the client, counted as ready,
// until a frame runs its callback or listener; until then it also counts as pending. Most single
// requests go through a helper that runs the frames and hands back the response. Tests about
// order, cancelling and shutdown instead wait on those counts and on the server's record of
// requests, and run frames only when they want a delivery. Paths that hang or wait for a release
// let a test choose which transfers are still running.
constexpr size_t kMegabyte = 1024 * 1024;

std::vector<char> patternBytes(size_t count) {
    std::vector<char> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = test::bytePattern(i);
    return bytes;
}

// Counts what reaches it, and where.
class CountingListener : public HttpListener {
public:
    explicit CountingListener(int* calls) : calls_(calls) {}
    void onHttpResponse(HttpResponse& response) override {
        ++*calls_;
        lastTag_ = response.tag;
    }
    std::string lastTag_;

private:
    // The counter belongs to the test, so it can still be read after the listener is destroyed.
    int* calls_;
};

// A node that asks for something from the server, as a game screen would.
class FetchingNode : public Node, public HttpListener {
public:
    FetchingNode() = default;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(server_.isRunning());
        mainThread_ = std::this_thread::get_id();
    }
    void TearDown() override {
        // The client member outlives this method, so it is stopped by hand before the director
        // whose frames deliver its responses is reset.
        client_.shutdown();
        Director::getInstance()->reset();
    }

    void frame() {
        // The flag is true only while the director draws, so a callback can tell a delivery within
        // a frame from one at any other time.
        insideFrame_ = true;
        Director::getInstance()->drawScene(1.0f / 60.0f);
        insideFrame_ = false;
    }

    // Runs frames until `done` holds; at most kMaxFrames frames and about five seconds.
    bool runFramesUntil(const std::function<bool()>& done) {
        constexpr int kMaxFrames = 5000;
        auto end = std::chrono::steady_clock::now() + 5s;
        for (int i = 0; i < kMaxFrames && std::chrono::steady_clock::now() < end; ++i) {
            // The frame comes before the check, so a condition that already holds still costs one
            // frame. The short sleep afterwards gives the transfers time to get on.
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // Sends `request` and runs frames until its response is delivered, checking where it arrives.
    std::optional<HttpResponse> fetch(HttpRequest request) {
        std::optional<HttpResponse> result;
        int calls = 0;
        request.setCallback([&](HttpResponse& response) {
            ++calls;
            EXPECT_EQ(std::this_thread::get_id(), mainThread_);
            EXPECT_TRUE(insideFrame_);
            // Copies the response out of the callback, so that the caller can look at it after the
            // frame.
            result = response;
        });
        client_.send(request);
        // ASSERT macros cannot be used in a function that returns a value. On a time-out the
        // result stays empty, which is why the tests assert on it before they read it.
        EXPECT_TRUE(runFramesUntil([&] { return calls > 0; })) << "no response for " << request.getUrl();
        EXPECT_EQ(calls, 1);
        return result;
    }

    std::optional<HttpResponse> get(const std::string& path) { return fetch(HttpRequest(server_.url(path))); }

    // Declared before the client and therefore destroyed after it.
    TestHttpServer server_;
    HttpClient client_;
    std::thread::id mainThread_;
    bool insideFrame_ = false;
};

// ---- Replies -------------------------------------------------------------------------------

TEST_F(HttpClientTest, StatusDecidesSuccessAndTheBodyIsKeptEitherWay) {
    struct Case {
        int status;
        bool succeeded;
    };
    // Every 2xx status listed counts as success, up to the edge at 299, while a 304 already counts
    // as a failure. The failures still keep their status and their body.
    for (Case c : {Case{200, true}, Case{201, true}, Case{204, true}, Case{299, true}, Case{304, false},
                   Case{404, false}, Case{500, false}, Case{503, false}}) {
        SCOPED_TRACE(c.status);
        HttpRequest request(server_.url("/status/" + std::to_string(c.status)));
        request.setTag("status-check");
        auto response = fetch(request);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->statusCode, c.status);
        EXPECT_EQ(response->succeeded, c.succeeded);
        EXPECT_EQ(response->tag, "status-check");
        EXPECT_EQ(response->url, request.getUrl());
        // HTTP gives replies with status 204 and 304 no body, so there is no text to compare.
        if (c.status != 204 && c.status != 304) {
            EXPECT_EQ(response->bodyText(), "status " + std::to_string(c.status));
        }
        if (c.succeeded) {
            EXPECT_EQ(response->error, "");
        } else {
            EXPECT_EQ(response->error, "HTTP status " + std::to_string(c.status));
        }
    }
}

TEST_F(HttpClientTest, BodiesOfSeveralMegabytesArriveByteForByte) {
    // The sizes lie 11 bytes above 3 MB and 7 bytes above 2.5 MB, so the last piece of a body does
    // not end on a round buffer size.
    for (std::string path : {"/bytes/3145739", "/stream/2621447"}) {
        SCOPED_TRACE(path);
        auto response = get(path);
        ASSERT_TRUE(response);
        EXPECT_TRUE(response->succeeded) << response->error;
        size_t size = std::stoul(path.substr(path.rfind('/') + 1));
        // Ends the test on a wrong length. The bodies are then compared inside EXPECT_TRUE, so
        // that a mismatch does not print megabytes of bytes.
        ASSERT_EQ(response->body.size(), size);
        EXPECT_TRUE(response->body == patternBytes(size));
    }
}

TEST_F(HttpClientTest, PostSendsBodyAndHeadersExactly) {
    std::string body;
    for (size_t i = 0; i < 300000; ++i)
        body += test::bytePattern(i); // includes NUL bytes
    HttpRequest request(server_.url("/echo"), HttpMethod::Post);
    request.setBody(body);
    request.setHeaders({"Content-Type: application/octet-stream", "X-Pet-Name: Nibby"});
    auto response = fetch(request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded) << response->error;
    // Because of the NUL bytes this holds only if the length is carried along both ways; treating
    // the body as a C string would cut it at the first one.
    EXPECT_TRUE(response->bodyText() == body);

    auto exchanges = server_.arrived();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].method, "POST");
    EXPECT_TRUE(exchanges[0].body == body);
    auto has = [&](const std::string& line) {
        // Exactly one match is required, so a header that is missing, altered or sent twice in the
        // same form fails.
        return std::count(exchanges[0].headerLines.begin(), exchanges[0].headerLines.end(), line) == 1;
    };
    EXPECT_TRUE(has("X-Pet-Name: Nibby"));
    EXPECT_TRUE(has("Content-Type: application/octet-stream"));
}

TEST_F(HttpClientTest, GetIgnoresABody) {
    HttpRequest request(server_.url("/echo"));
    request.setBody("not sent");
    auto response = fetch(request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded);
    // The server echoes what it received, so an empty reply shows that the body was left out and
    // not merely ignored at the other end.
    EXPECT_EQ(response->bodyText(), "");
    ASSERT_EQ(server_.arrived().size(), 1u);
    EXPECT_EQ(server_.arrived()[0].method, "GET");
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimit) {
    auto landed = get("/redirect/" + std::to_string(HttpClient::kMaxRedirects));
    ASSERT_TRUE(landed);
    EXPECT_TRUE(landed->succeeded) << landed->error;
    EXPECT_EQ(landed->statusCode, 200);
    EXPECT_EQ(landed->bodyText(), "landed");

    auto tooMany = get("/redirect/" + std::to_string(HttpClient::kMaxRedirects + 1));
    ASSERT_TRUE(tooMany);
    EXPECT_FALSE(tooMany->succeeded);
    // One redirect over the limit is reported like a failed transfer, with status 0, and not with
    // the status of the last redirect.
    EXPECT_EQ(tooMany->statusCode, 0);
    EXPECT_NE(tooMany->error.find("redirect"), std::string::npos) << tooMany->error;
}

// ---- Failures ------------------------------------------------------------------------------

TEST_F(HttpClientTest, TransportFailuresCompleteWithStatusZeroAndAReason) {
    struct Case {
        const char* name;
        std::string url;
        // When empty, the request sets no time-out of its own and the client's default applies.
        std::optional<double> requestTimeout;
        double clientTimeout;
        const char* errorPart; // lower case
    };
    std::string refused = "http://127.0.0.1:" + std::to_string(TestHttpServer::closedPort()) + "/status/200";
    // The first two cases set the two time-outs against each other. A wait of 0.5 s fits into the
    // five seconds that the helper allows and one of 30 s does not, so each passes only if the
    // right value is used. The scheme cases expect a refusal that names the scheme, with no body.
    for (const Case& c : {
             Case{"request time-out", server_.url("/hang"), 0.5, 30.0, "timed out"},
             Case{"client time-out", server_.url("/hang"), std::nullopt, 0.5, "timed out"},
             Case{"refused", refused, std::nullopt, 30.0, "connect"},
             Case{"file scheme", "file:///etc/hostname", std::nullopt, 30.0, "file"},
             Case{"ftp scheme", "ftp://127.0.0.1/", std::nullopt, 30.0, "ftp"},
             Case{"no url", "", std::nullopt, 30.0, "url"},
         }) {
        SCOPED_TRACE(c.name);
        client_.setDefaultTimeout(c.clientTimeout);
        HttpRequest request(c.url);
        if (c.requestTimeout) request.setTimeout(*c.requestTimeout);
        auto response = fetch(request);
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->succeeded);
        EXPECT_EQ(response->statusCode, 0);
        EXPECT_TRUE(response->body.empty());
        std::string error = response->error;
        // Lower case makes the search independent of how the message is capitalised. The parameter
        // is an unsigned char because std::tolower is undefined for negative values.
        std::transform(error.begin(), error.end(), error.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << response->error;
    }
}

TEST_F(HttpClientTest, ReplySizeCapIsExactAndAppliesWithOrWithoutALength) {
    struct Case {
        std::string path;
        bool succeeded;
    };
    client_.setDefaultMaxReplySize(100000);
    // The cap is inclusive: 100000 bytes pass and 100001 fail, on both kinds of path. An empty
    // reply passes as well.
    for (const Case& c :
         {Case{"/bytes/100000", true}, Case{"/bytes/100001", false}, Case{"/stream/100000", true},
          Case{"/stream/100001", false}, Case{"/bytes/0", true}}) {
        SCOPED_TRACE(c.path);
        auto response = get(c.path);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->succeeded, c.succeeded) << response->error;
        if (c.succeeded) continue;
        EXPECT_EQ(response->error, "reply larger than 100000 bytes");
        EXPECT_EQ(response->statusCode, 0);
        EXPECT_TRUE(response->body.empty());
    }
}

TEST_F(HttpClientTest, AHundredMegabyteReplyIsCutOffAtTheDefaultCap) {
    // The server counts what the client took before it hung up: well short of 100 MB means the
    // client stopped reading instead of collecting the reply and judging it afterwards.
    const size_t hundred = 100 * kMegabyte;
    for (std::string path : {"/announce/", "/stream/"}) {
        SCOPED_TRACE(path);
        // The server's list covers the whole test, so the second round has to wait for an entry
        // beyond those already there.
        size_t before = server_.finished().size();
        auto response = get(path + std::to_string(hundred));
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->succeeded);
        EXPECT_EQ(response->error,
                  "reply larger than " + std::to_string(HttpClient::kDefaultMaxReplySize) + " bytes");
        // The client may report the failure before the server notices the closed connection, so
        // the entry has to be waited for.
        ASSERT_TRUE(TestHttpServer::waitFor([&] { return server_.finished().size() > before; }));
        // The margin leaves room for data that was sent but still lay in socket buffers when the
        // client stopped.
        EXPECT_LT(server_.finished().back().bytesSent, HttpClient::kDefaultMaxReplySize + 16 * kMegabyte);
    }
}

TEST_F(HttpClientTest, APerRequestCapOverridesTheClients) {
    HttpRequest request(server_.url("/bytes/5000"));
    // One byte less than the reply. The limit named in the error shows that the request's value
    // was used and not the client's default.
    request.setMaxReplySize(4999);
    auto response = fetch(request);
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->succeeded);
    EXPECT_EQ(response->error, "reply larger than 4999 bytes");
}

// ---- Concurrency and delivery ----------------------------------------------------------------

TEST_F(HttpClientTest, FiftyRequestsAreInFlightTogetherAndEachCompletesOnce) {
    // The server holds every reply until all fifty have arrived, which only works if none waits
    // for another to finish.
    constexpr int kCount = 50;
    // Counting by tag shows both a request that never completed and one that completed twice; a
    // plain total could hide one behind the other.
    std::map<std::string, int> calls;
    for (int i = 0; i < kCount; ++i) {
        HttpRequest request(server_.url("/wait/all"));
        request.setTag("r" + std::to_string(i));
        request.setCallback([&calls](HttpResponse& response) {
            EXPECT_TRUE(response.succeeded) << response.error;
            ++calls[response.tag];
        });
        client_.send(request);
    }
    // No frame has run yet, so every request sent must still be pending, however far its transfer
    // has got.
    EXPECT_EQ(client_.getPendingCount(), size_t(kCount));
    ASSERT_TRUE(TestHttpServer::waitFor([&] { return server_.arrivedCount() == kCount; }));
    server_.release("all");
    ASSERT_TRUE(runFramesUntil([&] { return client_.getPendingCount() == 0; }));
    // A few more frames give a second delivery of the same response the chance to show up.
    for (int i = 0; i < 10; ++i)
        frame();
    ASSERT_EQ(calls.size(), size_t(kCount));
    for (const auto& [tag, count] : calls)
        EXPECT_EQ(count, 1) << tag;
}

TEST_F(HttpClientTest, CompletionsArriveInTheOrderTheTransfersFinished) {
    std::vector<std::string> order;
    auto send = [&](const std::string& path) {
        HttpRequest request(server_.url(path));
        request.setTag(path);
        request.setCallback([&order](HttpResponse& response) { order.push_back(response.tag); });
        client_.send(request);
    };
    send("/wait/first-sent");
    send("/wait/second-sent");
    send("/status/200");
    // Each step waits for a delivery before it releases the next reply, so the finishing order is
    // fixed: the request sent last comes first, then the second, then the first.
    ASSERT_TRUE(runFramesUntil([&] { return order.size() == 1; }));
    server_.release("second-sent");
    ASSERT_TRUE(runFramesUntil([&] { return order.size() == 2; }));
    server_.release("first-sent");
    ASSERT_TRUE(runFramesUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"/status/200", "/wait/second-sent", "/wait/first-sent"}));
}

TEST_F(HttpClientTest, NothingIsDeliveredBetweenFramesOnlyDuringTheNextOne) {
    int calls = 0;
    std::thread::id caller;
    bool duringFrame = false;
    HttpRequest request(server_.url("/status/200"));
    request.setCallback([&](HttpResponse&) {
        ++calls;
        caller = std::this_thread::get_id();
        duringFrame = insideFrame_;
    });
    client_.send(request);
    // This wait draws no frames, so the response gets ready without being delivered.
    ASSERT_TRUE(TestHttpServer::waitFor([&] { return client_.getReadyCount() == 1; }));
    // Leaves time for a wrong delivery from another thread to show before the count is checked.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, 0);
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(caller, mainThread_);
    EXPECT_TRUE(duringFrame);
    EXPECT_EQ(client_.getPendingCount(), 0u);
}

TEST_F(HttpClientTest, ACallbackMaySendAndCancelDuringDelivery) {
    // Both finish before the frame; whichever is delivered first cancels the other and sends a new one.
    std::vector<std::string> delivered;
    HttpClient::RequestId ids[2] = {};
    for (int i = 0; i < 2; ++i) {
        HttpRequest request(server_.url("/wait/pair"));
        request.setTag("pair" + std::to_string(i));
        request.setCallback([&, i](HttpResponse& response) {
            delivered.push_back(response.tag);
            // For i = 0 this cancels request 1, and the other way round. Both ids are filled in
            // before any callback runs, because delivery waits for a frame.
            client_.cancel(ids[1 - i]);
            HttpRequest next(server_.url("/status/200"));
            next.setTag("next");
            next.setCallback([&](HttpResponse& r) { delivered.push_back(r.tag); });
            client_.send(next);
        });
        ids[i] = client_.send(request);
    }
    ASSERT_TRUE(TestHttpServer::waitFor([&] { return server_.arrivedCount() == 2; }));
    server_.release("pair");
    // Both responses must be waiting before the frame starts, so that the cancel hits one that is
    // already finished and next in line.
    ASSERT_TRUE(TestHttpServer::waitFor([&] { return client_.getReadyCount() == 2; }));
    frame();
    // One entry after the frame means that the cancelled response was dropped and that the request
    // sent from the callback was not delivered in the same frame.
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_TRUE(runFramesUntil([&] { return client_.getPendingCount() == 0; }));
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered.back(), "next");
}

// ---- Dropping requests ---------------------------------------------------------------------

TEST_F(HttpClientTest, ADestroyedListenerIsNeverCalled) {
    // Gone while the transfer runs (the server never answers, so the worker must drop it), or gone
    // after it finished but before the frame that would have delivered it; with the response meant
    // for the listener itself or for a callback it owns.
    for (bool finishFirst : {false, true}) {
        for (bool viaCallback : {false, true}) {
            SCOPED_TRACE(std::string(finishFirst ? "after the transfer" : "during the transfer") +
                         (viaCallback ? ", callback" : ", listener"));
            int calls = 0;
            auto listener = std::make_unique<CountingListener>(&calls);
            HttpRequest request(server_.url(finishFirst ? "/status/200" : "/hang"));
            request.setListener(listener.get());
            if (viaCallback) request.setCallback([&calls](HttpResponse&) { ++calls; });
            // The server's count runs on through all four rounds, so each round waits for a rise
            // and not for a fixed number.
            size_t arrivedBefore = server_.arrivedCount();
            client_.send(request);
            // A hanging request only has to reach the server, while the quick one must also be
            // ready, so that the listener goes away exactly between the transfer and its delivery.
            ASSERT_TRUE(TestHttpServer::waitFor([&] {
                return server_.arrivedCount() > arrivedBefore &&
                       (!finishFirst || client_.getReadyCount() == 1);
            }));
            listener.reset();
            // The pending count must fall to zero even for the request that is never answered, so
            // the client has to drop it by itself.
            ASSERT_TRUE(runFramesUntil([&] { return client_.getPendingCount() == 0; }));
            EXPECT_EQ(calls, 0);
        }
    }
}

TEST_F(HttpClientTest, ALiveListenerGetsItsResponseOrItsCallbackInstead) {
    int listenerCalls = 0;
    int callbackCalls = 0;
    CountingListener listener(&listenerCalls);
    HttpRequest plain(server_.url("/status/200"));
    plain.setTag("to-listener");
    plain.setListener(&listener);
    client_.send(plain);
    HttpRequest withCallback(server_.url("/status/200"));
    withCallback.setListener(&listener);
    // A request with both set calls the callback only. The listener then serves just to tie the
    // request to its lifetime, and its own count stays at 1.
    withCallback.setCallback([&](HttpResponse&) { ++callbackCalls; });
    client_.send(withCallback);
    ASSERT_TRUE(runFramesUntil([&] { return client_.getPendingCount() == 0; }));
    EXPECT_EQ(listenerCalls, 1);
    EXPECT_EQ(listener.lastTag_, "to-listener");
    EXPECT_EQ(callbackCalls, 1);
}

TEST_F(HttpClientTest, ACallbackBoundToANodeIsDroppedWhenTheNodeGoes) {
    auto parent = Node::create();
    FetchingNode* node = nullptr;
    {
        auto child = makeRef<FetchingNode>();
        // The raw pointer does not keep the node alive: once this block ends, the parent holds the
        // only reference.
        node = child.get();
        parent->addChild(child);
    }
    int calls = 0;
    HttpRequest request(server_.url("/wait/screen"));
    request.setListener(node);
    request.setCallback([node, &calls](HttpResponse&) {
        node->setTag(7); // would touch freed memory if it ran
        ++calls;
    });
    client_.send(request);
    ASSERT_TRUE(TestHttpServer::waitFor([&] { return server_.arrivedCount() == 1; }));
    parent->removeAllChildren(); // the last reference: the node is destroyed
    // Released only after the node is gone, so the reply finishes with nobody left to receive it.
    server_.release("screen");
    ASSERT_TRUE(runFramesUntil([&] { return client_.getPendingCount() == 0; }));
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CancellingDropsExactlyWhatWasCancelled) {
    int keptCalls = 0, droppedCalls = 0;
    CountingListener kept(&keptCalls), dropped(&droppedCalls);
    auto sendFor = [&](CountingListener& listener, const std::string& path) {
        HttpRequest request(server_.url(path));
        request.setListener(&listener);
        return client_.send(request);
    };
    sendFor(kept, "/status/200");
    sendFor(dropped, "/hang");
    sendFor(dropped, "/status/200");
    HttpClient::RequestId finishedButCancelled = sendFor(kept, "/status/201");
    // Three quick replies are ready and the fourth request hangs at the server, so the cancels
    // below hit both finished and running transfers.
    ASSERT_TRUE(
        TestHttpServer::waitFor([&] { return client_.getReadyCount() == 3 && server_.arrivedCount() == 4; }));
    // Drops the hanging request and the finished one of this listener, and leaves the other
    // listener's two alone. One of those is then cancelled by its id, so a single delivery
    // remains.
    client_.cancelRequestsFor(&dropped);
    client_.cancel(finishedButCancelled);
    ASSERT_TRUE(runFramesUntil([&] { return client_.getPendingCount() == 0; }));
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(droppedCalls, 0);
    // The hanging transfer was aborted, not left to its time-out: the server saw the client go.
    EXPECT_TRUE(TestHttpServer::waitFor([&] { return server_.finished().size() == 4; }));

    sendFor(kept, "/hang");
    sendFor(dropped, "/status/200");
    // The four requests from before are still counted, so the two new ones bring the number to 6.
    ASSERT_TRUE(TestHttpServer::waitFor([&] { return server_.arrivedCount() == 6; }));
    // Takes effect at once: the pending count is zero before another frame runs, and the hanging
    // transfer is closed too.
    client_.cancelAll();
    EXPECT_EQ(client_.getPendingCount(), 0u);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(keptCalls, 1);
    EXPECT_EQ(droppedCalls, 0);
    EXPECT_TRUE(TestHttpServer::waitFor([&] { return server_.finished().size() == 6; }));
}

TEST_F(HttpClientTest, WhatACallbackHoldsMayCancelRequestsAsItIsDestroyed) {
    // A screen held only by a callback may cancel its other requests from its destructor, which
    // runs while the client is dropping that callback.
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "cancelAll" : "cancel");
        int calls = 0;
        HttpClient::RequestId second = 0;
        HttpClient::RequestId first = 0;
        {
            // The custom deleter plays the destructor of such a screen. It refers to the second
            // id, which is declared outside this block and is set before the deleter can run.
            std::shared_ptr<int> screen(new int(0), [&](int* p) {
                delete p;
                client_.cancel(second);
            });
            HttpRequest hanging(server_.url("/hang"));
            hanging.setCallback([screen, &calls](HttpResponse&) { ++calls; });
            first = client_.send(hanging);
            HttpRequest quick(server_.url("/status/200"));
            quick.setCallback([&calls](HttpResponse&) { ++calls; });
            // When the block ends, the local pointer and the local requests go away, and the
            // client's copy of the callback is the only thing that still holds the screen.
            second = client_.send(quick);
        }
        EXPECT_EQ(client_.getPendingCount(), 2u);
        if (everything) {
            client_.cancelAll();
        } else {
            // Dropping the first request destroys its callback, and with it the screen, whose
            // deleter calls cancel for the second request while this call is still running. The
            // count therefore goes from 2 to 0 with one call.
            client_.cancel(first);
        }
        EXPECT_EQ(client_.getPendingCount(), 0u);
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(HttpClientTest, ShutdownJoinsDeliversNothingAndTheClientCanStartAgain) {
    int calls = 0;
    auto count = [&](HttpResponse&) { ++calls; };
    for (int i = 0; i < 5; ++i) {
        HttpRequest hanging(server_.url("/hang"));
        hanging.setCallback(count);
        client_.send(hanging);
    }
    HttpRequest quick(server_.url("/status/200"));
    quick.setCallback(count);
    client_.send(quick);
    // Reached with five transfers still hanging and one response waiting, so the shutdown meets
    // both kinds.
    ASSERT_TRUE(
        TestHttpServer::waitFor([&] { return client_.getReadyCount() == 1 && server_.arrivedCount() == 6; }));
    // Clears both counts at once and drops the waiting response instead of delivering it. The
    // server must then see all six connections finish.
    client_.shutdown();
    EXPECT_EQ(client_.getPendingCount(), 0u);
    EXPECT_EQ(client_.getReadyCount(), 0u);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(TestHttpServer::waitFor([&] { return server_.finished().size() == 6; }));

    // Sending is enough to start the client again after a shutdown; no separate call is needed.
    auto again = get("/status/200");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->succeeded);
}

TEST_F(HttpClientTest, ADestroyedClientLeavesNothingBehindInTheScheduler) {
    int calls = 0;
    {
        HttpClient local;
        HttpRequest request(server_.url("/status/200"));
        request.setCallback([&](HttpResponse&) { ++calls; });
        local.send(request);
        // The client goes out of scope with a response ready but not delivered, the point at which
        // a leftover entry in the scheduler would still have work to do.
        ASSERT_TRUE(TestHttpServer::waitFor([&] { return local.getReadyCount() == 1; }));
    }
    // These frames would run whatever the destroyed client had left registered, and would raise
    // the count if its callback were still called.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, TheProcessWideClientWorksLikeAnyOther) {
    HttpClient* shared = HttpClient::getInstance();
    ASSERT_EQ(shared, HttpClient::getInstance());
    int calls = 0;
    HttpRequest request(server_.url("/status/200"));
    // Adds 1 for a success and 100 for a failure, so the sum tells a failed reply (100) from a
    // second delivery (2).
    request.setCallback([&](HttpResponse& response) { calls += response.succeeded ? 1 : 100; });
    shared->send(request);
    EXPECT_TRUE(runFramesUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    // The fixture stops only its own client, so the shared one has to be shut down here before the
    // director is reset.
    shared->shutdown();
}

// ---- Escaping ------------------------------------------------------------------------------

TEST(HttpClientEscape, EscapesAllButUnreservedCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Letters, digits and the characters - . _ ~ pass unchanged, and each other byte becomes %
    // with two upper-case hex digits. Escaping goes by byte and not by character: the two bytes C3
    // A4 give %C3%A4. The string with a NUL inside is built with its length, because a plain
    // literal would end at the NUL.
    for (const Case& c : {
             Case{"", ""},
             Case{"Nibby", "Nibby"},
             Case{"AZaz09-._~", "AZaz09-._~"},
             Case{"a b", "a%20b"},
             Case{"&=+/?#%", "%26%3D%2B%2F%3F%23%25"},
             Case{R"({"coins":12,"name":"Nibby"})", "%7B%22coins%22%3A12%2C%22name%22%3A%22Nibby%22%7D"},
             Case{"\xC3\xA4\xE2\x82\xAC", "%C3%A4%E2%82%AC"},
             Case{std::string("a\0b", 3), "a%00b"},
             Case{"\r\n", "%0D%0A"},
         }) {
        EXPECT_EQ(HttpClient::escape(c.in), c.out) << c.in;
    }
}

} // namespace
} // namespace glimbo
