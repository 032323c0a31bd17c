// What the bodies of one document share while its costing data is read: every body of a part used to open
// its own template and make, check and open its own temporary file of the embedded copy, although most
// bodies of a part name the same template and carry the same copy. Within one read, a template file opened
// for reading is opened once, and embedded copies of the same bytes become one checked temporary file.
//
// Sharing is safe because of what the engine does with these: a template opened for reading refuses
// writes, and a temporary copy is only read or copied elsewhere. Whoever changes a template (a new template
// chosen for a body, a working copy, the editor) opens its own, so a body given another template never sees
// the first's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "TemplateManagerInterface.h"

#include "base/CString.h"

namespace Weldment {

struct mvmTemplateInfo;

class TemplateReadSharing {
 public:
  // Shares within the reads of this thread while it lives. Each document's read has its own: one begun
  // inside another (a component read within an assembly's) shares nothing with the outer.
  TemplateReadSharing();
  ~TemplateReadSharing();
  TemplateReadSharing(const TemplateReadSharing&) = delete;
  TemplateReadSharing& operator=(const TemplateReadSharing&) = delete;

  // The sharing of this thread's current read; null outside one.
  static TemplateReadSharing* Current();

  // The machining template at `path` opened for reading (as the manager's OpenTemplate: null for no file
  // or another kind, the store's exception for a file it cannot read). Within a read, the template already
  // opened for the same path is given while the file is still the same one (device, inode, size, time of
  // change).
  static std::shared_ptr<MachiningTemplateInterface> OpenMachining(TemplateManagerInterface& manager,
                                                                   const CString& path);
  // The template row of `opened` (as its GetTemplateInfo, errors and all). Of a template this read opened
  // the row is read once: the read's templates refuse writes, and a body's read asks for the row a score of
  // times (its units for each costing option it looks up, its number format).
  static std::unique_ptr<mvmTemplateInfo> TemplateInfoOf(MachiningTemplateInterface& opened);

  // The temporary file an earlier body of this read made of the same bytes for the same kind and checks,
  // now held by the caller too; empty when there is none.
  CString TakeCopy(std::span<const uint8_t> bytes, int32_t kind, const CString& extension, int32_t versionLimit);
  // A checked temporary file just made of the bytes, which are kept here; `opened` is the template its
  // check opened, given to those who open the file for reading within the read.
  void AddCopy(std::vector<uint8_t> bytes, int32_t kind, const CString& extension,
               int32_t versionLimit, const CString& path, std::unique_ptr<TemplateInterface> opened);
  // Whether a path from the document names a file inside the template folders, as answered earlier in this
  // read for the same spelling and extension; null when not asked yet. Each body of a part names the same
  // template, and the answer resolves every link of the path and of each folder.
  const bool* KnownConfiguredPath(const CString& path, const CString& extension) const;
  void NoteConfiguredPath(const CString& path, const CString& extension, bool inside);
  // One holder lets go of a temporary file: false while another body of the read still holds it, true
  // when it may be removed (it is then forgotten here, with the template opened on it).
  bool ReleaseCopy(const CString& path);

 private:
  struct FileIdentity {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
  };
  struct Opened {
    int32_t kind = 0;
    CString path;
    FileIdentity identity;
    std::shared_ptr<TemplateInterface> opened;
    // The template row once read, for a machining template (null without a row).
    bool infoRead = false;
    std::shared_ptr<const mvmTemplateInfo> info;
  };
  struct Copy {
    int32_t kind = 0;
    CString extension;
    int32_t versionLimit = 0;
    std::vector<uint8_t> bytes;
    CString path;
    int holders = 0;
  };

  static bool IdentityOf(const CString& path, FileIdentity& identity);
  std::shared_ptr<TemplateInterface> Find(int32_t kind, const CString& path);
  void Keep(int32_t kind, const CString& path, std::shared_ptr<TemplateInterface> opened);

  struct ConfiguredPath {
    CString path, extension;
    bool inside = false;
  };

  TemplateReadSharing* m_previous = nullptr;
  std::vector<ConfiguredPath> m_configuredPaths;
  std::vector<Opened> m_opened;
  std::vector<Copy> m_copies;
};

}  // namespace Weldment
