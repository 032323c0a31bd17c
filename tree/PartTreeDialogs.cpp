// The part view's three dialogs as the product has them. The sheet-metal body's tree comes with the
// sheet-metal dialog; until then the view shows nothing for a sheet-metal body.
#include "PartTreeDialogs.h"

#include "dialogs/WeldmentMultiBodyDialog.h"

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

}  // namespace

std::shared_ptr<PartTreeDialog> MakePartTreeDialog(PartTreeDialogKind kind, CWnd* parent, HMODULE savedResources,
                                                   HMODULE treeResources) {
  switch (kind) {
    case PartTreeDialogKind::MultiBody: {
      auto holder = std::make_shared<MultiBodyHolder>(parent, savedResources, treeResources);
      return holder->Create() ? holder : nullptr;
    }
    case PartTreeDialogKind::Machining:
      // MERGE: the machining body's tree dialog (Machining::MachiningTreeViewDialog) is made here.
      return nullptr;
    case PartTreeDialogKind::SheetMetal:
      return nullptr;
  }
  return nullptr;
}

}  // namespace Weldment
