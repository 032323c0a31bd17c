// Protected ("Limited Access") template copies: a template file replaced by a password-protected zip
// archive of itself under its own name, and the unpacking of such a file into the user's private
// temporary folder so that the store can open the unpacked database.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ProtectedTemplateManagerInterface.h"

#include "base/CString.h"
#include "zip/PasswordZip.h"

class ProtectedTemplateManager : public ProtectedTemplateManagerInterface {
 public:
  // Works through libzip.
  ProtectedTemplateManager();
  // Works through the given zip component; null, or one that is not ready, makes every operation a
  // no-op answering 0, as when the component is missing.
  explicit ProtectedTemplateManager(std::unique_ptr<mrv::PasswordZip> zip);
  ~ProtectedTemplateManager() override;

  ProtectedTemplateManager(const ProtectedTemplateManager&) = delete;
  ProtectedTemplateManager& operator=(const ProtectedTemplateManager&) = delete;

  int32_t ProtectTemplate(const CString& path) override;
  int32_t ExtractTemplate(const CString& sourcePath, CString& extractedPath) override;
  CString GetExtractedPath(const CString& sourcePath) override;

  // ".mrvctc", ".mrvcts" or ".mrvctm" by the first of those kind words found anywhere in the path (in
  // that order, case-sensitive); "" when none is.
  static CString GetTemplateExtension(const CString& path);
  // The current local time as year, month, day, hour, minute and second in decimal without leading
  // zeros or separators ("202435972" for 5 March 2024, 09:07:02).
  static CString GetTimeStamp();
  // The archive password: the per-user setting "Protected Copy Password" under
  // HKEY_CURRENT_USER\Software\Morvane\Ratebook Store, or the built-in default when it is missing or
  // empty. Archives made with one password open only with the same one.
  static CString GetArchivePassword();
  // The private temporary folder's "ctmp" subfolder, created when missing; "" when there is no private
  // temporary folder.
  static CString GetExtractionFolder();

  // Marks, on the calling thread and for its own life, a file that this manager has just found to be no
  // protected copy: ExtractTemplate answers 0 for it without reading the file again. The template store's
  // opener checks a file before it makes the template, whose own opening asks the same question of the
  // same file a moment later (reading up to 70 KB of its tail each time).
  class PlainFileScope {
   public:
    PlainFileScope(const ProtectedTemplateManager& manager, const CString& path);
    ~PlainFileScope();
    PlainFileScope(const PlainFileScope&) = delete;
    PlainFileScope& operator=(const PlainFileScope&) = delete;

   private:
    friend class ProtectedTemplateManager;
    const ProtectedTemplateManager* m_manager;
    const CString* m_path;
    PlainFileScope* m_previous;
  };

 private:
  bool IsCheckedPlainFile(const CString& path) const;
  bool IsKnownCopy(const CString& path) const;

  // Source path -> extracted copy; the first extraction of a source stays recorded.
  std::map<CString, CString> m_extractedCopies;
  std::unique_ptr<mrv::PasswordZip> m_zip;
  int m_ready = 0;
  // Every copy this manager made, with a shared lock held on it for the manager's life: each is known
  // when a template is opened on it (and so removed when that template closes), and a start-up sweep
  // removes copies that no live process holds.
  std::vector<std::pair<CString, int>> m_copies;
};
