// The client of the online costing service from which manufacturers' sheet-metal templates are downloaded.
// The project owns one for its whole life (the pane reaches it through the project) and empties it when
// the pane closes with no document open. It keeps the manufacturer and template listings, the choice made
// last in the costing template box, the request header lines and the process-wide cancel flag.
//
// Requests go over https only, to the configured service host; the header lines (the service's client
// credentials, read from a private per-user settings file) are sent to that host alone; at most one
// redirect is followed, to https on the same host. Downloads land in the private "Onctmp" folder under a
// name reduced to safe characters. The operations are virtual so that the pane calls the engine's code.
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <vector>

#include "base/CString.h"

// What a file download reports to: the download dialog's shared state. Called on the worker thread.
class CMVDownloadProgress {
 public:
  virtual ~CMVDownloadProgress() = default;
  // Posts the progress in percent (0 to 100) to the dialog.
  virtual void PostProgress(int percent) = 0;
  // The position the dialog's progress bar started from.
  virtual int GetStartPosition() const = 0;
};

class CMVFileDownloadInternetSession {
 public:
  // Request kinds.
  static constexpr int kManufacturerListing = 1;
  static constexpr int kTemplateListing = 2;
  static constexpr int kFileDownload = 3;
  // A listing answer is read whole up to this size; a template file up to the next.
  static constexpr size_t kMaxListingBytes = 1u << 20;
  static constexpr size_t kMaxTemplateBytes = 64u << 20;
  // At most this many UTF-16 units of a template's name make its file name.
  static constexpr int kMaxFileNameUnits = 100;

  CMVFileDownloadInternetSession() = default;
  CMVFileDownloadInternetSession(const CMVFileDownloadInternetSession&) = delete;
  CMVFileDownloadInternetSession& operator=(const CMVFileDownloadInternetSession&) = delete;
  virtual ~CMVFileDownloadInternetSession() = default;

  // Empties every map, text and list but the service host; the session stays usable.
  virtual void Reset();
  virtual bool IsEmpty() const;

  // One GET. Kinds 1 and 2 parse the listing of the final answer and answer 200; kind 3 writes the body
  // to `filePath` (inside the download folder) and answers 200 once the whole file is there. Otherwise
  // the HTTP status of the last answer (401, 404, 3xx without a usable target, 5xx...), 0 for a redirect
  // without a target, or -1 (no connection, refused address or redirect, bad answer, file error, cancel);
  // LastError says why. `body` receives a listing's text.
  virtual int Request(const CString& address, CString& body, const CString& filePath, int kind,
                      CMVDownloadProgress* progress);
  virtual void AddRequestHeader(const CString& line);
  virtual void ClearRequestHeaders();
  virtual CString GetManufacturer() const;
  virtual void SetManufacturer(const CString& name);
  virtual CString GetTemplatePath() const;
  virtual void SetTemplatePath(const CString& path);
  virtual std::map<CString, CString> GetManufacturerIds() const;
  virtual std::map<CString, CString> GetManufacturerSites() const;
  virtual std::map<CString, std::list<CString>> GetTemplateFiles() const;
  virtual std::map<CString, CString> GetTemplateUrls() const;
  // Fill the maps from a listing's text; false (maps unchanged) when the text is not a listing, with
  // LastError naming what was missing. Entries that lack a field are skipped, the rest kept.
  virtual bool ParseManufacturers(const CString& text);
  virtual bool ParseTemplates(const CString& text);

  // The service host ("name" or "name:port"), the one host that receives the header lines. The project
  // sets it from its allowed-host setting; Reset keeps it.
  virtual void SetServiceHost(const CString& hostPort);
  virtual CString GetServiceHost() const;
  // Replaces the header lines by the credentials of the per-user settings file: none when the file is
  // missing or refused (`error` then says why, naming the file and never a value).
  virtual void LoadServiceHeaders(CString* error);
  // Whether a TLS connection to the service host can be made.
  virtual bool CheckConnection();
  // Why the last request or parse failed.
  virtual CString GetLastError() const;
  // The private folder downloads go to ("<private temp>/Onctmp/", created 0700 on first use); "" when it
  // cannot be made safe.
  virtual CString GetDownloadFolder();
  // Replaces the download folder's parent and the trusted certificates (tests: a private folder and their
  // own server's certificate).
  virtual void SetDownloadFolderParent(const CString& parent);
  virtual void SetCertificateFile(const CString& path);

  // The process-wide cancel flag: written by the pane's thread, read by the download worker.
  void SetCancelled(bool cancelled) { m_cancelled.store(cancelled); }
  bool IsCancelled() const { return m_cancelled.load(); }

 private:
  bool iParseListing(const CString& text, int kind);
  int iTransfer(const CString& address, CString& body, const CString& filePath, int kind,
                CMVDownloadProgress* progress);

  std::map<CString, CString> m_manufacturerIds;
  std::map<CString, CString> m_templateUrls;
  std::map<CString, CString> m_manufacturerSites;
  std::map<CString, std::list<CString>> m_templateFiles;
  CString m_manufacturer;
  CString m_templatePath;
  std::vector<CString> m_headerLines;
  CString m_serviceHost;
  CString m_lastError;
  CString m_folderParent;
  CString m_certificateFile;
  std::atomic<bool> m_cancelled{false};
};
