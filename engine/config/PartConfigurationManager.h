// The costing data of every configuration of one host part, keyed by the host configuration id, with the
// configuration that is current. The part document wrapper owns one and keeps it as one record of the
// document's costing stream; a manager without an owner answers cost property texts straight from the
// stored bytes of a document that is not loaded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/CString.h"
#include "host/MorvhostInterfaces.h"
#include "mvuSerializableInterface.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class ConfigInterface;
class ConfigurationData;
class MultiBodyBaseline;
class PartInterface;

// The cost text the property functions ask for.
enum PropertyKind : int32_t {
  PropertyTotalCost = 0,
  PropertyMaterialCost = 1,
  PropertyManufacturingCost = 2,
  PropertyMaterialName = 3,
  PropertyTemplateFileName = 4,
  PropertyStockType = 5,
  PropertyStockSize = 6,
  PropertyDateText = 7,
  PropertyCurrencyCode = 8,
};

class ConfigurationManager : public mvuSerializableInterface {
 public:
  explicit ConfigurationManager(PartInterface* owner);
  ~ConfigurationManager() override;
  ConfigurationManager(const ConfigurationManager&) = delete;
  ConfigurationManager& operator=(const ConfigurationManager&) = delete;

  // The current format. With no current configuration the current id is written as -1.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // Any format version. A damaged record is a read error that leaves the manager as it was.
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  void ReadLegacyMachining(mvuStreamReader& reader);
  void ReadLegacySheetMetal(mvuStreamReader& reader);

  void Clear();
  std::vector<ConfigurationData*> GetConfigurations() const;
  bool RemoveConfigurationsNotIn(const std::set<int32_t>& ids);
  bool ActivateConfiguration(int32_t id);
  void EnsureConfiguration(int32_t id);
  // False for a source that is not a ConfigurationData and for an id already present (nothing changes).
  bool AddConfigurationCopy(ConfigInterface* source);
  bool AddConfiguration(ConfigInterface* source);
  ConfigurationData* GetCurrentConfiguration() const { return m_current; }
  ConfigurationData* FindConfiguration(int32_t id) const;

  double GetConfigurationTotalCost(int32_t id);
  double GetConfigurationSavedTotal(int32_t id);
  double GetCurrentOperationsCost();
  CString GetPropertyText(int32_t id, const CString& bodyName, int32_t kind, double* value = nullptr);
  CString GetPropertyTextFromStream(mvuStreamReader& reader, int32_t id, Morvhost::IModelDocument* hostDocument,
                                    int32_t kind);
  CString GetBodyPropertyTextFromStream(mvuStreamReader& reader, int32_t id, const CString& bodyName,
                                        Morvhost::IModelDocument* hostDocument, int32_t kind);

  // Replaces the multibody baseline with one of the current configuration holding the picture (taken
  // over). Without a current configuration the former baseline stays and the picture is dropped.
  void SetBaseline(Gdiplus::Bitmap* picture);
  void ClearBaseline();
  MultiBodyBaseline* GetBaseline() const { return m_baseline.get(); }
  bool HasBaseline() const { return m_baseline != nullptr; }

  void EditCustomOperation(const CString& oldName, const CString& newName, double value, double setupValue,
                           int32_t setupDistribution);
  int32_t CountCustomOperation(const CString& name);
  void ReleaseStockPreviews();
  void ResetConfigurations();
  bool HasCostedBody();

  const CString& GetSaveDate() const { return m_saveDate; }

 private:
  using ConfigurationMap = std::map<int32_t, std::unique_ptr<ConfigurationData>>;
  // The summary record of one configuration, as far as the stream's version holds it.
  struct SummaryRecord {
    int32_t id = 0;
    double total = 0.0;
    int32_t bodyCount = -1;
    double material = 0.0;
    double manufacturing = 0.0;
    CString templatePath;
    CString currency;
    bool showDetails = true;
  };
  static void ReadSummaryRecord(mvuStreamReader& reader, SummaryRecord& record);
  CString StreamPropertyText(mvuStreamReader& reader, int32_t id, const CString& bodyName,
                             Morvhost::IModelDocument* hostDocument, int32_t kind, bool forBody);
  void ReadLegacy(mvuStreamReader& reader, bool machining);
  // The name of the host document for read problems.
  CString DocumentName() const;
  bool ShowDetails();

  ConfigurationMap m_configurations;
  ConfigurationData* m_current = nullptr;
  PartInterface* m_owner;
  CString m_saveDate;
  std::unique_ptr<MultiBodyBaseline> m_baseline;
};

}  // namespace Weldment
