// What the game hands the HTTP client (a request) and what it gets back (a response).
//
// A request is a plain value: the client copies what it needs for the transfer, so the caller may
// let it go right after HttpClient::send. Time-outs and the reply size cap left unset take the
// client's defaults at the moment of sending.
//
// `succeeded` means the transfer finished without a transport error AND the server answered with a
// 2xx status. A 404 or 500 reply is not succeeded, with its status and body kept; a time-out, a
// refused connection, a bad URL or an over-size reply is not succeeded with status 0. `error` says
// why whenever `succeeded` is false ("HTTP status 404", curl's own text, "reply larger than ...").
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glimbo {

class HttpListener;

enum class HttpMethod { Get, Post };

struct HttpResponse {
    std::string tag;
    std::string url; // as requested, before any redirect
    long statusCode = 0;
    bool succeeded = false;
    std::vector<char> body;
    std::string error;

    std::string_view bodyText() const { return {body.data(), body.size()}; }
};

using HttpCallback = std::function<void(HttpResponse&)>;

class HttpRequest {
public:
    HttpRequest() = default;
    explicit HttpRequest(std::string url, HttpMethod method = HttpMethod::Get)
        : url_(std::move(url)), method_(method) {}

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }
    void setMethod(HttpMethod method) { method_ = method; }
    HttpMethod getMethod() const { return method_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

    // Whole header lines, "Name: value".
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    void addHeader(std::string line) { headers_.push_back(std::move(line)); }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    // The POST body, sent as given (bytes, not a C string). Ignored for GET.
    void setBody(std::string body) { body_ = std::move(body); }
    const std::string& getBody() const { return body_; }

    // Seconds. Connect covers the name look-up and the connection; total covers the whole exchange.
    void setConnectTimeout(double seconds) { connectTimeout_ = seconds; }
    std::optional<double> getConnectTimeout() const { return connectTimeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }
    std::optional<double> getTimeout() const { return timeout_; }
    void setMaxReplySize(size_t bytes) { maxReplySize_ = bytes; }
    std::optional<size_t> getMaxReplySize() const { return maxReplySize_; }

    // Called on the main thread when the request completes, unless it was cancelled first.
    void setCallback(HttpCallback callback) { callback_ = std::move(callback); }
    const HttpCallback& getCallback() const { return callback_; }

    // The request belongs to `listener`: once the listener is destroyed (or cancelRequestsFor is
    // called with it) the request is dropped and nothing is called. Without a callback, the
    // listener's onHttpResponse receives the response.
    void setListener(HttpListener* listener) { listener_ = listener; }
    HttpListener* getListener() const { return listener_; }

private:
    std::string url_;
    HttpMethod method_ = HttpMethod::Get;
    std::string tag_;
    std::vector<std::string> headers_;
    std::string body_;
    std::optional<double> connectTimeout_;
    std::optional<double> timeout_;
    std::optional<size_t> maxReplySize_;
    HttpCallback callback_;
    HttpListener* listener_ = nullptr;
};

} // namespace glimbo
