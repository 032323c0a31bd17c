// The user's own setup cost of a configuration, and its registration under setup kind 7.
#include "LocalSetupCost.h"

#include "FormulaText.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Holds a setup cost made only of a name, an amount and a group comment, with no link to an
// operation or template. The amount is used as entered, without spreading over lots or quantities,
// and its text is formatted from it on demand. The factory functions at the end create, copy and
// free it.
LocalSetupCost::LocalSetupCost(const CString& name) : m_name(name) {}

LocalSetupCost::LocalSetupCost(const LocalSetupCost& source, const CString&)
    : mvcSetupCostInterface(), SetupCostBaseInterface(), m_name(source.m_name), m_comment(source.m_comment),
      m_cost(source.m_cost) {}

CString LocalSetupCost::GetCostText() const {
  CString text;
  FormatCurrency(text, m_cost);
  return text;
}

mvuStreamWriter& LocalSetupCost::Write(mvuStreamWriter& writer) {
  writer << m_name << m_cost << m_comment;
  return writer;
}

mvuStreamReader& LocalSetupCost::Read(mvuStreamReader& reader) {
  CString name, comment;
  double cost = 0.0;
  reader >> name >> cost;
  // Gathered in locals first, so a read left by an exception does not leave the setup half
  // changed. Before version 7 the comment becomes empty.
  if (reader.GetVersion() >= 7) reader >> comment;
  m_name = name;
  // A stored amount is never negative, whatever the bytes say.
  m_cost = cost >= 0.0 ? cost : 0.0;
  m_comment = comment;
  return reader;
}

namespace {

mvcSetupCostInterface* LocalSetupCostCreate(const CString& name) { return new LocalSetupCost(name); }
mvcSetupCostInterface* LocalSetupCostClone(mvcSetupCostInterface* prototype, const CString& name) {
  auto* source = dynamic_cast<LocalSetupCost*>(prototype);
  return source ? new LocalSetupCost(*source, name) : nullptr;
}
void LocalSetupCostDestroy(mvcSetupCostInterface* setup) { delete setup; }

// Initializing this constant performs the registration.
const bool kLocalSetupCostRegistered = LocalSetupFactory::Instance().Register(
    mvcSetupCostTypeEnum::LocalSetup, &LocalSetupCostCreate, &LocalSetupCostDestroy, &LocalSetupCostClone);

}  // namespace

}  // namespace Weldment
