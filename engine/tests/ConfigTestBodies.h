// A costed body kind for the configuration tests, registered in the body factory under every class kind
// until the real body kinds land: it keeps the figures a test gives it, records what the configuration
// asks of it, and writes a short record (class kind, costing kind, name, total). Also a part document
// over a stand-in host document that answers the configuration's questions from a few switches.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "PartInterface.h"
#include "mvuSerializableInterface.h"

namespace configtest {

using namespace Weldment;

// The public fields act as switches: a test sets them, the overrides answer from them, and many
// requests are noted in calls. Recorded requests mostly have no further effect, so a test that
// needs a changed figure sets the field itself.
class ConfigTestBody : public BodyInterface, public mvuSerializableInterface {
 public:
  ConfigTestBody(int32_t classKind, ConfigurationData* configuration, const mvuPersistentID& id);
  ConfigTestBody(const ConfigTestBody& source, int32_t classKind, ConfigurationData* configuration,
                 const mvuPersistentID& id);
  ~ConfigTestBody() override;

  // ---- what a test sets ----
  int32_t classKind;
  // Starts equal to classKind and becomes 2 under UseCustomCost. GetBodyType reports this value,
  // while GetClassKind reports the fixed one that the factory entry supplied.
  int32_t costingKind;
  int32_t category = 1;
  int32_t bodyCount = 1;
  CString name;
  CString cutListName;
  CString templatePath;
  // GetTotalCost adds material and manufacturing, and markup only while markupApplied is set. Mold
  // and operations are reported by their own getters and never enter the total.
  double material = 0, manufacturing = 0, markup = 0, mold = 0, operations = 0;
  bool markupApplied = false;
  bool excluded = false;
  // Only answers IsHostBodyValid; GetHostBody does its own lookup and ignores this switch.
  bool hostValid = true;
  // -1 stands for no custom cost. Any value above -1 counts as set, so 0 is a genuine custom cost
  // of nothing.
  double customCost = -1.0;
  // Uses the same -1 marker as customCost, but does not affect GetTotalCost.
  double importedCost = -1.0;
  bool readyForCosting = true;
  bool updateSucceeds = true;
  bool customOperationLocked = false;
  // ---- what the configuration did ----
  ConfigurationData* configuration;
  mvuPersistentID id;
  // Set by the copying constructor and by CopySettingsFrom. It is not owned and may outlive the
  // source, so compare the address instead of following it.
  const ConfigTestBody* copiedFrom = nullptr;
  // Entries stay in call order, with arguments as text. UseCalculatedCost, SetMarkUpApplied,
  // SetImportedCost and SetSheetMetalBody change state without adding an entry.
  std::vector<std::string> calls;

  // ---- cost entity ----
  bool IsReadyForCosting(IUnknown*) override { return readyForCosting; }
  double GetTotalCost(bool, CString*) override;
  double GetMaterialCost() override { return material; }
  double GetManufacturingCost() override { return manufacturing; }
  double GetMarkUpCost() override { return markup; }
  double GetMarkUpPercent() override { return 0; }
  int32_t GetTotalQuantity() override { return 1; }
  int32_t GetLotSize() override { return 1; }
  int32_t GetMarkUpType() override { return 0; }
  bool IsMarkUpApplied() override { return markupApplied; }
  // Dropped on purpose of the fixed getters: quantity and lot size stay 1 whatever the
  // configuration sets.
  void SetTotalQuantity(int32_t) override {}
  void SetLotSize(int32_t) override {}
  void SetMarkUpPercent(double) override {}
  // Unlike the markup percent and type, this setting is stored, and it changes the total by the
  // amount in markup.
  void SetMarkUpApplied(bool applied) override { markupApplied = applied; }
  void SetMarkUpType(int32_t) override {}
  void Recalculate(bool) override {}
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned flags) override;
  // Hands the caller's string back untouched, so whatever text it held remains.
  CString* GetCostText(CString* out) override { return out; }
  // Model and part are reached through the configuration, and are null for a body made without
  // one.
  ModelInterface* GetModel() override { return configuration ? configuration->GetModel() : nullptr; }
  PartInterface* GetPartDocument() override { return configuration ? configuration->GetPartDocument() : nullptr; }
  double GetStockWeight(bool, double* finished) override;
  std::shared_ptr<TemplateInterface> GetTemplate() override { return {}; }
  // The conversions return their input, so figures in template units equal the ones a test typed
  // in.
  double ToTemplateLength(double x) override { return x; }
  double ToTemplateArea(double x) override { return x; }
  double FromTemplateLength(double x) override { return x; }
  double ToTemplateVolume(double x) override { return x; }
  int32_t GetTemplateUnits() override { return -1; }
  double GetMoldCost() override { return mold; }

  // ---- body ----
  void CopySettingsFrom(BodyInterface* source, bool materialOnly) override;
  bool IsSameBody(BodyInterface* other) override;
  bool IsExcluded() override { return excluded; }
  bool IsCustomOperationLocked() override { return customOperationLocked; }
  // Looks at the amount, not at costingKind: after UseCustomCost alone the body type is 2, yet
  // this is still false until SetCustomCost supplies a value.
  bool HasCustomCost() override { return customCost > -1; }
  void SetCustomCost(double value, bool) override;
  double GetCustomCost() override { return customCost; }
  // Strictly above zero: a custom cost of 0 makes HasCustomCost true and this false.
  bool HasTotalCost() override { return GetTotalCost(false, nullptr) > 0; }
  double GetOperationsCost() override { return operations; }
  const CString& GetName() override { return name; }
  const CString& GetCutListItemName() override { return cutListName; }
  bool Update(bool) override;
  const mvuPersistentID& GetPersistentId() override { return id; }
  int32_t GetClassKind() override { return classKind; }
  int32_t GetBodyCategory() override { return category; }
  int32_t GetBodyType() override { return costingKind; }
  void UseCustomCost() override;
  void UseCalculatedCost() override;
  const CString& GetTemplatePath() override { return templatePath; }
  // Accepts any path and reports success without looking for the file.
  bool SetTemplate(CString path, bool) override;
  void SetHostVisible(bool visible, bool cutListToo) override;
  void HideCurrentStockPreview() override { calls.push_back("HideCurrentStockPreview"); }
  void ShowCurrentStockPreview() override { calls.push_back("ShowCurrentStockPreview"); }
  void ReleaseStockPreviews() override { calls.push_back("ReleaseStockPreviews"); }
  bool IsHostBodyValid() override { return hostValid; }
  CComPtr<Morvhost::IBody> GetHostBody() override;
  void SetImportedCost(double value) override { importedCost = value; }
  double GetImportedCost() override { return importedCost; }
  bool HasImportedCost() override { return importedCost > -1; }
  int32_t GetBodyCount() override { return bodyCount; }
  void RefreshHostBodyInfo() override { calls.push_back("RefreshHostBodyInfo"); }
  void MarkUpdated() override { calls.push_back("MarkUpdated"); }
  bool SetSheetMetalBody(BodyInterface* body) override;
  BodyInterface* GetSheetMetalBody() override { return m_sheetMetalBody; }

  // ---- record: class kind, costing kind, name, total ----
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // Matches a whole entry including its arguments: "SetTemplate" alone does not find "SetTemplate
  // a.xml".
  bool Called(const std::string& call) const;

 private:
  BodyInterface* m_sheetMetalBody = nullptr;  // not owned
};

// Registers the test body under every class kind (0, 1, 3, 4, 5, 6), once per process.
void RegisterConfigTestBodies();
// Every test body alive, and the bodies destroyed through the factory since the last Clear.
std::set<ConfigTestBody*>& LiveTestBodies();
std::vector<ConfigTestBody*>& DestroyedTestBodies();

// A part document over a stand-in host document. ActivateBody hands the body to `configuration`.
class ConfigTestPart : public PartInterface {
 public:
  explicit ConfigTestPart(Morvhost::IModelDocument* document = nullptr) : document(document) {
    // Binds the handler to this object's address, so raising CostsChanged on this part adds one to
    // costsChanged.
    CostsChanged += std::make_pair(this, &ConfigTestPart::OnCostsChanged);
  }

  // Holds a reference to the host document. It is null when the part is made without one, and
  // GetModelDoc then hands out null.
  CComPtr<Morvhost::IModelDocument> document;
  // Not owned and not set by the constructor. Until a test assigns it, ActivateBody only records
  // the call.
  ConfigurationData* configuration = nullptr;
  // From here to updatesSensors, each switch is the direct answer of one override; none of them
  // influences another.
  bool hasCostingData = false;
  bool component = false;
  bool singleBody = false;
  bool costNow = true;
  bool legacyBodies = false;
  bool updatesSensors = false;
  std::set<std::vector<uint8_t>> structuralMembers;  // persistent ids the body manager knows
  // Maps a body name to the name of its cut list; a body missing here gets an empty name from
  // FindCutListNameOfBody.
  std::map<CString, CString> cutListOfBody;
  std::vector<std::string> calls;
  int costsChanged = 0;

  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override { model = document; }
  void ActivateBody(BodyInterface* body, bool calculate) override;
  bool IsComponentPart() override { return component; }
  bool HasCostingData() override { return hasCostingData; }
  bool IsLegacyBodyData() override { return legacyBodies; }
  bool IsSingleBody() override { return singleBody; }
  bool ShouldCostNow() override { return costNow; }
  CComPtr<Morvhost::IBody> GetHostBodyByPersistentId(const mvuPersistentID& id) override;
  mvuPersistentID GetPersistentIdOfHostBody(Morvhost::IBody* body) override;
  bool IsStructuralMemberBody(const mvuPersistentID& id) override;
  void FindCutListNameOfBody(CString& name, const CString& bodyName) override;
  void SetBodyUpdatePending(bool pending) override;
  bool UpdatesSensors() override { return updatesSensors; }

  // Makes IsStructuralMemberBody answer true for this body's persistent id from now on; the marks
  // are kept per part.
  void MarkStructural(Morvhost::IBody* body);

 private:
  void OnCostsChanged() { ++costsChanged; }
};

}  // namespace configtest
