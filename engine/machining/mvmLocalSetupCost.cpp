// A setup the user enters on a body by name with a value.
#include "mvmLocalSetupCost.h"

#include "MachiningTexts.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupRegistration.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

mvmLocalSetupCost::mvmLocalSetupCost(const CString& name) : m_name(name) {}

mvmLocalSetupCost::mvmLocalSetupCost(const mvmLocalSetupCost& prototype, const CString&)
    : mvcSetupCostInterface(), SetupCostBaseInterface(), m_name(prototype.m_name), m_value(prototype.m_value),
      m_groupName(prototype.m_groupName) {}

CString mvmLocalSetupCost::GetCostText() const { return FormatMoney(m_value, m_value <= 0.01 ? 3 : 2); }

mvuStreamWriter& mvmLocalSetupCost::Write(mvuStreamWriter& writer) {
  writer << m_name << m_value << m_groupName;
  return writer;
}

mvuStreamReader& mvmLocalSetupCost::Read(mvuStreamReader& reader) {
  CString name, groupName = m_groupName;
  double value = 0.0;
  reader >> name >> value;
  if (reader.GetVersion() >= 7) reader >> groupName;
  m_name = name;
  // A stored value is never negative, whatever the bytes say.
  m_value = value < 0.0 ? 0.0 : value;
  m_groupName = groupName;
  return reader;
}

namespace {

const bool kLocalSetupRegistered =
    RegisterSetup<mvmLocalSetupFactory, mvmLocalSetupCost, const CString&>(mvcSetupCostTypeEnum::LocalSetup);

}  // namespace

}  // namespace Weldment
