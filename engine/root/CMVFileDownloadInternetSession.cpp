// The template download session's state.
#include "CMVFileDownloadInternetSession.h"

// Brings the session back to the state that IsEmpty tests for; both methods cover the same seven
// members, so a new member belongs in each of them.
void CMVFileDownloadInternetSession::Reset() {
  m_fileNames.clear();
  m_fileUrls.clear();
  m_fileVersions.clear();
  m_folderFiles.clear();
  m_serviceUrl.Empty();
  m_targetFolder.Empty();
  m_downloaded.clear();
}

bool CMVFileDownloadInternetSession::IsEmpty() const {
  return m_fileNames.empty() && m_fileUrls.empty() && m_fileVersions.empty() && m_folderFiles.empty() &&
         m_serviceUrl.IsEmpty() && m_targetFolder.IsEmpty() && m_downloaded.empty();
}
