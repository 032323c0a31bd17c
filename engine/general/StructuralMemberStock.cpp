// Bar stock of a structural member: profile, cut-list length, cost method, stock bars and scrap.
#include "StructuralMemberStock.h"

#include <algorithm>
#include <cmath>

#include "FormulaText.h"
#include "MachiningTexts.h"
#include "mvmStructuralProfileInfo.h"
#include "mvmStructuralSizeInfo.h"
#include "mvmStructuralStandardInfo.h"
#include "mvmStructuralStockMaterialInfo.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Lengths at or below this count as zero, so ComputeStructuralBars does not divide by a rounding
// remnant.
constexpr double kStructuralTiny = 1e-8;
// FormatLength passes this kind to the unit system. Stock lengths are recognised by their
// formatted text, so changing it also changes which texts match.
constexpr int32_t kStructuralLengthKind = 12;

bool StructuralSameNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

CString StructuralFixed2(double value) { return mvuFormatDouble(value, 2, true, -100000.0, 100000.0); }

// Turns the template's row readers into plain lists. A null reader gives an empty list or false,
// and names keep the template's row order, which matters because matching falls back to the first
// name.
class TemplateStructuralStockCatalog : public StructuralStockCatalog {
 public:
  explicit TemplateStructuralStockCatalog(MachiningTemplateInterface& machiningTemplate)
      : m_template(machiningTemplate) {}

  std::vector<CString> GetStandards(int32_t materialId) override {
    std::vector<CString> names;
    if (auto reader = m_template.GetBarStandards(materialId))
      while (auto row = reader->GetNext()) names.push_back(row->standard);
    return names;
  }
  std::vector<CString> GetShapes(int32_t materialId, const CString& standard) override {
    std::vector<CString> names;
    if (auto reader = m_template.GetBarShapes(materialId, standard))
      while (auto row = reader->GetNext()) names.push_back(row->shape);
    return names;
  }
  std::vector<CString> GetSizes(int32_t materialId, const CString& standard, const CString& shape) override {
    std::vector<CString> names;
    if (auto reader = m_template.GetBarSizes(materialId, standard, shape))
      while (auto row = reader->GetNext()) names.push_back(row->size);
    return names;
  }
  bool HasPerLengthRows(int32_t materialId, const CString& standard, const CString& shape,
                        const CString& size) override {
    auto reader = m_template.GetBarStockMaterials(materialId, standard, shape, size, 1);
    return reader && reader->GetNext() != nullptr;
  }
  std::vector<double> GetBarUnitLengths(int32_t materialId, const CString& standard, const CString& shape,
                                        const CString& size) override {
    std::vector<double> lengths;
    if (auto reader = m_template.GetBarStockMaterials(materialId, standard, shape, size, 2))
      while (auto row = reader->GetNext()) lengths.push_back(row->unitlength);
    // MatchStructuralData takes the first bar whose display text fits, so ascending order makes
    // the shortest win when two lengths show the same text.
    std::stable_sort(lengths.begin(), lengths.end());
    return lengths;
  }
  double GetNearestBarUnitLength(int32_t materialId, const CString& standard, const CString& shape,
                                 const CString& size, double length) override {
    return m_template.GetNearestBarUnitLength(materialId, standard, shape, size, length);
  }

 private:
  MachiningTemplateInterface& m_template;
};

// One profile level (type or size): a name matching the model's or the record's is taken, the record's
// own spelling preferred unless the model's still leads; otherwise the first name the template has.
CString MatchStructuralName(const std::vector<CString>& names, const CString& modelName, CString& recordName,
                            bool profileChosen) {
  CString result;
  bool taken = false;
  for (const CString& name : names) {
    if (!StructuralSameNoCase(name, modelName) && !StructuralSameNoCase(name, recordName)) continue;
    // The loop goes on after a match, so a later name can replace an earlier one. With names L and
    // C, record L and model C, L is taken first; C then replaces it unless the user chose the
    // profile.
    if (recordName.IsEmpty() || recordName == name || (StructuralSameNoCase(name, modelName) && !profileChosen)) {
      result = name;
      recordName = name;
      taken = true;
    }
  }
  // With an empty list the result is empty and recordName stays untouched; the callers' assignment
  // of the result is what empties the record's field.
  if (!taken && !names.empty()) {
    result = names.front();
    recordName = result;
  }
  return result;
}

}  // namespace

std::unique_ptr<StructuralStockCatalog> MakeStructuralStockCatalog(MachiningTemplateInterface& machiningTemplate) {
  return std::make_unique<TemplateStructuralStockCatalog>(machiningTemplate);
}

// Counts whole bars and measures scrap against the bars bought. Stock 6, member 2.5 and 5 members:
// 2 fit on a bar, so 3 bars, 18 bought, 12.5 used, scrap 5.5 or about 30.56 percent.
StructuralBarNeed ComputeStructuralBars(double stockLength, double memberLength, int32_t memberCount) {
  StructuralBarNeed need;
  if (stockLength <= kStructuralTiny || memberLength <= kStructuralTiny) return need;
  const double perBar = std::trunc(stockLength / memberLength);
  double bars = 0.0;
  // A member longer than a bar is joined from bars of its own, and offcuts are not shared between
  // members. Stock 3, member 7 and 2 members: 3 bars each, so 6 bars and scrap 4.
  if (perBar < 1.0)
    bars = memberCount * std::ceil(memberLength / stockLength);
  else
    bars = perBar > memberCount ? 1.0 : std::ceil(memberCount / perBar);
  const double stock = bars * stockLength;
  const double used = memberCount * memberLength;
  // A member count of zero gets this far with one bar but no used length. Returning here keeps the
  // result at no bars and avoids a scrap of 100 percent.
  if (stock <= kStructuralTiny || used <= kStructuralTiny) return need;
  need.bars = static_cast<int32_t>(bars);
  need.scrap = stock - used;
  need.scrapPercent = need.scrap / stock * 100.0;
  return need;
}

// Maps the host's unit number to the converter's code, then goes through metres, so each host unit
// needs only one mapping. 2500 mm becomes 2.5 for unit system 1 and about 8.2 for unit system 0.
double StructuralMemberStock::ToMemberLength(double hostLength, int32_t hostLengthUnit, int32_t unitSystem) {
  int code = -1;
  switch (hostLengthUnit) {
    case 1: code = 1; break;
    case 2: code = 2; break;
    case 3: code = 3; break;
    case 4:
    case 5: code = 0; break;
    default: return 0.0;
  }
  const double metres = mvuConvertLength(code, 2, hostLength);
  if (unitSystem == 0) return mvuConvertLength(2, 4, metres);
  if (unitSystem == 1) return metres;
  return 0.0;
}

// Uses the unit system and the cut-list body count as they stand, so set both first. Four members
// of 2.5 give a total of 10. Bars and scrap are not recomputed here; that happens when
// SetStructuralData next runs.
void StructuralMemberStock::TakeCutListLength(bool found, double hostLength, int32_t hostLengthUnit) {
  double length = 0.0;
  if (found) {
    length = ToMemberLength(hostLength, hostLengthUnit, m_unitSystem);
    m_cutListLength = length;
  }
  m_data.memberLength = length;
  m_data.totalLength = m_cutListBodyCount * length;
}

void StructuralMemberStock::TakeModelProfile(const CString& standard, const CString& type, const CString& size,
                                             const std::function<CString(const CString&)>& translate,
                                             bool partConfigurationExists, bool configurationKnowsBody,
                                             bool partLoadedCostingData) {
  // Compared as the host split them: against the stored (translated) texts a translated standard would
  // read as changed on every refresh and replace the user's chosen profile each time.
  const bool changed = !(standard == m_hostStandard && type == m_hostType && size == m_modelSize);
  // The host and model texts are updated even when the record keeps its own profile, because the
  // next refresh compares against them and MatchStructuralData matches against the model's names.
  m_hostStandard = standard;
  m_hostType = type;
  m_modelStandard = translate ? translate(standard) : standard;
  m_modelType = translate ? translate(type) : type;
  // The size is not translated, so this one field serves both as the model's size and as the host
  // text for the next comparison.
  m_modelSize = size;
  // An entirely empty record takes the model's profile whatever the flags say. A filled one can
  // change only when a part configuration exists: a changed host profile on a known body replaces
  // even a user's choice, while otherwise the profile must be unchosen and the part must not have
  // loaded costing data.
  bool take = m_data.standard.IsEmpty() && m_data.type.IsEmpty() && m_data.size.IsEmpty();
  if (!take && partConfigurationExists) {
    if (configurationKnowsBody && changed)
      take = true;
    else
      take = !m_data.profileChosen && !partLoadedCostingData;
  }
  if (take) {
    m_data.standard = m_modelStandard;
    m_data.type = m_modelType;
    m_data.size = m_modelSize;
  }
}

CString StructuralMemberStock::FormatLength(double value) const {
  return m_units ? m_units->Format(kStructuralLengthKind, value, 2) : StructuralFixed2(value);
}

double StructuralMemberStock::ParseLength(const CString& text) const { return ReadStockLengthText(text, m_units); }

// Keeps the precision that the two-decimal text loses: a stored 6.096 shown rounded to two
// decimals is still returned as 6.096. A missing or tiny number is read from the text instead.
double StructuralMemberStock::StockLength() const {
  // The number stands while the text is still its display; a text typed since is read as the user meant it.
  if (m_data.stockLength > kStructuralTiny &&
      (m_data.stockLengthText.IsEmpty() || FormatLength(m_data.stockLength) == m_data.stockLengthText))
    return m_data.stockLength;
  return ParseLength(m_data.stockLengthText);
}

void StructuralMemberStock::ComputeBars() {
  // Cleared before the early returns, so that a switch to another cost method or an unusable
  // length leaves no old bars or scrap behind.
  m_data.stockBarCount = 0;
  m_data.scrapText = CString();
  if (m_data.costMethod != 2) return;
  const StructuralBarNeed need = ComputeStructuralBars(StockLength(), m_data.memberLength, m_cutListBodyCount);
  if (need.bars <= 0) return;
  m_data.stockBarCount = need.bars;
  m_data.scrapText = StructuralFixed2(need.scrap) + u" / " + StructuralFixed2(need.scrapPercent) + u"%";
}

// The record's member and total lengths are not taken over, since TakeCutListLength owns them.
// Bars, scrap and the resolved stock length go back into the record.
bool StructuralMemberStock::SetStructuralData(StockInfo& record) {
  record.stockBarCount = 0;
  record.scrapText = CString();
  m_data.costMethod = record.costMethod;
  m_data.stockLengthText = record.stockLengthText;
  m_data.stockLength = record.stockLength;
  // StockLength reads the number and text just copied, so this must follow both assignments and
  // come before ComputeBars.
  m_data.stockLength = StockLength();
  ComputeBars();
  record.stockBarCount = m_data.stockBarCount;
  record.scrapText = m_data.scrapText;
  record.stockLength = m_data.stockLength;
  // A record that is not itself marked as chosen cannot replace a profile the user chose.
  if (!m_data.profileChosen || record.profileChosen) {
    // The first level that differs brings the levels below it along, so a new standard never stays
    // paired with the old type and size.
    if (record.standard != m_data.standard) {
      m_data.standard = record.standard;
      m_data.type = record.type;
      m_data.size = record.size;
    } else if (record.type != m_data.type) {
      m_data.type = record.type;
      m_data.size = record.size;
    } else if (record.size != m_data.size) {
      m_data.size = record.size;
    }
  }
  // These flags only accumulate here: a record with them unset does not clear them. Restore does,
  // because it replaces the whole data.
  m_data.profileChosen = m_data.profileChosen || record.profileChosen;
  m_data.costMethodChosen = m_data.costMethodChosen || record.costMethodChosen;
  return true;
}

void StructuralMemberStock::GetStructuralData(StockInfo& record, CString& modelStandard, CString& modelType,
                                              CString& modelSize) const {
  record = m_data;
  modelStandard = m_modelStandard;
  modelType = m_modelType;
  modelSize = m_modelSize;
}

void StructuralMemberStock::MatchStructuralData(StructuralStockCatalog* catalog, int32_t materialId,
                                                StockInfo& record) {
  CString modelStandard, modelType, modelSize;
  // Overwrites whatever the caller had in the record: matching starts from the stored data and
  // works on this copy until SetStructuralData stores it. The copy carries the same profileChosen
  // flag, so the matched names pass the check there.
  GetStructuralData(record, modelStandard, modelType, modelSize);

  CString standard;
  if (catalog) {
    const std::vector<CString> names = catalog->GetStandards(materialId);
    bool taken = false;
    for (const CString& name : names) {
      // The model's standard counts only while the record has none; a filled record matches only
      // its own name. The template's spelling is taken, so a record holding iso becomes ISO if the
      // template lists it that way.
      if ((StructuralSameNoCase(name, modelStandard) || StructuralSameNoCase(name, record.standard)) &&
          (record.standard.IsEmpty() || StructuralSameNoCase(record.standard, name))) {
        standard = name;
        taken = true;
      }
    }
    if (!taken && !names.empty()) standard = names.front();
  }
  record.standard = standard;

  if (catalog && !record.standard.IsEmpty()) {
    // Shapes are looked up under the matched standard and sizes under the matched type, so the
    // levels must be settled in this order.
    record.type = MatchStructuralName(catalog->GetShapes(materialId, record.standard), modelType, record.type,
                                      m_data.profileChosen);
    if (!record.type.IsEmpty())
      record.size = MatchStructuralName(catalog->GetSizes(materialId, record.standard, record.type), modelSize,
                                        record.size, m_data.profileChosen);
  }

  if (catalog) {
    const bool perLength = catalog->HasPerLengthRows(materialId, record.standard, record.type, record.size);
    record.perLength = perLength;
    const std::vector<double> bars = catalog->GetBarUnitLengths(materialId, record.standard, record.type, record.size);
    // Where the template prices only one way, that way is forced, even over the user's choice.
    // With both kinds of rows, per length applies unless the user chose a method; with neither,
    // the method stays.
    if (perLength && bars.empty()) record.costMethod = 1;
    if (!perLength && !bars.empty()) record.costMethod = 2;
    if (!m_data.costMethodChosen && perLength) record.costMethod = 1;
    // The nearest-bar look-up needs a member length, so without one the stock length is left
    // alone.
    if (record.costMethod == 2 && record.memberLength > 0.0) {
      // Compared as display text because the record may hold a length picked or typed in that
      // form; a match then supplies the template's unrounded number.
      const auto listed = std::find_if(bars.begin(), bars.end(),
                                       [&](double bar) { return FormatLength(bar) == record.stockLengthText; });
      if (listed != bars.end()) {
        record.stockLength = *listed;
      } else {
        record.stockLength = catalog->GetNearestBarUnitLength(materialId, record.standard, record.type, record.size,
                                                              record.memberLength);
        // Number and text must change together: with an old text beside the new number,
        // StockLength would parse the text and undo the look-up.
        record.stockLengthText = FormatLength(record.stockLength);
      }
    }
  }
  SetStructuralData(record);
}

// The unit system, the units and the cut-list body count are not part of the restored state and
// must be set separately.
void StructuralMemberStock::Restore(const StockInfo& data, double cutListLength, const CString& modelStandard,
                                    const CString& modelType, const CString& modelSize) {
  m_data = data;
  m_cutListLength = cutListLength;
  m_modelStandard = modelStandard;
  m_modelType = modelType;
  m_modelSize = modelSize;
  m_hostStandard = modelStandard;
  m_hostType = modelType;
}

CString StructuralMemberStock::GetStockSizeText() const {
  if (m_data.costMethod == 1) return StructuralFixed2(m_data.memberLength);
  if (m_data.costMethod == 2) return m_data.stockLengthText;
  return CString(u"NA");
}

CString StructuralMemberStock::GetTotalCostText(bool structuralMember, bool totalOverridden,
                                                double totalCostPerPart,
                                                const std::function<CString(const CString&)>& translate) const {
  CString text;
  if (!structuralMember || totalOverridden) {
    FormatCurrency(text, totalCostPerPart);
    return text;
  }
  const int32_t count = m_cutListBodyCount;
  CString formula;
  // The formula gets the cost of the whole item and its member count: 4 members at 12.5 each are
  // passed as 50 and 4.
  FormatPerUnitCostFormula(formula, count * totalCostPerPart, count);
  text = CString(u"[") + formula + u"]";
  const CString lineBreak(u"\r\n");
  // Without a standard there is no profile to describe, so the text ends after this one message.
  if (m_data.standard.IsEmpty()) return text + lineBreak + LoadEngineText(3465);

  const int32_t symbolKind = m_unitSystem == 0 ? 20 : (m_unitSystem == 1 ? 23 : -1);
  const CString unit = m_units ? m_units->GetUnitSymbol(symbolKind) : CString();
  const auto named = [&](const CString& name) { return translate ? translate(name) : name; };
  const CString size = m_units ? m_units->ToDisplayNumberText(m_data.size) : m_data.size;
  text += lineBreak + LoadEngineText(3497) + named(m_data.standard);
  text += lineBreak + LoadEngineText(3498) + named(m_data.type);
  text += lineBreak + LoadEngineText(3499) + size;
  text += lineBreak + LoadEngineText(3466) + FormatLength(m_data.memberLength) + u" " + unit;
  if (m_data.costMethod == 2) {
    CString bars;
    bars.Format(u"%d", m_data.stockBarCount);
    text += lineBreak + LoadEngineText(3467) + bars;
    text += lineBreak + LoadEngineText(3468) + FormatLength(StockLength()) + u" " + unit;
  }
  text += lineBreak + LoadEngineText(3469) + FormatLength(m_data.totalLength) + u" " + unit;
  return text;
}

// For whole bars the rate is per bar, and the item's bars are shared evenly: rate 30, 3 bars and 5
// members give 18 each. The bar count is the one ComputeBars last stored, so update the structural
// data before asking for the cost.
double StructuralMemberStock::GetMaterialCost(double rate) const {
  if (m_data.costMethod == 1) return rate * m_data.memberLength;
  if (m_data.costMethod == 2) {
    // An item without members has no share of a bar (not 0 / 0).
    if (m_cutListBodyCount <= 0) return 0.0;
    return rate * m_data.stockBarCount / m_cutListBodyCount;
  }
  return rate;
}

// Both weights are converted the same way, so they stay comparable. Volume 0.002 at density 7800
// gives 15.6, or about 34.39 for unit system 0. finishedWeight may be null when only the stock
// weight is wanted.
double StructuralMemberStock::GetWeight(double volume, double density, int32_t unitSystem, double finishedVolume,
                                        double* finishedWeight) {
  double weight = volume * density;
  double finished = finishedVolume * density;
  if (unitSystem == 0) {
    weight = mvuConvertMass(2, 3, weight);
    finished = mvuConvertMass(2, 3, finished);
  }
  if (finishedWeight) *finishedWeight = finished;
  return weight;
}

}  // namespace Weldment
