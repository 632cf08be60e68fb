// The HTTP client over libcurl: the main thread hands transfers to a worker running a curl multi
// handle; finished transfers come back through a queue that a function posted to the scheduler drains.
//
// Two sides of the state never mix: callbacks, listeners and the table of pending requests belong to
// the main thread; easy handles and received bytes belong to the worker. They meet only in the
// mutex-guarded queues (incoming transfers, aborts, finished responses). One drain is posted per
// finished transfer; each drains everything queued, so a drain lost to a director reset is made up
// by the next one and the order stays the order of completion.
#include "engine/net/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace glimbo {

namespace {
// How long the worker sleeps at most without news; it also checks for vanished listeners this often.
constexpr int kPollMs = 100;
constexpr const char* kProtocols = "http,https";
constexpr const char* kUserAgent = "Glimbo/1.0";
// Log lines show at most 120 characters of a URL: the game puts whole JSON documents in queries.

// What the worker needs of a request, plus what it gathers while the transfer runs.
struct Transfer {
    HttpClient::RequestId id = 0;
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string tag;
    std::vector<std::string> headers;
    std::string body;
    long connectTimeoutMs = 0;
    long timeoutMs = 0;
    size_t maxReplySize = 0;
    bool hasListener = false;
    std::weak_ptr<char> listenerToken;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<char> received;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

struct Finished {
    HttpClient::RequestId id = 0;
    bool dropped = false; // its listener went away: forget the request, call nothing
    HttpResponse response;
};

struct Pending {
    HttpCallback callback;
    HttpListener* listener = nullptr;
    bool hasListener = false;
    std::weak_ptr<char> listenerToken;
};

long toMilliseconds(std::optional<double> seconds, double fallback, const char* what) {
    double value = seconds.value_or(fallback);
    if (!(value > 0)) {
        GLIMBO_WARN("HttpClient: %s of %g s is not positive, using %g s", what, value, fallback);
        value = fallback;
    }
    return std::max(1L, std::lround(std::min(value * 1000.0, double(LONG_MAX / 2))));
}

std::string replyTooLargeText(size_t cap) {
    return "reply larger than " + std::to_string(cap) + " bytes";
}
} // namespace

namespace detail {
struct HttpClientState {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<HttpClient::RequestId> aborts;
    bool abortAll = false;
    bool stop = false;
    std::deque<Finished> ready;
    CURLM* multi = nullptr; // set before the worker starts, cleared after it is joined

    // Main thread only.
    std::unordered_map<HttpClient::RequestId, Pending> pending;

    // Main thread: nothing queued is started or delivered any more. The callbacks are destroyed
    // after the table is empty, since what they hold may cancel requests as it goes.
    void forgetAll() {
        auto dropped = std::move(pending);
        pending.clear();
        std::lock_guard lock(mutex);
        incoming.clear();
        aborts.clear();
        ready.clear();
    }
};
} // namespace detail

using detail::HttpClientState;

namespace {

void deliver(const std::shared_ptr<HttpClientState>& state) {
    // One at a time, unlocked while calling: a callback may send, cancel or shut the client down.
    for (;;) {
        Finished finished;
        {
            std::lock_guard lock(state->mutex);
            if (state->ready.empty()) return;
            finished = std::move(state->ready.front());
            state->ready.pop_front();
        }
        auto it = state->pending.find(finished.id);
        if (it == state->pending.end()) continue; // cancelled
        Pending pending = std::move(it->second);
        state->pending.erase(it);
        if (finished.dropped) continue;
        if (pending.hasListener && pending.listenerToken.expired()) continue;
        if (pending.callback) {
            pending.callback(finished.response);
        } else if (pending.listener) {
            pending.listener->onHttpResponse(finished.response);
        }
    }
}

// From either thread: queue a finished request and have the next frame deliver it.
void post(const std::shared_ptr<HttpClientState>& state, Finished finished) {
    {
        std::lock_guard lock(state->mutex);
        state->ready.push_back(std::move(finished));
    }
    Director::getInstance()->getScheduler()->performFunctionInMainThread([state] { deliver(state); });
}

size_t onReplyData(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (bytes > transfer->maxReplySize - transfer->received.size()) {
        transfer->tooLarge = true;
        return 0; // anything but `bytes` makes curl abort the transfer
    }
    if (transfer->received.empty()) {
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > 0) transfer->received.reserve(std::min(size_t(announced), transfer->maxReplySize));
    }
    transfer->received.insert(transfer->received.end(), data, data + bytes);
    return bytes;
}

bool configure(Transfer& t) {
    CURL* e = t.easy;
    CURLcode code = CURLE_OK;
    auto set = [&code](CURLcode result) {
        if (code == CURLE_OK) code = result;
    };
    set(curl_easy_setopt(e, CURLOPT_URL, t.url.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols));
    set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols));
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, HttpClient::kMaxRedirects));
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.connectTimeoutMs));
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.timeoutMs));
    set(curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent));
    set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onReplyData));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
    // Refuses a reply that announces its size up front before a byte of it arrives.
    set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                         curl_off_t(std::min<size_t>(t.maxReplySize, INT64_MAX))));
    for (const std::string& line : t.headers)
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    if (t.method == HttpMethod::Post) {
        // Without this curl waits for a "100 Continue" before sending a large body.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        set(curl_easy_setopt(e, CURLOPT_POST, 1L));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size())));
        set(curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data()));
    }
    if (t.headerList) set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList));
    if (code != CURLE_OK) {
        GLIMBO_WARN("HttpClient: cannot set up %.120s: %s", t.url.c_str(), curl_easy_strerror(code));
        std::snprintf(t.errorBuffer, sizeof t.errorBuffer, "%s", curl_easy_strerror(code));
    }
    return code == CURLE_OK;
}

Finished makeFinished(Transfer& t, CURLcode result) {
    Finished finished;
    finished.id = t.id;
    HttpResponse& r = finished.response;
    r.tag = std::move(t.tag);
    r.url = std::move(t.url);
    if (result == CURLE_OK) {
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
        r.body = std::move(t.received);
        r.succeeded = r.statusCode >= 200 && r.statusCode < 300;
        if (!r.succeeded) r.error = "HTTP status " + std::to_string(r.statusCode);
        return finished;
    }
    if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        r.error = replyTooLargeText(t.maxReplySize);
    } else {
        r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
    }
    GLIMBO_WARN("HttpClient: %.120s failed: %s", r.url.c_str(), r.error.c_str());
    return finished;
}

Finished failedToStart(Transfer& t, const char* why) {
    Finished finished;
    finished.id = t.id;
    finished.response.tag = std::move(t.tag);
    finished.response.url = std::move(t.url);
    finished.response.error = why;
    GLIMBO_WARN("HttpClient: %.120s failed: %s", finished.response.url.c_str(), why);
    return finished;
}

void removeFrom(CURLM* multi, std::vector<std::unique_ptr<Transfer>>& active, size_t index) {
    curl_multi_remove_handle(multi, active[index]->easy);
    active.erase(active.begin() + long(index));
}

void runWorker(std::shared_ptr<HttpClientState> state, CURLM* multi) {
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        std::vector<HttpClient::RequestId> aborts;
        bool abortAll = false;
        {
            std::lock_guard lock(state->mutex);
            if (state->stop) break;
            incoming.swap(state->incoming);
            aborts.swap(state->aborts);
            abortAll = std::exchange(state->abortAll, false);
        }
        // Aborts first: they were asked for before any of the new transfers were sent.
        if (abortAll) {
            while (!active.empty())
                removeFrom(multi, active, active.size() - 1);
        }
        for (HttpClient::RequestId id : aborts) {
            auto it = std::find_if(active.begin(), active.end(), [id](const auto& t) { return t->id == id; });
            if (it != active.end()) removeFrom(multi, active, size_t(it - active.begin()));
        }
        for (auto& t : incoming) {
            t->easy = curl_easy_init();
            if (!t->easy) {
                post(state, failedToStart(*t, "cannot create a curl handle"));
            } else if (!configure(*t)) {
                post(state, failedToStart(*t, t->errorBuffer));
            } else if (CURLMcode code = curl_multi_add_handle(multi, t->easy); code != CURLM_OK) {
                post(state, failedToStart(*t, curl_multi_strerror(code)));
            } else {
                active.push_back(std::move(t));
            }
        }
        for (size_t i = active.size(); i-- > 0;) {
            if (!active[i]->hasListener || !active[i]->listenerToken.expired()) continue;
            Finished dropped;
            dropped.id = active[i]->id;
            dropped.dropped = true;
            removeFrom(multi, active, i);
            post(state, std::move(dropped));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;
            auto it =
                std::find_if(active.begin(), active.end(), [easy](const auto& t) { return t->easy == easy; });
            if (it == active.end()) continue;
            Finished finished = makeFinished(**it, result);
            removeFrom(multi, active, size_t(it - active.begin()));
            post(state, std::move(finished));
        }
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    while (!active.empty())
        removeFrom(multi, active, active.size() - 1);
}

} // namespace

// ---- HttpClient ------------------------------------------------------------------------------

HttpClient* HttpClient::getInstance() {
    static HttpClient client; // its destructor joins the worker at exit; the director is never destroyed
    return &client;
}

HttpClient::HttpClient() : state_(std::make_shared<HttpClientState>()) {
    static std::once_flag curlReady;
    std::call_once(curlReady, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            GLIMBO_ERROR("HttpClient: curl_global_init failed");
    });
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::startWorker() {
    state_->multi = curl_multi_init();
    if (!state_->multi) {
        GLIMBO_ERROR("HttpClient: cannot create a curl multi handle");
        return;
    }
    worker_ = std::thread(runWorker, state_, state_->multi);
}

HttpClient::RequestId HttpClient::send(const HttpRequest& request) {
    RequestId id = nextId_++;
    Pending pending;
    pending.callback = request.getCallback();
    pending.listener = request.getListener();
    pending.hasListener = pending.listener != nullptr;
    if (pending.listener) pending.listenerToken = pending.listener->token_;

    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->method = request.getMethod();
    transfer->url = request.getUrl();
    transfer->tag = request.getTag();
    transfer->headers = request.getHeaders();
    transfer->body = request.getBody();
    transfer->connectTimeoutMs =
        toMilliseconds(request.getConnectTimeout(), connectTimeout_, "connect time-out");
    transfer->timeoutMs = toMilliseconds(request.getTimeout(), timeout_, "time-out");
    transfer->maxReplySize = request.getMaxReplySize().value_or(maxReplySize_);
    transfer->hasListener = pending.hasListener;
    transfer->listenerToken = pending.listenerToken;
    state_->pending.emplace(id, std::move(pending));

    if (!worker_.joinable()) startWorker();
    if (!state_->multi) {
        post(state_, failedToStart(*transfer, "the HTTP client could not start"));
        return id;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(state_->multi);
    return id;
}

void HttpClient::cancel(RequestId id) {
    auto dropped = state_->pending.extract(id); // its callback goes when this function is done
    if (!dropped) return;
    std::lock_guard lock(state_->mutex);
    auto& incoming = state_->incoming;
    incoming.erase(
        std::remove_if(incoming.begin(), incoming.end(), [id](const auto& t) { return t->id == id; }),
        incoming.end());
    state_->aborts.push_back(id);
    if (state_->multi) curl_multi_wakeup(state_->multi);
}

void HttpClient::cancelRequestsFor(const HttpListener* listener) {
    if (!listener) return;
    std::vector<RequestId> ids;
    for (const auto& [id, pending] : state_->pending)
        if (pending.listener == listener) ids.push_back(id);
    for (RequestId id : ids)
        cancel(id);
}

void HttpClient::cancelAll() {
    state_->forgetAll();
    std::lock_guard lock(state_->mutex);
    state_->abortAll = true;
    if (state_->multi) curl_multi_wakeup(state_->multi);
}

void HttpClient::shutdown() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(state_->mutex);
            state_->stop = true;
        }
        curl_multi_wakeup(state_->multi);
        worker_.join();
    }
    if (state_->multi) curl_multi_cleanup(state_->multi);
    state_->multi = nullptr;
    state_->forgetAll();
    std::lock_guard lock(state_->mutex);
    state_->abortAll = false;
    state_->stop = false;
}

size_t HttpClient::getPendingCount() const {
    return state_->pending.size();
}

size_t HttpClient::getReadyCount() const {
    std::lock_guard lock(state_->mutex);
    size_t count = 0;
    for (const Finished& finished : state_->ready)
        if (!finished.dropped && state_->pending.count(finished.id)) ++count;
    return count;
}

std::string HttpClient::escape(std::string_view value) {
    if (value.size() > size_t(INT_MAX)) {
        GLIMBO_WARN("HttpClient::escape: %zu bytes is too long to escape", value.size());
        return {};
    }
    // Since curl 7.82 the handle argument is ignored, so no handle is needed here.
    char* escaped = curl_easy_escape(nullptr, value.data(), int(value.size()));
    if (!escaped) {
        GLIMBO_WARN("HttpClient::escape: curl_easy_escape failed");
        return {};
    }
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

} // namespace glimbo
