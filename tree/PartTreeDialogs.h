// The three tree dialogs of a part view as the view drives them, whatever their classes: the window, the
// dialog interface, the controller with its tree, the back event of the two body dialogs and the step
// that hands them a body. MakePartTreeDialog builds the product's dialogs; a view can be given another
// maker (the tests' stand-in dialogs).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "control/BaseDialogInterface.h"
#include "TreeViewController.h"

#include "base/CString.h"
#include "base/WinTypes.h"
#include "costingDelegateDefine.h"

class CWnd;

namespace Weldment {

class BodyInterface;

enum class PartTreeDialogKind { MultiBody, SheetMetal, Machining };

class PartTreeDialog {
 public:
  virtual ~PartTreeDialog() = default;
  // The dialog's window, created as a child of the view.
  virtual CWnd& Window() = 0;
  virtual BaseDialogInterface& Dialog() = 0;
  virtual TreeViewController& Controller() = 0;
  // Raised by the back button; null for the body list.
  virtual costingDelegateDefine::delegate<void()>* BackRequested() = 0;
  // The body of the dialog's own family (a run-time cast; null for a body of the other family).
  virtual void AttachBody(BodyInterface* body) = 0;
  // The body list's select-by-names; the body dialogs select nothing.
  virtual void SelectByNames(const std::vector<CString>& names) = 0;
};

using PartTreeDialogMaker =
    std::function<std::shared_ptr<PartTreeDialog>(PartTreeDialogKind kind, CWnd* parent, HMODULE savedResources,
                                                  HMODULE treeResources)>;

// The product's dialogs; null when a dialog's window cannot be made (the view then shows nothing for it).
std::shared_ptr<PartTreeDialog> MakePartTreeDialog(PartTreeDialogKind kind, CWnd* parent, HMODULE savedResources,
                                                   HMODULE treeResources);

}  // namespace Weldment
