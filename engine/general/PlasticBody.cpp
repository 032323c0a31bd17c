// The plastic body: its kind, its identity test and the molded data of its template's plastic rows.
#include "PlasticBody.h"

#include <new>

#include "AdditiveFeature.h"
#include "ConfigurationData.h"
#include "EngineFactories.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "PartDoc.h"
#include "TemplateErrorException.h"

namespace Weldment {

namespace {

constexpr uint32_t kPlasticProcessText = 3436;
constexpr uint32_t kPlasticKindText = 3476;

BodyInterface* PlasticBodyCreate(ConfigurationData* configuration, const mvuPersistentID& id) {
  return new (std::nothrow) PlasticBody(configuration, id);
}

BodyInterface* PlasticBodyClone(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id) {
  auto* body = dynamic_cast<PlasticBody*>(source);
  if (!body) return nullptr;
  return new (std::nothrow) PlasticBody(*body, configuration, id);
}

void PlasticBodyDestroy(BodyInterface* body) { delete body; }

}  // namespace

PlasticBody::PlasticBody(ConfigInterface* configuration, const mvuPersistentID& id) : MoldedBody(configuration, id) {
  SetBodyKind(4);
  if (auto* feature = dynamic_cast<AdditiveFeature*>(GetProcessFeature())) {
    feature->SetName(LoadEngineText(kPlasticProcessText));
  }
  // A body of a part without stored costing data starts from the costing defaults.
  if (GetPartDoc() && !GetPartDoc()->HasCostingData()) ApplyCostingDefaults();
}

PlasticBody::PlasticBody(const PlasticBody& source, ConfigInterface* configuration, const mvuPersistentID& id)
    : MoldedBody(source, configuration, id) {}

bool PlasticBody::Register() {
  return BodyFactory::Instance().Register(BodyTypeEnum::PlasticBody, &PlasticBodyCreate, &PlasticBodyDestroy,
                                          &PlasticBodyClone);
}

void PlasticBody::ResetKind() {
  SetBodyKind(4);
  SetTotalCostOverride(-1.0);
}

bool PlasticBody::IsSameBody(BodyInterface* other) {
  auto* same = dynamic_cast<PlasticBody*>(other);
  return same && IsSameHostBody(same);
}

CString* PlasticBody::GetStockTypeText(CString* out) {
  if (out) *out = LoadEngineText(kPlasticKindText);
  return out;
}

void PlasticBody::TakeMoldedDataFromTemplate() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) return;
  try {
    const int32_t runner = machiningTemplate->GetPlasticDefaultRunnerId();
    mvmReader<mvmPlasticStockData> rows = machiningTemplate->GetPlasticStockData();
    // The row of the default mold style, else the last row read.
    std::unique_ptr<mvmPlasticStockData> chosen;
    while (rows) {
      std::unique_ptr<mvmPlasticStockData> row = rows->GetNext();
      if (!row) break;
      const bool match = row->mold_style_id == runner;
      chosen = std::move(row);
      if (match) break;
    }
    // A template without plastic rows leaves the molded data as it was rather than storing -1 values.
    if (!chosen) return;
    moldedData.runnerSystem = runner;
    moldedData.wallThickness = FromTemplateLength(chosen->wall_thickness);
    moldedData.wasteFraction = chosen->scrap_rate / 100.0;
    moldedData.moldCost = chosen->mold_cost;
  } catch (const TemplateErrorException&) {
    // The molded data stay as they were.
  }
}

}  // namespace Weldment
