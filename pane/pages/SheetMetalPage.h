// The sheet-metal page as the pane's page switcher makes and drives it. The switcher owns the page: it
// makes it once, creates its window as its own child, shows, hides and sizes that window, tells it the
// part to show and hands it the engine's values for page kind 0. Each Apply operation sets the page's
// control as the user would and runs its handler; it answers whether the value was applied.
#pragma once

#include <memory>

#include "BaseDialogInterface.h"
#include "base/CString.h"
#include "ui/WinUserTypes.h"

class CWnd;

namespace Weldment {

class SheetMetalPageInterface : public BaseDialogInterface {
 public:
  // Creates the page's window as a child of `parent`; 1 when it was made.
  virtual int CreatePage(CWnd* parent) = 0;
  // The page's window; null before CreatePage.
  virtual CWnd* GetPageWindow() = 0;

  // False when no template of that name is listed.
  virtual bool ApplyCostingTemplate(const CString& name) = 0;
  virtual bool ApplyTotalQuantity(int count) = 0;
  virtual bool ApplyLotSize(int count) = 0;
  // Type 2 switches the markup off; false without a markup box.
  virtual bool ApplyMarkUpType(int type) = 0;
  virtual bool ApplyMarkUpPercent(double percent) = 0;
  virtual bool ApplyBlankSizeType(int index) = 0;
  virtual bool ApplyCustomBlankWidth(double width) = 0;
  virtual bool ApplyCustomBlankLength(double length) = 0;
  virtual bool ApplyCustomBlankArea(double area) = 0;
  virtual bool ApplyBlankOffset(double value) = 0;
  virtual bool ApplySheetThickness(double value) = 0;
  virtual bool ApplyMaterialClass(const CString& name) = 0;
  virtual bool ApplyMaterial(const CString& name) = 0;
  virtual bool ApplyMaterialCost(double cost) = 0;
  // Switching the preview off also clears the body's two preview settings.
  virtual bool ApplyPreviewShown(bool shown) = 0;
};

// Makes the sheet-metal page of the pane whose language module is `resourceModule`, with `shell` for the
// dashboard and the recalculations; the window comes with CreatePage. Null when this library was built
// without the page (the switcher then shows nothing in the sheet-metal state).
std::unique_ptr<SheetMetalPageInterface> MakeSheetMetalPage(HINSTANCE resourceModule, PaneShellInterface* shell);

}  // namespace Weldment
