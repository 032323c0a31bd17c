// A small template kind used only by the tests: the common frame with a Material table, its own create
// and upgrade scripts (tests/sql) and a few recorded writes.
#pragma once

#include <memory>
#include <vector>

#include "TemplateFrame.h"
#include "TemplateInterface.h"
#include "sqlite/ScriptResources.h"

namespace Weldment {

class TestTemplate : public TemplateInterface {
 public:
  // Kind 9 in doc_type 9, latest version 3, scripts 911 to 913, undo failures as machining reports them.
  static const TemplateKindInfo& Kind();
  // The same kind with another latest version and upgrade list, or another undo failure policy.
  static TemplateKindInfo MakeKind(int32_t latestVersion, std::vector<int> upgradeScripts, UndoFailurePolicy policy);

  TestTemplate(const TemplateKindInfo& kind, const CString& path, int32_t openMode)
      : m_frame(kind, nullptr, path, openMode) {}
  explicit TestTemplate(const TemplateKindInfo& kind) : m_frame(kind, nullptr) {}

  int32_t GetTemplateType() override { return m_frame.Kind().kindCode; }
  std::unique_ptr<TemplateReaderInterface<CustomOperationInfo>> GetCustomOperations() override {
    return m_frame.GetCustomOperations();
  }
  std::unique_ptr<CustomOperationInfo> GetCustomOperation(int32_t id) override { return m_frame.GetCustomOperation(id); }
  bool IsValidDocType() override { return m_frame.IsValidDocType(); }
  bool IsProtectedCopy() override { return m_frame.ReadProtectedCopy(); }
  bool GetShowDetailedCostingData() override { return m_frame.ReadShowDetailedCostingData(); }

  // Recorded writes, as the kinds' write operations make them.
  int32_t AddMaterial(const CString& name);
  void RenameMaterial(int32_t id, const CString& name);
  std::vector<CString> GetMaterialNames();
  int32_t GetVersion();

  std::shared_ptr<TestTemplate> SaveAs(const CString& path, bool asProtectedCopy, bool showDetailed);

  TemplateFrame& Frame() { return m_frame; }

 private:
  TemplateFrame m_frame;
};

}  // namespace Weldment
