// The online template service's HTTP answers as the client reads them: the bytes a server sends (status
// line, header lines, body), parsed by the transport and taken by the client's request. The first byte
// picks the request (0 the manufacturer listing, 1 a template listing, 2 a template file download); the
// rest is the first answer and, after a line "#next#", the answer to a followed redirect.
// Contracts: a request answers 200, another status, 0 or -1, and anything but 200 says why; only https on
// the service host is asked, at most twice; a download writes only the file asked for, inside the
// private folder, and only when it answers 200 (nothing is left behind otherwise); a listing fills the
// maps only when it answers 200.
#include <cstdint>
#include <string>
#include <vector>

#include "CMVFileDownloadInternetSession.h"
#include "FuzzSupport.h"
#include "http/HttpClient.h"

namespace {

constexpr const char* kService = "templates.example";
constexpr const char* kSeparator = "\n#next#\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  const int kind = data[0] % 3;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = rest.find(kSeparator);
  std::vector<std::string> answers{rest.substr(0, cut)};
  if (cut != std::string::npos) answers.push_back(rest.substr(cut + std::string(kSeparator).size()));
  std::vector<std::string> asked;
  mrv::http::SetReplySource([&](const std::string& url) {
    asked.push_back(url);
    return asked.size() <= answers.size() ? answers[asked.size() - 1] : std::string();
  });

  const std::string parent = fuzz::FreshFolder("online");
  CMVFileDownloadInternetSession session;
  session.SetDownloadFolderParent(CString::FromUtf8(parent));
  session.SetServiceHost(CString::FromUtf8(kService));
  session.SetManufacturer(u"Maker");
  session.AddRequestHeader(u"clientId: 42");
  const CString folder = session.GetDownloadFolder();
  fuzz::Require(!folder.IsEmpty(), "the download folder exists");
  const CString file = folder + u"Sheet.mrvcts";
  const int request = kind == 0   ? CMVFileDownloadInternetSession::kManufacturerListing
                      : kind == 1 ? CMVFileDownloadInternetSession::kTemplateListing
                                  : CMVFileDownloadInternetSession::kFileDownload;
  CString body;
  const int result = session.Request(CString::FromUtf8(std::string("https://") + kService + "/api/list?m=1"), body,
                                     file, request, nullptr);
  mrv::http::SetReplySource(nullptr);

  fuzz::Require(result == 200 || result == -1 || result == 0 || (result >= 100 && result <= 999),
                "a request answers a status, 0 or -1");
  fuzz::Require(result == 200 || !session.GetLastError().IsEmpty(), "a failed request says why");
  fuzz::Require(asked.size() >= 1 && asked.size() <= 2, "one request, and at most one redirect followed");
  for (const std::string& url : asked)
    fuzz::Require(url.rfind(std::string("https://") + kService + "/", 0) == 0,
                  "only https on the service host is asked");
  const std::vector<std::string> left = fuzz::ListFolder(folder.ToUtf8());
  if (request == CMVFileDownloadInternetSession::kFileDownload && result == 200)
    fuzz::Require(left.size() == 1 && left[0] == "Sheet.mrvcts", "a download writes the file asked for alone");
  else
    fuzz::Require(left.empty(), "a listing or a failed download leaves no file");
  if (result != 200)
    fuzz::Require(session.GetManufacturerIds().empty() && session.GetTemplateFiles().empty(),
                  "a failed listing fills no map");
  return 0;
}
