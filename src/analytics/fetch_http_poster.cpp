// The browser's fetch. Bodies go as text/plain, which a browser sends cross-origin without a preflight; the
// collector reads them as JSON all the same. A page that is being hidden stops its frames, so the batch to
// send then is handed to the page ahead of time and posted from its visibilitychange handler with keep-alive,
// which lets the request outlive the page.
#include <emscripten.h>

#include "analytics/http_poster.h"

// clang-format off
EM_JS(int, velmora_post_start, (const char* url, const char* body), {
  const posts = Module.velmoraPosts || (Module.velmoraPosts = {});
  const id = (Module.velmoraPostId = (Module.velmoraPostId || 0) + 1);
  const post = posts[id] = { done: false, status: 0 };
  fetch(UTF8ToString(url), { method: "POST", headers: { "Content-Type": "text/plain" }, body: UTF8ToString(body),
                             keepalive: true })
    .then((r) => { post.status = r.status; post.done = true; })
    .catch(() => { post.done = true; });
  return id;
});

EM_JS(int, velmora_post_state, (int id), {
  const post = (Module.velmoraPosts || {})[id];
  if (!post) return 0;
  if (!post.done) return -1;
  delete Module.velmoraPosts[id];
  return post.status;
});

EM_JS(void, velmora_leave_set, (const char* url, const char* body), {
  Module.velmoraLeave = url ? { url: UTF8ToString(url), body: UTF8ToString(body) } : null;
  if (Module.velmoraLeaveListening) return;
  Module.velmoraLeaveListening = true;
  document.addEventListener("visibilitychange", () => {
    const leave = Module.velmoraLeave;
    if (document.visibilityState !== "hidden" || !leave) return;
    Module.velmoraLeave = null;
    fetch(leave.url, { method: "POST", headers: { "Content-Type": "text/plain" }, body: leave.body, keepalive: true })
      .then((r) => { Module.velmoraLeaveAnswer = r.status; })
      .catch(() => { Module.velmoraLeaveAnswer = 0; });
  });
});

EM_JS(int, velmora_leave_answer, (), {
  const answer = Module.velmoraLeaveAnswer;
  if (answer === undefined) return -1;
  delete Module.velmoraLeaveAnswer;
  return answer;
});
// clang-format on

namespace velmora {

namespace {

class FetchHttpPoster : public HttpPoster {
 public:
  bool Post(const std::string& url, const std::string& body) override {
    if (_id) return false;
    _id = velmora_post_start(url.c_str(), body.c_str());
    return true;
  }
  std::optional<HttpAnswer> Poll() override {
    if (!_id) return std::nullopt;
    const int status = velmora_post_state(_id);
    if (status < 0) return std::nullopt;
    _id = 0;
    HttpAnswer answer;
    answer.status = status;
    if (status == 0) answer.error = "the request failed";
    return answer;
  }
  bool Busy() const override { return _id != 0; }
  bool SendsOnLeave() const override { return true; }
  void SendOnLeave(const std::string& url, const std::string& body) override {
    if (body.empty())
      velmora_leave_set(nullptr, nullptr);
    else
      velmora_leave_set(url.c_str(), body.c_str());
  }
  std::optional<HttpAnswer> LeaveAnswer() override {
    const int status = velmora_leave_answer();
    if (status < 0) return std::nullopt;
    HttpAnswer answer;
    answer.status = status;
    return answer;
  }

 private:
  int _id = 0;
};

}  // namespace

std::unique_ptr<HttpPoster> MakeHttpPoster() { return std::make_unique<FetchHttpPoster>(); }

}  // namespace velmora
