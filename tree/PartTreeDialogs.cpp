// The part view's three dialogs as the product has them. The sheet-metal body's tree comes with the
// sheet-metal dialog; until then the view shows nothing for a sheet-metal body.
#include "PartTreeDialogs.h"

#include "MachiningBodyInterface.h"
#include "dialogs/MachiningTreeViewDialog.h"
#include "dialogs/WeldmentMultiBodyDialog.h"
#include "RowSupport.h"

namespace Weldment {

namespace {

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

class MachiningHolder : public PartTreeDialog {
 public:
  MachiningHolder(CWnd* parent, HMODULE savedResources, HMODULE treeResources)
      : m_parent(parent),
        m_treeModule(treeResources),
        m_dialog(std::make_shared<Machining::MachiningTreeViewDialog>(parent, savedResources, treeResources)) {}
  CWnd& Window() override { return *m_dialog; }
  BaseDialogInterface& Dialog() override { return *m_dialog; }
  TreeViewController& Controller() override { return *m_dialog; }
  costingDelegateDefine::delegate<void()>* BackRequested() override { return &m_dialog->BackRequested; }
  // A body of the other family reaches the dialog as null, which keeps its tree.
  void AttachBody(BodyInterface* body) override { m_dialog->AttachBody(dynamic_cast<MachiningBodyInterface*>(body)); }
  void SelectByNames(const std::vector<CString>&) override {}
  bool Create() {
    mrv::tree::rows::ResourceModuleScope resources(m_treeModule);
    return m_dialog->Create(Machining::MachiningTreeViewDialog::IDD, m_parent) != FALSE;
  }

 private:
  CWnd* m_parent;
  HMODULE m_treeModule;
  std::shared_ptr<Machining::MachiningTreeViewDialog> m_dialog;
};

}  // namespace

std::shared_ptr<PartTreeDialog> MakePartTreeDialog(PartTreeDialogKind kind, CWnd* parent, HMODULE savedResources,
                                                   HMODULE treeResources) {
  switch (kind) {
    case PartTreeDialogKind::MultiBody: {
      auto holder = std::make_shared<MultiBodyHolder>(parent, savedResources, treeResources);
      return holder->Create() ? holder : nullptr;
    }
    case PartTreeDialogKind::Machining:
    {
      auto holder = std::make_shared<MachiningHolder>(parent, savedResources, treeResources);
      return holder->Create() ? holder : nullptr;
    }
    case PartTreeDialogKind::SheetMetal:
      return nullptr;
  }
  return nullptr;
}

}  // namespace Weldment
