// What the task pane's pages and its dashboard take from the pane shell that switches and places them: a
// page is bound to a part and told when its material link changed; the shell recalculates, marks results
// outdated, shows the stock notice, re-arranges its areas and reports its state.
#pragma once

#include <cstdint>

#include "mrvExport.h"

namespace Weldment {

class AssemblyInterface;
class PartInterface;

class MRV_EXPORT_CLASS BaseDialogInterface {
 public:
  virtual ~BaseDialogInterface() = default;
  // Kept first, empty.
  virtual void Reserved() {}
  // Binds the page to the part (null keeps what it shows) and refreshes every panel.
  virtual void AttachPart(PartInterface* part) = 0;
  virtual void RefreshMaterialLink() = 0;
  // Shows the given assembly; a page of a part's body shows nothing of an assembly.
  virtual void LoadAssembly(AssemblyInterface* /*assembly*/) {}
};

// The page switcher's state and flags as the pages read them.
struct PaneState {
  // 4 and above: the machining state.
  int32_t page = 0;
  bool dashboardHidden = false;
  // The pane is redrawing after a recalculation.
  bool busy = false;
};

class MRV_EXPORT_CLASS PaneShellInterface {
 public:
  virtual ~PaneShellInterface() = default;
  // Recalculates the current part at once; the pane shows what the part announces.
  virtual void RecalculateNow() = 0;
  // The results no longer match the input; with `recalculate` they are made again at once.
  virtual void MarkResultsOutdated(bool recalculate) = 0;
  // Shows (text id of the pane's module) or hides the notice of the stock panel.
  virtual void ShowStockNotice(bool show, uint32_t textId) = 0;
  // Places the header, the page and the dashboard again.
  virtual void ArrangePaneAreas() = 0;
  virtual PaneState GetPageState() = 0;
  // The dashboard exists; showing it hides the update-results panel.
  virtual bool HasDashboard() = 0;
  virtual bool IsUpdateResultsVisible() = 0;
  virtual void ShowDashboard(bool show) = 0;
  virtual void SetDashboardHidden(bool hidden) = 0;
  // Costs the current part or assembly again (after a template or a markup changed); the pane shows what
  // it announces.
  virtual void UpdateCurrentModel() {}
  // An update of the costs waits for the user.
  virtual bool IsUpdatePending() { return false; }
};

}  // namespace Weldment
