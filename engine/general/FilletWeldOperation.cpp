// Pricing a fillet bead by its volume from the fillet rows of the weldment template.
#include "FilletWeldOperation.h"

#include <memory>

#include "CostEntityInterface.h"
#include "FormulaText.h"
#include "MachiningTexts.h"
#include "PartInterface.h"
#include "WeldFeatureBase.h"
#include "WeldmentTemplateInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

constexpr uint32_t kNoFilletRowText = 3495;

// Cubic metres in the template's volume unit; unknown units leave the volume as the host gave it.
double FilletVolumeInTemplateUnits(int32_t units, double cubicMetres) {
  // The converter's code 2 is metres here, 3 inches and 0 millimetres, so 0.00001 cubic metres
  // becomes 10,000 in a millimetre template.
  if (units == 0) return mvuConvertVolume(2, 3, cubicMetres);
  if (units == 1) return mvuConvertVolume(2, 0, cubicMetres);
  return cubicMetres;
}

}  // namespace

FilletWeldOperation::FilletWeldOperation(WeldFeatureInterface* feature, int32_t hostIndex, const CString& name)
    : WeldOperationBase(feature, hostIndex, name) {}

void FilletWeldOperation::Reset() {
  // Just the computed figures are cleared; the name and the user's cost stay.
  m_cost = 0.0;
  m_volume = 0.0;
  m_costText = CString();
}

void FilletWeldOperation::Rebind() {
  CostEntityInterface* owner = m_feature ? m_feature->GetOwner() : nullptr;
  PartInterface* part = owner ? owner->GetPartDocument() : nullptr;
  if (!part) return;
  // When the host no longer finds the feature, the bead bound earlier is kept.
  if (CComPtr<Morvhost::IFeature> bead = WeldFeatureBase::FindHostFeature(part, m_hostIndex)) m_hostBead = bead;
}

void FilletWeldOperation::Recalculate() {
  if (!m_feature) return;
  BeginPricing();
  CostEntityInterface* owner = m_feature->GetOwner();
  // Only a part has weld bodies to measure; an assembly's fillet beads stay unpriced.
  PartInterface* part = owner ? owner->GetPartDocument() : nullptr;
  const auto weldment =
      part ? std::dynamic_pointer_cast<WeldmentTemplateInterface>(owner->GetTemplate()) : nullptr;
  if (weldment) {
    // The user's row wins. Without one the template's default is used and handed back to the
    // feature, which reports it in GetUsedTemplateRowIds.
    int32_t rowId = m_feature->GetUserRowId();
    if (rowId == 0) {
      rowId = weldment->GetDefaultFilletBeadId();
      m_feature->SetDefaultRowId(rowId);
    }
    // Row 0 means none, so the template is not asked for it. m_volume stays in cubic metres while
    // the price uses the converted volume: 10,000 cubic millimetres at 0.002 cost 20.
    if (const std::unique_ptr<FilletBeadOperationInfo> row = rowId != 0 ? weldment->GetFilletBeadCost(rowId) : nullptr) {
      const std::unique_ptr<WeldmentTemplateInfo> info = weldment->GetTemplateInfo();
      m_name = row->weld_type;
      m_volume = part->GetWeldTotal(m_hostIndex);
      const double volume = FilletVolumeInTemplateUnits(info ? info->units : -1, m_volume);
      m_cost = volume * row->cost_per_volume;
      FormatVolumeCostFormula(m_costText, m_cost, volume, row->cost_per_volume, 1);
    }
  }
  // Reached whether or not a price was found, so every BeginPricing above is paired with this
  // call.
  FinishPricing(kNoFilletRowText);
}

mvuStreamWriter& FilletWeldOperation::Write(mvuStreamWriter& writer) {
  // Read takes these four values back in the same order, so a change here must be made there too,
  // and records already written would no longer match.
  writer << m_name << m_cost << m_userCost << m_volume;
  return writer;
}

mvuStreamReader& FilletWeldOperation::Read(mvuStreamReader& reader) {
  CString name;
  double cost = 0.0, userCost = -1.0, volume = 0.0;
  reader >> name >> cost >> userCost >> volume;
  m_name = name;
  m_cost = cost;
  m_userCost = userCost;
  m_volume = volume;
  return reader;
}

}  // namespace Weldment
