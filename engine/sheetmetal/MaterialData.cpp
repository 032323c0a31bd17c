// Material, class and thickness of a sheet-metal body, refreshed from the body's template before each cost
// run. The store answers 0 for a density or cost it has no row for; the rows are looked up themselves so
// that an absent row keeps its missing flag instead of reading as a real price of 0.
#include "MaterialData.h"

#include <cmath>
#include <limits>
#include <memory>

#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcEnglishThicknessInfo.h"
#include "mvcMaterialFullInfo.h"
#include "mvcMetricThicknessInfo.h"
#include "mvcTemplateInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Holds the ids, names, prices and thickness of one body's sheet and resolves them against the
// template the body supplies at that moment. Callers set the ids directly or let
// SelectNearestThickness pick the thickness id; UpdateFromTemplate then turns the ids into
// thickness, density, cost and the missing flags that HasMissingData combines. A value of -1 marks
// an unset gauge thickness, metric thickness or user cost. Without a body or a template, the
// methods that ask the template return early and change nothing.
MaterialData::MaterialData(ModelInterface* owningModel, SheetMetalBodyInterface* owner)
    : model(owningModel), body(owner) {}

// The body comes from the argument and not from the source, so the copy resolves against its new
// owner's template, or against none when the owner is null.
MaterialData::MaterialData(const MaterialData& source, SheetMetalBodyInterface* owner)
    : mvcMaterialDataInterface(),
      thicknessId(source.thicknessId),
      materialClassId(source.materialClassId),
      materialId(source.materialId),
      materialDatabaseName(source.materialDatabaseName),
      materialClassName(source.materialClassName),
      materialName(source.materialName),
      gaugeName(source.gaugeName),
      metricThickness(source.metricThickness),
      gaugeThickness(source.gaugeThickness),
      userMaterialCost(source.userMaterialCost),
      materialCost(source.materialCost),
      thickness(source.thickness),
      density(source.density),
      materialCostMissing(source.materialCostMissing),
      densityMissing(source.densityMissing),
      materialClassMissing(source.materialClassMissing),
      materialMissing(source.materialMissing),
      thicknessMissing(source.thicknessMissing),
      model(source.model),
      body(owner) {}

// The field order is the record format and must match Read exactly. The resolved thickness is not
// in the record; UpdateFromTemplate derives it again from the material and thickness ids.
mvuStreamWriter& MaterialData::Write(mvuStreamWriter& writer) {
  writer << materialClassId << materialId << thicknessId << materialDatabaseName << materialClassName
         << materialName << gaugeName << userMaterialCost << materialCost << density << metricThickness
         << gaugeThickness << materialCostMissing << densityMissing << materialClassMissing << materialMissing
         << thicknessMissing;
  return writer;
}

mvuStreamReader& MaterialData::Read(mvuStreamReader& reader) {
  reader >> materialClassId >> materialId >> thicknessId >> materialDatabaseName >> materialClassName >>
      materialName >> gaugeName >> userMaterialCost >> materialCost >> density >> metricThickness >>
      gaugeThickness >> materialCostMissing >> densityMissing >> materialClassMissing >> materialMissing >>
      thicknessMissing;
  return reader;
}

// The flags go to false because nothing has been looked up yet, which differs from looked up and
// absent. The links to the model and the body stay.
void MaterialData::Reset() {
  thicknessId = materialClassId = materialId = 0;
  materialClassName = materialName = gaugeName = CString();
  metricThickness = gaugeThickness = userMaterialCost = -1.0;
  materialCost = thickness = density = 0.0;
  materialCostMissing = densityMissing = materialClassMissing = materialMissing = thicknessMissing = false;
}

bool MaterialData::HasMissingData() const {
  return materialCostMissing || densityMissing || materialClassMissing || materialMissing || thicknessMissing;
}

void MaterialData::UpdateFromTemplate() {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;

  // Assumed missing until a row proves otherwise, so a units value other than 0 or 1 also ends as
  // missing.
  thicknessMissing = true;
  mvcTemplateInfo info;
  costing->GetTemplateInfo(info);
  double found = 0.0;
  if (info.units == 0) {
    if (auto gauge = costing->GetMaterialGauge(materialId, thicknessId)) {
      gaugeThickness = gauge->actual_thickness;
      gaugeName = gauge->value;
      found = gauge->actual_thickness;
      thicknessMissing = false;
    }
  } else if (info.units == 1) {
    if (auto metric = costing->GetMaterialThickness(materialId, thicknessId)) {
      metricThickness = metric->value;
      found = metric->value;
      thicknessMissing = false;
    }
  }
  thickness = thicknessMissing ? 0.0 : found;

  std::unique_ptr<mvcMaterialFullInfo> full = costing->GetMaterialFull(materialId);
  densityMissing = true;
  // A density of 0 counts as present; a negative one is treated like an absent row.
  if (full && full->density >= 0.0) {
    density = full->density;
    densityMissing = false;
  }

  // The thickness lookups above are the MaterialCost row of this material and thickness; without it the
  // store's 0 is no price.
  materialCostMissing = true;
  if (!thicknessMissing) {
    const double cost = costing->GetMaterialCostValue(materialId, thicknessId);
    if (cost >= 0.0) {
      materialCost = cost;
      materialCostMissing = false;
    }
  }
  // Any user cost from 0 up replaces the template's price, so 0 is a real price and -1 means none.
  // With a thickness row found, a template price of 2.5 and a user cost of 3.0 give 3.0. The
  // missing flag is left alone because it reports on the template only.
  if (userMaterialCost >= 0.0) materialCost = userMaterialCost;

  materialClassMissing = true;
  materialMissing = true;
  if (auto classes = costing->GetMaterialClasses()) {
    IdNamePair row;
    while (classes->ReadNext(row)) {
      if (row.first == materialClassId) {
        materialClassMissing = false;
        break;
      }
    }
  }
  // The names are refreshed only from a row that exists, so a material the template lacks keeps
  // its last known names for display.
  if (full) {
    materialDatabaseName = full->material_db_name;
    materialClassName = full->general_name;
    materialName = full->name;
    materialMissing = false;
    // The material is known but this thickness is not, so values left from an earlier thickness
    // must not linger beside the missing flag.
    if (thicknessMissing) {
      metricThickness = -1.0;
      gaugeThickness = -1.0;
      materialCost = 0.0;
      gaugeName = CString();
    }
  }
}

// Compares the measured value with the rows directly, without conversion, so it must be in the
// template's own thickness unit. Rows of 1.0 and 2.0 are equally far from 1.5, and the one read
// first wins. Only the id changes here; UpdateFromTemplate must follow to refresh the thickness
// and cost.
void MaterialData::SelectNearestThickness(double measured) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;
  mvcTemplateInfo info;
  costing->GetTemplateInfo(info);
  int32_t best = 0;
  double bestDistance = std::numeric_limits<double>::max();
  // A later row wins only when strictly nearer, so a tie keeps the row read first.
  auto consider = [&](int32_t id, double value) {
    const double distance = std::fabs(value - measured);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = id;
    }
  };
  if (materialId != 0 && info.units == 0) {
    if (auto gauges = costing->GetMaterialGauges(materialId)) {
      mvcEnglishThicknessInfo row;
      while (gauges->ReadNext(row)) consider(row.id, row.actual_thickness);
    }
  } else if (materialId != 0 && info.units == 1) {
    if (auto thicknesses = costing->GetMaterialThicknesses(materialId)) {
      mvcMetricThicknessInfo row;
      while (thicknesses->ReadNext(row)) consider(row.id, row.value);
    }
  }
  // Without a material, a known units value or any row, this stores 0, the same value as an unset
  // id.
  thicknessId = best;
}

// Asks the template afresh and leaves the stored names alone. The arguments keep what the caller
// put in them when there is no template or no row.
void MaterialData::GetMaterialNames(CString& className, CString& specificName, CString& databaseName) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = body ? body->GetSheetMetalTemplate() : nullptr;
  if (!costing) return;
  if (auto full = costing->GetMaterialFull(materialId)) {
    className = full->general_name;
    specificName = full->specific_name;
    databaseName = full->material_db_name;
  }
}

}  // namespace Weldment
