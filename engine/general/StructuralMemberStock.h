// The bar stock of one structural member: its profile from the host model or the user, its length from
// the cut list, and its price per length or in whole stock bars with the scrap they leave.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "StockInfo.h"
#include "UnitSystemInterface.h"

#include "base/CString.h"

namespace Weldment {

// The template's structural rows as the member stock asks for them. `materialId` is the stock material's
// specific id.
class StructuralStockCatalog {
 public:
  virtual ~StructuralStockCatalog() = default;
  virtual std::vector<CString> GetStandards(int32_t materialId) = 0;
  virtual std::vector<CString> GetShapes(int32_t materialId, const CString& standard) = 0;
  virtual std::vector<CString> GetSizes(int32_t materialId, const CString& standard, const CString& shape) = 0;
  // Whether a row prices this profile per length (structural stock type 1).
  virtual bool HasPerLengthRows(int32_t materialId, const CString& standard, const CString& shape,
                                const CString& size) = 0;
  // Unit lengths of the whole-bar rows (structural stock type 2), shortest first.
  virtual std::vector<double> GetBarUnitLengths(int32_t materialId, const CString& standard, const CString& shape,
                                                const CString& size) = 0;
  virtual double GetNearestBarUnitLength(int32_t materialId, const CString& standard, const CString& shape,
                                         const CString& size, double length) = 0;
};

// The catalog over a machining template; the template must outlive it.
std::unique_ptr<StructuralStockCatalog> MakeStructuralStockCatalog(MachiningTemplateInterface& machiningTemplate);

struct StructuralBarNeed {
  int32_t bars = 0;
  double scrap = 0.0;
  double scrapPercent = 0.0;
};

// Members of `memberLength` packed onto bars of `stockLength`; no bars when either length is not positive.
StructuralBarNeed ComputeStructuralBars(double stockLength, double memberLength, int32_t memberCount);

class StructuralMemberStock {
 public:
  // Units format and read lengths as the user sees them; without units plain numbers are used.
  explicit StructuralMemberStock(const UnitSystemInterface* units = nullptr) : m_units(units) {}

  // The template's unit system: 0 inch-based (feet), 1 metric (metres); anything else gives length 0.
  void SetUnitSystem(int32_t unitSystem) { m_unitSystem = unitSystem; }
  void SetUnits(const UnitSystemInterface* units) { m_units = units; }
  void SetCutListBodyCount(int32_t count) { m_cutListBodyCount = count; }
  int32_t GetCutListBodyCount() const { return m_cutListBodyCount; }

  // A cut-list length in the host document's length unit (1 cm, 2 m, 3 inch, 4 and 5 mm) in the member
  // length unit of `unitSystem`; 0 for any other unit or unit system.
  static double ToMemberLength(double hostLength, int32_t hostLengthUnit, int32_t unitSystem);
  // The cut list's answer for this member; a failed look-up gives length 0 but keeps the last cut-list
  // length read.
  void TakeCutListLength(bool found, double hostLength, int32_t hostLengthUnit);
  double GetCutListLength() const { return m_cutListLength; }

  // The profile split from the host's profile path; `translate` turns standard and type into the user's
  // language. The record follows the model while the user has not chosen a profile (see the source).
  void TakeModelProfile(const CString& standard, const CString& type, const CString& size,
                        const std::function<CString(const CString&)>& translate, bool partConfigurationExists,
                        bool configurationKnowsBody, bool partLoadedCostingData);

  // Stores the user's choice; the record gets back the bars and scrap it gives. Always true.
  bool SetStructuralData(StockInfo& record);
  void GetStructuralData(StockInfo& record, CString& modelStandard, CString& modelType, CString& modelSize) const;
  // Matches the record's profile to the template's rows for the material, decides the cost method and the
  // stock length, then stores the record. Without a catalog the profile becomes empty.
  void MatchStructuralData(StructuralStockCatalog* catalog, int32_t materialId, StockInfo& record);

  CString GetStockSizeText() const;
  // The cost description of a structural member: the per-unit formula over the cut-list item, then the
  // profile and lengths; any other body, or a total-cost override, shows the total as money.
  CString GetTotalCostText(bool structuralMember, bool totalOverridden, double totalCostPerPart,
                           const std::function<CString(const CString&)>& translate) const;
  // The material cost for a stock material cost rate r by the cost method.
  double GetMaterialCost(double rate) const;
  // The weight of one member: `volume` (the stock preview's, or the body's when that is empty) times
  // `density`, in pounds for inch-based templates and kilograms otherwise. `finishedVolume` gives the
  // finished weight of one member the same way.
  static double GetWeight(double volume, double density, int32_t unitSystem, double finishedVolume,
                          double* finishedWeight);
  // The whole cut-list item: the member weight times its members.
  double GetCutListItemWeight(double memberWeight) const { return memberWeight * m_cutListBodyCount; }

  const StockInfo& GetData() const { return m_data; }
  // A stock bar length as the member's stock length text shows it (the unit system's length display, two
  // decimals; without units fixed notation), and the length such a text gives (ReadStockLengthText).
  CString FormatLength(double value) const;
  double ParseLength(const CString& text) const;
  // The state a stored record gives back; the host's own spelling of the profile is not stored, so the
  // next refresh compares against the stored texts.
  void Restore(const StockInfo& data, double cutListLength, const CString& modelStandard, const CString& modelType,
               const CString& modelSize);

 private:
  void ComputeBars();
  double StockLength() const;

  const UnitSystemInterface* m_units;
  StockInfo m_data;
  int32_t m_unitSystem = -1;
  int32_t m_cutListBodyCount = 0;
  double m_cutListLength = 0.0;
  CString m_modelStandard;
  CString m_modelType;
  CString m_modelSize;
  CString m_hostStandard;  // standard and type as the host gave them, before translation
  CString m_hostType;
};

}  // namespace Weldment
