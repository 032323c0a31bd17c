// The template store's entry object: opens and creates templates of the three kinds. Templates it hands
// out are owned by the caller and must be destroyed before the manager; the manager itself is destroyed
// only through RatebookStore_Destroy.
#pragma once

#include <cstdint>
#include <memory>

#include "TemplateInterface.h"
#include "mrvExport.h"

#include "base/CString.h"

class ProtectedTemplateManagerInterface;

// Template kinds: 0 sheet metal, 1 machining, 2 multibody. The template comes back typed as the base
// interface; callers cast it to the kind's interface. A template that cannot be constructed leaves every
// operation as TemplateErrorException.
class MRV_EXPORT_CLASS TemplateManagerInterface {
 public:
  virtual ~TemplateManagerInterface() = default;
  // For reading: a current file is read in place, an older one from an upgraded working copy. Null when
  // the path is not an existing file; TemplateErrorException for an unknown kind.
  virtual std::unique_ptr<TemplateInterface> OpenTemplate(int32_t kind, const CString& path) = 0;
  // For editing: a working copy, the file locked against other editors. Null when the path does not exist
  // or is a folder; otherwise as OpenTemplate.
  virtual std::unique_ptr<TemplateInterface> OpenTemplateIfExists(int32_t kind, const CString& path) = 0;
  // A new template in memory; null for an unknown kind.
  virtual std::unique_ptr<TemplateInterface> CreateTemplate(int32_t kind) = 0;
  virtual std::shared_ptr<ProtectedTemplateManagerInterface> GetProtectedTemplateManager() = 0;
};
