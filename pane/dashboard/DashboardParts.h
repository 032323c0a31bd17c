// The dashboard's parts: the header with the total, the cost breakdown rows, the comparison with its bar
// diagram, the report commands, and the header toolbar of the pane.
#pragma once

#include <memory>

#include "PaneControls.h"
#include "base/CString.h"
#include "costingDelegateDefine.h"
#include "mvcBitmapButton.h"
#include "mvcHeaderButton.h"
#include "mvcPictureView.h"
#include "ui/ctl/CToolTipCtrl.h"
#include "ui/mfc/CWnd.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

class DashboardDialog;

// Message the header toolbar's cancel button sends to its parent.
constexpr UINT kMsgPaneCancel = 1690;
// Timer of the bar animation and its period.
constexpr UINT_PTR kDiagramTimer = 666;
constexpr UINT kDiagramPeriodMs = 30;

// The texts of one breakdown row: the amount in brackets and its share of the total.
struct BreakdownTexts {
  CString amount;
  CString percent;
};
// A plain row; a signed row (markup, fourth assembly value) is empty within 1e-8 of zero, shows the
// magnitude and rounds shares below 0.1 to 0.
BreakdownTexts BreakdownRowTexts(double amount, double total, bool signedRow);
// A percentage as the dashboard shows it: no decimals, exponent form beyond 100000, then "%".
CString PercentText(double percent);
// The change against the last cost: 0 for no change, 100 for a reference at or below 1e-8.
double ChangePercent(double cost, double last);

// Widths of the upper and lower bar for a client width; never divides by zero.
struct BarWidths {
  int upper = 0;
  int lower = 0;
  bool upperRed = false;
};
BarWidths ComputeBars(int width, double current, double reference, double target, bool animating);

class DashboardHeader : public PanePage {
  DECLARE_DYNAMIC(DashboardHeader)

 public:
  static constexpr UINT kTemplateId = 3006;
  static constexpr int kBannerHeight = 20;
  static constexpr int kLegendHeight = 24;
  static constexpr int kIconSize = 12;

  DashboardHeader(HINSTANCE resources, DashboardDialog* owner);
  BOOL CreateHeader(CWnd* parent);
  void SetTitle(const CString& kindText);
  void SetTotal(double total);
  // In place of the total: the part has no figure, its template could not cost it.
  void ShowNotCosted();
  void ShowWarning(bool show, const CString& tip);
  int GetNeededHeight() const;
  bool IsCollapsed() const { return m_collapsed != 0; }
  bool IsWarningShown() const { return m_bWarning; }
  const mvcPictureView& GetWarningPicture() const { return m_warning; }
  const CString& GetDisplayTitle() const { return m_title; }
  // The title shortened with "..." to fit in front of the icon.
  CString GetFittedTitle() const;
  void Layout();

 protected:
  BOOL OnInitDialog() override;
  void OnPaint();
  LRESULT OnPrintMessage(WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iPaint(HDC dc);

  DashboardDialog* m_owner;
  mvcPictureView m_warning;
  CString m_kind;
  CString m_title;
  int m_collapsed = 0;
  bool m_bWarning = false;

  DECLARE_MESSAGE_MAP()
};

class HeaderToolbar : public PanePage {
  DECLARE_DYNAMIC(HeaderToolbar)

 public:
  static constexpr UINT kTemplateId = 3185;
  // The side of the buttons' pictures at 96 DPI.
  static constexpr int kButtonImageSize = 20;
  costingDelegateDefine::delegate<void()> HelpClicked;
  costingDelegateDefine::delegate<void()> OptionsClicked;

  explicit HeaderToolbar(HINSTANCE resources) : PanePage(resources) {}
  BOOL CreateToolbar(CWnd* parent);
  void Layout();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);

 private:
  // Cancel (3021), help (3020) and costing options (3024), each showing its picture.
  mvcHeaderButton m_cancel, m_help, m_options;
  CToolTipCtrl m_toolTip;

  DECLARE_MESSAGE_MAP()
};

class DashboardBreakdownDialog : public PanePage {
  DECLARE_DYNAMIC(DashboardBreakdownDialog)

 public:
  static constexpr UINT kTemplateId = 3010;

  explicit DashboardBreakdownDialog(HINSTANCE resources) : PanePage(resources) {}
  BOOL CreateBreakdown(CWnd* parent);
  // A part that is `notCosted` keeps its rows' captions and shows no amounts.
  void SetPartRows(double total, double material, double manufacturing, double markup, double tooling,
                   double configuration, bool markupApplied, bool multibody, bool notCosted = false);
  void SetAssemblyRows(double total, double first, double second, double third, double markup, double fourth,
                       bool markupApplied, bool nested);
  int GetMode() const { return m_mode; }
  // Stacks the visible rows and fits the height.
  void Layout();

 protected:
  BOOL OnInitDialog() override;
  LRESULT OnPrintMessage(WPARAM wParam, LPARAM lParam);

 private:
  void iShowRow(const int* ids, bool shown);
  void iFill(const int* ids, double amount, double total, bool signedRow);
  int m_mode = 0;

  DECLARE_MESSAGE_MAP()
};

class HorizontalDiagram : public CWnd {
  DECLARE_DYNAMIC(HorizontalDiagram)

 public:
  BOOL CreateDiagram(CWnd* parent, const CRect& rect);
  void SetBaselineMode(bool on, double baseline);
  void SetChangeMode(bool on, double previous);
  // The new cost: the previous value becomes the old target while animating.
  void SetCost(double cost);
  // The text the upper bar shows in place of its figure (a part without one); empty: the figure.
  void SetCurrentText(const CString& text);
  const CString& GetCurrentText() const { return m_currentText; }
  void StartAnimation();
  bool IsAnimating() const { return m_animating; }
  double GetCurrentValue() const { return m_current; }
  double GetPreviousValue() const { return m_previous; }
  double GetTarget() const { return m_target; }
  BarWidths GetBars() const;
  void PaintTo(HDC dc);

 protected:
  void OnPaint();
  LRESULT OnPrintMessage(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);

 private:
  double m_current = 0.0;
  double m_previous = 0.0;
  double m_baseline = 0.0;
  double m_target = 0.0;
  double m_step = 0.0;
  bool m_animating = false;
  bool m_baselineMode = false;
  bool m_changeMode = true;
  CString m_currentText;

  DECLARE_MESSAGE_MAP()
};

class DashboardComparisonDialog : public PanePage {
  DECLARE_DYNAMIC(DashboardComparisonDialog)

 public:
  static constexpr UINT kTemplateId = 3008;
  costingDelegateDefine::delegate<void()> BaselineToggled;

  explicit DashboardComparisonDialog(HINSTANCE resources) : PanePage(resources) {}
  BOOL CreateComparison(CWnd* parent);
  void SetCost(double cost);
  // The part has no figure: the bar reads "not costed" and no change is shown, until the next SetCost.
  void ShowNotCosted();
  void ShowBaseline(double baseline);
  void HideBaseline(double previous);
  void SetLastCost(double cost) { m_last = cost; }
  bool IsBaselineShown() const { return m_bBaseline; }
  bool IsArrowUp() const { return m_bArrowUp; }
  CString GetPercentText() const;
  HorizontalDiagram& GetDiagram() { return m_diagram; }
  void Layout();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  LRESULT OnPrintMessage(WPARAM wParam, LPARAM lParam);
  void OnPaint();

 private:
  void iSetBaselineShown(bool shown);
  HorizontalDiagram m_diagram;
  double m_last = 0.0;
  bool m_bBaseline = false;
  bool m_bArrowUp = false;

  DECLARE_MESSAGE_MAP()
};

class DashboardCommandDialog : public PanePage {
  DECLARE_DYNAMIC(DashboardCommandDialog)

 public:
  static constexpr UINT kTemplateId = 3009;
  costingDelegateDefine::delegate<void()> CreateReportClicked;
  costingDelegateDefine::delegate<void()> SendReportClicked;
  costingDelegateDefine::delegate<void()> Command3030Clicked;
  costingDelegateDefine::delegate<void()> PackAndGoClicked;
  costingDelegateDefine::delegate<void()> UpdateReportClicked;

  explicit DashboardCommandDialog(HINSTANCE resources) : PanePage(resources) {}
  BOOL CreateCommands(CWnd* parent);
  void EnableReportCommands(bool on);
  // Send (3029) and update (3031) work on a written report: shown once the model's report is there.
  void ShowReportFileCommands(bool shown);
  void Layout();
  // The picture button of `id` (3028, 3029, 3031, 3032); null for another id.
  mvcBitmapButton* GetButton(int id);
  // The tooltip text given to the button of `id`; empty for another id.
  CString GetToolTipText(int id) const;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);

 private:
  mvcBitmapButton m_buttons[4];
  CToolTipCtrl m_toolTip;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
