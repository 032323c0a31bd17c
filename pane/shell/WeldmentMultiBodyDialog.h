// The pane container: the header toolbar on top, the page switcher in the middle and, at the bottom, the
// dashboard or the notice (results out of date, or busy). It turns the engine's cost changes into the
// dashboard's figures, runs the update the notice asks for and carries out the dashboard's and header's
// commands on the current model. It is the shell the pages ask for recalculations and the dashboard.
#pragma once

#include <memory>

#include "BaseDialogInterface.h"
#include "base/CString.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

class AssemblyInterface;
class BodyInterface;
class ConfigInterface;
class DashboardDialog;
class HeaderToolbar;
class ModelInterface;
class PartInterface;
class TaskpaneOptionsDialog;
class TaskpaneUpdateResultsDialog;

// Closes the pane; sent by the header toolbar's cancel button.
constexpr UINT kMsgClosePane = WM_USER + 666;

class WeldmentMultiBodyDialog : public CDialog, public PaneShellInterface {
  DECLARE_DYNAMIC(WeldmentMultiBodyDialog)

 public:
  static constexpr UINT kTemplateId = 105;
  static constexpr int kHeaderHeight = 22;
  static constexpr int kHelpTopic = 120541;

  WeldmentMultiBodyDialog(HINSTANCE resources, CWnd* parent);
  ~WeldmentMultiBodyDialog() override;
  BOOL CreateContainer(CWnd* parent);

  void ShowPartCosts(PartInterface* part);
  void ShowAssemblyCosts(AssemblyInterface* assembly);
  void ShowUpdateNotice(bool secondKind);
  void HideUpdateNotice();
  void RunUpdate();
  void ShowBusyNotice(const CString& text);
  void HideBusyNotice();
  void LayoutChildren();
  void ToggleBaseline();
  void OpenOptions();

  bool IsUpdatePending() override { return m_bUpdatePending; }
  void UpdateCurrentModel() override;
  // "Show in Task Pane" of a component: the multiple-selection page's component choice (or, with
  // `partshelf` set, its Partshelf choice) selects the one named `text`.
  void ApplyTypeChoice(const CString& text, const bool* partshelf);
  bool IsBusyNoticeShown() const { return m_bBusyNotice; }
  bool IsDashboardHidden() const { return m_bDashboardHidden; }
  ModelInterface* GetCurrentModel() const { return m_currentModel; }

  DashboardDialog* GetDashboard() const { return m_dashboard.get(); }
  TaskpaneUpdateResultsDialog* GetNotice() const { return m_notice.get(); }
  TaskpaneOptionsDialog* GetSwitcher() const { return m_switcher.get(); }
  HeaderToolbar* GetHeaderToolbar() const { return m_header.get(); }
  HINSTANCE GetResourceModule() const { return m_hResources; }

  // The shell's services for the pages.
  void RecalculateNow() override;
  void MarkResultsOutdated(bool recalculate) override;
  void ShowStockNotice(bool show, uint32_t textId) override;
  void ArrangePaneAreas() override { LayoutChildren(); }
  // page: the switcher's state (0-6).
  PaneState GetPageState() override;
  bool HasDashboard() override;
  bool IsUpdateResultsVisible() override;
  void ShowDashboard(bool show) override;
  void SetDashboardHidden(bool hidden) override;

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnPaint();
  LRESULT OnClosePane(WPARAM wParam, LPARAM lParam);

 private:
  void iCreateReport();
  void iUpdateReport();
  void iSendReport();
  void iPackAndGo();
  void iShowHelp();
  void iUnsubscribe();
  CString iText(UINT id) const;
  // The notice in `mode` with `text`, laid out and painted at once.
  void iShowNotice(int mode, const CString& text);
  // What the figures shown could not price (`notices`, a line each; `materialNotPriced` when a body's
  // material is among them) in the header's warning, "not costed" in place of the total when `noFigure`.
  void iShowCostNotices(const CString& notices, bool materialNotPriced, bool noFigure);
  // The header's one warning: the page's stock notice and the figures' notices together, shown while either
  // has something to say.
  void iShowWarning();
  double iToolingFigure(BodyInterface* body, ConfigInterface* configuration);

  ModelInterface* m_currentModel = nullptr;
  HINSTANCE m_hResources;
  std::shared_ptr<DashboardDialog> m_dashboard;
  std::shared_ptr<TaskpaneUpdateResultsDialog> m_notice;
  std::shared_ptr<TaskpaneOptionsDialog> m_switcher;
  std::shared_ptr<HeaderToolbar> m_header;
  bool m_bDashboardHidden = false;
  bool m_bUpdatePending = false;
  bool m_bBusyNotice = false;
  // The engine's total last shown, handed to the report as its reference.
  double m_lastTotal = 0.0;
  // The header warning's two sources: the shown page's stock notice (and whether it says the material is not
  // priced), and what the figures shown could not price (and whether a material is among it).
  CString m_pageNotice;
  bool m_bPageNoticeOnMaterial = false;
  CString m_costNotices;
  bool m_bCostsOnMaterial = false;
  bool m_bSubscribed = false;

  DECLARE_MESSAGE_MAP()
};

// The pane's container for code of this library; null (after the registration message) when no pane
// exists.
WeldmentMultiBodyDialog* GetPaneContainer();

}  // namespace Weldment
