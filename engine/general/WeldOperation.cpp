// Pricing a cosmetic weld bead by its length from the weld-bead rows of its weld method.
#include "WeldOperation.h"

#include <cmath>
#include <memory>

#include "CostEntityInterface.h"
#include "FormulaText.h"
#include "MachiningTexts.h"
#include "WeldFeatureBase.h"
#include "WeldmentTemplateInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

#include "host/WeldInterfaces.h"

namespace Weldment {

namespace {

constexpr uint32_t kNoWeldBeadRowText = 3491;
constexpr uint32_t kInchSizeText = 3492;
constexpr uint32_t kMillimetreSizeText = 3493;
// A row this far from the host's size (template units) is not the size the model asks for.
constexpr double kWeldSizeTolerance = 0.01;

// Metres in the template's length unit; a template of unknown units prices no length at all.
double WeldLengthInTemplateUnits(int32_t units, double metres) {
  // A bead of 0.25 m becomes about 9.84 with units 0 and 250 with units 1.
  if (units == 0) return mvuConvertLength(2, 3, metres);
  if (units == 1) return mvuConvertLength(2, 0, metres);
  return 0.0;
}

CString WeldSizeText(double size, int32_t units) {
  CString text;
  // From 100000 up the exponent form keeps the text short: 6 gives 6.00, while 250000 gives
  // 2.50e+05.
  text.Format(std::fabs(size) < 100000.0 ? u"%.2f" : u"%.2e", size);
  if (units == 0 || units == 1) {
    text += u" ";
    text += LoadEngineText(units == 1 ? kMillimetreSizeText : kInchSizeText);
  }
  return text;
}

CString BstrText(const CComBSTR& text) { return text.m_str ? CString(text.m_str) : CString(); }

}  // namespace

WeldOperation::WeldOperation(WeldFeatureInterface* feature, int32_t hostIndex, const CString& name)
    : WeldOperationBase(feature, hostIndex, name) {
  ReadWeldSymbol();
}

// Runs from the constructor, where the base class has already set m_feature, and again from
// Rebind. Each step that fails returns at once, so the members not reached keep the values they
// had.
void WeldOperation::ReadWeldSymbol() {
  CostEntityInterface* owner = m_feature ? m_feature->GetOwner() : nullptr;
  if (!owner) return;
  CComPtr<Morvhost::IFeature> bead = WeldFeatureBase::FindHostFeature(owner->GetModel(), m_feature->GetHostFeatureId());
  if (!bead) return;
  m_hostBead = bead;
  CComPtr<IDispatch> definition;
  if (FAILED(bead->GetDefinition(&definition)) || !definition) return;
  CComQIPtr<Morvhost::IWeldBeadDetails> details(definition);
  CComPtr<Morvhost::IWeldSymbol> symbol;
  if (!details || FAILED(details->GetWeldSymbol(&symbol)) || !symbol) return;
  double size = 0.0;
  if (SUCCEEDED(symbol->GetWeldSize(&size))) m_weldSize = size;
  CComBSTR text;
  symbol->GetText(2, &text);
  if (BstrText(text).IsEmpty()) {
    // The getter writes a new string over the pointer. A string of length zero may still be
    // allocated, so it is released before the second call.
    text.Empty();
    symbol->GetText(6, &text);
  }
  CComBSTR type;
  details->GetBeadTypeText(text, &type);
  m_beadType = BstrText(type);
  m_beadCategory = u"ISO Weld Symbols";
}

void WeldOperation::Reset() {
  m_length = 0.0;
  m_weldSize = 0.0;
  m_beadType = CString();
  m_beadCategory = CString();
  m_costText = CString();
}

int32_t WeldOperation::GetBeadId() const { return m_feature ? m_feature->GetBeadId() : 0; }

// Prices the bead between BeginPricing and FinishPricing. A cost is set just when the template,
// the method, the weld type and a bead row are all found; otherwise it stays 0, and FinishPricing
// puts in the user's cost or the text for a missing row.
void WeldOperation::Recalculate() {
  if (!m_feature) return;
  BeginPricing();
  m_sizeMismatch = false;
  CostEntityInterface* owner = m_feature->GetOwner();
  const auto weldment = owner ? std::dynamic_pointer_cast<WeldmentTemplateInterface>(owner->GetTemplate()) : nullptr;
  // Overwrites m_length, so lengths given through AddLength count just as far as the feature's own
  // quantity holds them.
  m_length = m_feature->GetQuantity();
  if (weldment) {
    const std::unique_ptr<WeldmentTemplateInfo> info = weldment->GetTemplateInfo();
    // Without template info the units are -1, for which both conversions below give 0.
    const int32_t units = info ? info->units : -1;
    const double length = WeldLengthInTemplateUnits(units, m_length);
    const double hostSize = WeldLengthInTemplateUnits(units, m_weldSize);
    double size = hostSize;
    // The row the user chose goes before the template's default method; 0 means none for both.
    const int32_t methodId = m_feature->GetUserRowId() != 0 ? m_feature->GetUserRowId() : weldment->GetDefaultMethodId();
    const std::unique_ptr<WeldmentSetUpCostInfo> method =
        methodId != 0 ? weldment->GetWeldmentSetUpCost(methodId) : nullptr;
    // A bead without a weld symbol has no type to look for: it matches no row, whatever rows have none.
    if (method && !m_beadType.IsEmpty()) {
      const int32_t methodKey = weldment->GetWeldMethodId(method->weld_method);
      // A bead row already set on the feature gives the size to search for in place of the host's.
      // hostSize is kept apart because the mismatch test below needs the model's own size.
      if (m_feature->GetBeadId() != 0)
        if (const auto chosen = weldment->GetWeldBead(m_feature->GetBeadId())) size = chosen->weld_bead_size;
      // Four searches go from strict to loose: by category and type, then by type alone, each with
      // the last argument false and then true. The first hit wins, so their order decides which
      // row prices the bead.
      std::unique_ptr<WeldmentBeadInfo> row = weldment->FindWeldBead(m_beadCategory, m_beadType, methodKey, size, false);
      if (!row) row = weldment->FindWeldBead(m_beadCategory, m_beadType, methodKey, size, true);
      if (!row) row = weldment->FindWeldBeadOfType(m_beadType, methodKey, size, false);
      if (!row) row = weldment->FindWeldBeadOfType(m_beadType, methodKey, size, true);
      if (row) {
        m_feature->SetDefaultRowId(methodId);
        if (auto* feature = dynamic_cast<WeldFeatureBase*>(m_feature)) feature->StoreBeadId(row->id);
        m_name.Format(u"%s (%s)", method->weld_method, WeldSizeText(row->weld_bead_size, units));
        // With units 1, a bead of 0.5 m has length 500 and costs 10.00 at 0.02 per unit.
        m_cost = length * row->cost_per_length;
        // A row of size 6.00 for a host size of 5.00 is 1.00 apart and raises the flag; a
        // difference of 0.005 does not.
        m_sizeMismatch = std::fabs(row->weld_bead_size - hostSize) > kWeldSizeTolerance;
        FormatLengthCostFormula(m_costText, m_cost, length, row->cost_per_length);
      }
    }
  }
  FinishPricing(kNoWeldBeadRowText);
}

mvuStreamWriter& WeldOperation::Write(mvuStreamWriter& writer) {
  // The bead type and the mismatch flag are not stored: ReadWeldSymbol gets the first from the
  // host, and Recalculate works out the second.
  writer << m_name << m_cost << m_userCost << m_length << m_weldSize;
  return writer;
}

mvuStreamReader& WeldOperation::Read(mvuStreamReader& reader) {
  CString name;
  double cost = 0.0, userCost = -1.0, length = 0.0, weldSize = 0.0;
  reader >> name >> cost >> userCost >> length >> weldSize;
  m_name = name;
  m_cost = cost;
  m_userCost = userCost;
  m_length = length;
  m_weldSize = weldSize;
  return reader;
}

}  // namespace Weldment
