// The weld features' shared costs, operations, setup and record.
#include "WeldFeatureBase.h"

#include "CostEntityInterface.h"
#include "HostModelCalls.h"
#include "ModelInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// The least an operation's entry takes in a record: host index, an empty name twice, cost and user cost.
constexpr uint64_t kWeldOperationEntryBytes = 4 + 4 + 4 + 8 + 8;

}  // namespace

WeldFeatureBase::WeldFeatureBase(CostEntityInterface* owner, long hostIndex) : m_hostIndex(hostIndex), m_owner(owner) {}

WeldFeatureBase::WeldFeatureBase(const WeldFeatureBase& source, CostEntityInterface* owner)
    : m_name(source.m_name),
      m_hostBead(source.m_hostBead),
      m_hostIndex(source.m_hostIndex),
      m_owner(owner),
      m_computedCost(source.m_computedCost),
      m_userCost(source.m_userCost),
      m_quantity(source.m_quantity),
      m_defaultRowId(source.m_defaultRowId),
      m_userRowId(source.m_userRowId),
      m_beadId(source.m_beadId) {
  if (source.m_setup) m_setup = std::make_unique<WeldFeatureSetup>(*source.m_setup, *this);
}

WeldFeatureBase::~WeldFeatureBase() = default;

bool WeldFeatureBase::Refresh() {
  const bool bound = Rebind();
  for (const auto& operation : m_operations) operation->Rebind();
  return bound;
}

CString WeldFeatureBase::GetCostText() {
  return m_operations.empty() ? CString() : m_operations.back()->GetCostText();
}

void WeldFeatureBase::Select(bool append) {
  ModelInterface* model = SelectingModel();
  if (model && m_hostBead) model->SelectFeature(m_hostBead, append ? 1 : 0, 0);
}

std::vector<WeldOperationInterface*> WeldFeatureBase::GetOperations() {
  std::vector<WeldOperationInterface*> operations;
  for (const auto& operation : m_operations) operations.push_back(operation.get());
  return operations;
}

std::vector<CString> WeldFeatureBase::GetOperationNames() {
  std::vector<CString> names;
  for (const auto& operation : m_operations) names.push_back(operation->GetName());
  return names;
}

void WeldFeatureBase::Recalculate() {
  m_computedCost = 0.0;
  for (const auto& operation : m_operations) {
    operation->Recalculate();
    m_computedCost += operation->GetCost();
  }
  // A weld without a priced setup row carries no setup cost at all.
  if (!m_setup) m_setup = std::make_unique<WeldFeatureSetup>(*this);
  if (!m_setup->Update()) m_setup.reset();
}

void WeldFeatureBase::Reset(unsigned flags) {
  m_computedCost = 0.0;
  if (!KeepsUserCost(flags)) m_userCost = -1.0;
  m_defaultRowId = m_userRowId = m_beadId = 0;
  if (m_setup) m_setup->Clear();
}

mvuStreamWriter& WeldFeatureBase::Write(mvuStreamWriter& writer) {
  writer << m_name << static_cast<int>(m_hostIndex) << m_computedCost << m_userCost;
  writer << static_cast<int>(m_operations.size());
  for (const auto& operation : m_operations) {
    writer << static_cast<int>(operation->GetHostIndex()) << operation->GetName();
    operation->Write(writer);
  }
  writer << static_cast<int>(m_defaultRowId) << static_cast<int>(m_userRowId);
  if (StoresBeadId()) writer << static_cast<int>(m_beadId);
  // The setup goes with its feature (records from version 17 on), so that a user's setup cost survives
  // a reopen.
  writer << (m_setup != nullptr);
  if (m_setup) m_setup->Write(writer);
  return writer;
}

// Nothing is taken over until the whole record was read: a record cut short leaves the feature as the
// host built it, and the caller drops it with the rest of the configuration.
mvuStreamReader& WeldFeatureBase::Read(mvuStreamReader& reader) {
  CString name;
  int hostIndex = 0, count = 0;
  double computedCost = 0.0, userCost = -1.0;
  reader >> name >> hostIndex >> computedCost >> userCost >> count;
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * kWeldOperationEntryBytes))
    throw mvuStreamReader::mvuReadError();
  std::vector<std::unique_ptr<WeldOperationInterface>> read;
  for (int i = 0; i < count; ++i) {
    int operationIndex = 0;
    CString operationName;
    reader >> operationIndex >> operationName;
    read.push_back(MakeOperation(operationIndex, operationName));
    read.back()->Read(reader);
  }
  int defaultRowId = 0, userRowId = 0, beadId = m_beadId;
  reader >> defaultRowId >> userRowId;
  if (StoresBeadId()) reader >> beadId;
  std::unique_ptr<WeldFeatureSetup> setup;
  if (reader.GetVersion() >= kWeldSetupStoredVersion) {
    bool withSetup = false;
    reader >> withSetup;
    if (withSetup) {
      setup = std::make_unique<WeldFeatureSetup>(*this);
      setup->Read(reader);
    }
  }
  m_name = name;
  m_hostIndex = hostIndex;
  m_computedCost = computedCost;
  m_userCost = userCost;
  m_defaultRowId = defaultRowId;
  m_userRowId = userRowId;
  m_beadId = beadId;
  if (setup) m_setup = std::move(setup);
  // The stored operations stand in for those built from the host, never beside them: each one prices the
  // whole bead, so keeping both would cost a reopened weld twice. A record without operations keeps what
  // the host gave.
  if (!read.empty()) {
    KeepReadOperations(read);
    m_operations = std::move(read);
  }
  return reader;
}

CComPtr<Morvhost::IFeature> WeldFeatureBase::FindHostFeature(ModelInterface* model, long id) {
  CComPtr<Morvhost::IFeature> feature;
  if (!model || id == 0) return feature;
  CComPtr<Morvhost::IModelDocument> document;
  model->GetModelDoc(document);
  if (document) GetHostFeatureById(document, id, feature);
  return feature;
}

}  // namespace Weldment
