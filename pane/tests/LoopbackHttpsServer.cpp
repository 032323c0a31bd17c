// The loopback HTTPS server of the online client's tests, on OpenSSL.
#include "LoopbackHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace panetest {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A status outside the list still gets a word, so 503 is sent as "HTTP/1.1 503 Status".
const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

// Owns the three OpenSSL objects. Their free functions accept null, so a partly filled Tls can be
// destroyed too.
struct LoopbackHttpsServer::Tls {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  SSL_CTX* context = nullptr;
  ~Tls() {
    SSL_CTX_free(context);
    X509_free(certificate);
    EVP_PKEY_free(key);
  }
};

// Matches at the start of a header line and ignores case: "host:" finds "Host: localhost".
bool LoopbackHttpsServer::Request::HasHeader(const std::string& prefix) const {
  for (const std::string& line : headerLines)
    if (Lower(line).rfind(Lower(prefix), 0) == 0) return true;
  return false;
}

LoopbackHttpsServer::LoopbackHttpsServer() : m_tls(std::make_unique<Tls>()) {
  // OpenSSL writes to the socket with write(): a client that hung up must not end the test program.
  ::signal(SIGPIPE, SIG_IGN);
  // A self-signed certificate for both of the server's names, valid from an hour ago for a day.
  m_tls->key = EVP_EC_gen("P-256");
  X509* x = X509_new();
  m_tls->certificate = x;
  // The value 2 means X.509 version 3, which the extensions below require.
  X509_set_version(x, 2);
  static std::atomic<long> serial{1};
  // Keeps certificates with the same issuer name apart, within one process and between processes:
  // the first server of process 1234 gets serial 1234001.
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial++ + static_cast<long>(::getpid()) * 1000);
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 86400);
  X509_set_pubkey(x, m_tls->key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(x, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, x, x, nullptr, nullptr, 0);
  // Clients check the host against the alternative names, so both the name and the address are
  // listed. CA:TRUE lets the certificate serve as its own trust root.
  for (const auto& [nid, value] : {std::pair<int, const char*>{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                                   {NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    X509_add_ext(x, extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Signed last, because the signature covers all the fields and extensions set above.
  X509_sign(x, m_tls->key, EVP_sha256());

  char folder[] = "/tmp/mrvloopbackXXXXXX";
  if (!::mkdtemp(folder)) throw std::runtime_error("no temporary folder");
  m_folder = folder;
  m_certificateFile = m_folder + "/server.pem";
  FILE* file = std::fopen(m_certificateFile.c_str(), "w");
  // Writes the certificate alone; the private key stays in memory.
  PEM_write_X509(file, x);
  std::fclose(file);

  m_tls->context = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate(m_tls->context, x);
  SSL_CTX_use_PrivateKey(m_tls->context, m_tls->key);

  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, so servers running side by side do not collide;
  // getsockname reads the choice back.
  address.sin_port = 0;
  if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listener, 16) != 0)
    throw std::runtime_error("loopback server cannot listen");
  socklen_t length = sizeof address;
  ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
  // Started last, since the thread uses the listener and the TLS context.
  m_acceptor = std::thread([this] { iServe(); });
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  m_stop = true;
  // The acceptor is joined first, so no connection thread can be added after the list is taken.
  if (m_acceptor.joinable()) m_acceptor.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The threads are moved out and joined without the lock, because iConnection takes the same
    // mutex and would otherwise deadlock with the join.
    connections.swap(m_connections);
  }
  for (std::thread& t : connections) t.join();
  ::close(m_listener);
  // With an error code the removal reports failure without throwing, which a destructor must not
  // do.
  std::error_code error;
  std::filesystem::remove_all(m_folder, error);
}

void LoopbackHttpsServer::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_handler = std::move(handler);
}

// Returns a copy, so the caller can read it while connections go on adding requests.
std::vector<LoopbackHttpsServer::Request> LoopbackHttpsServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

void LoopbackHttpsServer::iServe() {
  while (!m_stop) {
    pollfd p{m_listener, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connections.emplace_back([this, fd] { iConnection(fd); });
  }
}

void LoopbackHttpsServer::iConnection(int fd) {
  SSL* ssl = SSL_new(m_tls->context);
  SSL_set_fd(ssl, fd);
  // Every way out runs this once. The socket is closed last because SSL_shutdown still writes to
  // it.
  auto finish = [&] {
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
  };
  if (SSL_accept(ssl) <= 0) {
    finish();
    return;
  }
  std::string head;
  char buffer[4096];
  // The head may arrive in pieces, so it is collected up to the blank line or until it reaches 64
  // KB.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    const int got = SSL_read(ssl, buffer, sizeof buffer);
    if (got <= 0) {
      finish();
      return;
    }
    head.append(buffer, static_cast<size_t>(got));
  }
  Request request;
  size_t lineStart = 0;
  bool first = true;
  while (true) {
    const size_t end = head.find("\r\n", lineStart);
    if (end == std::string::npos || end == lineStart) break;
    const std::string line = head.substr(lineStart, end - lineStart);
    lineStart = end + 2;
    if (first) {
      const size_t a = line.find(' ');
      const size_t b = line.find(' ', a + 1);
      // In "GET /a/b HTTP/1.1" the spaces are at 3 and 8, which gives the 4 characters "/a/b".
      request.path = line.substr(a + 1, b - a - 1);
      first = false;
      continue;
    }
    request.headerLines.push_back(line);
    // The 5 skips "host:", and the port stays in: "Host: localhost:8443" gives "localhost:8443".
    if (Lower(line).rfind("host:", 0) == 0) request.host = line.substr(line.find_first_not_of(' ', 5));
  }
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back(request);
    // The handler is copied here and called after the lock is released, so it may itself call
    // SetHandler or Requests. The request is recorded before the reply goes out, so a client that
    // has its reply finds it listed.
    handler = m_handler;
  }
  const Reply reply = handler ? handler(request) : Reply(404, {}, "none");
  const uint64_t size = reply.generatedSize ? reply.generatedSize : reply.body.size();
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) + "\r\n";
  // A statedLength of 0 or more replaces the real size, so a reply can announce 100 bytes and send
  // 10.
  out += "Content-Length: " + std::to_string(reply.statedLength >= 0 ? static_cast<uint64_t>(reply.statedLength) : size) +
         "\r\nConnection: close\r\n";
  for (const std::string& line : reply.headers) out += line + "\r\n";
  out += "\r\n";
  bool ok = SSL_write(ssl, out.data(), static_cast<int>(out.size())) > 0;
  if (reply.generatedSize) {
    std::string chunk(64 * 1024, 'x');
    for (uint64_t sent = 0; ok && sent < size && !m_stop; sent += chunk.size()) {
      // The last piece is cut to what remains: 100000 bytes go out as 65536 and 34464.
      const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - sent));
      ok = SSL_write(ssl, chunk.data(), static_cast<int>(n)) > 0;
    }
  } else if (!reply.body.empty()) {
    // A stalled reply sends at most stallAfter bytes, while Content-Length still follows the whole
    // body unless a length was stated.
    const size_t n = reply.stall ? std::min(reply.body.size(), reply.stallAfter) : reply.body.size();
    ok = SSL_write(ssl, reply.body.data(), static_cast<int>(n)) > 0;
  }
  if (ok && reply.stall) {
    // Silent until the test ends or the client hangs up.
    while (!m_stop) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
        char probe;
        // Peeking leaves the bytes for SSL_read; a result of 0 means the client has closed.
        if (::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) break;
        if (SSL_read(ssl, buffer, sizeof buffer) <= 0) break;
      }
    }
  }
  finish();
}

}  // namespace panetest
