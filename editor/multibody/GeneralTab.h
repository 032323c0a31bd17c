// The first page of a multibody template: units, currency, decimal separator and the rate of assembly
// operations, and the sheet-metal and machining templates the multibody template uses, each with its
// path, a warning when it does not agree with this template, and buttons to choose and to edit it. The
// page never opens a referenced template itself: it asks the document through its check events and
// reads the answers from its check flags.
#pragma once

#include <functional>

#include "WeldmentTab.h"
#include "costingDelegateDefine.h"

namespace Weldment {

class GeneralTab : public WeldmentTab {
  DECLARE_DYNAMIC(GeneralTab)

 public:
  static constexpr UINT kDialogId = 4046;
  static constexpr int kUnitsCombo = 4125;
  static constexpr int kCurrencyCodeEdit = 4127;
  static constexpr int kCurrencyNameEdit = 4130;
  static constexpr int kPointRadio = 4131;
  static constexpr int kCommaRadio = 4132;
  static constexpr int kRateEdit = 4135;
  static constexpr int kSheetMetalPathEdit = 4136;
  static constexpr int kMachiningPathEdit = 4137;
  static constexpr int kRateLabel = 4138;
  static constexpr int kBrowseSheetMetalButton = 4141;
  static constexpr int kBrowseMachiningButton = 4142;
  static constexpr int kEditSheetMetalButton = 4145;
  static constexpr int kEditMachiningButton = 4146;
  static constexpr int kSheetMetalWarningPicture = 4156;
  static constexpr int kMachiningWarningPicture = 4157;
  static constexpr int kSheetMetalWarningText = 4158;
  static constexpr int kMachiningWarningText = 4159;

  using PathEvent = costingDelegateDefine::delegate<void(const CString&)>;

  GeneralTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
             HINSTANCE hLibraryResources);
  ~GeneralTab() override;

  // --- Events the document answers ---
  costingDelegateDefine::delegate<void()> SettingsChanged;
  PathEvent EditSheetMetalTemplateRequested;
  PathEvent EditMachiningTemplateRequested;
  PathEvent SheetMetalTemplateChosen;
  PathEvent MachiningTemplateChosen;
  PathEvent CheckSheetMetalUnits;
  PathEvent CheckMachiningUnits;
  PathEvent CheckSheetMetalVersion;
  PathEvent CheckMachiningVersion;
  PathEvent CheckSheetMetalReadOnly;
  PathEvent CheckMachiningReadOnly;
  PathEvent CheckSheetMetalCurrency;
  PathEvent CheckMachiningCurrency;
  PathEvent CheckSheetMetalKind;
  PathEvent CheckMachiningKind;

  // --- Check flags, set by the document's handlers while a check event runs ---
  struct CheckFlags {
    int sheetMetalUnitsMatch = 1;
    int machiningUnitsMatch = 1;
    int sheetMetalOpened = 1;
    int machiningOpened = 1;
    int sheetMetalReadOnly = 1;
    int machiningReadOnly = 1;
    int sheetMetalCurrencyMatches = 1;
    int machiningCurrencyMatches = 1;
    int sheetMetalTooNew = 0;
    int machiningTooNew = 0;
    int sheetMetalKindOk = 1;
    int machiningKindOk = 1;
    // Set with the read-only flags: 1 a protected copy, 0 not, -1 no record read.
    int sheetMetalProtectedCopy = -1;
    int machiningProtectedCopy = -1;
  };
  CheckFlags& Flags() { return m_flags; }

  // The full path a stored reference names (the document resolves bare names); the text itself without one.
  void SetReferenceResolver(std::function<CString(const CString&)> resolver) { m_resolver = std::move(resolver); }

  // --- Page hooks ---
  void FillGrids() override;
  void StoreGeneralData() override;
  void OnTemplateCreated() override { if (m_pTemplate) FillGrids(); }
  void OnTemplateOpened() override { if (m_pTemplate) FillGrids(); }
  UINT GetDialogId() override { return kDialogId; }
  void ReloadGeneralData() override;

  // --- Operations of the document ---
  void SetSheetMetalTemplatePath(const CString& path);
  void SetMachiningTemplatePath(const CString& path);
  void RefreshSheetMetalState();
  void RefreshMachiningState();
  void BrowseSheetMetalTemplate();
  void BrowseMachiningTemplate();
  void RecheckSheetMetalUnits();
  void RecheckMachiningUnits();

  // --- Leaving a field ---
  void ValidateCurrencyCode();
  void ValidateCurrencyName();
  void ValidateRate();
  // Runs the check of the field with the focus; false when none of the three has it.
  bool ValidateFocusedField();

  void ShowSettingsFields();
  void ShowAll();
  // The text id of the warning for a referenced template (0: both agree, nothing shown).
  static UINT WarningTextId(bool unitsMatch, bool currencyMatches);

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // What differs between the sheet-metal and the machining side of the page.
  struct Side {
    bool sheetMetal;
    int pathEdit, warningPicture, warningText, editButton;
    int CheckFlags::*unitsMatch;
    int CheckFlags::*currencyMatches;
    int CheckFlags::*opened;
    int CheckFlags::*readOnly;
    int CheckFlags::*tooNew;
    int CheckFlags::*kindOk;
    int CheckFlags::*protectedCopy;
    PathEvent GeneralTab::*checkUnits;
    PathEvent GeneralTab::*checkCurrency;
    PathEvent GeneralTab::*checkVersion;
    PathEvent GeneralTab::*checkReadOnly;
    PathEvent GeneralTab::*checkKind;
    PathEvent GeneralTab::*chosen;
    PathEvent GeneralTab::*editRequested;
    CString WeldmentTemplateInfo::*reference;
  };
  static const Side& SheetMetalSide();
  static const Side& MachiningSide();
  void iSetReference(const Side& side, const CString& path);
  void iRefresh(const Side& side);
  void iBrowse(const Side& side);
  void iRecheckUnits(const Side& side);
  void iOnEdit(const Side& side);
  void iShowWarning(const Side& side, bool show, UINT textId);
  void iEnable(int id, bool enable);
  void iFillUnitsCombo();
  void iOnUnitsChanged();
  void iOnDecimalSeparatorChanged();
  void iApplyUnitSystem();
  CString iFormatRate(double rate) const;
  CString iResolve(const CString& reference) const;
  void iShowMessage(const CString& text);
  HWND iItem(int id) const;
  CString iText(int id) const;
  void iSetText(int id, const CString& text);
  template <class Body>
  void iGuarded(Body&& body);

  CheckFlags m_flags;
  std::function<CString(const CString&)> m_resolver;
};

}  // namespace Weldment
