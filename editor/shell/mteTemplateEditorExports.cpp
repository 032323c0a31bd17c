// The library's two exports: they hand out the one editor object and take it back; nothing is thrown
// across them.
#include <new>

#include "mteTemplateEditor.h"

#include "CostingAppBridgeInterface.h"

#include "ui/res/ModuleState.h"

MRV_EXTERN_C Weldment::mteTemplateEditorInterface* mrvTemplateEditor_Create(CostingAppBridgeInterface* bridge) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  try {
    return new Weldment::mteTemplateEditor(bridge);
  } catch (...) {
    return nullptr;
  }
}

MRV_EXTERN_C void mrvTemplateEditor_Destroy(Weldment::mteTemplateEditorInterface* editor) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Only the library's own editor is freed here; anything else is not ours to delete.
  try {
    delete dynamic_cast<Weldment::mteTemplateEditor*>(editor);
  } catch (...) {
  }
}
