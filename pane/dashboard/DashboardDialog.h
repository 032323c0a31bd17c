// The dashboard at the bottom of the task pane: header, comparison, breakdown and report commands stacked,
// fed with the costs the pane shell reads from the engine, collapsed to header and commands on request.
#pragma once

#include <memory>

#include "PaneControls.h"
#include "costingDelegateDefine.h"
#include "dashboard/DashboardParts.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

class PaneShellInterface;

class DashboardDialog : public PanePage {
  DECLARE_DYNAMIC(DashboardDialog)

 public:
  static constexpr UINT kTemplateId = 3005;

  costingDelegateDefine::delegate<void()> CreateReportClicked;
  costingDelegateDefine::delegate<void()> SendReportClicked;
  costingDelegateDefine::delegate<void()> Command3030Clicked;
  costingDelegateDefine::delegate<void()> BaselineToggled;
  costingDelegateDefine::delegate<void()> PackAndGoClicked;
  costingDelegateDefine::delegate<void()> UpdateReportClicked;

  // `pane` lays the pane out again when the dashboard collapses; may be null.
  DashboardDialog(HINSTANCE resources, PaneShellInterface* pane);
  ~DashboardDialog() override;

  BOOL CreateDashboard(CWnd* parent);
  void SetTitleKind(int kind);
  void SetCosts(double total, double reference, bool hasBaseline);
  // `notCosted`: the part has no figure (the header reads "not costed"); its rows show no amounts, whose
  // 0.00 would read as prices.
  void SetPartBreakdown(double total, double material, double manufacturing, double markup, double tooling,
                        double configuration, bool markupApplied, bool multibody, bool notCosted = false);
  void SetAssemblyBreakdown(double total, double first, double second, double third, double markup, double fourth,
                            bool markupApplied);
  void UpdateCommands();
  // Whether the current part's or assembly's template shows its detailed costing data.
  bool IsDetailedCostingShown();
  void CaptureImage();
  std::shared_ptr<Gdiplus::Bitmap> GetCapturedImage() const { return m_image; }
  void SetCollapsed(bool collapsed);
  bool IsCollapsed() const { return m_bCollapsed; }
  int GetNeededHeight() const { return m_neededHeight; }
  int GetTitleKind() const { return m_titleKind; }
  void Layout();

  DashboardHeader* GetHeader() const { return m_header.get(); }
  DashboardComparisonDialog* GetComparison() const { return m_comparison.get(); }
  DashboardBreakdownDialog* GetBreakdown() const { return m_breakdown.get(); }
  DashboardCommandDialog* GetCommands() const { return m_commands.get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  LRESULT OnPrintMessage(WPARAM wParam, LPARAM lParam);

 private:
  void iRaiseCreateReport() { CreateReportClicked(); }
  void iRaiseSendReport() { SendReportClicked(); }
  void iRaiseCommand3030() { Command3030Clicked(); }
  void iRaiseBaselineToggled() { BaselineToggled(); }
  void iRaisePackAndGo() { PackAndGoClicked(); }
  void iRaiseUpdateReport() { UpdateReportClicked(); }

  PaneShellInterface* m_pane;
  std::shared_ptr<DashboardHeader> m_header;
  std::shared_ptr<DashboardComparisonDialog> m_comparison;
  std::shared_ptr<DashboardBreakdownDialog> m_breakdown;
  std::shared_ptr<DashboardCommandDialog> m_commands;
  int m_titleKind = -1;
  bool m_bCollapsed = false;
  int m_neededHeight = 0;
  std::shared_ptr<Gdiplus::Bitmap> m_image;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
