// Reading the online service's credentials from the user's private settings file.
#include "OnlineServiceCredentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace Weldment {

namespace {

// Builds request header lines from a small per-user settings file. The path comes from the
// environment. The file is opened once, and its kind, owner, mode and size are checked on the open
// descriptor before its text is split into lines. A problem with the file or with one line gives
// an empty list and a message that names the problem without quoting the file's text.
constexpr size_t kMaxSettingsBytes = 4096;

// The settings the file may hold, each sent as a header line of the same name.
const char* const kSettingNames[] = {"sign", "clientId"};

// Carriage returns count as blanks, so files with CRLF line ends parse alike. For " sign \r",
// first is 1 and last is 4, which gives the four characters "sign".
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool Refuse(const CString& path, const char* problem, CString* error) {
  if (error) *error = path + u": " + CString::FromUtf8(problem);
  return false;
}

bool ReadPrivateFile(const CString& path, std::string& content, CString* error) {
  // O_NOFOLLOW makes a link in the last path component fail here. O_NONBLOCK keeps the open from
  // waiting on a pipe that has no writer; the S_ISREG test then turns such a pipe away.
  const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Refuse(path, "cannot be opened (missing, or a link)", error);
  struct stat st {};
  // Examining the descriptor, not the path, ties these checks to the very file that is read below,
  // even if the name is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok)
    Refuse(path, "cannot be examined", error);
  else if (!S_ISREG(st.st_mode))
    ok = Refuse(path, "is not a regular file", error);
  else if (st.st_uid != ::geteuid())
    ok = Refuse(path, "is not owned by the user", error);
  else if ((st.st_mode & 07777) != 0600)
    ok = Refuse(path, "must have mode 0600 (readable by its owner alone)", error);
  else if (static_cast<size_t>(st.st_size) > kMaxSettingsBytes)
    ok = Refuse(path, "is larger than 4 KiB", error);
  if (ok) {
    char buffer[kMaxSettingsBytes + 1];
    // The buffer has one byte more than the limit, so a file that grew after fstat shows up as
    // 4097 bytes and is refused instead of being cut short.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 || static_cast<size_t>(got) > kMaxSettingsBytes)
      ok = Refuse(path, "cannot be read", error);
    else
      content.assign(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return ok;
}

}  // namespace

CString GetOnlineServiceSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  // A relative XDG_CONFIG_HOME is ignored like an unset one.
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home ? home : "") + "/.config";
  }
  return CString::FromUtf8(folder + "/mrvcosting/online-service.conf");
}

std::vector<CString> ReadOnlineServiceHeaders(const CString& path, CString* error) {
  std::string content;
  if (!ReadPrivateFile(path, content, error)) return {};
  std::vector<CString> lines;
  size_t start = 0;
  int lineNumber = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = Trim(content.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    // Without an equals sign the name is empty and matches no setting.
    const std::string name = Trim(line.substr(0, equals == std::string::npos ? 0 : equals));
    bool known = false;
    for (const char* setting : kSettingNames) known = known || name == setting;
    if (equals == std::string::npos || !known) {
      Refuse(path, ("line " + std::to_string(lineNumber) + " is not a known setting").c_str(), error);
      return {};
    }
    const std::string value = Trim(line.substr(equals + 1));
    // The unsigned type lets UTF-8 bytes from 0x80 up pass. A tab inside a value is refused, while
    // tabs at its ends were already trimmed.
    for (unsigned char c : value)
      if (c < 0x20 || c == 0x7F) {
        Refuse(path, ("line " + std::to_string(lineNumber) + " holds a control character").c_str(), error);
        return {};
      }
    // A known name with no value, such as "sign=", is no error and sends no header. A list can
    // therefore be empty with the error left untouched.
    if (value.empty()) continue;
    lines.push_back(CString::FromUtf8(name + ": " + value));
  }
  return lines;
}

}  // namespace Weldment
