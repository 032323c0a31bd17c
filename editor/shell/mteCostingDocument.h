// The window of one template document: its pages (one shown at a time, right of the splitter), the kind
// and save contract of mteTemplateEditorFrameInterface, and the page switching and layout every
// document shares. The concrete documents derive from it and own the template.
#pragma once

#include <functional>
#include <memory>

#include "mtePageLayout.h"
#include "mteTemplateEditorFrameInterface.h"

#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteCostingDocument : public CDialog, public mteTemplateEditorFrameInterface {
 public:
  static constexpr UINT kDialogId = 3010;

  mteCostingDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent = nullptr);
  ~mteCostingDocument() override;

  // 1 in the base; documents map their template's access state (2 read only, 3 editing, 4 in use).
  virtual int GetAccessLevel() { return 1; }
  // 0 no template, 1 created, 2 opened.
  int GetTemplateOrigin() const { return m_templateOrigin; }

  void SetMainWindow(TabControl* tabs, HINSTANCE languageModule, HINSTANCE libraryModule) override;
  TabControl* GetTabControl() const { return m_tabs; }

  // Makes the document's window (a child of `parent`, or a hidden pop-up without one), its pages and
  // their windows.
  BOOL CreateDocumentWindow(CWnd* parent);
  void DestroyDocumentWindow();

  // Shows the page of that title (ignoring case) and hides the others; false when none has it.
  bool SwitchToPage(const CString& title);
  mteTabBase* GetCurrentPage() const { return m_currentPage; }
  // Tells every page it is inactive (before the editor closes).
  void DeactivatePages();
  const mtePageList& GetPages() const { return m_pages; }
  int GetSplitterPosition() const { return m_splitterPosition; }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Takes the page (owned from now on) at the end of the page list.
  void AddPage(mteTabBase* page) { m_pages.push_back(page); }
  RECT iPageArea() const;

  mtePageList m_pages;
  mteTabBase* m_currentPage = nullptr;
  TabControl* m_tabs = nullptr;
  HINSTANCE m_languageModule;
  HINSTANCE m_libraryModule;
  int m_templateOrigin = 0;
  int m_splitterPosition;
};

// The concrete documents come from the page libraries' constructors, registered by kind (1 sheet metal,
// 2 machining, 3 multibody).
using mteDocumentConstructor = std::function<std::unique_ptr<mteCostingDocument>(HINSTANCE, HINSTANCE)>;
void RegisterDocumentConstructor(int kind, mteDocumentConstructor constructor);
// Null when no constructor is registered for the kind.
std::unique_ptr<mteCostingDocument> ConstructDocument(int kind, HINSTANCE languageModule, HINSTANCE libraryModule);

}  // namespace Weldment
