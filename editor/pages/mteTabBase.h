// The base of every page of a template document: a modeless child dialog with a white background and
// transparent static texts, the flags and title its document addresses it by, and the hooks that the
// document, the copy-and-modify dialog and the page's own grids call. Enter and Escape never close a page.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

#include "base/CString.h"
#include "grid/GridDefs.h"
#include "mvmCutMachineCostInfo.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

class mteGridBase;
class mteFilterCombobox;

class mteTabBase : public CDialog {
  DECLARE_DYNAMIC(mteTabBase)

 public:
  static constexpr UINT kDialogId = 4003;

  mteTabBase(CWnd* pParent, const CString& title, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteTabBase() override;

  // --- Hooks, in slot order (empty in the base unless said) ---
  virtual void FillGrids() {}
  virtual void StoreGeneralData() {}
  // The copy-as and modify dialog's page: the row of the common record, once, when the dialog is shown.
  virtual void FillCopyAsGrid() {}
  // The width the page's grid needs for its texts (0: the page has no such grid).
  virtual int GetGridContentWidth() { return 0; }
  // A copy of the machine records the page keeps.
  virtual std::vector<mvmCutMachineCostInfo> GetRecords();
  // The dialog's OK: writes the selected rows with the chosen keys; the grid row number of every row for
  // which an equal row exists goes to `skippedRows`.
  virtual void ApplyCopyAs(int callerRowCount, std::vector<int>& skippedRows, int copyAs, int modify);
  virtual void OnTemplateCreated() {}
  virtual void OnTemplateOpened() {}
  virtual UINT GetDialogId() { return kDialogId; }
  virtual void SetActive(int active) { m_active = active; }
  virtual void ReloadGeneralData() {}
  virtual void UpdateRowEditability(ROWCOL) {}
  virtual void UpdateAllRowsEditability() {}
  virtual void ApplyFilters() {}
  virtual void GetUpperGridRect(CRect&) {}
  virtual void GetLowerGridRect(CRect&) {}
  virtual void ScanRowAttributes() {}
  virtual void RebuildFilterLists(int) {}
  // Automatic column widths off, drawing locked (the caller unlocks), then the grid's ResetContents.
  virtual void ResetGrid(mteGridBase* pGrid);

  // --- Flags and title ---
  const CString& GetTitle() const { return m_title; }
  int IsActive() const { return m_active; }
  // 1 while the page's main table holds a record; the document decides page availability and whether
  // there is something to save from it. The pages' "modified" and "has data" flags are this one flag.
  int HasRecords() const { return m_hasRecords; }
  void SetHasRecords(int flag) { m_hasRecords = flag; }
  int IsModified() const { return m_hasRecords; }
  void SetModified(int flag) { m_hasRecords = flag; }

  HINSTANCE GetLanguageResources() const { return m_hLanguageResources; }
  HINSTANCE GetLibraryResources() const { return m_hLibraryResources; }
  std::vector<mteGridBase*>& GetGridList() { return m_grids; }

  // Every combo that is a window forgets its remembered choice and shows its first entry.
  void ResetFilterCombos(const std::vector<mteFilterCombobox*>& combos);
  // Text 33002, the rows written as runs ("1 - 3, 5, 7, 8 "), then the suffix, in the information box.
  void ShowRowNumbersMessage(std::vector<int>& rows, CString& caption, CString& suffix);
  // The row list part of that message.
  static CString FormatRowNumbers(const std::vector<int>& rows);

  // The two-valued choice: 0 = text 33069, 1 = text 33070.
  void InitChoiceTexts();
  void InitChoiceTextIds();
  const std::map<int, CString>& GetChoiceTexts() const { return m_choiceTexts; }
  const std::map<CString, int>& GetChoiceTextIds() const { return m_choiceIds; }

  // The name in the current language as the material manager knows it; the name itself otherwise.
  static CString GetMaterialClassDisplayName(const CString& name);
  static CString GetMaterialDisplayName(const CString& name);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnPaint();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  CString LoadText(UINT id) const;
  // The page's layout from the language module; without one, a plain page of cx x cy dialog units that
  // holds one grid item per id (the page places them when it is sized).
  static constexpr DWORD kGridItemStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  std::optional<mrv::res::DialogLayout> LayoutOrGridItems(std::initializer_list<UINT> gridIds, short cx, short cy,
                                                          DWORD gridStyle = kGridItemStyle) const;
  DECLARE_MESSAGE_MAP()

 protected:

  std::vector<mteGridBase*> m_grids;
  HINSTANCE m_hLanguageResources;
  HINSTANCE m_hLibraryResources;
  CBrush m_backgroundBrush;
  int m_active = 1;
  CString m_title;
  int m_hasRecords = 0;
  std::vector<mvmCutMachineCostInfo> m_machineRecords;
  std::map<int, CString> m_choiceTexts;
  std::map<CString, int> m_choiceIds;
};

}  // namespace Weldment
