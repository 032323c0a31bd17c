// The root of everything the engine costs: part and assembly configurations and every body kind. The
// tree, the pane, the reports and the automation read costs, quantities and markup through it without
// knowing the entity's kind. The operations keep their slot order.
//
// Conventions: costs are in the template's currency and -1 (or anything not above -1) marks a user value
// that is not set; markup values are fractions (0.1 is ten per cent), type 0 on material and
// manufacturing, type 1 on material only; lengths handed to the conversions are in metres.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "TemplateInterface.h"
#include "base/CString.h"
#include "mrvExport.h"

struct IUnknown;

namespace Weldment {

class ModelInterface;
class PartInterface;

class MRV_EXPORT_CLASS CostEntityInterface {
 public:
  virtual ~CostEntityInterface() = default;
  virtual bool IsReadyForCosting(IUnknown* hostObject = nullptr) = 0;
  // Never below 0 for a computed total; the currency code of the template into `currency` when given.
  virtual double GetTotalCost(bool calculated, CString* currency) = 0;
  virtual double GetMaterialCost() = 0;
  virtual double GetManufacturingCost() = 0;
  virtual double GetMarkUpCost() = 0;
  // The value of the current markup type (0 or 1); 0 for any other type.
  virtual double GetMarkUpPercent() = 0;
  virtual int32_t GetTotalQuantity() = 0;
  virtual int32_t GetLotSize() = 0;
  virtual int32_t GetMarkUpType() = 0;
  virtual bool IsMarkUpApplied() = 0;
  // The setters store only; nothing is recomputed until Recalculate.
  virtual void SetTotalQuantity(int32_t quantity) = 0;
  virtual void SetLotSize(int32_t lotSize) = 0;
  virtual void SetMarkUpPercent(double value) = 0;
  virtual void SetMarkUpApplied(bool applied) = 0;
  virtual void SetMarkUpType(int32_t type) = 0;
  // Never computes while the owning document defers costing: raises its update request instead.
  virtual void Recalculate(bool rebuildFeatures) = 0;
  virtual void ComputeCosts(bool refreshOperations = true, bool refreshSetups = true) = 0;
  virtual void ClearCostingData(unsigned flags) = 0;
  virtual CString* GetCostText(CString* out) = 0;
  virtual ModelInterface* GetModel() = 0;
  virtual PartInterface* GetPartDocument() = 0;
  virtual double GetStockWeight(bool documentUnits, double* finishedWeight) = 0;
  virtual std::shared_ptr<TemplateInterface> GetTemplate() = 0;
  // Template units: 0 inch, 1 mm. Without a template the conversions give the value unchanged and the
  // units are -1.
  virtual double ToTemplateLength(double metres) = 0;
  virtual double ToTemplateArea(double squareMetres) = 0;
  virtual double FromTemplateLength(double value) = 0;
  virtual double ToTemplateVolume(double cubicMetres) = 0;
  virtual int32_t GetTemplateUnits() = 0;
  virtual double GetMoldCost() = 0;
  // Whether the entity's figures are per part (a part configuration and every body) rather than per
  // assembly (an assembly's configuration); a setup's text names the unit it is spread over by it.
  virtual bool IsCostedPerPart() { return false; }

  // The total the document's views were told at the announcement that last changed it, and the one they
  // were told before (the dashboard's comparison without a baseline); below 0 while there is none. Only
  // the document's announcement notes them, so a recalculation inside a user action never becomes the
  // "previous" figure of that action.
  double GetAnnouncedTotal() const { return m_announced.shown; }
  double GetPreviousAnnouncedTotal() const { return m_announced.previous; }
  void NoteAnnouncedTotal(double total) {
    if (m_announced.shown >= 0.0 && std::fabs(total - m_announced.shown) <= 1e-9) return;
    m_announced.previous = m_announced.shown;
    m_announced.shown = total;
  }

 private:
  struct AnnouncedTotals {
    double shown = -1.0;
    double previous = -1.0;
  };
  AnnouncedTotals m_announced;
};

}  // namespace Weldment
