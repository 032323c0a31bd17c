// The custom operations priced on selected host entities of a part: strokes, bodies, the bodies' volume,
// the edges' length and the faces' area, with the conversion of measured metres into the unit of the
// operation's unit type under the template's unit system.
#include <list>
#include <memory>
#include <vector>

#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Length codes of the unit conversion.
enum GeometryLengthCode : int {
  kGeoCodeMm = 0,
  kGeoCodeCm = 1,
  kGeoCodeM = 2,
  kGeoCodeIn = 3,
  kGeoCodeFt = 4,
  kGeoCodeYd = 11,
};
// Value kinds of the unit system used in the composed texts.
constexpr int32_t kGeometryMoneyKind = 3;
constexpr int32_t kGeometryPlainKind = 12;
constexpr int32_t kGeometryMoneyUnitKind = 7;

// The length code a unit type stands for under template units 0 (inch based) or 1 (metric); -1 when the
// pair is outside the table, which prices the quantity at 0.
int GeoLengthCodeOf(int32_t unitType, int32_t templateUnits, int32_t inchUnit, int32_t footUnit, int32_t yardUnit,
                 int32_t yardUnit2) {
  if (templateUnits != 0 && templateUnits != 1) return -1;
  const bool inch = templateUnits == 0;
  if (unitType == inchUnit) return inch ? kGeoCodeIn : kGeoCodeMm;
  if (unitType == footUnit) return inch ? kGeoCodeFt : kGeoCodeCm;
  if (unitType == yardUnit || unitType == yardUnit2) return inch ? kGeoCodeYd : kGeoCodeM;
  return -1;
}

CString GeometryNumber(double value, int32_t kind, int32_t decimals) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (units) return units->Format(kind, value, decimals);
  return mvuFormatDouble(value, decimals, false, -100000.0, 100000.0);
}

CString GeometryUnitText(int32_t unitType) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetUnitSymbol(unitType) : CString();
}

CString GeometryRateUnitText(int32_t unitType) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetRateUnitSymbol(kGeometryMoneyUnitKind, unitType) : CString(u"/");
}

// The entities that are dispatch objects, in order.
std::list<CComPtr<IDispatch>> EntityDispatchList(const HostEntityList& entities) {
  std::list<CComPtr<IDispatch>> dispatches;
  for (const CComPtr<IUnknown>& entity : entities) {
    // Moved in: the query's reference is the list's (a copy took a second and gave the query's back).
    CComQIPtr<IDispatch> item(entity.p);
    if (item) dispatches.emplace_back(std::move(item));
  }
  return dispatches;
}

// The entities that are dispatch objects, in order, lent to one call. Each is held from then on as its
// dispatch interface: the query's reference takes the place of the one held, while the object's line is
// still in the cache, and the list borrows the selection's references and gives them back unreleased. A
// list of its own took a reference on every entity in one pass and released them all in another, each a
// walk over every face object, which at tens of thousands of faces no longer fit the cache.
class LentDispatches {
 public:
  explicit LentDispatches(HostEntityList& entities) {
    m_list.reserve(entities.size());
    for (CComPtr<IUnknown>& entity : entities) {
      CComQIPtr<IDispatch> item(entity.p);
      if (!item) continue;
      IDispatch* dispatch = item.Detach();
      entity.Attach(dispatch);
      m_list.emplace_back().p = dispatch;
    }
  }
  ~LentDispatches() {
    for (CComPtr<IDispatch>& item : m_list) item.Detach();
  }
  LentDispatches(const LentDispatches&) = delete;
  LentDispatches& operator=(const LentDispatches&) = delete;
  const std::vector<CComPtr<IDispatch>>& List() const { return m_list; }

 private:
  std::vector<CComPtr<IDispatch>> m_list;
};

}  // namespace

// ---- strokes ----

mvuStreamWriter& StrokeCustomOperation::Write(mvuStreamWriter& writer) {
  WriteHead(writer);
  writer << m_strokeCount;
  WriteIdList(writer, m_selection.Ids());
  writer << m_alwaysIncluded;
  WriteSetupBlock(writer);
  WriteRuleFields(writer);
  return writer;
}

mvuStreamReader& StrokeCustomOperation::Read(mvuStreamReader& reader) {
  ReadHead(reader);
  if (reader.GetVersion() >= 1) reader >> m_strokeCount;
  ReadIdList(reader, m_selection.Ids());
  ReadAlwaysIncludedFrom4(reader);
  ReadSetupBlock(reader);
  ReadRuleFieldsFrom14(reader);
  return reader;
}

void StrokeCustomOperation::ReadDefinition(mvuStreamReader& reader, bool withSetupMode) {
  ReadHead(reader);
  if (reader.GetVersion() >= 1) reader >> m_strokeCount;
  ReadIdList(reader, m_selection.Ids());
  ReadDefinitionSetupMode(reader, withSetupMode);
}

// A typed count wins; -1 counts the selected entities. The text shows this same count, so that text and
// cost never disagree when both a count and entities are there.
int32_t StrokeCustomOperation::PricedCount() const {
  return m_strokeCount == -1 ? GetEntityCount() : m_strokeCount;
}

double StrokeCustomOperation::KindCost() { return PricedCount() * GetRate(); }

CString StrokeCustomOperation::KindCostText() {
  CString text;
  FormatStrokeCostFormula(text, KindCost(), PricedCount(), GetRate());
  return text;
}

// ---- bodies ----

mvuStreamWriter& BodyCustomOperation::Write(mvuStreamWriter& writer) {
  WriteHead(writer);
  WriteIdList(writer, m_selection.Ids());
  writer << m_alwaysIncluded;
  WriteSetupBlock(writer);
  WriteRuleFields(writer);
  return writer;
}

mvuStreamReader& BodyCustomOperation::Read(mvuStreamReader& reader) {
  ReadHead(reader);
  ReadIdList(reader, m_selection.Ids());
  ReadAlwaysIncludedFrom4(reader);
  ReadSetupBlock(reader);
  ReadRuleFieldsFrom14(reader);
  return reader;
}

void BodyCustomOperation::ReadDefinition(mvuStreamReader& reader, bool withSetupMode) {
  ReadHead(reader);
  ReadIdList(reader, m_selection.Ids());
  ReadDefinitionSetupMode(reader, withSetupMode);
}

double BodyCustomOperation::KindCost() { return GetRate() * GetEntityCount(); }

CString BodyCustomOperation::KindCostText() {
  CString text;
  FormatCurrency(text, KindCost());
  return text;
}

// ---- volume of bodies ----

mvuStreamWriter& VolumeCustomOperation::Write(mvuStreamWriter& writer) {
  WriteHead(writer);
  WriteIdList(writer, m_selection.Ids());
  writer << m_alwaysIncluded << m_unitType;
  WriteSetupBlock(writer);
  WriteRuleFields(writer);
  return writer;
}

mvuStreamReader& VolumeCustomOperation::Read(mvuStreamReader& reader) {
  ReadHead(reader);
  ReadIdList(reader, m_selection.Ids());
  reader >> m_alwaysIncluded;
  if (reader.GetVersion() >= 11) reader >> m_unitType;
  ReadSetupBlock(reader);
  ReadRuleFieldsFrom14(reader);
  return reader;
}

// Measured at every call: the bodies can change between two costings without the selection changing.
double VolumeCustomOperation::KindCost() {
  double cubicMetres = 0.0;
  for (const CComPtr<IUnknown>& entity : m_selection.entities) {
    CComQIPtr<Morvhost::IBody> body(entity.p);
    cubicMetres += GetBodyVolume(body);
  }
  const int32_t templateUnits = m_owner ? m_owner->GetTemplateUnits() : -1;
  // Under metric units 11 (cubic inch or millimetre) prices per cubic metre, as stored costs were made.
  const int32_t unitType = (m_unitType == 11 && templateUnits == 1) ? 25 : m_unitType;
  // 11 and 17 both stand for the cubic inch or millimetre.
  const int code = GeoLengthCodeOf(unitType == 17 ? 11 : unitType, templateUnits, 11, 22, 25, 25);
  if (code < 0) return 0.0;
  return GetRate() * mvuConvertVolume(kGeoCodeM, code, cubicMetres);
}

CString VolumeCustomOperation::KindCostText() {
  CString text;
  FormatCurrency(text, KindCost());
  return text;
}

// ---- edges and faces ----

template <class Interface, int defaultUnitType>
mvuStreamWriter& MeasuredCustomOperation<Interface, defaultUnitType>::Write(mvuStreamWriter& writer) {
  this->WriteHead(writer);
  WriteIdList(writer, this->m_selection.Ids());
  writer << this->m_alwaysIncluded << m_unitType;
  this->WriteSetupBlock(writer);
  this->WriteRuleFields(writer);
  return writer;
}

template <class Interface, int defaultUnitType>
mvuStreamReader& MeasuredCustomOperation<Interface, defaultUnitType>::Read(mvuStreamReader& reader) {
  this->ReadHead(reader);
  ReadIdList(reader, this->m_selection.Ids());
  this->ReadAlwaysIncludedFrom4(reader);
  if (reader.GetVersion() >= 11) reader >> m_unitType;
  this->ReadSetupBlock(reader);
  this->ReadRuleFieldsFrom14(reader);
  return reader;
}

template <class Interface, int defaultUnitType>
void MeasuredCustomOperation<Interface, defaultUnitType>::ReadDefinition(mvuStreamReader& reader,
                                                                         bool withSetupMode) {
  this->ReadHead(reader);
  ReadIdList(reader, this->m_selection.Ids());
  this->ReadDefinitionSetupMode(reader, withSetupMode);
}

template <class Interface, int defaultUnitType>
double MeasuredCustomOperation<Interface, defaultUnitType>::KindCost() {
  ModelInterface* document = this->OwnerModel();
  if (!document) return 0.0;
  if (m_stale) {
    const double measured = this->m_selection.entities.empty() ? 0.0 : MeasureSelection(*document);
    m_measuredMetric = measured < 0.0 ? 0.0 : measured;
    m_stale = false;
  }
  m_measured = ConvertMeasure(m_measuredMetric, this->m_owner->GetTemplateUnits());
  return this->GetRate() * m_measured;
}

// cost " = " quantity " " unit " * " rate " " money/unit.
template <class Interface, int defaultUnitType>
CString MeasuredCustomOperation<Interface, defaultUnitType>::KindCostText() {
  const double cost = KindCost();
  return GeometryNumber(cost, kGeometryMoneyKind, 4) + u" = " + GeometryNumber(m_measured, kGeometryPlainKind, 2) +
         u" " + GeometryUnitText(m_unitType) + u" * " + GeometryNumber(this->GetRate(), kGeometryPlainKind, 4) +
         u" " + GeometryRateUnitText(m_unitType);
}

template class MeasuredCustomOperation<EdgeCustomOperationInterface, 0>;
template class MeasuredCustomOperation<FaceCustomOperationInterface, 4>;

double EdgeCustomOperation::MeasureSelection(ModelInterface& document) {
  return document.MeasureEntities(EntityDispatchList(m_selection.entities));
}

double EdgeCustomOperation::ConvertMeasure(double metres, int32_t templateUnits) const {
  const int code = GeoLengthCodeOf(m_unitType, templateUnits, 0, 20, 14, 23);
  return code < 0 ? 0.0 : mvuConvertLength(kGeoCodeM, code, metres);
}

void BorrowedDispatches::Lend(std::vector<CComPtr<IDispatch>> list, HostEntityList& entities) {
  Drop();
  entities.clear();
  entities.reserve(list.size());
  m_list = std::move(list);
  for (const CComPtr<IDispatch>& item : m_list) entities.emplace_back().Attach(item.p);
}

void BorrowedDispatches::Drop() noexcept {
  for (CComPtr<IDispatch>& item : m_list) item.Detach();
  m_list.clear();
}

void FaceCustomOperation::CopyDispatchEntities(std::vector<CComPtr<IDispatch>> entities) {
  HostEntityList held;
  m_dispatches.Lend(std::move(entities), held);
  MeasuredCustomOperation::CopyEntities(std::move(held));
  // Without an owner document nothing is kept, and the view would outlive what it borrows.
  if (m_selection.entities.size() != m_dispatches.List().size()) m_dispatches.Drop();
}

double FaceCustomOperation::MeasureSelection(ModelInterface& document) {
  // Every keystroke of the page's summary measures the selection: the host's own dispatch objects are
  // measured as kept, any others are lent, and neither is counted again.
  if (!m_dispatches.Empty()) return document.MeasureEntitiesSecondary(m_dispatches.List());
  const LentDispatches faces(m_selection.entities);
  return document.MeasureEntitiesSecondary(faces.List());
}

double FaceCustomOperation::ConvertMeasure(double squareMetres, int32_t templateUnits) const {
  const int code = GeoLengthCodeOf(m_unitType, templateUnits, 4, 21, 24, 24);
  return code < 0 ? 0.0 : mvuConvertArea(kGeoCodeM, code, squareMetres);
}

}  // namespace Weldment
