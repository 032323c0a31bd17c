// The assembly's configuration data by id: the current one and its name, the baseline, their record in the
// assembly's costing stream, and the cost property texts answered from the loaded data or from the stored
// summary of an assembly that is not loaded.
#include "AssemblyConfigurationManager.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "AssemblyConfigurationData.h"
#include "AssemblyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "PartConfigurationManager.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuTextHelpers.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Assemblies have no material, stock type or stock size of their own.
constexpr UINT kAcmNoMaterialText = 3272;

// One maker serves all managers in the process. The function hands out a reference to its static,
// so the setter and the callers work on the same variable, which is ready at the first call
// however early that comes. Null means no maker.
AssemblyConfigFactory& AcmConfigurationMaker() {
  static AssemblyConfigFactory factory = nullptr;
  return factory;
}

// Kept the same way as the configuration maker. While it is empty, SetBaseline makes no baseline
// and Read refuses a record that holds one.
AssemblyBaselineFactory& AcmBaselineMaker() {
  static AssemblyBaselineFactory factory;
  return factory;
}

// Two decimals and no currency sign: 12.5 becomes "12.50". The loaded and the stored answers both
// format here, so the same amount reads alike in both.
CString AcmMoney(double value) {
  CString text;
  text.Format(u"%.2lf", value);
  return text;
}

// A stored path may have been written on Windows: the name follows the last separator of either kind.
CString AcmFileName(const CString& path) {
  // ReverseFind gives -1 for a separator that is absent, so the larger index is the last
  // separator. For "a\b/c.xls" the indexes are 1 and 3 and the name starts at 4, "c.xls"; with
  // neither separator the whole text is the name.
  const int cut = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return cut < 0 ? path : path.Mid(cut + 1);
}

// Zero-padded, unlike the part manager's date: the summary's date is shown as it is.
CString AcmSaveDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char buffer[128];
  if (!localtime_r(&now, &local) || std::strftime(buffer, sizeof buffer, "%d-%m-%Y %H:%M:%S", &local) == 0)
    return CString();
  return CString::FromUtf8(buffer);
}

// A configuration count: each configuration takes at least its int id in every section.
int AcmReadCount(mvuStreamReader& reader) {
  int count = 0;
  reader >> count;
  // The sign is tested first because a negative count would turn into a huge unsigned one. The
  // product is taken in 64 bits: 1073741824 times 4 would wrap to 0 in 32 bits and pass. A count
  // of 3 needs at least 12 bytes left.
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * 4)) {
    CString problem;
    problem.Format(u"the assembly configuration count %d does not fit the stored data", count);
    CostingReadProblem::Throw(problem);
  }
  return count;
}

// One configuration's entry in the summary, enough to answer the cost texts without making a
// configuration object.
struct AcmSummary {
  int id = 0;
  double total = 0.0;
  double material = 0.0;
  double manufacturing = 0.0;
  CString templatePath;
  CString currency;
};

// The order of the fields must stay that of the first loop in Write; a field added or moved in one
// place only shifts everything read after it.
void AcmReadSummary(mvuStreamReader& reader, AcmSummary& summary) {
  reader >> summary.id >> summary.total >> summary.material >> summary.manufacturing >> summary.templatePath >>
      summary.currency;
}

// Empty when the configuration has no currency to give. The units and the detail flag are asked
// for only because the call returns all three together.
CString AcmCurrencyOf(AssemblyConfigInterface& configuration) {
  CString currency;
  int32_t units = 0;
  bool showDetails = true;
  if (!configuration.GetTemplateCurrencyInfo(currency, units, showDetails)) return CString();
  return currency;
}

}  // namespace

// Affects only configurations made from now on. The caller can keep the returned maker and set it
// again later.
AssemblyConfigFactory AssemblyConfigurationManager::SetConfigurationFactory(AssemblyConfigFactory factory) {
  return std::exchange(AcmConfigurationMaker(), factory);
}

void AssemblyConfigurationManager::SetBaselineFactory(AssemblyBaselineFactory factory) {
  AcmBaselineMaker() = std::move(factory);
}

// The baseline goes before the configurations because its maker was given a pointer to one of
// them. Member destruction alone would come too late for that, since Clear already runs in this
// body.
AssemblyConfigurationManager::~AssemblyConfigurationManager() {
  m_baseline.reset();
  Clear();
}

// ---- configurations ----

void AssemblyConfigurationManager::Adopt(std::unique_ptr<AssemblyConfigInterface> configuration) {
  if (!configuration) return;
  const int32_t id = configuration->GetConfigurationId();
  auto& slot = m_configurations[id];
  // Replacing the object destroys the old one, so a current pointer to it is dropped first. The
  // new object does not become current by itself; ActivateConfiguration must be called for that.
  if (slot.get() == m_current) m_current = nullptr;
  slot = std::move(configuration);
}

bool AssemblyConfigurationManager::ActivateConfiguration(int32_t id) {
  // The old current pointer is given up even when the id is unknown. The name is held separately,
  // so it outlives the configuration it came from.
  m_current = Find(id);
  if (!m_current) return false;
  m_currentName = m_current->GetName();
  return true;
}

void AssemblyConfigurationManager::EnsureConfiguration(int32_t id) {
  if (m_configurations.count(id) || !AcmConfigurationMaker()) return;
  std::unique_ptr<AssemblyConfigInterface> made = AcmConfigurationMaker()(id, m_owner);
  // A maker may answer null. Such a result is not stored, because the loops over the map call
  // their configurations without testing them.
  if (made) m_configurations.emplace(id, std::move(made));
}

AssemblyConfigInterface* AssemblyConfigurationManager::Find(int32_t id) const {
  auto it = m_configurations.find(id);
  return it == m_configurations.end() ? nullptr : it->second.get();
}

// The pointers come in id order and stay owned by the map; they are good only until their
// configuration is replaced or removed.
std::vector<AssemblyConfigInterface*> AssemblyConfigurationManager::GetConfigurations() const {
  std::vector<AssemblyConfigInterface*> list;
  list.reserve(m_configurations.size());
  for (const auto& [id, configuration] : m_configurations) list.push_back(configuration.get());
  return list;
}

bool AssemblyConfigurationManager::RemoveConfigurationsNotIn(const std::set<int32_t>& ids) {
  for (auto it = m_configurations.begin(); it != m_configurations.end();) {
    if (ids.count(it->first)) {
      ++it;
      continue;
    }
    // The caller activates a configuration right after; a current one removed here must not dangle.
    if (m_current == it->second.get()) m_current = nullptr;
    // The object is taken out so that its entry is gone from the map before its destructor runs at
    // the end of this pass.
    std::unique_ptr<AssemblyConfigInterface> doomed = std::move(it->second);
    it = m_configurations.erase(it);
  }
  return false;
}

void AssemblyConfigurationManager::Clear() {
  m_current = nullptr;
  // Moved out first: a configuration's destructor may reach back into the wrapper.
  auto doomed = std::move(m_configurations);
  // A moved-from map is valid but not promised to be empty; this makes it so before the
  // destructors run below, and a Find made from one of them then answers null.
  m_configurations.clear();
  doomed.clear();
}

// Only AssemblyConfigurationData has something to clear here; other implementations of the
// interface are passed over.
void AssemblyConfigurationManager::ResetConfigurations() {
  for (const auto& [id, configuration] : m_configurations)
    if (auto* data = dynamic_cast<AssemblyConfigurationData*>(configuration.get())) data->Clear();
}

// The visitor must not remove configurations: erasing the one being visited would invalidate the
// iterator of this loop.
void AssemblyConfigurationManager::ForEach(const std::function<void(AssemblyConfigInterface&)>& visit) const {
  for (const auto& [id, configuration] : m_configurations) visit(*configuration);
}

bool AssemblyConfigurationManager::RenameFirst(const CString& oldName, const CString& newName) {
  for (const auto& [id, configuration] : m_configurations) {
    if (configuration->GetName() == oldName) {
      configuration->SetName(newName);
      return true;
    }
  }
  return false;
}

// ---- costs and texts ----

double AssemblyConfigurationManager::GetConfigurationTotalCost(int32_t id) const {
  AssemblyConfigInterface* configuration = Find(id);
  // An unknown id falls back to the current configuration here, whereas GetPropertyText answers it
  // with an empty text.
  if (!configuration) configuration = m_current;
  return configuration ? configuration->GetTotalCost() : 0.0;
}

double AssemblyConfigurationManager::GetCurrentOperationsCost() const {
  if (m_current) return m_current->GetOperationsCost();
  if (AssemblyConfigInterface* first = Find(0)) return first->GetOperationsCost();
  // The negative value tells "no configuration to ask" apart from a cost of zero.
  return -1.0;
}

double AssemblyConfigurationManager::GetBodyValueSum() const {
  if (m_current) return m_current->GetBodyValueSum();
  if (AssemblyConfigInterface* first = Find(0)) return first->GetBodyValueSum();
  return -1.0;
}

bool AssemblyConfigurationManager::HasCostedComponent() const {
  for (const auto& [id, configuration] : m_configurations)
    for (ModelInterface* part : configuration->GetDistinctParts())
      if (part && part->HasCost(false, false)) return true;
  return false;
}

CString AssemblyConfigurationManager::GetPropertyText(int32_t id, int32_t kind, double* value) const {
  AssemblyConfigInterface* configuration = Find(id);
  if (!configuration) return CString();
  // Only the three cost kinds go through here, so only they write to the caller's value; for the
  // other kinds and for an unknown id it stays as it was.
  auto money = [&](double amount) {
    if (value) *value = amount;
    return AcmMoney(amount);
  };
  switch (kind) {
    case PropertyTotalCost: return money(configuration->GetTotalCost());
    case PropertyMaterialCost: return money(configuration->GetMaterialCost());
    case PropertyManufacturingCost: return money(configuration->GetManufacturingCost());
    case PropertyMaterialName:
    case PropertyStockType:
    case PropertyStockSize: {
      CostingAppBridgeInterface* bridge = GetCostingAppBridge();
      return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), kAcmNoMaterialText) : CString();
    }
    case PropertyTemplateFileName: return AcmFileName(configuration->GetCostingTemplatePath());
    case PropertyDateText: return configuration->GetCostTimeStamp();
    case PropertyCurrencyCode: return AcmCurrencyOf(*configuration);
    default: return CString();
  }
}

void AssemblyConfigurationManager::SetBaseline(Gdiplus::Bitmap* picture) {
  // The old baseline goes in any case, even when no new one can be made. The picture is taken over
  // on both paths, so the caller must not delete it.
  m_baseline.reset();
  std::unique_ptr<AssemblyBaselineInterface> made;
  if (m_current && AcmBaselineMaker()) made = AcmBaselineMaker()(m_current);
  if (!made) {
    delete picture;
    return;
  }
  made->SetPicture(picture);
  m_baseline = std::move(made);
}

// ---- record ----

mvuStreamWriter& AssemblyConfigurationManager::Write(mvuStreamWriter& writer) {
  // The count stands once and governs both loops below. The summaries come first so that
  // GetAssemblyPropertyTextFromStream can answer from them without reading a configuration's own
  // record.
  writer << static_cast<int>(m_configurations.size()) << AcmSaveDate();
  for (const auto& [id, configuration] : m_configurations) {
    writer << static_cast<int>(id) << configuration->GetTotalCost() << configuration->GetMaterialCost()
           << configuration->GetManufacturingCost() << configuration->GetCostingTemplatePath()
           << AcmCurrencyOf(*configuration);
  }
  for (const auto& [id, configuration] : m_configurations) {
    writer << static_cast<int>(id);
    configuration->Write(writer);
  }
  // Each optional part is preceded by a flag, and Read consults it before it reads the id or the
  // baseline.
  writer << (m_current != nullptr);
  if (m_current) writer << static_cast<int>(m_current->GetConfigurationId());
  writer << (m_baseline != nullptr);
  if (m_baseline) m_baseline->Write(writer);
  return writer;
}

mvuStreamReader& AssemblyConfigurationManager::Read(mvuStreamReader& reader) {
  const int version = reader.GetVersion();
  // What the read changes on its owner is put back when it fails.
  const bool hadCostingData = m_owner && m_owner->HasCostingData();
  const int32_t modeBefore = m_owner ? m_owner->GetCostingMode() : 0;
  try {
    const int count = AcmReadCount(reader);
    if (count > 0 && m_owner) m_owner->SetHasCostingData(true);
    // Streams before version 12 have neither date nor summaries. In later ones they are read only
    // to reach the configurations behind them, which carry their own data.
    if (version >= 12) {
      CString saveDate;
      reader >> saveDate;
      for (int i = 0; i < count; ++i) {
        AcmSummary skipped;
        AcmReadSummary(reader, skipped);
      }
    }
    // Configurations gather in this local map, so a failure halfway destroys only what was read
    // and leaves the held ones alone.
    ConfigurationMap read;
    for (int i = 0; i < count; ++i) {
      int id = 0;
      reader >> id;
      if (read.count(id)) {
        CString problem;
        problem.Format(u"assembly configuration %d is stored twice", id);
        CostingReadProblem::Throw(problem);
      }
      // The record has no length: one that cannot be made cannot be passed over either.
      std::unique_ptr<AssemblyConfigInterface> configuration =
          AcmConfigurationMaker() ? AcmConfigurationMaker()(id, m_owner) : nullptr;
      if (!configuration) {
        CString problem;
        problem.Format(u"assembly configuration %d cannot be read by this version", id);
        CostingReadProblem::Throw(problem);
      }
      // Set before the configuration reads itself, for a component assembly only; the handler
      // below puts the earlier mode back if the read fails.
      if (m_owner && m_owner->IsComponentAssembly()) m_owner->SetCostingMode(2);
      configuration->Read(reader);
      read.emplace(id, std::move(configuration));
    }
    bool currentPresent = false;
    int currentId = 0;
    reader >> currentPresent;
    if (currentPresent) reader >> currentId;
    bool baselinePresent = false;
    reader >> baselinePresent;
    std::unique_ptr<AssemblyBaselineInterface> baseline;
    if (baselinePresent) {
      // The maker gets no configuration here, unlike in SetBaseline, as the content comes from the
      // stream.
      if (AcmBaselineMaker()) baseline = AcmBaselineMaker()(nullptr);
      if (!baseline) CostingReadProblem::Throw(u"an assembly baseline cannot be read by this version");
      baseline->Read(reader);
    }

    // Everything was read: the configurations read replace those of the same id.
    for (auto& [id, configuration] : read) {
      auto& slot = m_configurations[id];
      if (slot.get() == m_current) m_current = nullptr;
      slot = std::move(configuration);
    }
    // Activated only now, when the map holds the new objects. With no current id stored, currentId
    // is still 0 and configuration 0 is tried.
    ActivateConfiguration(currentId);
    if (baselinePresent) m_baseline = std::move(baseline);
  } catch (...) {
    if (m_owner) {
      m_owner->SetHasCostingData(hadCostingData);
      m_owner->SetCostingMode(modeBefore);
    }
    // Passed on after the owner is restored, so the caller still learns of the failure.
    throw;
  }
  return reader;
}

CString GetAssemblyPropertyTextFromStream(mvuStreamReader& reader, int32_t id, int32_t kind) {
  CString result = u"N/A";
  if (reader.GetVersion() < 12) return result;
  const int count = AcmReadCount(reader);
  CString saveDate;
  reader >> saveDate;
  for (int i = 0; i < count; ++i) {
    AcmSummary summary;
    AcmReadSummary(reader, summary);
    // Every summary has to be read in full even when its id is not wanted, since the next one
    // starts right behind it.
    if (summary.id != id) continue;
    switch (kind) {
      case PropertyTotalCost: result = AcmMoney(summary.total); break;
      case PropertyMaterialCost: result = AcmMoney(summary.material); break;
      case PropertyManufacturingCost: result = AcmMoney(summary.manufacturing); break;
      case PropertyTemplateFileName: result = AcmFileName(summary.templatePath); break;
      // The date is stored once for the whole record, so each configuration answers with the same
      // one.
      case PropertyDateText: result = saveDate; break;
      default: result = u"N/A"; break;
    }
  }
  return result;
}

}  // namespace Weldment
