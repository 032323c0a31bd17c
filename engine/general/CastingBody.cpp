// The casting body: its kind, its identity test and the molded data of its template's casting rows.
#include "CastingBody.h"

#include <new>

#include "AdditiveFeature.h"
#include "ConfigurationData.h"
#include "EngineFactories.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "PartDoc.h"
#include "PlasticBody.h"
#include "TemplateErrorException.h"

namespace Weldment {

namespace {

constexpr uint32_t kCastingKindText = 3477;
// The casting process, as the reports name it.
constexpr uint32_t kCastingProcessText = 3446;

BodyInterface* CastingBodyCreate(ConfigurationData* configuration, const mvuPersistentID& id) {
  return new (std::nothrow) CastingBody(configuration, id);
}

BodyInterface* CastingBodyClone(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id) {
  auto* body = dynamic_cast<CastingBody*>(source);
  if (!body) return nullptr;
  return new (std::nothrow) CastingBody(*body, configuration, id);
}

void CastingBodyDestroy(BodyInterface* body) { delete body; }

}  // namespace

CastingBody::CastingBody(ConfigInterface* configuration, const mvuPersistentID& id) : MoldedBody(configuration, id) {
  SetBodyKind(5);
  // Unnamed, the process row of the costing tree has no caption.
  if (auto* feature = dynamic_cast<AdditiveFeature*>(GetProcessFeature()))
    feature->SetName(LoadEngineText(kCastingProcessText));
  // A body of a part without stored costing data starts from the costing defaults.
  if (GetPartDoc() && !GetPartDoc()->HasCostingData()) ApplyCostingDefaults();
}

CastingBody::CastingBody(const CastingBody& source, ConfigInterface* configuration, const mvuPersistentID& id)
    : MoldedBody(source, configuration, id) {}

bool CastingBody::Register() {
  return BodyFactory::Instance().Register(BodyTypeEnum::CastingBody, &CastingBodyCreate, &CastingBodyDestroy,
                                          &CastingBodyClone);
}

void CastingBody::ResetKind() {
  SetBodyKind(5);
  SetTotalCostOverride(-1.0);
}

CString* CastingBody::GetStockTypeText(CString* out) {
  if (out) *out = LoadEngineText(kCastingKindText);
  return out;
}

bool CastingBody::IsSameBody(BodyInterface* other) {
  auto* same = dynamic_cast<CastingBody*>(other);
  return same && IsSameHostBody(same);
}

void CastingBody::TakeMoldedDataFromTemplate() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetMachiningTemplate();
  if (!machiningTemplate) return;
  try {
    mvmReader<mvmCastingStockData> rows = machiningTemplate->GetCastingStockData();
    std::unique_ptr<mvmCastingStockData> row = rows ? rows->GetNext() : nullptr;
    if (!row) return;
    // The casting rows keep the cycle time in seconds in the wall-thickness column.
    moldedData.cycleTime = row->wall_thickness / 3600.0;
    moldedData.moldCost = row->mold_cost;
    moldedData.wasteFraction = row->scrap_rate / 100.0;
  } catch (const TemplateErrorException&) {
    // The molded data stay as they were.
  }
}

bool RegisterMoldedBodies() {
  const bool plastic = PlasticBody::Register();
  const bool casting = CastingBody::Register();
  return plastic && casting;
}

}  // namespace Weldment
