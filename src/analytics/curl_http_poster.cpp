// libcurl's multi interface: curl_multi_perform only moves sockets that are ready, so a frame never waits on
// the network.
#include <curl/curl.h>

#include "analytics/http_poster.h"

namespace velmora {

namespace {

class CurlHttpPoster : public HttpPoster {
 public:
  CurlHttpPoster() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _multi = curl_multi_init();
  }
  ~CurlHttpPoster() override {
    Finish();
    curl_multi_cleanup(_multi);
    curl_global_cleanup();
  }

  bool Post(const std::string& url, const std::string& body) override {
    if (_easy || !_multi) return false;
    _easy = curl_easy_init();
    if (!_easy) return false;
    _body = body;
    _answer = {};
    _headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(_easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers);
    curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, _body.c_str());
    curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
    curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &CurlHttpPoster::Collect);
    curl_easy_setopt(_easy, CURLOPT_WRITEDATA, &_answer.body);
    curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(_easy, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(_easy, CURLOPT_TIMEOUT, 30L);
    // Only http and https: a configured URL must not reach files or other schemes.
    curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_multi_add_handle(_multi, _easy);
    return true;
  }

  std::optional<HttpAnswer> Poll() override {
    if (!_easy) return std::nullopt;
    int running = 0;
    curl_multi_perform(_multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
      if (message->msg != CURLMSG_DONE || message->easy_handle != _easy) continue;
      HttpAnswer answer = std::move(_answer);
      if (message->data.result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int>(status);
      } else {
        answer.status = 0;
        answer.error = curl_easy_strerror(message->data.result);
      }
      Finish();
      return answer;
    }
    return std::nullopt;
  }

  bool Busy() const override { return _easy != nullptr; }

 private:
  static size_t Collect(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    // An answer is a few bytes of JSON; a collector that floods us is cut off.
    if (body->size() > 65536) return 0;
    body->append(data, size * count);
    return size * count;
  }

  void Finish() {
    if (!_easy) return;
    curl_multi_remove_handle(_multi, _easy);
    curl_easy_cleanup(_easy);
    curl_slist_free_all(_headers);
    _easy = nullptr;
    _headers = nullptr;
  }

  CURLM* _multi = nullptr;
  CURL* _easy = nullptr;
  curl_slist* _headers = nullptr;
  std::string _body;  // libcurl reads it while the request runs
  HttpAnswer _answer;
};

}  // namespace

std::unique_ptr<HttpPoster> MakeHttpPoster() { return std::make_unique<CurlHttpPoster>(); }

}  // namespace velmora
