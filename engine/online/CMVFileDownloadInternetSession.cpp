// The online template client: listings, the guarded download and the session's state.
#include "CMVFileDownloadInternetSession.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "OnlineServiceCredentials.h"
#include "base/TempFiles.h"
#include "http/HttpClient.h"

namespace {

// Appended by GetDownloadFolder to the chosen parent folder; iTransfer accepts download paths
// directly inside the resulting folder and nowhere else.
const char kFolderName[] = "Onctmp";
// Added to the cleaned template name when a listing is parsed. The file name the server sends is
// tested for its ending but does not become part of the local path.
const char16_t kTemplateExtension[] = u".mrvcts";

// Invalid UTF-8 sequences become U+FFFD, so that one bad name costs its entry, not the whole listing.
std::string ReplaceBadUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 0x6, so two bytes. A stray
    // continuation byte such as 0x80 matches no pattern and gets 0, which marks it bad.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text is bad, and so are the lead bytes 0xC0 and 0xC1,
    // which could only spell ASCII in an overlong form.
    bool valid = length > 0 && i + length <= bytes.size() && !(length == 2 && c < 0xC2);
    for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(bytes[i + k]) >> 6) == 0x2;
    if (valid && length == 3) {
      const unsigned char d = static_cast<unsigned char>(bytes[i + 1]);
      // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one from 0xA0 up
      // would encode a UTF-16 surrogate.
      valid = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d >= 0xA0);
    }
    if (valid && length == 4) {
      const unsigned char d = static_cast<unsigned char>(bytes[i + 1]);
      // The same for four bytes: 0xF0 needs a second byte of at least 0x90, and anything above F4
      // 8F lies beyond U+10FFFF.
      valid = c <= 0xF4 && !(c == 0xF0 && d < 0x90) && !(c == 0xF4 && d >= 0x90);
    }
    if (valid) {
      out.append(bytes, i, length);
      i += length;
    } else {
      // Just one byte is skipped, so that a good character right after the damage survives: E2 82
      // 41 becomes two U+FFFD and then "A".
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// A member's value as text: strings as they are, numbers written out; anything else gives nothing.
bool FieldText(const nlohmann::ordered_json& value, CString& text) {
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    // The replacement mark means the text arrived damaged. Refusing it here makes iParseListing
    // skip an entry whose name or address cannot be relied on, or leave a manufacturer's site
    // blank. `text` stays unchanged whenever the result is false.
    if (s.find("\xEF\xBF\xBD") != std::string::npos) return false;
    text = CString::FromUtf8(s);
  } else if (value.is_number()) {
    text = CString::FromUtf8(value.dump());
  } else {
    return false;
  }
  return true;
}

// A server-named template becomes a file name of letters, digits, "-", "_" and "." only, without a
// leading "." (so no ".." or hidden name), at most the cap long; "" when nothing is left.
CString SafeFileName(const CString& name) {
  CString safe;
  for (int i = 0; i < name.GetLength() && safe.GetLength() < CMVFileDownloadInternetSession::kMaxFileNameUnits;
       ++i) {
    const char16_t c = name[i];
    const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                      c == u'-' || c == u'_' || c == u'.';
    // A dot is dropped at the start and after another dot, while other unwanted characters turn
    // into "_": "..a b..c" becomes "a_b.c". The test looks at the output built so far, so dots
    // that follow a dropped dot are judged correctly too.
    if (c == u'.' && (safe.IsEmpty() || safe[safe.GetLength() - 1] == u'.')) continue;
    safe += keep ? c : u'_';
  }
  return safe;
}

// The length is compared first, so a text shorter than the ending is a plain mismatch. The ending
// is matched without regard to case.
bool EndsWithNoCase(const CString& text, const CString& ending) {
  return text.GetLength() >= ending.GetLength() && text.Right(ending.GetLength()).CompareNoCase(ending) == 0;
}

// Owns one descriptor and closes it on destruction; -1 stands for none. Copying is deleted because
// two owners would close the same number twice, possibly after the system had given it to another
// file.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// A file being downloaded: written under a unique hidden name in the download folder, renamed to its own
// name only once it is whole, removed otherwise.
class PartFile {
 public:
  // The folder descriptor is borrowed, not owned: it must stay open until this object is gone,
  // since Discard still uses it to remove the partial file.
  PartFile(int folderFd, std::string finalName) : m_folderFd(folderFd), m_finalName(std::move(finalName)) {}
  ~PartFile() { Discard(); }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  // Tries up to 16 random names. O_EXCL makes the creation fail if the name exists, so an existing
  // file is not overwritten; that one failure is worth another name, any other error ends the
  // attempt.
  bool Open() {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, ".%08x%08x.part", random(), random());
      const std::string name = "." + m_finalName + suffix;
      const int fd = ::openat(m_folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        m_fd = fd;
        m_partName = name;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  // The system may accept fewer bytes than asked, so the loop moves on by what was written and
  // repeats until nothing is left. A call interrupted by a signal is repeated with the same bytes.
  bool Write(const char* data, size_t size) {
    while (size > 0) {
      const ssize_t written = ::write(m_fd, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += written;
      size -= static_cast<size_t>(written);
    }
    return true;
  }
  // Puts the whole file in place; refuses to replace anything but a regular file of ours.
  bool Commit(CString& error) {
    // Closing comes before the rename because a delayed write error can first show up here, and
    // such a file must not get its final name. m_fd is set to -1 on both paths so that Discard
    // does not close it again.
    if (::close(m_fd) != 0) {
      m_fd = -1;
      error = u"the downloaded file could not be written";
      return false;
    }
    m_fd = -1;
    struct stat st {};
    // A missing target passes this test, and a regular file may be replaced. The link itself is
    // examined, not what it points to, so a symbolic link counts as something other than a file.
    if (::fstatat(m_folderFd, m_finalName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
      error = CString::FromUtf8(m_finalName) + u": something other than a file stands in its place";
      return false;
    }
    // Both names are in the same folder, so the rename replaces an older file in one step: a
    // reader sees either the old file or the whole new one.
    if (::renameat(m_folderFd, m_partName.c_str(), m_folderFd, m_finalName.c_str()) != 0) {
      error = CString::FromUtf8(m_finalName) + u": the downloaded file could not be put in place";
      return false;
    }
    // An empty name tells Discard that there is nothing left to remove; the destructor runs after
    // a successful Commit as well.
    m_partName.clear();
    return true;
  }
  // Can be called repeatedly, as it resets what it has released. iTransfer has no cleanup code on
  // its error paths: destroying the PartFile closes and removes the partial file.
  void Discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_partName.empty()) ::unlinkat(m_folderFd, m_partName.c_str(), 0);
    m_partName.clear();
  }

 private:
  int m_folderFd;
  std::string m_finalName;
  std::string m_partName;
  int m_fd = -1;
};

// Opens a folder we made for ourselves: a real folder (not a link), owned by the user, mode 0700.
int OpenPrivateFolder(const std::string& path) {
  ::mkdir(path.c_str(), 0700);
  // The result of mkdir is not looked at, since the folder usually exists already; whether this
  // open and the checks below succeed decides.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // The checks use the opened descriptor rather than the path, so they describe the very folder
  // that is returned. Any permission for group or others fails: 0700 passes, 0755 does not.
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(fd);
    return -1;
  }
  // The caller takes over the descriptor and has to close it.
  return fd;
}

// An empty service host matches nothing, so without a configured host no stored header lines are
// sent.
bool SameHost(const std::string& a, const CString& b) { return !b.IsEmpty() && CString::FromUtf8(a).CompareNoCase(b) == 0; }

}  // namespace

// Clears the listings, the selection, the headers and the last error. The service host, the
// certificate file and the download folder's parent are settings and survive.
void CMVFileDownloadInternetSession::Reset() {
  m_manufacturerIds.clear();
  m_templateUrls.clear();
  m_manufacturerSites.clear();
  m_templateFiles.clear();
  m_manufacturer.Empty();
  m_templatePath.Empty();
  m_headerLines.clear();
  m_lastError.Empty();
}

// Looks at the same members that Reset clears except the last error, so a session that holds
// nothing but an error message still counts as empty.
bool CMVFileDownloadInternetSession::IsEmpty() const {
  return m_manufacturerIds.empty() && m_templateUrls.empty() && m_manufacturerSites.empty() &&
         m_templateFiles.empty() && m_manufacturer.IsEmpty() && m_templatePath.IsEmpty() && m_headerLines.empty();
}

void CMVFileDownloadInternetSession::AddRequestHeader(const CString& line) {
  // A line holding a line break would smuggle further headers into the request.
  if (line.Find(u'\r') >= 0 || line.Find(u'\n') >= 0) return;
  m_headerLines.push_back(line);
}

void CMVFileDownloadInternetSession::ClearRequestHeaders() { m_headerLines.clear(); }

CString CMVFileDownloadInternetSession::GetManufacturer() const { return m_manufacturer; }
void CMVFileDownloadInternetSession::SetManufacturer(const CString& name) { m_manufacturer = name; }
CString CMVFileDownloadInternetSession::GetTemplatePath() const { return m_templatePath; }
void CMVFileDownloadInternetSession::SetTemplatePath(const CString& path) { m_templatePath = path; }
std::map<CString, CString> CMVFileDownloadInternetSession::GetManufacturerIds() const { return m_manufacturerIds; }
std::map<CString, CString> CMVFileDownloadInternetSession::GetManufacturerSites() const { return m_manufacturerSites; }
std::map<CString, std::list<CString>> CMVFileDownloadInternetSession::GetTemplateFiles() const {
  return m_templateFiles;
}
std::map<CString, CString> CMVFileDownloadInternetSession::GetTemplateUrls() const { return m_templateUrls; }
CString CMVFileDownloadInternetSession::GetServiceHost() const { return m_serviceHost; }
CString CMVFileDownloadInternetSession::GetLastError() const { return m_lastError; }
void CMVFileDownloadInternetSession::SetDownloadFolderParent(const CString& parent) { m_folderParent = parent; }
void CMVFileDownloadInternetSession::SetCertificateFile(const CString& path) { m_certificateFile = path; }

// The value is compared, port included, with the host part of each requested address to decide
// whether the header lines are sent, and CheckConnection builds its address from it.
void CMVFileDownloadInternetSession::SetServiceHost(const CString& hostPort) { m_serviceHost = hostPort; }

// Replaces the current header lines even when nothing can be read. Each line goes through
// AddRequestHeader, so the line break rule holds for stored lines too.
void CMVFileDownloadInternetSession::LoadServiceHeaders(CString* error) {
  m_headerLines.clear();
  for (const CString& line : Weldment::ReadOnlineServiceHeaders(Weldment::GetOnlineServiceSettingsPath(), error))
    AddRequestHeader(line);
}

// Returns false without a message when no host is set; other failures leave the reason in
// m_lastError. A success does not clear an earlier message.
bool CMVFileDownloadInternetSession::CheckConnection() {
  if (m_serviceHost.IsEmpty()) return false;
  mrv::http::Options options;
  options.caFile = m_certificateFile.ToUtf8();
  options.connectTimeoutMs = 10000;
  std::string error;
  const bool ok = mrv::http::CheckConnection("https://" + m_serviceHost.ToUtf8() + "/", options, &error);
  if (!ok) m_lastError = m_serviceHost + u": " + CString::FromUtf8(error);
  return ok;
}

// Creates the folder if needed and returns its path with a trailing "/", or an empty text when it
// cannot be made or fails the checks of OpenPrivateFolder. Callers rely on the trailing "/" when
// they append or compare file names.
CString CMVFileDownloadInternetSession::GetDownloadFolder() {
  const CString parent = m_folderParent.IsEmpty() ? mrv::GetPrivateTempFolder() : m_folderParent;
  if (parent.IsEmpty()) return CString();
  std::string path = parent.ToUtf8();
  if (path.back() != '/') path += '/';
  path += kFolderName;
  const int fd = OpenPrivateFolder(path);
  if (fd < 0) return CString();
  ::close(fd);
  return CString::FromUtf8(path + "/");
}

bool CMVFileDownloadInternetSession::ParseManufacturers(const CString& text) {
  return iParseListing(text, kManufacturerListing);
}

bool CMVFileDownloadInternetSession::ParseTemplates(const CString& text) { return iParseListing(text, kTemplateListing); }

bool CMVFileDownloadInternetSession::iParseListing(const CString& text, int kind) {
  const char* what = kind == kManufacturerListing ? "manufacturer listing: " : "template listing: ";
  // The ordered JSON type matters: fields are later picked by position, and the default type would
  // sort the members by name. Exceptions are turned off, so bad text yields a discarded value.
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(ReplaceBadUtf8(text.ToUtf8()), nullptr, false);
  if (document.is_discarded()) {
    m_lastError = CString::FromUtf8(std::string(what) + "the answer is not JSON text");
    return false;
  }
  // The entries are the answer itself when it is a list, else the first list among its members.
  const nlohmann::ordered_json* entries = document.is_array() ? &document : nullptr;
  if (!entries && document.is_object())
    for (const auto& member : document.items())
      if (member.value().is_array()) {
        entries = &member.value();
        break;
      }
  if (!entries) {
    m_lastError = CString::FromUtf8(std::string(what) + "no list of entries");
    return false;
  }
  CString folder;
  if (kind == kTemplateListing) {
    // The folder is settled before any entry is read, so a failure here leaves the maps as they
    // were.
    folder = GetDownloadFolder();
    if (folder.IsEmpty()) {
      m_lastError = CString::FromUtf8(std::string(what) + "the private download folder cannot be made");
      return false;
    }
  }
  std::list<CString> paths;
  for (const auto& entry : *entries) {
    if (!entry.is_object()) continue;
    // Fields are read by position, as the service writes them.
    std::vector<const nlohmann::ordered_json*> fields;
    for (const auto& member : entry.items()) fields.push_back(&member.value());
    if (kind == kManufacturerListing) {
      CString id, name, site;
      // The second field is the id, the third the name. An entry with the values 0, 17, "X" gives
      // id "17" for "X"; lacking a fifth field, it gets an empty site.
      if (fields.size() < 3 || !FieldText(*fields[1], id) || !FieldText(*fields[2], name) || name.IsEmpty()) continue;
      if (fields.size() >= 5 && !FieldText(*fields[4], site)) site.Empty();
      // emplace keeps what is there: for a repeated name the first id and site stay, also across
      // several listings until Reset.
      m_manufacturerIds.emplace(name, id);
      m_manufacturerSites.emplace(name, site.Trim());
    } else {
      CString name, file, address;
      if (fields.size() < 7 || !FieldText(*fields[1], name) || !FieldText(*fields[5], file) ||
          !FieldText(*fields[6], address))
        continue;
      if (file.Find(u'.') < 0 || !EndsWithNoCase(file, u"mrvcts")) continue;
      const CString safe = SafeFileName(name);
      if (safe.IsEmpty()) continue;
      const CString path = folder + safe + kTemplateExtension;
      paths.push_back(path);
      m_templateUrls.emplace(path, address.Trim());
    }
  }
  // The list is filed under the manufacturer set at this moment, so SetManufacturer has to come
  // before the template request. An existing list for that name is kept.
  if (kind == kTemplateListing) m_templateFiles.emplace(m_manufacturer, paths);
  return true;
}

// Returns 200 on success, -1 for a failure found on this side, 0 for a redirect without a target,
// else the service's status. The old error is cleared first, so after a result other than 200
// m_lastError belongs to this call.
int CMVFileDownloadInternetSession::Request(const CString& address, CString& body, const CString& filePath, int kind,
                                            CMVDownloadProgress* progress) {
  m_lastError.Empty();
  const int result = iTransfer(address, body, filePath, kind, progress);
  if (result != 200 && m_lastError.IsEmpty()) {
    CString text;
    text.Format(u"%s: the service answered %d", address.GetString(), result);
    m_lastError = text;
  }
  return result;
}

int CMVFileDownloadInternetSession::iTransfer(const CString& address, CString& body, const CString& filePath, int kind,
                                              CMVDownloadProgress* progress) {
  mrv::http::Url url;
  if (!mrv::http::ParseUrl(address.ToUtf8(), url)) {
    m_lastError = address + u": not an address";
    return -1;
  }
  if (url.scheme != "https") {
    m_lastError = address + u": only https addresses are used";
    return -1;
  }
  // A download goes only to a file of ours in the private folder.
  int folder = -1;
  std::string finalName;
  if (kind == kFileDownload) {
    const CString folderPath = GetDownloadFolder();
    const int slash = filePath.ReverseFind(u'/');
    finalName = filePath.Mid(slash + 1).ToUtf8();
    // The part up to the last "/" must equal the private folder exactly, and the rest must be a
    // name that SafeFileName leaves unchanged. This rules out subfolders, ".." and paths
    // elsewhere.
    if (folderPath.IsEmpty() || slash < 0 || filePath.Left(slash + 1) != folderPath ||
        CString::FromUtf8(finalName) != SafeFileName(CString::FromUtf8(finalName))) {
      m_lastError = filePath + u": not a file of the private download folder";
      return -1;
    }
    // The trailing "/" is cut off because with it the system would follow a link at the end of the
    // path despite O_NOFOLLOW.
    folder = OpenPrivateFolder(folderPath.Left(folderPath.GetLength() - 1).ToUtf8());
    if (folder < 0) {
      m_lastError = folderPath + u": the private download folder cannot be opened";
      return -1;
    }
  }

  // Declared outside the loop so that it outlives the PartFile of each round. For listings it
  // holds -1 and closes nothing.
  const FileDescriptor folderFd(folder);
  mrv::http::Options options;
  options.caFile = m_certificateFile.ToUtf8();
  auto cancelled = [this] { return IsCancelled(); };

  std::string target = address.ToUtf8();
  const std::string firstHost = url.hostPort;
  // Two rounds at most: the address asked for and one redirect. Buffers, counters and the part
  // file are made anew in each round, so nothing from a redirect answer mixes into the final one.
  for (int answer = 0; answer < 2; ++answer) {
    // The credentials go to the service host alone.
    std::vector<std::string> headers;
    if (SameHost(url.hostPort, m_serviceHost))
      for (const CString& line : m_headerLines) headers.push_back(line.ToUtf8());

    std::string text;
    bool tooLarge = false;
    size_t received = 0;
    int lastPercent = -1;
    std::unique_ptr<PartFile> file;
    int64_t length = -1;
    // The file's share of the bar starts where the answer's own steps (10, 20) left it.
    const int start = progress ? std::clamp(progress->GetStartPosition(), 20, 100) : 0;
    auto onHeaders = [&](const mrv::http::Response& r) {
      length = r.contentLength;
      if (progress) {
        progress->PostProgress(10);
        if (r.status != 401 && r.status != 404) progress->PostProgress(20);
      }
      // A part file is made for status 200 alone; the body of any other answer, such as a redirect
      // page, goes to `text` under the smaller cap.
      if (kind == kFileDownload && r.status == 200) {
        // A declared size over the cap is refused before a file is created. An answer without a
        // length passes here and is stopped by the count in onBody.
        if (r.contentLength > static_cast<int64_t>(kMaxTemplateBytes)) {
          tooLarge = true;
          return false;
        }
        file = std::make_unique<PartFile>(folderFd.Get(), finalName);
        if (!file->Open()) {
          m_lastError = filePath + u": the download file cannot be created";
          file.reset();
          return false;
        }
      }
      return true;
    };
    std::function<bool(const char*, size_t)> onBody = [&](const char* data, size_t size) {
      received += size;
      if (!file) {
        // A listing, or the body of an answer that is not the file: kept up to the listing cap.
        if (received > kMaxListingBytes) {
          tooLarge = true;
          return false;
        }
        text.append(data, size);
        return true;
      }
      // `received` already includes this block, so the block that would cross the cap is not
      // written.
      if (received > kMaxTemplateBytes) {
        tooLarge = true;
        return false;
      }
      if (!file->Write(data, size)) {
        m_lastError = filePath + u": the download file cannot be written";
        return false;
      }
      if (progress && length > 0) {
        // With start 20 and 500 of 1000 bytes received this gives 20 + 80 * 500 / 1000 = 60.
        // Values are posted only when they rise, and 100 is held back until the file is in place.
        const int percent = static_cast<int>(
            std::min<int64_t>(100, start + (100 - start) * static_cast<int64_t>(received) / length));
        if (percent > lastPercent && percent < 100) progress->PostProgress(percent);
        lastPercent = std::max(lastPercent, percent);
      }
      return true;
    };
    const mrv::http::Response response = mrv::http::Get(target, headers, options, onHeaders, onBody, cancelled);
    // Cancellation and size are examined before response.error, so the caller gets the actual
    // reason and not whatever the client reports for a stopped transfer.
    if (IsCancelled()) {
      m_lastError = u"the transfer was cancelled";
      return -1;
    }
    if (tooLarge) {
      m_lastError = address + (file || kind == kFileDownload ? u": the file is larger than 64 MiB"
                                                              : u": the answer is larger than 1 MiB");
      return -1;
    }
    if (!response.error.empty() && response.status == 0) {
      m_lastError = CString::FromUtf8(target + ": " + response.error);
      return -1;
    }
    const long status = response.status;
    // Returned before the refresh search, so the body of these answers is not examined for a
    // redirect.
    if (status == 401 || status == 404) return static_cast<int>(status);

    const std::string lowerHeaders = [&] {
      std::string h = response.rawHeaders;
      std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
      return h;
    }();
    // The leading line break ties the match to the start of a header line; lower case is used
    // because header names may come in any case.
    bool refresh = lowerHeaders.find("\nrefresh:") != std::string::npos;
    if (!refresh && kind != kFileDownload) {
      std::string lower = text;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      const size_t r = lower.find("refresh");
      // Looks for "refresh", then "url", then "=", in that order, as in an HTML page's
      // content="0;url=...". A missing word carries npos through to the result, which then is
      // false.
      const size_t u = r == std::string::npos ? r : lower.find("url", r);
      refresh = u != std::string::npos && lower.find('=', u) != std::string::npos;
    }
    if (status == 301 || status == 302 || status == 303 || refresh) {
      if (answer == 1) {
        m_lastError = address + u": redirected more than once";
        return -1;
      }
      if (response.location.empty()) return 0;
      mrv::http::Url next;
      // The new address must use https and have the same host and port as the first one; the
      // comparison is exact.
      if (!mrv::http::ParseUrl(response.location, next) || next.scheme != "https" || next.hostPort != firstHost) {
        m_lastError = address + u": a redirect to " + CString::FromUtf8(response.location) +
                      u" was refused (only https on the same host is followed)";
        return -1;
      }
      // Both must change together: `target` is what gets fetched, `url` decides whether the next
      // round sends the header lines.
      target = response.location;
      url = next;
      continue;
    }
    // Statuses 307 and 308 end here too unless a refresh was found. When the client gives no error
    // text, Request fills in a message with the number.
    if (status != 200) {
      if (!response.error.empty()) m_lastError = CString::FromUtf8(target + ": " + response.error);
      return static_cast<int>(status);
    }
    // A transfer can break after a 200 status; the part file is then removed on return.
    if (!response.error.empty()) {
      m_lastError = CString::FromUtf8(target + ": " + response.error);
      return -1;
    }
    if (kind == kFileDownload) {
      if (!file) {
        if (m_lastError.IsEmpty()) m_lastError = filePath + u": the download file cannot be created";
        return -1;
      }
      // A negative length means none was declared and cannot be checked. Otherwise the count must
      // match exactly: 900 bytes of a declared 1000 are refused before Commit.
      if (response.contentLength >= 0 && static_cast<int64_t>(received) != response.contentLength) {
        m_lastError = address + u": the file arrived short";
        return -1;
      }
      if (!file->Commit(m_lastError)) return -1;
      if (progress) progress->PostProgress(100);
      return 200;
    }
    // The caller receives the text with bad sequences already replaced, and receives it even if
    // parsing then fails.
    body = CString::FromUtf8(ReplaceBadUtf8(text));
    const bool parsed = kind == kManufacturerListing ? ParseManufacturers(body)
                        : kind == kTemplateListing   ? ParseTemplates(body)
                                                     : true;
    // An answer that cannot be parsed counts as a failure despite status 200; iParseListing has
    // set the message.
    return parsed ? 200 : -1;
  }
  // Not reached in practice, since the second round returns on every path; it gives the function a
  // result after the loop.
  return -1;
}
