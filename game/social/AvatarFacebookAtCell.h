// A friend's picture, as a row of the friends list and the visiting bar show it: the picture at the
// friend's address, drawn into a square of the side asked for, or "all_gui/fb_ava.jpg" while it
// downloads and whenever it cannot be had (no address, no answer, not a picture).
//
// A picture that arrived once is kept in the writable folder under a name made from its address, so
// the next run shows it at once; the address itself never becomes a path.
#pragma once

#include "engine/net/HttpClient.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace glimbo {

class AvatarFacebookAtCell : public Node, public HttpListener {
public:
    static constexpr const char* kPlaceholder = "all_gui/fb_ava.jpg";
    static constexpr size_t kMaxPictureBytes = 1024 * 1024;
    static constexpr double kTimeout = 15;

    static RefPtr<AvatarFacebookAtCell> create(const std::string& url, float side);
    // Shows another friend's picture (a recycled row).
    void setUrl(const std::string& url);
    const std::string& getUrl() const { return url_; }
    bool isShowingPicture() const { return showingPicture_; }

    // The writable file that keeps the picture of an address.
    static std::string cachePath(const std::string& url);

private:
    explicit AvatarFacebookAtCell(float side);
    void show(Texture2D* texture, bool picture);
    // The picture of `url` from the texture cache or the kept file; null when neither has it.
    static Texture2D* keptPicture(const std::string& url);
    void onDownloaded(const std::string& url, HttpResponse& response);

    float side_;
    std::string url_;
    RefPtr<Sprite> picture_;
    bool showingPicture_ = false;
    HttpClient::RequestId download_ = 0;
};

} // namespace glimbo
