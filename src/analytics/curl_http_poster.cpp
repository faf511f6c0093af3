// libcurl's multi interface: curl_multi_perform only moves sockets that are ready, so a frame never waits on
// the network. libcurl is opened when the first poster is made, not linked: with its TLS, Kerberos and LDAP
// libraries it is a third of what the program would load at start, for runs that mostly send nothing.
#include <curl/curl.h>
#include <dlfcn.h>

#include <type_traits>

#include "analytics/http_poster.h"

namespace velmora {

namespace {

// The libcurl functions the poster calls, from the library opened once for the process (never closed: its
// global state lives as long as the process).
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_global_cleanup) global_cleanup = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;

  /// Null where libcurl is not installed or lacks one of them: nothing is then sent.
  static const Curl* Get() {
    static const Curl* const curl = []() -> const Curl* {
      void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
      if (!library) return nullptr;
      static Curl c;
      bool complete = true;
      auto take = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function;
      };
      take(c.global_init, "curl_global_init");
      take(c.global_cleanup, "curl_global_cleanup");
      take(c.multi_init, "curl_multi_init");
      take(c.multi_cleanup, "curl_multi_cleanup");
      take(c.multi_add_handle, "curl_multi_add_handle");
      take(c.multi_remove_handle, "curl_multi_remove_handle");
      take(c.multi_perform, "curl_multi_perform");
      take(c.multi_info_read, "curl_multi_info_read");
      take(c.easy_init, "curl_easy_init");
      take(c.easy_cleanup, "curl_easy_cleanup");
      take(c.easy_setopt, "curl_easy_setopt");
      take(c.easy_getinfo, "curl_easy_getinfo");
      take(c.easy_strerror, "curl_easy_strerror");
      take(c.slist_append, "curl_slist_append");
      take(c.slist_free_all, "curl_slist_free_all");
      return complete ? &c : nullptr;
    }();
    return curl;
  }
};

class CurlHttpPoster : public HttpPoster {
 public:
  CurlHttpPoster() : _curl(Curl::Get()) {
    if (!_curl) return;
    _curl->global_init(CURL_GLOBAL_DEFAULT);
    _multi = _curl->multi_init();
  }
  ~CurlHttpPoster() override {
    if (!_curl) return;
    Finish();
    _curl->multi_cleanup(_multi);
    _curl->global_cleanup();
  }

  bool Post(const std::string& url, const std::string& body) override {
    if (_easy || !_multi) return false;
    _easy = _curl->easy_init();
    if (!_easy) return false;
    _body = body;
    _answer = {};
    _headers = _curl->slist_append(nullptr, "Content-Type: application/json");
    _curl->easy_setopt(_easy, CURLOPT_URL, url.c_str());
    _curl->easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers);
    _curl->easy_setopt(_easy, CURLOPT_POSTFIELDS, _body.c_str());
    _curl->easy_setopt(_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
    _curl->easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &CurlHttpPoster::Collect);
    _curl->easy_setopt(_easy, CURLOPT_WRITEDATA, &_answer.body);
    _curl->easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
    _curl->easy_setopt(_easy, CURLOPT_CONNECTTIMEOUT, 10L);
    _curl->easy_setopt(_easy, CURLOPT_TIMEOUT, 30L);
    // Only http and https: a configured URL must not reach files or other schemes.
    _curl->easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    _curl->easy_setopt(_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    _curl->multi_add_handle(_multi, _easy);
    return true;
  }

  std::optional<HttpAnswer> Poll() override {
    if (!_easy) return std::nullopt;
    int running = 0;
    _curl->multi_perform(_multi, &running);
    int queued = 0;
    while (CURLMsg* message = _curl->multi_info_read(_multi, &queued)) {
      if (message->msg != CURLMSG_DONE || message->easy_handle != _easy) continue;
      HttpAnswer answer = std::move(_answer);
      if (message->data.result == CURLE_OK) {
        long status = 0;
        _curl->easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int>(status);
      } else {
        answer.status = 0;
        answer.error = _curl->easy_strerror(message->data.result);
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
    _curl->multi_remove_handle(_multi, _easy);
    _curl->easy_cleanup(_easy);
    _curl->slist_free_all(_headers);
    _easy = nullptr;
    _headers = nullptr;
  }

  const Curl* _curl;
  CURLM* _multi = nullptr;
  CURL* _easy = nullptr;
  curl_slist* _headers = nullptr;
  std::string _body;  // libcurl reads it while the request runs
  HttpAnswer _answer;
};

}  // namespace

std::unique_ptr<HttpPoster> MakeHttpPoster() { return std::make_unique<CurlHttpPoster>(); }

}  // namespace velmora
