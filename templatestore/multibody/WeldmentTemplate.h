// One multibody costing template, opened from a file or new: the multibody kind's queries and writes
// over the common template frame, and the sheet-metal and machining templates it names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "FramedTemplate.h"
#include "TemplateFrame.h"
#include "TemplateKindInfo.h"
#include "WeldmentTemplateInterface.h"
#include "base/CString.h"
#include "machining/FinderStatements.h"
#include "sqlite/Statement.h"
#include "sqlite/TemplateReader.h"

class TemplateManagerInterface;

namespace Weldment {

class SheetMetalTemplate;
class MachiningTemplate;

class WeldmentTemplate : public FramedTemplate<WeldmentTemplateInterface> {
 public:
  // Kind code 2, doc_type 3, schema version 4, create script 124, upgrades 131, 138, 139, 143.
  static const TemplateKindInfo& Kind();
  // The folder where linked templates are looked up; empty returns to the store module's data folder.
  static void OverrideDataFolder(const CString& folder);
  // The file a linked template's bare name stands for; empty when the name is empty or there is no data
  // folder. TemplateErrorException when the name holds a folder part ("/", "\" or "..").
  static CString ResolveLinkedTemplate(const CString& fileName);

  // A new template (nothing on disk until SaveAs).
  explicit WeldmentTemplate(TemplateManagerInterface* manager);
  // A template file, opened to read (mode 0) or to edit (mode 1); TemplateErrorException when it cannot be.
  WeldmentTemplate(TemplateManagerInterface* manager, const CString& path, int32_t openMode);
  ~WeldmentTemplate() override;

  bool IsProtectedCopy() override;
  bool GetShowDetailedCostingData() override;

  std::vector<uint8_t> ExportUsedDataToBuffer(const WeldmentUsedData& used) override;
  std::shared_ptr<WeldmentTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy,
                                                    bool showDetailedCostingData) override;

  void SetTemplateInfo(const WeldmentTemplateInfo& info) override;
  std::unique_ptr<WeldmentTemplateInfo> GetTemplateInfo() override;
  void SetSheetMetalTemplate(const CString& fileName) override;
  void SetMachiningTemplate(const CString& fileName) override;
  void SetWeldmentSetUpCost(WeldmentSetUpCostInfo& info) override;
  void SetCustomOperation(CustomOperationInfo& info) override;
  void SetWeldBead(WeldmentBeadInfo& info) override;
  void DeleteCustomOperation(int32_t id) override;
  bool CustomOperationNameExists(const CString& name) override;
  void DeleteWeldBead(int32_t id) override;
  void DeleteWeldmentSetUpCost(int32_t id) override;
  WeldmentReader<ProcessInfo> GetProcesses() override;
  void SetProcess(ProcessInfo& info) override;
  void DeleteProcess(int32_t id) override;
  std::unique_ptr<ProcessInfo> GetProcess(int32_t id) override;
  bool ProcessNameExists(const CString& name) override;
  bool WeldMethodExists(const CString& name) override;
  void SetDefaultMethodId(int32_t id) override;
  int32_t GetDefaultMethodId() override;
  std::unique_ptr<WeldmentSetUpCostInfo> GetWeldmentSetUpCost(int32_t id) override;
  WeldmentReader<SetupCostInfo> GetSetupCosts() override;
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) override;
  WeldmentReader<WeldmentSetUpCostInfo> GetWeldmentSetUpCosts() override;
  WeldmentReader<WeldmentBeadInfo> GetWeldBeads(const CString& category, const CString& beadType,
                                                int32_t weldMethodId) override;
  std::unique_ptr<WeldmentBeadInfo> GetWeldBead(int32_t id) override;
  bool WeldBeadExists(const CString& category, const CString& beadType, int32_t weldMethodId, double size) override;
  WeldmentReader<WeldmentBeadInfo> GetWeldBeadsOfCategory(const CString& category) override;
  std::unique_ptr<WeldmentBeadInfo> FindWeldBead(const CString& category, const CString& beadType,
                                                 int32_t weldMethodId, double size, bool nextLarger) override;
  std::unique_ptr<WeldmentBeadInfo> FindWeldBeadOfType(const CString& beadType, int32_t weldMethodId, double size,
                                                       bool nextLarger) override;
  CString GetWeldBeadCategoryOfType(const CString& beadType) override;
  CString GetWeldBeadCategoryOfMethod(int32_t weldMethodId) override;
  CString GetWeldMethodName(int32_t id) override;
  int32_t GetWeldMethodId(const CString& name) override;
  std::shared_ptr<SheetMetalTemplateInterface> GetSheetMetalTemplate() override;
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override;
  CString GetTemplatePath() override;
  void SetSecondOriginalPath(const CString& path) override { m_secondOriginalPath = path; }
  CString GetSecondOriginalPath() override { return m_secondOriginalPath; }
  void SetDefaultFilletBeadId(int32_t id) override;
  int32_t GetDefaultFilletBeadId() override;
  WeldmentReader<FilletBeadOperationInfo> GetFilletBeadCosts() override;
  void SetFilletBeadCost(FilletBeadOperationInfo& info) override;
  void DeleteFilletBeadCost(int32_t id) override;
  bool FilletBeadWeldTypeExists(const CString& weldType) override;
  std::unique_ptr<FilletBeadOperationInfo> GetFilletBeadCost(int32_t id) override;
  void SetPurchasedComponent(PurchasedComponentInfo& info) override;
  void DeletePurchasedComponent(int32_t id) override;
  WeldmentReader<PurchasedComponentInfo> GetPurchasedComponents() override;
  bool PurchasedComponentExists(const CString& componentName, const CString& configName) override;
  TemplateContentStamp GetContentStamp() override;

  // The reduced copy of the rows one costed part uses, as the bytes of a database; empty when none could be made.
  std::vector<uint8_t> ReduceToUsedData(const WeldmentUsedData& used);

 private:
  using Binder = TemplateFrame::Binder;

  // A recorded write that must complete; TemplateErrorException otherwise (nothing then recorded).
  void Write(const char16_t* sql, const Binder& bind);
  // Inserts the row when its id is 0 (the id then becomes the new row's), else updates it.
  // `kept`: the statements stay prepared between calls, for rows a page or an import writes one at a time.
  void WriteNewOrChanged(int32_t& id, const char16_t* insertSql, const char16_t* updateSql, const Binder& bind,
                         bool kept = false);
  // A write whose one parameter is @id.
  void DeleteById(const char16_t* sql, int32_t id);
  std::unique_ptr<WeldmentBeadInfo> FindBead(const CString* category, const CString& beadType, int32_t weldMethodId,
                                             double size, bool nextLarger);

  std::shared_ptr<SheetMetalTemplate> m_sheetMetal;
  std::shared_ptr<MachiningTemplate> m_machining;
  CString m_secondOriginalPath;
  // The bead queries kept between calls; dropped before the frame replaces its working connection, and
  // gone before the frame closes it.
  FinderStatements m_lookups;
};

}  // namespace Weldment
