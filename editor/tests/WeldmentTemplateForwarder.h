// A multibody template that hands every call to a real one: tests derive from it and replace the few calls
// whose failures they need (a row that cannot be stored, a save that fails).
#pragma once

#include <memory>
#include <utility>

#include "WeldmentTemplateInterface.h"

// Inside the store interface's namespace, so that its record and reader names read as they are declared.
namespace Weldment::tests {

// Every override passes its arguments on unchanged and returns what the inner template gives, so a
// derived class overrides just the calls it wants to differ. The inner template is a separate
// object and knows nothing of its wrapper: calls it makes on itself do not come back to an
// override here. Replacing Save, for instance, has no effect on what the inner SaveAs does
// internally. A new pure virtual call in the interface needs a forwarder here too, or derived
// classes can no longer be created.
class ForwardingWeldmentTemplate : public WeldmentTemplateInterface {
 public:
  // The inner template must not be null, because the forwarders use it without a check. Ownership
  // is shared, so a test can keep its own pointer to the same template, and the wrapping manager
  // can put the template a test returns inside one more forwarder.
  explicit ForwardingWeldmentTemplate(std::shared_ptr<WeldmentTemplateInterface> inner) : m_inner(std::move(inner)) {}

  int32_t GetTemplateType() override { return m_inner->GetTemplateType(); }
  // The reader is handed over as the inner template made it. Replacing GetCustomOperation
  // therefore does not change the rows that come out of this one; a test that needs both to agree
  // replaces both.
  std::unique_ptr<Weldment::TemplateReaderInterface<Weldment::CustomOperationInfo>> GetCustomOperations() override { return m_inner->GetCustomOperations(); }
  std::unique_ptr<Weldment::CustomOperationInfo> GetCustomOperation(int32_t id) override { return m_inner->GetCustomOperation(id); }
  bool IsValidDocType() override { return m_inner->IsValidDocType(); }
  bool IsProtectedCopy() override { return m_inner->IsProtectedCopy(); }
  bool GetShowDetailedCostingData() override { return m_inner->GetShowDetailedCostingData(); }
  std::vector<uint8_t> ExportUsedDataToBuffer(const WeldmentUsedData& used) override { return m_inner->ExportUsedDataToBuffer(used); }
  // The result is the inner template's own answer and is not wrapped again. A caller that goes on
  // with the returned template leaves a derived class's overrides behind, so a test that needs
  // them after a save under another path must wrap the result itself.
  std::shared_ptr<WeldmentTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) override { return m_inner->SaveAs(path, asProtectedCopy, showDetailedCostingData); }
  // Returning a void expression from a void function is valid C++, which lets the calls without a
  // result keep the same form as the others.
  void PushUndoPoint() override { return m_inner->PushUndoPoint(); }
  int32_t GetUndoCount() override { return m_inner->GetUndoCount(); }
  int32_t GetRedoCount() override { return m_inner->GetRedoCount(); }
  void ClearUndoHistory() override { return m_inner->ClearUndoHistory(); }
  // The pointer goes through as given, null included; any handling of it is left to the inner
  // template.
  void Undo(SqlValue* description) override { return m_inner->Undo(description); }
  void Redo(SqlValue* description) override { return m_inner->Redo(description); }
  // No copy is made: the caller gets a reference to the inner template's value, valid only as long
  // as the inner template keeps it.
  const SqlValue& GetUndoDescription() override { return m_inner->GetUndoDescription(); }
  const SqlValue& GetRedoDescription() override { return m_inner->GetRedoDescription(); }
  // Nothing is caught here, so an exception from the inner template reaches the caller as it was
  // thrown. An override can fail in the same way by throwing before it forwards.
  void Save() override { return m_inner->Save(); }
  int32_t GetAccessState() override { return m_inner->GetAccessState(); }
  // A change that an override swallows never reaches the inner template, so this answer and the
  // undo counts cannot reflect it.
  bool IsModified() override { return m_inner->IsModified(); }
  void SetTemplateInfo(const WeldmentTemplateInfo& info) override { return m_inner->SetTemplateInfo(info); }
  std::unique_ptr<WeldmentTemplateInfo> GetTemplateInfo() override { return m_inner->GetTemplateInfo(); }
  void SetSheetMetalTemplate(const CString& fileName) override { return m_inner->SetSheetMetalTemplate(fileName); }
  void SetMachiningTemplate(const CString& fileName) override { return m_inner->SetMachiningTemplate(fileName); }
  void SetWeldmentSetUpCost(WeldmentSetUpCostInfo& info) override { return m_inner->SetWeldmentSetUpCost(info); }
  // The record is a non-const reference, so anything the inner template writes into it reaches the
  // caller's object. An override that does not forward has to fill in whatever its caller reads
  // back. The same holds for the other setters that take a record this way.
  void SetCustomOperation(CustomOperationInfo& info) override { return m_inner->SetCustomOperation(info); }
  void SetWeldBead(WeldmentBeadInfo& info) override { return m_inner->SetWeldBead(info); }
  void DeleteCustomOperation(int32_t id) override { return m_inner->DeleteCustomOperation(id); }
  bool CustomOperationNameExists(const CString& name) override { return m_inner->CustomOperationNameExists(name); }
  void DeleteWeldBead(int32_t id) override { return m_inner->DeleteWeldBead(id); }
  void DeleteWeldmentSetUpCost(int32_t id) override { return m_inner->DeleteWeldmentSetUpCost(id); }
  WeldmentReader<ProcessInfo> GetProcesses() override { return m_inner->GetProcesses(); }
  void SetProcess(ProcessInfo& info) override { return m_inner->SetProcess(info); }
  void DeleteProcess(int32_t id) override { return m_inner->DeleteProcess(id); }
  std::unique_ptr<ProcessInfo> GetProcess(int32_t id) override { return m_inner->GetProcess(id); }
  bool ProcessNameExists(const CString& name) override { return m_inner->ProcessNameExists(name); }
  bool WeldMethodExists(const CString& name) override { return m_inner->WeldMethodExists(name); }
  void SetDefaultMethodId(int32_t id) override { return m_inner->SetDefaultMethodId(id); }
  // Getter and setter meet only in the inner template. An override that keeps the id to itself
  // must replace both, or the getter goes on answering the old one.
  int32_t GetDefaultMethodId() override { return m_inner->GetDefaultMethodId(); }
  std::unique_ptr<WeldmentSetUpCostInfo> GetWeldmentSetUpCost(int32_t id) override { return m_inner->GetWeldmentSetUpCost(id); }
  WeldmentReader<SetupCostInfo> GetSetupCosts() override { return m_inner->GetSetupCosts(); }
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) override { return m_inner->GetSetupCost(id); }
  WeldmentReader<WeldmentSetUpCostInfo> GetWeldmentSetUpCosts() override { return m_inner->GetWeldmentSetUpCosts(); }
  // Category and bead type are both CString, so swapping them would still compile. Keep the order
  // of the interface in this call and in the bead calls below.
  WeldmentReader<WeldmentBeadInfo> GetWeldBeads(const CString& category, const CString& beadType, int32_t weldMethodId) override { return m_inner->GetWeldBeads(category, beadType, weldMethodId); }
  std::unique_ptr<WeldmentBeadInfo> GetWeldBead(int32_t id) override { return m_inner->GetWeldBead(id); }
  bool WeldBeadExists(const CString& category, const CString& beadType, int32_t weldMethodId, double size) override { return m_inner->WeldBeadExists(category, beadType, weldMethodId, size); }
  WeldmentReader<WeldmentBeadInfo> GetWeldBeadsOfCategory(const CString& category) override { return m_inner->GetWeldBeadsOfCategory(category); }
  // Here size and nextLarger convert into each other silently, so their order matters just as much
  // as that of the two texts.
  std::unique_ptr<WeldmentBeadInfo> FindWeldBead(const CString& category, const CString& beadType, int32_t weldMethodId, double size, bool nextLarger) override { return m_inner->FindWeldBead(category, beadType, weldMethodId, size, nextLarger); }
  std::unique_ptr<WeldmentBeadInfo> FindWeldBeadOfType(const CString& beadType, int32_t weldMethodId, double size, bool nextLarger) override { return m_inner->FindWeldBeadOfType(beadType, weldMethodId, size, nextLarger); }
  CString GetWeldBeadCategoryOfType(const CString& beadType) override { return m_inner->GetWeldBeadCategoryOfType(beadType); }
  CString GetWeldBeadCategoryOfMethod(int32_t weldMethodId) override { return m_inner->GetWeldBeadCategoryOfMethod(weldMethodId); }
  CString GetWeldMethodName(int32_t id) override { return m_inner->GetWeldMethodName(id); }
  int32_t GetWeldMethodId(const CString& name) override { return m_inner->GetWeldMethodId(name); }
  // The referenced template is passed on bare: overrides in a derived class do not cover calls
  // made on it.
  std::shared_ptr<SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return m_inner->GetSheetMetalTemplate(); }
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override { return m_inner->GetMachiningTemplate(); }
  CString GetTemplatePath() override { return m_inner->GetTemplatePath(); }
  void SetOriginalPath(const CString& path) override { return m_inner->SetOriginalPath(path); }
  CString GetOriginalPath() override { return m_inner->GetOriginalPath(); }
  void SetSecondOriginalPath(const CString& path) override { return m_inner->SetSecondOriginalPath(path); }
  // The two original paths have the same type and near-identical calls. Each getter must stay
  // paired with its own setter, since a mix-up would compile.
  CString GetSecondOriginalPath() override { return m_inner->GetSecondOriginalPath(); }
  void SetDefaultFilletBeadId(int32_t id) override { return m_inner->SetDefaultFilletBeadId(id); }
  int32_t GetDefaultFilletBeadId() override { return m_inner->GetDefaultFilletBeadId(); }
  WeldmentReader<FilletBeadOperationInfo> GetFilletBeadCosts() override { return m_inner->GetFilletBeadCosts(); }
  void SetFilletBeadCost(FilletBeadOperationInfo& info) override { return m_inner->SetFilletBeadCost(info); }
  void DeleteFilletBeadCost(int32_t id) override { return m_inner->DeleteFilletBeadCost(id); }
  bool FilletBeadWeldTypeExists(const CString& weldType) override { return m_inner->FilletBeadWeldTypeExists(weldType); }
  std::unique_ptr<FilletBeadOperationInfo> GetFilletBeadCost(int32_t id) override { return m_inner->GetFilletBeadCost(id); }
  void SetPurchasedComponent(PurchasedComponentInfo& info) override { return m_inner->SetPurchasedComponent(info); }
  void DeletePurchasedComponent(int32_t id) override { return m_inner->DeletePurchasedComponent(id); }
  WeldmentReader<PurchasedComponentInfo> GetPurchasedComponents() override { return m_inner->GetPurchasedComponents(); }
  bool PurchasedComponentExists(const CString& componentName, const CString& configName) override { return m_inner->PurchasedComponentExists(componentName, configName); }
  TemplateContentStamp GetContentStamp() override { return m_inner->GetContentStamp(); }

 protected:
  // Protected so that an override can do its own part and still forward, or forward only some of
  // the calls.
  std::shared_ptr<WeldmentTemplateInterface> m_inner;
};

}  // namespace Weldment::tests
