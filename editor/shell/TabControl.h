// The main window's document strip: one document per template kind, in the order added, the selected
// one shown. It has no window of its own; the main window gives it its area and has it paint there. Documents report through its events (layout and command states for the tool bar, the
// multibody document's notice before it replaces its sheet-metal or machining document).
#pragma once

#include <memory>
#include <vector>

#include "costingDelegateDefine.h"

#include "base/CString.h"
#include "base/Geometry.h"
#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"

class CWnd;

namespace Weldment {

class mteCostingDocument;

class TabControl {
 public:
  static constexpr int kTabHeight = 26;

  TabControl(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~TabControl();

  // The window the document windows are children of (none: they are made as hidden pop-ups).
  void SetParentWindow(CWnd* parent) { m_parent = parent; }
  // Takes the document, makes its window and selects it; a document of a kind already present replaces
  // that one in its place. Tab 0 is selected after every add.
  void AddDocument(std::unique_ptr<mteCostingDocument> document);
  void CloseAllDocuments();
  // Closes the one document (a document that could not be opened leaves no tab behind).
  void RemoveDocument(const mteCostingDocument* document);
  // Null when the selected tab's window is gone.
  mteCostingDocument* GetSelectedDocument() const;
  mteCostingDocument* GetDocumentOfKind(int kind) const;
  mteCostingDocument* GetDocumentAt(int index) const;
  int GetDocumentCount() const { return static_cast<int>(m_documents.size()); }
  // False when a handler vetoed the change (a negative answer to the selection-changing notice).
  bool SelectDocument(int index);
  int GetSelectedIndex() const { return m_selected; }

  // Where the strip lies in its parent's client area; the document windows go below the tabs.
  void SetArea(const RECT& area);
  RECT GetArea() const { return m_area; }
  // The tab of that index in parent client coordinates (empty for an index outside the tabs).
  RECT GetItemRect(int index) const;
  // Paints the strip into the parent's device context (nothing while hidden).
  void Paint(HDC hdc) const;

  void SetVisible(bool visible);
  bool IsVisible() const { return m_visible; }

  // The kind of the template created or opened last at top level (0 none).
  void SetMainKind(int kind) { m_mainKind = kind; }
  int GetMainKind() const { return m_mainKind; }

  // Asked before the selection changes: set the answer negative to keep the selection.
  costingDelegateDefine::delegate<void(int&)> SelectionChanging;
  costingDelegateDefine::delegate<void()> LayoutChanged;
  costingDelegateDefine::delegate<void(int, int)> CommandStateChanged;  // command id, state
  costingDelegateDefine::delegate<void()> SheetMetalDocumentReplacing;
  costingDelegateDefine::delegate<void()> MachiningDocumentReplacing;

 private:
  void iShowSelected();
  void iLayoutDocuments();
  void iInvalidate() const;
  int iTabWidth() const;

  HINSTANCE m_languageModule;
  HINSTANCE m_libraryModule;
  CWnd* m_parent = nullptr;
  std::vector<std::unique_ptr<mteCostingDocument>> m_documents;
  int m_selected = -1;
  int m_mainKind = 0;
  bool m_visible = false;
  RECT m_area{};
};

}  // namespace Weldment
