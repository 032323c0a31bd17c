// The window of one template document: the command tree on the left, its pages (one shown at a time,
// right of the splitter), the kind and save contract of mteTemplateEditorFrameInterface, and the page
// switching, splitter and layout every document shares. The concrete documents derive from it and own the template.
#pragma once

#include <functional>
#include <memory>

#include "mteCommandTree.h"
#include "mtePageLayout.h"
#include "mteTemplateEditorFrameInterface.h"

#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteCostingDocument : public CDialog, public mteTemplateEditorFrameInterface {
 public:
  static constexpr UINT kDialogId = 3010;
  static constexpr UINT kCommandTreeId = 4001;
  // The splitter never comes closer than this to the right edge.
  static constexpr int kPageReserve = 150;

  mteCostingDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent = nullptr);
  ~mteCostingDocument() override;

  // 1 in the base; documents map their template's access state (2 read only, 3 editing, 4 in use).
  virtual int GetAccessLevel() { return 1; }
  // Asked by the main window before its Save and Save As commands: false ends the command.
  virtual bool ConfirmSave() { return true; }
  // 0 no template, 1 created, 2 opened.
  int GetTemplateOrigin() const { return m_templateOrigin; }

  // Decides from the pages' has-records flags whether the dependent pages are available (the base has
  // no such pages).
  virtual void UpdatePageAvailability() {}
  // Fills the command tree with the document's items (the base has none).
  virtual void FillCommandTree() {}

  void SetMainWindow(TabControl* tabs, HINSTANCE languageModule, HINSTANCE libraryModule) override;
  TabControl* GetTabControl() const { return m_tabs; }

  // Makes the document's window (a child of `parent`, or a hidden pop-up without one), its pages and
  // their windows, then fills the command tree and sizes its column to the tree's natural width.
  BOOL CreateDocumentWindow(CWnd* parent);
  void DestroyDocumentWindow();

  // Shows the page of that title (ignoring case) and hides the others; false when none has it.
  bool SwitchToPage(const CString& title);
  bool ShowPage(const CString& title) { return SwitchToPage(title); }
  // The tree's selection changed: the page of the item's text is shown (the machines heading of a
  // machining template shows none).
  void OnCommandTreeSelectionChanged(HTREEITEM item);
  mteCommandTree& GetCommandTree() { return m_commandTree; }
  // The tree's natural width, measured when the page windows were made.
  int GetCommandTreeWidth() const { return m_naturalTreeWidth; }
  // The tree width a new document starts with (the last natural width measured).
  static int GetProcessTreeWidth();
  bool IsDraggingSplitter() const { return m_dragging; }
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

  // Command-tree building for FillCommandTree; text ids are strings of the language module (0: empty).
  HTREEITEM InsertCommandItem(UINT textId, int kind, HTREEITEM parent);
  HTREEITEM AddCommandItem(UINT textId) { return InsertCommandItem(textId, 0, nullptr); }
  HTREEITEM AddGroupHeading(UINT textId) { return InsertCommandItem(textId, 5, nullptr); }
  HTREEITEM AddGroupItems(HTREEITEM parent, std::initializer_list<UINT> textIds);
  HTREEITEM AddExpandableGroup(UINT headingId, std::initializer_list<UINT> textIds);
  HTREEITEM AddSeparatedItems(UINT textId, std::initializer_list<UINT> textIds);

  mtePageList m_pages;
  mteTabBase* m_currentPage = nullptr;
  TabControl* m_tabs = nullptr;
  HINSTANCE m_languageModule;
  HINSTANCE m_libraryModule;
  int m_templateOrigin = 0;
  int m_splitterPosition;
  int m_naturalTreeWidth = 0;
  bool m_dragging = false;
  mteCommandTree m_commandTree;

 private:
  void iCreateCommandTree();
  void iLayout();
  void iOnFill() { FillCommandTree(); }
  bool iOnSplitterMessage(UINT message, LPARAM lParam);
};

// The concrete documents come from the page libraries' constructors, registered by kind (1 sheet metal,
// 2 machining, 3 multibody).
using mteDocumentConstructor = std::function<std::unique_ptr<mteCostingDocument>(HINSTANCE, HINSTANCE)>;
void RegisterDocumentConstructor(int kind, mteDocumentConstructor constructor);
// Null when no constructor is registered for the kind.
std::unique_ptr<mteCostingDocument> ConstructDocument(int kind, HINSTANCE languageModule, HINSTANCE libraryModule);

}  // namespace Weldment
