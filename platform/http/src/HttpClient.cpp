// HTTPS GET over libcurl: one easy handle per request, verification always on, no redirects followed.
#include "http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace mrv::http {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

struct UrlHandle {
  CURLU* url = curl_url();
  ~UrlHandle() { curl_url_cleanup(url); }
  std::string Part(CURLUPart part) const {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return std::string();
    std::string result(text);
    curl_free(text);
    return result;
  }
};

struct Transfer {
  Response response;
  const HeadersSink* onHeaders = nullptr;
  const BodySink* onBody = nullptr;
  const CancelTest* cancelled = nullptr;
  bool headersDone = false;
  bool stopped = false;
};

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::string line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new answer starts (after an interim 1xx answer the real one follows).
    t.response.rawHeaders.clear();
    t.response.contentLength = -1;
  }
  t.response.rawHeaders += line;
  const std::string lower = Lower(line);
  if (lower.rfind("content-length:", 0) == 0) {
    const std::string value = line.substr(15);
    char* end = nullptr;
    const long long length = std::strtoll(value.c_str(), &end, 10);
    if (end != value.c_str() && length >= 0) t.response.contentLength = length;
  }
  return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (t.cancelled && *t.cancelled && (*t.cancelled)()) {
    t.stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  if (t.onBody && *t.onBody && !(*t.onBody)(data, bytes)) {
    t.stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& t = *static_cast<Transfer*>(user);
  if (t.cancelled && *t.cancelled && (*t.cancelled)()) {
    t.stopped = true;
    return 1;
  }
  return 0;
}

// Everything a request of ours sets, whatever it asks for.
void SetCommonOptions(CURL* curl, const std::string& url, const Options& options, char* errorBuffer) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutS);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The loopback is never sent through a proxy; other proxies come from the environment, without
  // credentials of ours.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, " ");
}

}  // namespace

bool ParseUrl(const std::string& text, Url& out) {
  UrlHandle handle;
  if (!handle.url) return false;
  if (curl_url_set(handle.url, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
  Url url;
  url.scheme = Lower(handle.Part(CURLUPART_SCHEME));
  url.host = Lower(handle.Part(CURLUPART_HOST));
  if (url.scheme.empty() || url.host.empty()) return false;
  const std::string port = handle.Part(CURLUPART_PORT);
  url.port = port.empty() ? 0 : std::atoi(port.c_str());
  url.path = handle.Part(CURLUPART_PATH);
  if (url.path.empty()) url.path = "/";
  const std::string query = handle.Part(CURLUPART_QUERY);
  if (!query.empty()) url.path += "?" + query;
  url.hostPort = port.empty() ? url.host : url.host + ":" + port;
  out = url;
  return true;
}

Response Get(const std::string& url, const std::vector<std::string>& headerLines, const Options& options,
             const HeadersSink& onHeaders, const BodySink& onBody, const CancelTest& cancelled) {
  GlobalInit();
  Transfer t;
  t.onHeaders = &onHeaders;
  t.onBody = &onBody;
  t.cancelled = &cancelled;
  CURL* curl = curl_easy_init();
  if (!curl) {
    t.response.error = "the transfer could not be set up";
    return t.response;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  SetCommonOptions(curl, url, options, errorBuffer);
  curl_slist* headers = nullptr;
  for (const std::string& line : headerLines) headers = curl_slist_append(headers, line.c_str());
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  // The headers sink sees the final status before the first body byte.
  BodySink wrapped = [&](const char* data, size_t size) {
    if (!t.headersDone) {
      t.headersDone = true;
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      t.response.status = status;
      if (onHeaders && !onHeaders(t.response)) return false;
    }
    return !onBody || onBody(data, size);
  };
  t.onBody = &wrapped;
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = status;
  if (!t.headersDone && code == CURLE_OK) {
    // An answer without a body: the headers sink still sees it.
    t.headersDone = true;
    if (onHeaders && !onHeaders(t.response)) t.stopped = true;
  }
  char* location = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) t.response.location = location;
  t.response.cancelled = t.stopped;
  if (code != CURLE_OK && !t.stopped)
    t.response.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return t.response;
}

bool CheckConnection(const std::string& url, const Options& options, std::string* error) {
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  SetCommonOptions(curl, url, options, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK && error)
    *error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  curl_easy_cleanup(curl);
  return code == CURLE_OK;
}

}  // namespace mrv::http
