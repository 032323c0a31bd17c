// The session through which the pane's online-template dialogs download manufacturer templates. The
// project owns one for its whole life and empties it when the pane closes with no document open; the
// download itself comes with those dialogs.
#pragma once

#include <map>
#include <vector>

#include "base/CString.h"

class CMVFileDownloadInternetSession {
 public:
  CMVFileDownloadInternetSession() = default;
  CMVFileDownloadInternetSession(const CMVFileDownloadInternetSession&) = delete;
  CMVFileDownloadInternetSession& operator=(const CMVFileDownloadInternetSession&) = delete;
  virtual ~CMVFileDownloadInternetSession() = default;

  // Empties every map, text and list; the session stays usable.
  void Reset();
  bool IsEmpty() const;

  std::map<CString, CString> m_fileNames;
  std::map<CString, CString> m_fileUrls;
  std::map<CString, CString> m_fileVersions;
  std::map<CString, std::vector<CString>> m_folderFiles;
  CString m_serviceUrl;
  CString m_targetFolder;
  std::vector<CString> m_downloaded;
};
