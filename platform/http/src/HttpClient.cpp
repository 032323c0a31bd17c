// HTTPS GET over libcurl: one easy handle per request, verification always on, no redirects followed.
#include "http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mrv::http {

namespace {

// The flag lets concurrent first callers run curl_global_init once, with the others waiting until
// it is done. Get and CheckConnection both call this before they create a handle.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 may be.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Owns one libcurl URL parser for a scope. The handle is null when the allocation failed, so users
// test url before they set anything on it.
struct UrlHandle {
  CURLU* url = curl_url();
  ~UrlHandle() { curl_url_cleanup(url); }
  // Copies the part out and frees libcurl's string. An absent part and a failed read both come
  // back as "", so a URL without a port gives an empty port here.
  std::string Part(CURLUPart part) const {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return std::string();
    std::string result(text);
    curl_free(text);
    return result;
  }
};

// The state of one Get, handed to the libcurl callbacks as their user pointer. The sinks are
// pointers to functions that live in Get's frame, so it must not outlive that call.
struct Transfer {
  Response response;
  const HeadersSink* onHeaders = nullptr;
  const BodySink* onBody = nullptr;
  const CancelTest* cancelled = nullptr;
  bool headersDone = false;
  // Set when one of our callbacks ends the transfer; Get uses it to report a cancellation instead
  // of the error libcurl returns for it.
  bool stopped = false;
};

// libcurl calls this once per header line, CRLF included. Returning any count other than the bytes
// received would fail the transfer.
size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::string line(data, bytes);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new answer starts (after an interim 1xx answer the real one follows).
    t.response.rawHeaders.clear();
    // A length stated by the earlier answer must not be taken for that of the one now starting.
    t.response.contentLength = -1;
  }
  t.response.rawHeaders += line;
  const std::string lower = Lower(line);
  if (lower.rfind("content-length:", 0) == 0) {
    // "content-length:" is 15 characters long. For "Content-Length: 512" strtoll skips the space,
    // reads 512 and stops at the CR; a value without digits leaves end at the start, and the
    // length stays -1.
    const std::string value = line.substr(15);
    char* end = nullptr;
    const long long length = std::strtoll(value.c_str(), &end, 10);
    if (end != value.c_str() && length >= 0) t.response.contentLength = length;
  }
  return bytes;
}

// The cancel test comes first, so a piece that arrives after a cancellation is not delivered. The
// function objects are checked for emptiness as well, since calling an empty std::function throws,
// here through libcurl's C frames.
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

// Covers the time in which no body arrives, such as connecting or waiting for a silent peer, when
// OnBody is not called. A non-zero return makes libcurl abort the transfer.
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
  // libcurl keeps this pointer, so the buffer must stay alive as long as the handle performs
  // transfers.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 demands that the certificate names the host asked for; VERIFYPEER alone checks only the
  // chain.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  // Together with the next option: a transfer averaging under 1 byte per second for stallTimeoutS
  // seconds fails. There is no limit on total time, so a slow but moving download goes on.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutS);
  // Keeps libcurl from using signals for timeouts, which are process-wide and unsuitable when
  // transfers run on several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The loopback is never sent through a proxy; other proxies come from the environment, without
  // credentials of ours.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, " ");
}

std::mutex g_replyMutex;
ReplySource g_replySource;

// Returns a copy, so the source runs outside the lock and a request already started is unaffected
// when SetReplySource replaces it.
ReplySource CurrentReplySource() {
  const std::lock_guard<std::mutex> lock(g_replyMutex);
  return g_replySource;
}

// The harness's answer served on a loopback listener of its own: the client's socket is pointed at it
// when curl opens one, and only that connection is served (another is hung up on). The peer writes the
// answer, ends the stream and takes what the client sends until it hangs up.
class ReplyPeer {
 public:
  explicit ReplyPeer(std::string reply) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) return;
    m_address.sin_family = AF_INET;
    m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof m_address;
    // The port in m_address is still 0, so bind picks a free one and getsockname writes it back
    // for Open to use. Listening starts before the thread does, so a connect succeeds even if
    // accept has not been reached.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&m_address), sizeof m_address) != 0 ||
        ::listen(m_listener, 4) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&m_address), &length) != 0) {
      ::close(m_listener);
      m_listener = -1;
      return;
    }
    m_thread = std::thread([this, reply = std::move(reply)] { Serve(reply); });
  }
  ~ReplyPeer() {
    // Wakes an accept still waiting (curl never connected), then the peer ends.
    if (m_listener >= 0) ::shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable()) m_thread.join();
    // Closed only after the join, so the thread cannot call accept on a descriptor number that has
    // since been reused.
    if (m_listener >= 0) ::close(m_listener);
  }
  ReplyPeer(const ReplyPeer&) = delete;
  ReplyPeer& operator=(const ReplyPeer&) = delete;
  bool Ready() const { return m_listener >= 0; }

  // libcurl connects to whatever address this leaves in the structure, which is how the request
  // reaches the listener whatever port the URL names. m_client is never reset, so a second
  // connection for the same request is refused.
  static curl_socket_t Open(void* user, curlsocktype, curl_sockaddr* address) {
    ReplyPeer& peer = *static_cast<ReplyPeer*>(user);
    if (address->family != AF_INET || address->addrlen < sizeof(sockaddr_in) || peer.m_client.load() >= 0)
      return CURL_SOCKET_BAD;
    std::memcpy(&address->addr, &peer.m_address, sizeof peer.m_address);
    const int fd = ::socket(AF_INET, address->socktype | SOCK_CLOEXEC, address->protocol);
    peer.m_client.store(fd);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
  }

 private:
  // Compares the local port of libcurl's socket with the remote port of the accepted one; both
  // ends of one loopback connection show the same number.
  bool Ours(int fd) const {
    const int client = m_client.load();
    sockaddr_in mine{}, theirs{};
    socklen_t mineLength = sizeof mine, theirsLength = sizeof theirs;
    return client >= 0 && ::getsockname(client, reinterpret_cast<sockaddr*>(&mine), &mineLength) == 0 &&
           ::getpeername(fd, reinterpret_cast<sockaddr*>(&theirs), &theirsLength) == 0 &&
           mine.sin_port == theirs.sin_port;
  }

  void Serve(const std::string& reply) {
    int fd = -1;
    while ((fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0 && !Ours(fd)) ::close(fd);
    if (fd < 0) return;
    for (size_t sent = 0; sent < reply.size();) {
      // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a client that
      // hung up into an error return instead of a SIGPIPE that would end the process.
      const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    // Closing with unread request bytes would reset the connection, and the client could lose the
    // end of the reply.
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
  }

  int m_listener = -1;
  sockaddr_in m_address{};
  std::atomic<int> m_client{-1};
  std::thread m_thread;
};

// The plain-HTTP form of an https URL, its port stated so that a target the answer resolves against it
// can be told apart from one the answer names over http itself.
std::string PlainForm(const std::string& url, std::string* hostPort) {
  UrlHandle handle;
  if (!handle.url || curl_url_set(handle.url, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return url;
  std::string port = handle.Part(CURLUPART_PORT);
  if (port.empty()) port = "443";
  curl_url_set(handle.url, CURLUPART_SCHEME, "http", 0);
  curl_url_set(handle.url, CURLUPART_PORT, port.c_str(), 0);
  *hostPort = Lower(handle.Part(CURLUPART_HOST)) + ":" + port;
  return handle.Part(CURLUPART_URL);
}

std::string HttpsForm(const std::string& location, const std::string& hostPort) {
  UrlHandle handle;
  if (!handle.url || curl_url_set(handle.url, CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) return location;
  if (Lower(handle.Part(CURLUPART_SCHEME)) != "http" ||
      Lower(handle.Part(CURLUPART_HOST)) + ":" + handle.Part(CURLUPART_PORT) != hostPort)
    return location;
  curl_url_set(handle.url, CURLUPART_SCHEME, "https", 0);
  if (handle.Part(CURLUPART_PORT) == "443") curl_url_set(handle.url, CURLUPART_PORT, nullptr, 0);
  return handle.Part(CURLUPART_URL);
}

}  // namespace

void SetReplySource(ReplySource source) {
  const std::lock_guard<std::mutex> lock(g_replyMutex);
  g_replySource = std::move(source);
}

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
  const ReplySource replySource = CurrentReplySource();
  std::unique_ptr<ReplyPeer> peer;
  std::string plainHostPort;
  curl_slist* resolve = nullptr;
  if (replySource) {
    peer = std::make_unique<ReplyPeer>(replySource(url));
    if (!peer->Ready()) {
      curl_easy_cleanup(curl);
      t.response.error = "the reply source could not be connected";
      return t.response;
    }
    const std::string plain = PlainForm(url, &plainHostPort);
    curl_easy_setopt(curl, CURLOPT_URL, plain.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    // An empty string also turns off proxies named in the environment, which would otherwise
    // receive the connection.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    resolve = curl_slist_append(resolve, (plainHostPort + ":127.0.0.1").c_str());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &ReplyPeer::Open);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, peer.get());
  }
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
  // Without this libcurl never calls OnProgress.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  // The headers sink sees the final status before the first body byte.
  BodySink wrapped = [&](const char* data, size_t size) {
    // Runs on the first piece only. A refusal by the headers sink returns false to OnBody, which
    // marks the transfer as stopped.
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
  if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
    t.response.location = peer ? HttpsForm(location, plainHostPort) : std::string(location);
  t.response.cancelled = t.stopped;
  if (code != CURLE_OK && !t.stopped)
    t.response.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  curl_slist_free_all(headers);
  // This closes the client's socket, which ends the peer's receive loop; the ReplyPeer destructor,
  // run on return, joins that thread. The redirect target is copied earlier because its string
  // belongs to the handle.
  curl_easy_cleanup(curl);
  curl_slist_free_all(resolve);
  return t.response;
}

// CONNECT_ONLY ends the transfer after the connection and TLS handshake. The reply source is not
// consulted here.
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
