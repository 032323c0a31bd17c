// The part view's three dialogs as the product has them.
#include "PartTreeDialogs.h"

#include "MachiningBodyInterface.h"
#include "SheetMetalBodyInterface.h"
#include "dialogs/MachiningTreeViewDialog.h"
#include "dialogs/SheetMetalTreeViewDialog.h"
#include "dialogs/WeldmentMultiBodyDialog.h"
#include "RowSupport.h"

namespace Weldment {

namespace {

// Adapts the body list dialog to PartTreeDialog. One object serves as window, dialog interface and
// controller, so all three accessors return references into it, good only while the holder lives.
// The list shows a whole part, which reaches it through Dialog().AttachModel; that is why
// AttachBody does nothing here.
class MultiBodyHolder : public PartTreeDialog {
 public:
  MultiBodyHolder(CWnd* parent, HMODULE savedResources, HMODULE treeResources)
      : m_dialog(std::make_shared<WeldmentMultiBodyDialog>(parent, savedResources, treeResources)) {}
  CWnd& Window() override { return *m_dialog; }
  BaseDialogInterface& Dialog() override { return *m_dialog; }
  TreeViewController& Controller() override { return *m_dialog; }
  costingDelegateDefine::delegate<void()>* BackRequested() override { return nullptr; }
  void AttachBody(BodyInterface*) override {}
  void SelectByNames(const std::vector<CString>& names) override { m_dialog->SelectByNames(names); }
  bool Create() { return m_dialog->Create() != FALSE; }

 private:
  std::shared_ptr<WeldmentMultiBodyDialog> m_dialog;
};

// A body dialog: a body of the other family reaches it as null, which keeps its tree.
template <class DialogClass, class Body, void (DialogClass::*Attach)(Body*)>
class BodyDialogHolder : public PartTreeDialog {
 public:
  // The parent and the module are kept because the window is made later, in Create, and not by the
  // dialog's constructor.
  BodyDialogHolder(CWnd* parent, HMODULE savedResources, HMODULE treeResources)
      : m_parent(parent), m_treeModule(treeResources),
        m_dialog(std::make_shared<DialogClass>(parent, savedResources, treeResources)) {}
  CWnd& Window() override { return *m_dialog; }
  BaseDialogInterface& Dialog() override { return *m_dialog; }
  TreeViewController& Controller() override { return *m_dialog; }
  // Points at the dialog's own event, so handlers must be removed before the holder is released.
  costingDelegateDefine::delegate<void()>* BackRequested() override { return &m_dialog->BackRequested; }
  // Attach is fixed at compile time, since the two dialogs name this step differently: AttachBody
  // for machining, SetBody for sheet metal. The cast also gives null when there is no body at all.
  void AttachBody(BodyInterface* body) override { ((*m_dialog).*Attach)(dynamic_cast<Body*>(body)); }
  void SelectByNames(const std::vector<CString>&) override {}
  // The scope must last through the Create call, as the dialog template IDD is looked up while the
  // window is being made.
  bool Create() {
    mrv::tree::rows::ResourceModuleScope resources(m_treeModule);
    return m_dialog->Create(DialogClass::IDD, m_parent) != FALSE;
  }

 private:
  CWnd* m_parent;
  HMODULE m_treeModule;
  std::shared_ptr<DialogClass> m_dialog;
};

using MachiningHolder = BodyDialogHolder<Machining::MachiningTreeViewDialog, MachiningBodyInterface,
                                         &Machining::MachiningTreeViewDialog::AttachBody>;
using SheetMetalHolder = BodyDialogHolder<SheetMetal::SheetMetalTreeViewDialog, SheetMetalBodyInterface,
                                          &SheetMetal::SheetMetalTreeViewDialog::SetBody>;

}  // namespace

// Each case makes the holder first and its window second. If the window fails, the local pointer
// is the holder's last owner, so the holder goes on return and the caller gets null.
std::shared_ptr<PartTreeDialog> MakePartTreeDialog(PartTreeDialogKind kind, CWnd* parent, HMODULE savedResources,
                                                   HMODULE treeResources) {
  switch (kind) {
    case PartTreeDialogKind::MultiBody: {
      auto holder = std::make_shared<MultiBodyHolder>(parent, savedResources, treeResources);
      return holder->Create() ? holder : nullptr;
    }
    case PartTreeDialogKind::Machining: {
      auto holder = std::make_shared<MachiningHolder>(parent, savedResources, treeResources);
      return holder->Create() ? holder : nullptr;
    }
    case PartTreeDialogKind::SheetMetal: {
      auto holder = std::make_shared<SheetMetalHolder>(parent, savedResources, treeResources);
      return holder->Create() ? holder : nullptr;
    }
  }
  // Reached only with a value outside the enumeration.
  return nullptr;
}

}  // namespace Weldment
