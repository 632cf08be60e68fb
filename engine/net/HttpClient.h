// The HTTP client: requests run on one worker thread (a curl multi handle, so a slow server does not
// hold up the others) and their completions come back on the main thread, at the start of the next
// frame's scheduler update, in the order the transfers finished.
//
// Every sent request completes exactly once unless it is cancelled or its listener goes first;
// after a cancel nothing is ever called for it, even if the transfer had already finished and was
// only waiting for the next frame. Callbacks are created, called and destroyed on the main thread
// only (the worker never touches them), so a callback may hold RefPtrs to nodes.
//
// Completions are posted to the Director's current scheduler. Director::reset() drops what that
// scheduler had not yet run, so shut the client down before resetting the director (as tests do).
//
// Only http and https are allowed, redirects are followed (at most kMaxRedirects), and curl never
// raises signals. A reply larger than the cap is aborted as it arrives, never held in memory whole.
#pragma once

#include "engine/net/HttpRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace glimbo {

namespace detail {
struct HttpClientState;
}

// Derive from this to receive responses, or to tie callbacks to an object's life: requests sent
// with a listener are dropped once it is destroyed, whichever client they went to.
class HttpListener {
public:
    HttpListener() = default;
    // A copy is a different listener: requests sent for the original do not reach it.
    HttpListener(const HttpListener&) {}
    HttpListener& operator=(const HttpListener&) { return *this; }
    virtual ~HttpListener() = default;

    virtual void onHttpResponse(HttpResponse& response) { (void)response; }

private:
    friend class HttpClient;
    // Requests keep a weak reference; when it expires the listener is gone.
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

class HttpClient {
public:
    using RequestId = uint64_t;
    static constexpr double kDefaultConnectTimeout = 10.0;
    static constexpr double kDefaultTimeout = 30.0;
    static constexpr size_t kDefaultMaxReplySize = 16u * 1024 * 1024;
    static constexpr long kMaxRedirects = 5;

    // The process-wide client the game uses.
    static HttpClient* getInstance();

    // Independent clients are for tests and tools.
    HttpClient();
    ~HttpClient(); // shutdown()
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread only, like every other member. Starts the worker if it is not running. A request
    // that cannot work (no URL, a scheme other than http/https) still completes, as a failure.
    RequestId send(const HttpRequest& request);

    // Nothing is called for a cancelled request; its transfer is aborted.
    void cancel(RequestId id);
    void cancelRequestsFor(const HttpListener* listener);
    void cancelAll();
    // Cancels everything and joins the worker. A later send starts a new worker.
    void shutdown();

    // Requests sent and neither delivered nor dropped yet.
    size_t getPendingCount() const;
    // Of those, the ones that have finished and wait for the next frame to be delivered.
    size_t getReadyCount() const;

    // Defaults for requests that do not set their own, taken when a request is sent.
    void setDefaultConnectTimeout(double seconds) { connectTimeout_ = seconds; }
    double getDefaultConnectTimeout() const { return connectTimeout_; }
    void setDefaultTimeout(double seconds) { timeout_ = seconds; }
    double getDefaultTimeout() const { return timeout_; }
    void setDefaultMaxReplySize(size_t bytes) { maxReplySize_ = bytes; }
    size_t getDefaultMaxReplySize() const { return maxReplySize_; }

    // Percent-escapes everything but letters, digits and "-._~", for a query parameter value
    // (the game sends JSON that way). The caller builds the URL.
    static std::string escape(std::string_view value);

private:
    void startWorker();

    // Shared with the worker and with completions queued on the scheduler, which may outlive the client.
    std::shared_ptr<detail::HttpClientState> state_;
    std::thread worker_;
    RequestId nextId_ = 1;
    double connectTimeout_ = kDefaultConnectTimeout;
    double timeout_ = kDefaultTimeout;
    size_t maxReplySize_ = kDefaultMaxReplySize;
};

} // namespace glimbo
