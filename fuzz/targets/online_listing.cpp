// What the online template service and the user's settings hand the client: a manufacturer or template
// listing as the service answers it, or the private credentials file. The first byte picks the reader
// (0 manufacturers, 1 templates, 2 credentials), the rest is the text.
// Contracts: a refused listing leaves every map empty and says why; an accepted template listing names only
// files directly inside the private download folder, under a safe name with the template extension, and
// writes nothing there; the credentials give either header lines of the known settings without control
// characters, or none and an error made of the file's name and a fixed problem, never a value.
#include <sys/stat.h>

#include <string>

#include "CMVFileDownloadInternetSession.h"
#include "FuzzSupport.h"
#include "OnlineServiceCredentials.h"

namespace {

bool SafeName(const CString& name) {
  // Letters, digits, "-", "_" and "." only (so no folder), no leading "." (so no ".." or hidden name).
  if (name.IsEmpty() || name[0] == u'.' ||
      name.GetLength() > CMVFileDownloadInternetSession::kMaxFileNameUnits + 7)
    return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                    c == u'-' || c == u'_' || c == u'.';
    if (!ok) return false;
  }
  return name.Right(7).CompareNoCase(u".mrvcts") == 0;
}

void Listing(int kind, const std::string& text) {
  const std::string parent = fuzz::FreshFolder("online");
  CMVFileDownloadInternetSession session;
  session.SetDownloadFolderParent(CString::FromUtf8(parent));
  session.SetManufacturer(u"Maker");
  const CString body = CString::FromUtf8(text);
  const bool accepted = kind == 0 ? session.ParseManufacturers(body) : session.ParseTemplates(body);
  if (!accepted) {
    fuzz::Require(session.GetManufacturerIds().empty() && session.GetManufacturerSites().empty() &&
                      session.GetTemplateFiles().empty() && session.GetTemplateUrls().empty(),
                  "a refused listing changes no map");
    fuzz::Require(!session.GetLastError().IsEmpty(), "a refused listing says why");
    return;
  }
  for (const auto& [name, id] : session.GetManufacturerIds())
    fuzz::Require(!name.IsEmpty() && session.GetManufacturerSites().count(name) == 1,
                  "every manufacturer has a name and a site entry");
  if (kind != 1) return;
  const CString folder = session.GetDownloadFolder();
  fuzz::Require(!folder.IsEmpty(), "the download folder exists");
  const auto urls = session.GetTemplateUrls();
  const auto files = session.GetTemplateFiles();
  fuzz::Require(files.size() == 1 && files.count(u"Maker") == 1, "one file list, the manufacturer's");
  for (const CString& path : files.at(u"Maker")) {
    fuzz::Require(urls.count(path) == 1, "every listed file has its address");
    fuzz::Require(path.Left(folder.GetLength()) == folder, "a template file lies in the download folder");
    fuzz::Require(SafeName(path.Mid(folder.GetLength())), "a template file's name is safe");
  }
  fuzz::Require(fuzz::ListFolder(folder.ToUtf8()).empty(), "a listing writes no file");
}

void Credentials(const uint8_t* data, size_t size) {
  const std::string folder = fuzz::FreshFolder("settings");
  const std::string path = fuzz::WriteFile(folder + "/online-service.conf", data, size);
  // As the user keeps it: private to its owner, else every input would stop at the mode check.
  ::chmod(path.c_str(), 0600);
  CString error;
  const std::vector<CString> lines = Weldment::ReadOnlineServiceHeaders(CString::FromUtf8(path), &error);
  if (!error.IsEmpty()) {
    fuzz::Require(lines.empty(), "a refused file gives no header line");
    const CString prefix = CString::FromUtf8(path) + u": ";
    fuzz::Require(error.Left(prefix.GetLength()) == prefix, "an error names the file");
    // What follows the name is one of the fixed problems, with at most a line number in it.
    std::string problem = error.Mid(prefix.GetLength()).ToUtf8();
    std::string shape;
    for (char c : problem)
      if (c < '0' || c > '9' || shape.empty() || shape.back() != '#') shape += (c >= '0' && c <= '9') ? '#' : c;
    fuzz::Require(shape == "line # is not a known setting" || shape == "line # holds a control character" ||
                      shape == "is larger than # KiB",
                  "an error shows no value");
    return;
  }
  for (const CString& line : lines) {
    fuzz::Require(line.Find(u"sign: ") == 0 || line.Find(u"clientId: ") == 0, "a header line is a known setting");
    for (int i = 0; i < line.GetLength(); ++i)
      fuzz::Require(line[i] >= 0x20 && line[i] != 0x7F, "a header line holds no control character");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  const int kind = data[0] % 3;
  if (kind == 2)
    Credentials(data + 1, size - 1);
  else
    Listing(kind, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
