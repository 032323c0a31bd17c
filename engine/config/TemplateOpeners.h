// The typed template openers, the host add-in accessor and the owning array of host interface pointers
// that the configurations, the bodies and the reports share. Mode 1 opens a template for costing, mode 2
// opens a stored path only when it names an existing file; any other mode opens nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "MachiningTemplateInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "WeldmentTemplateInterface.h"
#include "base/CString.h"
#include "com/Unknown.h"

class AddinInterface;

namespace Weldment {

// Empty when nothing was opened or the template is of another kind; TemplateErrorException of the
// manager reaches the caller.
std::shared_ptr<SheetMetalTemplateInterface> OpenSheetMetalTemplate(TemplateManagerInterface* manager, int32_t mode,
                                                                    const CString& path);
std::shared_ptr<MachiningTemplateInterface> OpenMachiningTemplate(TemplateManagerInterface* manager, int32_t mode,
                                                                  const CString& path);
std::shared_ptr<WeldmentTemplateInterface> OpenMultibodyTemplate(TemplateManagerInterface* manager, int32_t mode,
                                                                 const CString& path);

// The host add-in the engine was created with; tells the user and answers null when there is none.
AddinInterface* GetAddin();

// Host interface pointers owned as one block: every element holds a reference, none is null.
class InterfaceArray {
 public:
  InterfaceArray() = default;
  InterfaceArray(const InterfaceArray&) = delete;
  InterfaceArray& operator=(const InterfaceArray&) = delete;
  ~InterfaceArray() { Clear(); }

  // Takes a reference on each non-null element.
  void Assign(IUnknown* const* items, int64_t count);
  void Clear();
  IUnknown* const* Data() const { return m_items; }
  int64_t Count() const { return m_count; }

 private:
  IUnknown** m_items = nullptr;
  int64_t m_count = 0;
};

}  // namespace Weldment
