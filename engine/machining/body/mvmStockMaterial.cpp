// The stock material of a machined body: its stored record and the material kind its owner costs it by.
#include "mvmStockMaterial.h"

#include <memory>
#include <utility>

#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Looks up the names, density and price of a body's stock material in the owner's machining
// template and keeps them as a record that can be streamed. Refresh runs the name lookup and then
// the cost lookup, both by the kind OwnerMaterialKind gives. Each lookup raises its missing flags
// first and lowers them on success, so an early return or a template error leaves them raised.
constexpr int32_t kStockMaterialCustomCostType = 2;
constexpr int32_t kStockMaterialWeldmentType = 3;
constexpr int32_t kStockMaterialAdditiveType = 6;
// Stock types, compared with GetStockType; the 2 here is unrelated to the body type 2 above.
constexpr int32_t kStockMaterialPlate = 2;
constexpr int32_t kStockMaterialBar = 4;

}  // namespace

// The owner is replaced after the copy, so later lookups go to the new body's template and not to
// the source's.
mvmStockMaterial::mvmStockMaterial(const mvmStockMaterial& source, MachiningBodyInterface* owner)
    : mvmStockMaterial(source) {
  m_owner = owner;
}

// Read takes the fields back in exactly this order and checks no version, so a field added or
// moved here has to change there too. The owner is not part of the record.
mvuStreamWriter& mvmStockMaterial::Write(mvuStreamWriter& writer) {
  writer << m_classId << m_materialId << m_stockRowId << m_databaseName << m_hostMaterialId << m_className
         << m_specificName << m_materialName << m_userCost << m_templateCost << m_density << m_costMissing
         << m_classMissing << m_materialMissing;
  return writer;
}

mvuStreamReader& mvmStockMaterial::Read(mvuStreamReader& reader) {
  reader >> m_classId >> m_materialId >> m_stockRowId >> m_databaseName >> m_hostMaterialId >> m_className >>
      m_specificName >> m_materialName >> m_userCost >> m_templateCost >> m_density >> m_costMissing >>
      m_classMissing >> m_materialMissing;
  return reader;
}

// The missing flags drop to false here, whereas the lookups start by raising them: a reset record
// reports nothing missing until a lookup has run.
void mvmStockMaterial::Reset() {
  m_classId = 0;
  m_materialId = 0;
  m_stockRowId = 0;
  m_databaseName.Empty();
  m_className.Empty();
  m_materialName.Empty();
  m_templateCost = 0.0;
  m_userCost = -1.0;
  m_density = 0.0;
  m_classMissing = false;
  m_materialMissing = false;
  m_costMissing = false;
}

// Reads m_owner unchecked, so callers test it first. With a body type of 2 and a class kind of 3,
// the answer is 3.
int32_t mvmStockMaterial::OwnerMaterialKind() const {
  // While a user-entered cost replaces the calculation the body type reads 2; the material still belongs
  // to the body's own kind.
  const int32_t type = m_owner->GetBodyType();
  return type == kStockMaterialCustomCostType ? m_owner->GetClassKind() : type;
}

// This check is what lets both lookups use the owner and the template without testing them. When
// it fails, the record and its flags stay as they were.
void mvmStockMaterial::Refresh() {
  if (!m_owner || !m_owner->GetMachiningTemplate()) return;
  RefreshNames();
  RefreshCost();
}

// Class and material are looked up separately, so a known class can go with a missing material. If
// the material is not found, the stored density and material names stay and the flag alone tells
// of it.
void mvmStockMaterial::RefreshNames() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = m_owner->GetMachiningTemplate();
  m_classMissing = true;
  m_materialMissing = true;
  try {
    if (mvmIdNameReader classes = machiningTemplate->GetMaterialClasses()) {
      std::pair<int32_t, CString> row;
      while (classes->ReadNext(row)) {
        if (row.first != m_classId) continue;
        m_classMissing = false;
        m_className = row.second;
        break;
      }
    }
    std::unique_ptr<mvmMaterialFullInfo> material =
        machiningTemplate->GetMaterialFullOfType(m_materialId, OwnerMaterialKind());
    if (!material) return;
    m_density = material->density;
    // Replaces the class name taken from the class list above.
    m_className = material->general_name;
    m_databaseName = material->material_db_name;
    m_materialName = material->name;
    m_specificName = material->specific_name;
    m_hostMaterialId = material->mv_id;
    m_materialMissing = false;
  } catch (const TemplateErrorException&) {
    // The flags keep what was reached; the pane shows them.
  }
}

// The additive kind is tested first because it decides the lookup whatever the stock type is;
// plates also need the thickness, and weldment bars the member's own data.
void mvmStockMaterial::RefreshCost() {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = m_owner->GetMachiningTemplate();
  m_costMissing = true;
  m_templateCost = 0.0;
  try {
    const int32_t bodyType = OwnerMaterialKind();
    const int32_t stockType = m_owner->GetStockType();
    std::unique_ptr<mvmStockMaterialInfo> row;
    if (bodyType == kStockMaterialAdditiveType) {
      row = machiningTemplate->GetAdditiveStockMaterial(m_materialId);
    } else if (stockType == kStockMaterialPlate) {
      row = machiningTemplate->GetPlateStockMaterial(m_materialId, m_owner->GetPlateThicknessId());
    } else if (stockType == kStockMaterialBar && bodyType == kStockMaterialWeldmentType) {
      auto* source = dynamic_cast<mvmStructuralStockSource*>(m_owner);
      // A body that offers no structural data gets no generic row either: its cost stays missing.
      if (!source) return;
      mvmStructuralStockData member;
      if (source->GetStructuralStockData(m_materialId, member)) {
        row = machiningTemplate->GetBarStockMaterial(m_materialId, member.standard, member.shape, member.size,
                                                     member.structuralStockType, member.unitLength);
      }
      // A member whose bar is not in the template is priced by the generic bar row.
      if (!row) row = machiningTemplate->GetStockMaterialOfType(m_materialId, kStockMaterialBar, bodyType);
    } else {
      row = machiningTemplate->GetStockMaterialOfType(m_materialId, stockType, bodyType);
    }
    if (!row) return;
    // Stored before the price is tested, so a row without a price can still be identified. A price
    // of -1 leaves the cost missing, while a price of 0 counts as a known cost.
    m_stockRowId = row->stock_material_id;
    // A row the template holds without a price prices nothing: the cost stays missing, not 0.
    if (row->cost < 0.0) return;
    m_templateCost = row->cost;
    m_costMissing = false;
  } catch (const TemplateErrorException&) {
    // costMissing stays set.
  }
}

// Writes to the caller's strings and leaves the record and its flags untouched. Without an owner,
// a template or a matching material the strings keep what they held.
void mvmStockMaterial::GetMaterialNames(CString& className, CString& specificName, CString& databaseName) {
  if (!m_owner) return;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = m_owner->GetMachiningTemplate();
  if (!machiningTemplate) return;
  try {
    std::unique_ptr<mvmMaterialFullInfo> material =
        machiningTemplate->GetMaterialFullOfType(m_materialId, OwnerMaterialKind());
    if (!material) return;
    className = material->general_name;
    specificName = material->specific_name;
    databaseName = material->material_db_name;
  } catch (const TemplateErrorException&) {
  }
}

}  // namespace Weldment
