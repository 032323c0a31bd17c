// The general page of a machining template: unit system, decimal separator, currency, shop rate and its
// override, and the markup or discount (kept outside the settings record). Every accepted change of the
// settings record is stored at once as one undo step and announced to the document, which hands the new
// settings to every page; a store failure is reported once and the page shows what the template holds.
#pragma once

#include <optional>

#include "costingDelegateDefine.h"
#include "pages/mteMachiningTab.h"

#include "ui/ctl/Accelerators.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::Machining {

class MachiningGeneralTab : public mteMachiningTab {
  DECLARE_DYNAMIC(MachiningGeneralTab)

 public:
  static constexpr UINT kDialogId = 4020;
  static constexpr UINT kAcceleratorId = 4017;
  static constexpr int kUnitsCombo = 4032;
  static constexpr int kCurrencyCodeEdit = 4034;
  static constexpr int kCurrencyNameEdit = 4037;
  static constexpr int kPointRadio = 4039;
  static constexpr int kCommaRadio = 4040;
  static constexpr int kOverrideCheck = 4042;
  static constexpr int kCostMethodLabel = 4044;
  static constexpr int kShopRateEdit = 4047;
  static constexpr int kShopRateUnitLabel = 4048;
  static constexpr int kTimeUnitLabel = 4155;
  static constexpr int kMarkupTypeCombo = 32968;
  static constexpr int kMarkupEdit = 32969;
  static constexpr int kMarkupShowCheck = 32970;
  static constexpr int kMarkupLabel = 32971;
  static constexpr UINT kUndoCommand = 32883;

  MachiningGeneralTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                      HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~MachiningGeneralTab() override;

  // Raised after the settings record was stored (one undo step).
  costingDelegateDefine::delegate<void()> SettingsChanged;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  void OnTemplateCreated() override;
  void OnTemplateOpened() override;
  // Stores the settings record, makes it one undo step, tells the document, sets the unit system.
  void StoreGeneralData() override;
  // Before the editor closes: the stored settings again, then the edit with the focus is committed.
  void ReloadGeneralData() override;
  void EnableUnitsCombo(int enable);

  void RefreshControls();
  void FillUnitsCombo();
  void FillMarkupTypeCombo();
  // 1 when one of the four edits had the focus (and was committed or reverted).
  int CommitFocusedEdit();
  int RevertFocusedEdit();
  void CommitCurrencyCode();
  void CommitCurrencyName();
  void CommitShopRate();
  void RevertShopRate();
  void CommitMarkupDiscount();
  void OnUndo();

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;

 private:
  // Store errors never escape a window message: the handler reports the step once and reloads the page.
  template <class Body>
  void iGuarded(Body&& body);
  void iReportFailure();
  void iReload();
  void iApplyUnitSystem();
  void iShowShopRate();
  void iShowShopRateUnit();
  CString iMarkupText(double value) const;
  CString iText(int id) const;
  void iSetText(int id, const CString& text);
  HWND iItem(int id) const;
  void iOnDelimiterClicked();
  void iOnOverrideClicked();
  void iOnUnitsChosen();
  void iOnMarkupTypeChosen();
  void iOnMarkupShowClicked();

  HACCEL m_accelerators = nullptr;
  int m_radioValue = 0;
  // The text id of the step a store call is in (for the failure message).
  UINT m_step = 0;
  bool m_reloading = false;
};

}  // namespace Weldment::Machining
