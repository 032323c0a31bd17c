// HTTPS GET for the online template client, as WinINet's request objects served it: header lines added to
// the request, the status and the raw response headers, the body streamed to the caller with a cancel test
// between reads. Redirects are never followed here: the caller sees 3xx and decides. Only https is spoken,
// the peer's certificate and host name are always verified, no cookies are kept and no credentials are
// given to a proxy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Platform.h"

namespace mrv::http {

// The parts of an absolute URL. `hostPort` is the host, with ":port" when the URL names a port.
struct Url {
  std::string scheme;  // lower case
  std::string host;    // lower case
  int port = 0;        // the port the URL names, 0 when it names none
  std::string path;    // path and query, "/" at least
  std::string hostPort;
};

// Splits an absolute URL; false for a relative or malformed one.
PLATFORM_API bool ParseUrl(const std::string& text, Url& out);

struct Options {
  // A file of trusted certificates used instead of the system's (tests trust their own server this way).
  std::string caFile;
  long connectTimeoutMs = 30000;
  // A transfer that moves no byte for this long fails, so that a dead peer cannot hold a worker forever.
  long stallTimeoutS = 60;
};

struct Response {
  long status = 0;           // 0 when no answer came
  std::string rawHeaders;    // the status line and header lines as received (CRLF)
  int64_t contentLength = -1;  // -1 when the answer states none
  std::string location;      // the redirect target resolved against the request URL, "" when none
  bool cancelled = false;    // the cancel test or the body sink stopped the transfer
  std::string error;         // why the transfer failed (transport, TLS, protocol); "" when it did not
};

// Called once the headers of the answer are in, before any body byte; false stops the transfer.
using HeadersSink = std::function<bool(const Response&)>;
// Called with each piece of the body; false stops the transfer.
using BodySink = std::function<bool(const char* data, size_t size)>;
// Asked between reads, and at least once a second while the peer sends nothing; true stops the transfer.
using CancelTest = std::function<bool()>;

// One GET of an https URL with the given header lines ("Name: value"). Never throws.
PLATFORM_API Response Get(const std::string& url, const std::vector<std::string>& headerLines, const Options& options,
                          const HeadersSink& onHeaders, const BodySink& onBody, const CancelTest& cancelled);

// The transport seam of the fuzz harness, never set by the product: while a source is set, Get sends its
// request as plain HTTP over a local socket and reads, as the answer, the bytes the source gives for that
// URL (the status line, the header lines and the body, as a server would send them), then the end of the
// stream. No name is looked up, no proxy is used and no TLS is spoken; a redirect target that names the
// request's own host and port over http is given back as https, as the TLS server's would be. An empty
// function clears it.
using ReplySource = std::function<std::string(const std::string& url)>;
PLATFORM_API void SetReplySource(ReplySource source);

// Whether a TLS connection to the URL's host can be made (the certificate verified); sends no request.
PLATFORM_API bool CheckConnection(const std::string& url, const Options& options, std::string* error = nullptr);

}  // namespace mrv::http
