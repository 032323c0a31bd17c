// Everything the other deliverables read and edit in one multibody costing template (".mrvctc"): header
// settings, the linked sheet-metal and machining templates, weld methods, weld beads, fillet beads,
// processes, purchased components and custom operations. The template store hands it out as a
// TemplateInterface; callers cast to this.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CustomOperationInfo.h"
#include "MachiningTemplateInterface.h"
#include "SetupCostInfo.h"
#include "SheetMetalTemplateInterface.h"
#include "SqlValue.h"
#include "TemplateInterface.h"
#include "TemplateReaderInterface.h"
#include "base/CString.h"
#include "mrvExport.h"

namespace Weldment {

template <class T>
using WeldmentReader = std::unique_ptr<TemplateReaderInterface<T>>;

// The Template row.
struct WeldmentTemplateInfo {
  int32_t version = 0;
  int32_t units = -1;
  CString extra_text;  // the caller's own; never read from or written to the table
  CString currency_name;
  CString currency_code;
  int32_t delimiter = -1;
  CString sheetmetal_template;
  CString machining_template;
  CString weldment_profile;
  bool read_only = false;
  int32_t doc_type = 3;
  bool protected_copy = false;
  CString custom_property;
  double assembly_operation_cost = -1.0;
  bool show_detailed_costing_data = true;
};

// One weld method with its rates.
struct WeldmentSetUpCostInfo {
  int32_t id = 0;
  CString weld_method;
  double machine_cost = 0.0;
  double labor_cost = 0.0;
  double operation_setup_time = 0.0;
  int32_t setup_distribution = 2;
};

// One weld bead of a weld method.
struct WeldmentBeadInfo {
  int32_t id = 0;
  CString weld_bead_category;
  CString weld_bead_type;
  int32_t id_weld_method = 0;
  double weld_bead_size = 0.0;
  double cost_per_length = 0.0;

  // The same bead: category and type equal ignoring case, the same weld method and exactly the same size;
  // id and cost take no part.
  bool IsSameBead(const WeldmentBeadInfo& other) const {
    return weld_bead_category.CompareNoCase(other.weld_bead_category) == 0 &&
           weld_bead_type.CompareNoCase(other.weld_bead_type) == 0 && id_weld_method == other.id_weld_method &&
           weld_bead_size == other.weld_bead_size;
  }
};

// The cost of a fillet bead of one weld type.
struct FilletBeadOperationInfo {
  int32_t id = 0;
  bool flag = false;  // the caller's own; never read from or written to the table
  CString weld_type;
  double cost_per_volume = 0.0;
  double machine_cost = 0.0;
  double labor_cost = 0.0;
  double operation_setup_time = 0.0;
  int32_t setup_distribution = 2;

  // The same weld type (ignoring case) with the same setup: times compared as "%.9f" texts and
  // distributions as "%d" texts, as the page shows and stores them.
  bool HasSameTypeAndSetup(const FilletBeadOperationInfo& other) const {
    CString time, otherTime, distribution, otherDistribution;
    time.Format(u"%.9f", operation_setup_time);
    otherTime.Format(u"%.9f", other.operation_setup_time);
    distribution.Format(u"%d", setup_distribution);
    otherDistribution.Format(u"%d", other.setup_distribution);
    return weld_type.CompareNoCase(other.weld_type) == 0 && time == otherTime && distribution == otherDistribution;
  }
};

struct ProcessInfo {
  int32_t id = 0;
  CString name;
  CString material_name;
  int32_t type = -1;
  int32_t units = -1;
  double size = 0.0;
  double gap = 0.0;
  double mass = 0.0;
  double cost = 0.0;
};

// The default record (the implicit constructor) has id 0, empty names and cost 0.0.
struct PurchasedComponentInfo {
  int32_t id = 0;
  CString component_name;
  CString config_name;
  double cost = 0.0;

  // The same component: both names equal ignoring case; id and cost take no part.
  bool IsSameComponent(const PurchasedComponentInfo& other) const {
    return other.component_name.CompareNoCase(component_name) == 0 && other.config_name.CompareNoCase(config_name) == 0;
  }
  CString GetConfigName() const { return config_name; }
};

// The rows a costed part refers to, for the reduced copy kept in the host document.
struct WeldmentUsedData {
  std::vector<int32_t> custom_operation_ids;
  std::vector<int32_t> other_ids;  // not read by the store
  std::vector<int32_t> weld_bead_ids;
  std::vector<int32_t> fillet_bead_cost_ids;
};

class MRV_EXPORT_CLASS WeldmentTemplateInterface : public TemplateInterface {
 public:
  virtual std::vector<uint8_t> ExportUsedDataToBuffer(const WeldmentUsedData& used) = 0;
  // A new editable template on the path, or null when it could not be written.
  virtual std::shared_ptr<WeldmentTemplateInterface> SaveAs(const CString& path, bool asProtectedCopy,
                                                            bool showDetailedCostingData) = 0;
  virtual void PushUndoPoint() = 0;
  virtual int32_t GetUndoCount() = 0;
  virtual int32_t GetRedoCount() = 0;
  virtual void ClearUndoHistory() = 0;
  virtual void Undo(SqlValue* description = nullptr) = 0;
  virtual void Redo(SqlValue* description = nullptr) = 0;
  virtual const SqlValue& GetUndoDescription() = 0;
  virtual const SqlValue& GetRedoDescription() = 0;
  virtual void Save() = 0;
  virtual int32_t GetAccessState() = 0;
  virtual bool IsModified() = 0;

  virtual void SetTemplateInfo(const WeldmentTemplateInfo& info) = 0;
  // Null when the Template table has no row.
  virtual std::unique_ptr<WeldmentTemplateInfo> GetTemplateInfo() = 0;
  int32_t GetTemplateVersion() override {
    const std::unique_ptr<WeldmentTemplateInfo> info = GetTemplateInfo();
    return info ? info->version : -1;
  }
  // The linked templates are named by bare file name, found in the data folder; a name holding a folder
  // part is refused with TemplateErrorException.
  virtual void SetSheetMetalTemplate(const CString& fileName) = 0;
  virtual void SetMachiningTemplate(const CString& fileName) = 0;
  virtual void SetWeldmentSetUpCost(WeldmentSetUpCostInfo& info) = 0;
  virtual void SetCustomOperation(CustomOperationInfo& info) = 0;
  virtual void SetWeldBead(WeldmentBeadInfo& info) = 0;
  virtual void DeleteCustomOperation(int32_t id) = 0;
  virtual bool CustomOperationNameExists(const CString& name) = 0;
  virtual void DeleteWeldBead(int32_t id) = 0;
  // Deletes the weld method's beads with it.
  virtual void DeleteWeldmentSetUpCost(int32_t id) = 0;
  virtual WeldmentReader<ProcessInfo> GetProcesses() = 0;
  virtual void SetProcess(ProcessInfo& info) = 0;
  virtual void DeleteProcess(int32_t id) = 0;
  virtual std::unique_ptr<ProcessInfo> GetProcess(int32_t id) = 0;
  virtual bool ProcessNameExists(const CString& name) = 0;
  virtual bool WeldMethodExists(const CString& name) = 0;
  virtual void SetDefaultMethodId(int32_t id) = 0;
  virtual int32_t GetDefaultMethodId() = 0;
  virtual std::unique_ptr<WeldmentSetUpCostInfo> GetWeldmentSetUpCost(int32_t id) = 0;
  // Custom operations with no cost of their own and a setup cost.
  virtual WeldmentReader<SetupCostInfo> GetSetupCosts() = 0;
  virtual std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) = 0;
  virtual WeldmentReader<WeldmentSetUpCostInfo> GetWeldmentSetUpCosts() = 0;
  // Empty texts and method 0 do not filter.
  virtual WeldmentReader<WeldmentBeadInfo> GetWeldBeads(const CString& category, const CString& beadType,
                                                        int32_t weldMethodId) = 0;
  virtual std::unique_ptr<WeldmentBeadInfo> GetWeldBead(int32_t id) = 0;
  virtual bool WeldBeadExists(const CString& category, const CString& beadType, int32_t weldMethodId,
                              double size) = 0;
  virtual WeldmentReader<WeldmentBeadInfo> GetWeldBeadsOfCategory(const CString& category) = 0;
  // The bead of that size, or with nextLarger the one of the smallest size above it; null when none.
  virtual std::unique_ptr<WeldmentBeadInfo> FindWeldBead(const CString& category, const CString& beadType,
                                                         int32_t weldMethodId, double size, bool nextLarger) = 0;
  virtual std::unique_ptr<WeldmentBeadInfo> FindWeldBeadOfType(const CString& beadType, int32_t weldMethodId,
                                                               double size, bool nextLarger) = 0;
  virtual CString GetWeldBeadCategoryOfType(const CString& beadType) = 0;
  virtual CString GetWeldBeadCategoryOfMethod(int32_t weldMethodId) = 0;
  virtual CString GetWeldMethodName(int32_t id) = 0;
  virtual int32_t GetWeldMethodId(const CString& name) = 0;
  // The linked template, opened again on every call while its file exists; null when none ever opened.
  virtual std::shared_ptr<SheetMetalTemplateInterface> GetSheetMetalTemplate() = 0;
  virtual std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() = 0;
  virtual CString GetTemplatePath() = 0;
  virtual void SetOriginalPath(const CString& path) = 0;
  virtual CString GetOriginalPath() = 0;
  virtual void SetSecondOriginalPath(const CString& path) = 0;
  virtual CString GetSecondOriginalPath() = 0;
  virtual void SetDefaultFilletBeadId(int32_t id) = 0;
  virtual int32_t GetDefaultFilletBeadId() = 0;
  virtual WeldmentReader<FilletBeadOperationInfo> GetFilletBeadCosts() = 0;
  virtual void SetFilletBeadCost(FilletBeadOperationInfo& info) = 0;
  virtual void DeleteFilletBeadCost(int32_t id) = 0;
  virtual bool FilletBeadWeldTypeExists(const CString& weldType) = 0;
  virtual std::unique_ptr<FilletBeadOperationInfo> GetFilletBeadCost(int32_t id) = 0;
  virtual void SetPurchasedComponent(PurchasedComponentInfo& info) = 0;
  virtual void DeletePurchasedComponent(int32_t id) = 0;
  virtual WeldmentReader<PurchasedComponentInfo> GetPurchasedComponents() = 0;
  virtual bool PurchasedComponentExists(const CString& componentName, const CString& configName) = 0;
  // Differs from every earlier answer of this template once its rows may have changed (its own writes,
  // undo and redo, another program's writes to a file read in place), so that a reader may keep what it read.
  virtual TemplateContentStamp GetContentStamp() = 0;
};

// The cost the purchased-component rows give a component named "<component> [<configuration>]": every
// "]" is removed and the name split at its last "["; the component name is the text before it without the
// one separating character. The first row whose two names equal these ignoring case gives `cost`. A name
// without "[" stands for two empty names. False (cost unchanged) when no row matches.
inline bool FindTemplatePurchasedCost(const std::vector<PurchasedComponentInfo>& rows, const CString& name,
                                      double& cost) {
  CString text = name;
  text.Remove(u']');
  CString component, configuration;
  const int open = text.ReverseFind(u'[');
  if (open >= 0) {
    configuration = text.Mid(open + 1);
    component = text.Left(open > 0 ? open - 1 : 0);
  }
  for (const PurchasedComponentInfo& row : rows) {
    if (row.component_name.CompareNoCase(component) != 0 || row.config_name.CompareNoCase(configuration) != 0)
      continue;
    cost = row.cost;
    return true;
  }
  return false;
}

}  // namespace Weldment
