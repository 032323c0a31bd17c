// The owner-drawn tree at the left of a template document: its pages and groups, each item carrying its
// kind as item data (0 page, 1 expandable group heading, 2 page inside it, 3 separator, 4 page inside a
// heading group, 5 that group's heading). Selecting an item makes the document show the page of that
// name; headings and separators cannot be selected, nor the dependent pages (kind 2) while the base data
// they build on is missing.
#pragma once

#include "costingDelegateDefine.h"

#include "ui/ctl/CTreeCtrl.h"

namespace Weldment {

class mteCommandTree : public CTreeCtrl {
 public:
  static constexpr COLORREF kGround = 0xF0EEEE;
  static constexpr COLORREF kSelectedText = 0xFF9018;
  static constexpr COLORREF kGreyText = 0x666666;

  mteCommandTree(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~mteCommandTree() override;

  // Raised when the document asks for the tree to be filled.
  costingDelegateDefine::delegate<void()> FillRequested;

  // Takes the font.
  void SetFont(HFONT font);
  HFONT GetTreeFont() const { return m_font; }
  void SetPagesAvailable(int available) { m_pagesAvailable = available; }
  int GetPagesAvailable() const { return m_pagesAvailable; }
  void RaiseFill();
  // The widest drawn item's text rectangle (its right edge) + 30.
  int GetPreferredWidth() const;
  // Selects the first top-level page item (kind 0) of that text, ignoring case.
  BOOL SelectByText(const CString& text);
  // Whether an item of that kind may become the selection now.
  bool IsSelectable(HTREEITEM item) const;
  int GetKind(HTREEITEM item) const { return item ? static_cast<int>(GetItemData(item)) : -1; }
  // The cursor shown over an item of that kind: IDC_HAND or IDC_ARROW.
  LPCWSTR GetCursorOf(HTREEITEM item) const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void iPaint(HDC target);
  void iDrawItem(HDC dc, HTREEITEM item, const CString& greyText);
  HTREEITEM iItemAtCursor(UINT* flags) const;
  void iOnClick();
  void iOnKeyDown(WORD key);
  bool iOnSelChanging(const NMTREEVIEWW* change) const;
  void iOnSelChanged(HTREEITEM item);

  HINSTANCE m_languageModule;
  HFONT m_font = nullptr;
  int m_pagesAvailable = 0;
};

}  // namespace Weldment
