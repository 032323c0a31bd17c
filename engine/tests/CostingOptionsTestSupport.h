// What the costing options sheet's tests share: an engine project on a bridge with a material database and
// template files, its own registry root, a count of the defaults it saved, and helpers that pick list
// entries and open the sheet with a script.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "CostingDefaults.h"
#include "DefaultsMaterialFakes.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "WeldmentPrj.h"
#include "../../bridge/tests/FakeAddin.h"

#include "ui/ctl/CComboBox.h"
#include "ui/mfc/ModalRunner.h"

namespace optionstest {

// Counts the saves of the defaults on their way to the registry.
class CountingProject : public Weldment::WeldmentPrj {
 public:
  using WeldmentPrj::WeldmentPrj;
  int allSaves = 0;
  int sectionSaves = 0;
  void SaveAllCostingDefaults(Weldment::CostingDefaults* defaults) override {
    ++allSaves;
    WeldmentPrj::SaveAllCostingDefaults(defaults);
  }
  void SaveCostingDefaults(Weldment::CostingDefaults* defaults, const CString& section) override {
    ++sectionSaves;
    WeldmentPrj::SaveCostingDefaults(defaults, section);
  }
};

// A project of its own registry root on the defaults bridge; modals that find no script fail the test.
struct Environment {
  defaultstest::DefaultsBridge bridge;
  FakeAddin addin;
  std::unique_ptr<CountingProject> project;

  Environment() {
    enginetest::UsePrivateRegistry();
    static int16_t next = 400;
    addin.majorVersion = next++;
    bridge.engineResources = enginetest::EngineResources();
    mrv::mfc::ModalRunner::Reset();
    mrv::mfc::ModalRunner::SetFailureHandler([](const CString& message) { ADD_FAILURE() << message.ToUtf8(); });
  }
  // Made after the test filled the bridge: the defaults take their first templates at construction.
  CountingProject& Start() {
    project = std::make_unique<CountingProject>(&bridge, &addin);
    return *project;
  }
  ~Environment() {
    mrv::mfc::ModalRunner::SetFailureHandler(nullptr);
    project.reset();
    Weldment::SetProcessBridge(nullptr);
  }
  Weldment::CostingDefaults& Defaults() {
    return *dynamic_cast<Weldment::CostingDefaults*>(project->GetCostingDefaults());
  }
  CString DefaultsKey() const { return project->GetRegistryRoot() + u"Costing Options\\Costing Defaults"; }
};

// Picks an entry as the user does: the list's selection changes and its owner hears of it.
inline void Choose(CComboBox& list, int index) {
  list.SetCurSel(index);
  ::SendMessageW(::GetParent(list.GetSafeHwnd()), WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
}

inline CString Shown(const CComboBox& list) {
  CString text;
  if (list.GetCurSel() >= 0) list.GetLBText(list.GetCurSel(), text);
  return text;
}

}  // namespace optionstest
