// The first page of a sheet-metal template: units, input method of the cut methods, decimal separator,
// currency, and the markup or discount the costing applies. The first five are written together as the
// template's settings record (one undo step each change); the markup values are written one by one, each
// change one undo step.
#pragma once

#include "costingDelegateDefine.h"
#include "pages/mteCostingTab.h"

#include "ui/ctl/Accelerators.h"
#include "ui/ctl/CButton.h"
#include "ui/ctl/CComboBox.h"
#include "ui/ctl/CEdit.h"
#include "ui/ctl/CStatic.h"

namespace Weldment::SheetMetal {

class SheetMetalGeneralTab : public mteCostingTab {
  DECLARE_DYNAMIC(SheetMetalGeneralTab)

 public:
  static constexpr UINT kDialogId = 4004;
  static constexpr UINT kUnitsCombo = 4017;
  static constexpr UINT kInputMethodCombo = 4189;
  static constexpr UINT kCurrencyCodeEdit = 4052;
  static constexpr UINT kCurrencyNameEdit = 4057;
  static constexpr UINT kPointRadio = 4055;
  static constexpr UINT kCommaRadio = 4056;
  static constexpr UINT kMarkupLabel = 32971;
  static constexpr UINT kMarkupTypeCombo = 32968;
  static constexpr UINT kMarkupValueEdit = 32969;
  static constexpr UINT kShowMarkupCheck = 32970;
  static constexpr UINT kUndoCommand = 32883;

  SheetMetalGeneralTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~SheetMetalGeneralTab() override;

  // Raised after the settings record was written; the document re-applies the settings to every page.
  costingDelegateDefine::delegate<void()> m_settingsChanged;

  void FillGrids() override;
  // Writes the page's settings record, one undo point, then tells the document.
  void StoreGeneralData() override;
  void OnTemplateCreated() override;
  void OnTemplateOpened() override;
  UINT GetDialogId() override { return kDialogId; }
  // Before the editor closes: the record read afresh, then the edit with the focus committed.
  void ReloadGeneralData() override;

  // The document enables the units only while no thickness exists, the input method only while no cut
  // operation exists.
  void EnableUnits(BOOL enable);
  void EnableInputMethod(BOOL enable);

  void OnUndo();
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CComboBox& GetUnitsCombo() { return m_unitsCombo; }
  CComboBox& GetInputMethodCombo() { return m_inputMethodCombo; }
  CEdit& GetCurrencyCodeEdit() { return m_currencyCodeEdit; }
  CEdit& GetCurrencyNameEdit() { return m_currencyNameEdit; }
  CEdit& GetMarkupValueEdit() { return m_markupValueEdit; }
  CComboBox& GetMarkupTypeCombo() { return m_markupTypeCombo; }
  CButton& GetShowMarkupCheck() { return m_showMarkupCheck; }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnSize(UINT nType, int cx, int cy);
  void OnDelimiterClicked();
  void OnUnitsChanged();
  void OnInputMethodChanged();
  void OnMarkupTypeChanged();
  void OnShowMarkupClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void LoadSettings();
  void CommitCurrencyCode();
  void CommitCurrencyName();
  void CommitMarkupValue();
  // Runs a write; a template error is reported naming the template and the page is loaded again.
  template <class Write>
  void Guarded(Write write);
  void PlaceControls();
  CString MarkupText(double value) const;
  CString SeparatorOfRecord() const;

  CComboBox m_unitsCombo;
  CComboBox m_inputMethodCombo;
  CEdit m_currencyCodeEdit;
  CEdit m_currencyNameEdit;
  int m_delimiterIndex = 0;
  HACCEL m_accelerators = nullptr;
  // The language module had no layout for the page: its controls were made bare and are placed in pixels.
  mutable bool m_placedInCode = false;
  CStatic m_markupLabel;
  CComboBox m_markupTypeCombo;
  CEdit m_markupValueEdit;
  CButton m_showMarkupCheck;
  // What the currency edits showed when loaded (the default texts while the record has none): leaving an
  // edit that still shows them writes nothing.
  CString m_shownCode;
  CString m_shownName;
  bool m_loading = false;
};

}  // namespace Weldment::SheetMetal
