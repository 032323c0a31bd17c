// Stand-ins for the part view's tests: a body tree dialog that records what the view asks of it (the view's
// sheet-metal and machining dialogs), a maker that builds the real body list beside two of them, a part
// that activates bodies as the engine's does, and a counter of the messages windows receive.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PartTreeDialogs.h"
#include "RowTestSupport.h"
#include <stdexcept>
#include "TreeTestSupport.h"
#include "dialogs/WeldmentMultiBodyDialog.h"

#include "base/Threads.h"
#include "ui/WinUser.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"

namespace partviewtest {

using namespace Weldment;

class FakeBodyDialog : public CDialog, public TreeViewController, public BaseDialogInterface {
 public:
  explicit FakeBodyDialog(HMODULE module) : TreeViewController(module) {}
  ~FakeBodyDialog() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
  bool Make(CWnd* parent, const CString& rootName) {
    mrv::res::DialogLayout layout;
    layout.cx = 100;
    layout.cy = 100;
    layout.style = WS_CHILD | DS_CONTROL;
    if (!CreateIndirect(layout, parent)) return false;
    m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 100, 100), this, 3016);
    m_tree.Initialize();
    root = new treetest::CountingNode(rootName);
    m_tree.InsertRootNode(root);
    return true;
  }
  void AttachModel(ModelInterface*) override {
    ++models;
    if (failure) throw std::runtime_error("template unreadable");  // as a template error is a std::exception
  }
  void ShowBackButton(bool show) override { back = show; }
  void LockRedraw(bool lock) override { locks.push_back(lock); }

  costingDelegateDefine::delegate<void()> BackRequested;
  TreeViewNode* root = nullptr;
  int models = 0;
  int bodies = 0;
  BodyInterface* lastBody = nullptr;
  std::optional<bool> back;
  std::vector<bool> locks;
  bool failure = false;
};

class FakeHolder : public PartTreeDialog {
 public:
  explicit FakeHolder(std::shared_ptr<FakeBodyDialog> dialog) : dialog(std::move(dialog)) {}
  CWnd& Window() override { return *dialog; }
  BaseDialogInterface& Dialog() override { return *dialog; }
  TreeViewController& Controller() override { return *dialog; }
  costingDelegateDefine::delegate<void()>* BackRequested() override { return &dialog->BackRequested; }
  void AttachBody(BodyInterface* body) override {
    ++dialog->bodies;
    dialog->lastBody = body;
  }
  void SelectByNames(const std::vector<CString>&) override {}
  std::shared_ptr<FakeBodyDialog> dialog;
};

// The real body list and a recording dialog for each body kind (or none for a kind left out).
struct Dialogs {
  std::map<PartTreeDialogKind, std::shared_ptr<FakeBodyDialog>> fakes;
  bool withSheetMetal = true;
  bool withMachining = true;

  PartTreeDialogMaker Maker() {
    return [this](PartTreeDialogKind kind, CWnd* parent, HMODULE saved, HMODULE tree) -> std::shared_ptr<PartTreeDialog> {
      if (kind == PartTreeDialogKind::MultiBody) return MakePartTreeDialog(kind, parent, saved, tree);
      if ((kind == PartTreeDialogKind::SheetMetal && !withSheetMetal) ||
          (kind == PartTreeDialogKind::Machining && !withMachining))
        return nullptr;
      auto dialog = std::make_shared<FakeBodyDialog>(tree);
      if (!dialog->Make(parent, kind == PartTreeDialogKind::SheetMetal ? u"sheet root" : u"machining root")) return nullptr;
      fakes[kind] = dialog;
      return std::make_shared<FakeHolder>(dialog);
    };
  }
  FakeBodyDialog& SheetMetal() { return *fakes.at(PartTreeDialogKind::SheetMetal); }
  FakeBodyDialog& Machining() { return *fakes.at(PartTreeDialogKind::Machining); }
};

// A part whose ActivateBody makes the body active and raises ActiveBodyChanged, as the engine's does.
class ActivatingPart : public rowtest::FakePart {
 public:
  using FakePart::FakePart;
  void ActivateBody(BodyInterface* body, bool calculate) override {
    rowtest::Log("ActivateBody(" + std::string(body ? "body" : "none") + "," + std::to_string(calculate) + ")");
    if (configuration) configuration->activeBody = body;
    if (calculate) ActiveBodyChanged(this);
  }
  void ClearHostSelection() override { rowtest::Log("ClearHostSelection"); }
  bool GetBaselineTotal(double& total) override {
    if (baseline < 0.0) return false;
    total = baseline;
    return true;
  }
  bool IsStructuralMemberBody(const mvuPersistentID&) override { return structuralMembers; }
  double baseline = -1.0;
  bool structuralMembers = true;
};

class TotalConfig : public rowtest::FakeConfig {
 public:
  double GetTotalCost(bool, CString*) override { return total; }
  void SetPreviousTotal(double value) override { previous = value; }
  double total = 0.0;
  double previous = -1.0;
};

// Counts the messages of a kind that windows receive (sent or dispatched).
class MessageCounter {
 public:
  explicit MessageCounter(UINT message) {
    Message() = message;
    Counts().clear();
    m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &MessageCounter::Hook, nullptr, ::GetCurrentThreadId());
  }
  ~MessageCounter() { ::UnhookWindowsHookEx(m_hook); }
  int At(HWND window) const { return Counts()[window]; }
  void Clear() { Counts().clear(); }

 private:
  static UINT& Message() {
    static UINT message = 0;
    return message;
  }
  static std::map<HWND, int>& Counts() {
    static std::map<HWND, int> counts;
    return counts;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    auto* call = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code >= 0 && call && call->message == Message()) ++Counts()[call->hwnd];
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  HHOOK m_hook;
};

// The keys that reach a window of the host's own (its main window and the tab) through the message loop.
inline std::map<HWND, int>& KeysReceived() {
  static std::map<HWND, int> keys;
  return keys;
}

inline LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) ++KeysReceived()[hwnd];
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

inline LPCWSTR HostClass() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &HostWindowProc;
    wc.lpszClassName = u"CostingViewTestHost";
    return ::RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  return u"CostingViewTestHost";
}

}  // namespace partviewtest
