// The blank size box of the sheet-metal page: whether the material is priced by the blank (bounding box,
// flat pattern, custom sheet or custom area, plus a percentage) or by standard sheets, the sheet sizes,
// the blank preview check box and the warning shown when no listed sheet holds the part. The box shows
// what the page gives it and reports every change through its events.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "costingDelegateDefine.h"
#include "mvcBaseButton.h"
#include "mvcBaseComboBox.h"
#include "mvcBaseEdit.h"
#include "mvcGroupBox.h"
#include "mvcPictureView.h"
#include "mvcStatic.h"
#include "sheetmetal/BlankSizePages.h"

namespace Weldment {

class BlankSizeDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(BlankSizeDialog)

 public:
  using Event = costingDelegateDefine::delegate<void()>;
  using SheetSize = std::pair<double, double>;

  Event BlankSizeTypeChanged;
  Event BoundingBoxOffsetChanged;
  Event FlatPatternOffsetChanged;
  Event CustomBlankWidthChanged;
  Event CustomBlankLengthChanged;
  Event CustomBlankAreaChanged;
  costingDelegateDefine::delegate<void(bool)> PreviewToggled;
  Event AreaPercentChanged;
  Event BlankModeChosen;
  Event SheetModeChosen;
  costingDelegateDefine::delegate<void(bool)> SheetSizeChanged;

  static constexpr UINT kTemplateId = 3014;

  explicit BlankSizeDialog(HINSTANCE resources);
  ~BlankSizeDialog() override;

  BOOL CreateBox(CWnd* parent);

  void ShowBlankSizePage(int index);
  void SetBlankAreas(double boundingBoxArea, double flatPatternArea);
  void SetBlankArea(double area);
  void SetAreaPercent(double percent);
  // The allowance typed, through the one checked reading: told and kRefusedBoxNumber when refused.
  double GetAreaPercent() const;
  void EnableSheetMode(bool enable);
  void SetSheetSizes(const std::vector<SheetSize>& sizes);
  // The first listed sheet that holds the part in either orientation; with none, the last sheet and the
  // warning. False, `out` (0, 0) and nothing selected when no sheet is listed.
  bool PickSheetSize(double width, double length, SheetSize& out);
  void ChooseBlankMode();
  void ChooseSheetMode();
  void OnBlankSizeTypeSelected();
  void OnPreviewClicked();

  int GetMode() const { return m_iMode; }
  // The mode becomes undecided (-1) and no sheet is selected; nothing is raised.
  void ClearMode();
  // The type list's selection; selecting shows the type's page without raising an event.
  int GetBlankSizeType() const;
  void SelectBlankSizeType(int type);
  bool IsPreviewChecked() const;
  void SetPreviewChecked(bool checked);
  bool IsWarningShown() const;
  // Shows (with its tip) or hides the warning picture.
  void ShowWarning(bool show, const CString& tip);
  bool IsBlankModeEnabled() const;
  void EnableBlankMode(bool enable);
  bool IsSheetModeEnabled() const;
  // The listed sheet sizes and the selected one; -1 without a selection.
  const std::vector<SheetSize>& GetSheetSizes() const { return m_sheetSizes; }
  int GetSelectedSheet() const;
  void SelectSheet(int index);
  // The first line's text (the footprint, or the blank length).
  void SetFirstLineText(const CString& text);
  void SetWeightText(const CString& text);
  SheetSize GetCurrentSheetSize() const { return m_currentSheet; }
  BSizeBoundingBoxDialog* GetBoundingBoxPage() const { return m_boundingBox.get(); }
  BSizeFlatePatternDialog* GetFlatPatternPage() const { return m_flatPattern.get(); }
  BSizeCustomSheetDialog* GetCustomSheetPage() const { return m_customSheet.get(); }
  BSizeCustomAreaDialog* GetCustomAreaPage() const { return m_customArea.get(); }
  void ArrangeControls();

  void FocusBox() override;
  void FocusBoxPrevious() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnSize(UINT nType, int cx, int cy);

 private:
  template <class Page>
  using PagePtr = std::shared_ptr<Page>;
  CString iSheetText(const SheetSize& size) const;
  void iSheetLayout();
  void iBlankLayout();
  void iOnSheetSelected();
  CWnd* iPage(int index) const;
  void iRelayBoundingBox() { BoundingBoxOffsetChanged(); }
  void iRelayFlatPattern() { FlatPatternOffsetChanged(); }
  void iRelayWidth() { CustomBlankWidthChanged(); }
  void iRelayLength() { CustomBlankLengthChanged(); }
  void iRelayArea() { CustomBlankAreaChanged(); }

  mvcStatic m_firstLine;
  mvcBaseButton m_blankMode;
  mvcBaseButton m_sheetMode;
  mvcBaseComboBox m_sheets;
  mvcPictureView m_warning;
  mvcStatic m_typeLabel;
  mvcBaseComboBox m_types;
  mvcStatic m_sheetLabel;
  mvcStatic m_pagesLabel;
  mvcBaseButton m_preview;
  mvcStatic m_percentLabel;
  mvcBaseEdit m_percent;
  mvcStatic m_area;
  PagePtr<BSizeBoundingBoxDialog> m_boundingBox;
  PagePtr<BSizeFlatePatternDialog> m_flatPattern;
  PagePtr<BSizeCustomSheetDialog> m_customSheet;
  PagePtr<BSizeCustomAreaDialog> m_customArea;
  HINSTANCE m_hResources;
  int m_iMode = -1;
  std::vector<SheetSize> m_sheetSizes;
  SheetSize m_currentSheet{0.0, 0.0};

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
