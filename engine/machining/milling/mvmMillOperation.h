// One milling pass of a milled feature: a tool type (1 the wall tool, limited by the feature's corner
// radius; 2 the floor tool, limited by its floor radius) at a surface finish (1 roughing, 2 semi-finishing,
// 3 finishing), priced from a row of the template's MillOperationCost table for the body's stock
// material. The row's values are kept in metres; the removal rate is limited by the machine's spindle
// speed. A user's row never changes the pass's tool type or finish.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "TemplateInterface.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmOperationBase.h"

namespace Weldment {

class mvmMillingFeatInterface;

class MRV_EXPORT_CLASS mvmMillOperation : public mvmPassOperationBase {
 public:
  mvmMillOperation(mvmMillingFeatInterface* owner, int32_t tool, int32_t finish);
  mvmMillOperation(const mvmMillOperation& source);
  mvmMillOperation& operator=(const mvmMillOperation& source);
  ~mvmMillOperation() override = default;

  // Chooses the row: the user's (unless the machine was just changed), else the stored one, else (only
  // after a successful calculation) the template's rule of the finish, else the search over the candidate
  // machines. A template error during the choice keeps the row found so far.
  void SelectCostRow();
  // 0 when priced; 1 without a valid row, without the row's machine, or when the row cannot time the pass
  // (a zero speed, feed, depth or diameter): cost and time then stay 0.
  int CalculateTime();

  // The wanted tool diameters of tool types 1 and 2, in template units (of the body's template, or of the
  // one given, which the caller took from the body).
  double GetWantedDiameter(int32_t tool);
  double GetWantedDiameter(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate, int32_t tool);
  // Takes a row a rule chose: copies it, loads its values and makes it the pass's row.
  void TakeRow(const mvmMillMachineCostInfo& row);
  void SetOwner(mvmMillingFeatInterface* owner);
  mvmMillingFeatInterface* GetMillingFeature() const { return m_milling; }

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  int32_t toolType = 1;
  // Set by the owner to the negation of the last CalculateTime; the template's rules are asked only while
  // it is set, so a fresh pass never takes a rule's row.
  bool computed = false;
  // The feature's answer for the pass's volume; 5 when the pass has no volume.
  int32_t volumeStatus = 1;
  double S = 0.0;
  double Fr = 0.0;
  double depth = 0.0;
  double D = 0.0;
  double r = 0.0;
  double toolEngagement = 100.0;
  mvmMillMachineCostInfo costRow;
  // A roughing pass had to take a tool below nine tenths of the wanted diameter.
  bool smallerToolUsed = false;

 protected:
  std::optional<int32_t> ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                 int32_t materialId) override;
  bool SearchRow(MachiningTemplateInterface& machiningTemplate, const std::vector<int32_t>& machines,
                 int32_t materialId) override;
  void TakeFoundRow() override;

 private:
  // What the last search asked and found, kept while the template's content stamp stays: a recalculation
  // asks every pass's search again with the same inputs, and a search is a query of the template.
  // No member initialisers: clang would not see the nested type as constructible inside the class.
  struct RememberedSearch {
    std::weak_ptr<MachiningTemplateInterface> source;
    TemplateContentStamp stamp;
    int32_t materialId;
    int32_t toolType;
    int32_t surfaceFinish;
    double wanted;
    std::vector<int32_t> machines;
    std::shared_ptr<const mvmMillMachineCostInfo> row;  // null: nothing found
    bool smallerToolUsed;
  };

  double StageVolume();
  void TakeFoundRow(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate);
  // SearchRow, answered from the remembered search when its inputs and the template's stamp are the same.
  void SearchRowRemembered(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                           const std::vector<int32_t>& machines, int32_t materialId);

  // Found rows are never changed, so the remembered search, the pass and its copies share them.
  std::shared_ptr<const mvmMillMachineCostInfo> foundRow;
  // The row costRow was last copied from: taking it again leaves costRow as it is.
  std::shared_ptr<const mvmMillMachineCostInfo> m_costRowSource;
  mvmMillingFeatInterface* m_milling;
  // On the heap: a feature's six passes are made by every recognition, most never searched.
  std::unique_ptr<RememberedSearch> m_remembered;
};

}  // namespace Weldment
