// The template editor as the editor program sees it: made by RatebookEditor's mrvTemplateEditor_Create on
// the bridge and freed by mrvTemplateEditor_Destroy (callers keep it in a shared pointer with that deleter).
#pragma once

#include <cstdint>

#include "mrvExport.h"

#include "base/CString.h"

class CostingAppBridgeInterface;

namespace Weldment {

class MRV_EXPORT_CLASS mteTemplateEditorInterface {
 public:
  virtual ~mteTemplateEditorInterface() = default;
  virtual void SetHostFolder(const CString& folder) = 0;
  // Shows the main window with `filePath` open and answers its modal result; an `argument` naming an
  // existing folder relinks the default multibody templates under it instead (no window).
  virtual intptr_t Run(const CString& filePath, const CString& argument) = 0;
  virtual void SetHostRevision(int32_t revision) = 0;
};

}  // namespace Weldment

MRV_EXTERN_C Weldment::mteTemplateEditorInterface* mrvTemplateEditor_Create(CostingAppBridgeInterface* bridge);
MRV_EXTERN_C void mrvTemplateEditor_Destroy(Weldment::mteTemplateEditorInterface* editor);
