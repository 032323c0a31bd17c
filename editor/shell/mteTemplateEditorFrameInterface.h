// How the main window and the editor object drive a template document; the slot order is a contract
// the three documents keep.
#pragma once

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class TabControl;

class mteTemplateEditorFrameInterface {
 public:
  virtual ~mteTemplateEditorFrameInterface() = default;
  virtual void CreatePages() = 0;
  // The tab strip the document reports to; the two modules are ignored by the documents.
  virtual void SetMainWindow(TabControl* tabs, HINSTANCE languageModule, HINSTANCE libraryModule) = 0;
  // TemplateErrorException passes to the caller.
  virtual void NewTemplate() = 0;
  virtual bool OpenTemplate(const CString& path) = 0;
  virtual bool SaveTemplate(const CString& path, bool limitedAccess, bool withCost) = 0;
  virtual bool SaveAndRefresh() = 0;
  // 0 unsaved changes, 1 nothing to save, 3 open read only.
  virtual int GetSaveState() = 0;
  virtual bool SaveInPlace() = 0;
  // 1 sheet metal, 2 machining, 3 multibody.
  virtual int GetTemplateKind() = 0;
  virtual CString GetCopyFileName(bool limitedAccess, bool withCost) = 0;
  virtual CString GetFileName() = 0;
  virtual CString GetTemplatePath() = 0;
};

}  // namespace Weldment
