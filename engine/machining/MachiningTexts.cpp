// The texts the machined features, operations and setups show.
#include "MachiningTexts.h"

#include <bit>
#include <cstdint>
#include <memory>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {
// Reads engine strings through the costing bridge and writes costs as text through the unit
// system, falling back to empty text without them. MoneyText::Format keeps its last text together
// with the inputs it came from.
constexpr int32_t kMoneyKind = 3;
}

CString LoadEngineText(uint32_t id) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return CString();
  return mvuLoadString(bridge->GetEngineResourceModule(), id);
}

CString FormatMoney(double value, int32_t decimals) {
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->Format(kMoneyKind, value, decimals) : CString();
}

const CString& MoneyText::Format(double value, int32_t decimals) {
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  std::shared_ptr<const UnitSystemInterface> format = units ? units->GetFormatSnapshot() : nullptr;
  // Bit for bit: -0.0 equals 0.0 but may read otherwise.
  if (format && format == m_format && std::bit_cast<uint64_t>(value) == std::bit_cast<uint64_t>(m_value) &&
      decimals == m_decimals)
    return m_text;
  // Without a unit system this stores an empty text and a null format, so the test above fails on
  // the next call and the text is written again.
  m_text = units ? units->Format(kMoneyKind, value, decimals) : CString();
  m_format = std::move(format);
  m_value = value;
  m_decimals = decimals;
  return m_text;
}

}  // namespace Weldment
