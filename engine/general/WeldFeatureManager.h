// The pass that finds a document's weld beads (the cosmetic beads under its weld cut lists) and the weld
// bodies a feature made, kept per configuration for the weld features and the weld-volume total to ask.
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "MorvaneDataManager.h"
#include "WeldFeatureManagerInterface.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

using WeldBeadRef = std::pair<CString, CComPtr<Morvhost::IFeature>>;

struct WeldRecord {
  CString name;      // cut-list item: its name; feature group: the feature's type name
  int32_t kind = 0;  // 0 cut-list item, 1 feature group
  CComPtr<Morvhost::IFeature> feature;
  std::vector<WeldBeadRef> beads;                  // cut-list item only
  std::vector<CComPtr<Morvhost::IBody>> bodies;    // feature group only
  int32_t id = 0;                                  // the host's numeric id of the feature
};

struct WeldEntry {
  std::vector<WeldRecord> records;
  int32_t configurationId = 0;
};

class WeldFeatureManager : public MorvaneDataManager, public WeldFeatureManagerInterface {
 public:
  WeldFeatureManager() = default;
  ~WeldFeatureManager() override = default;
  WeldFeatureManager(const WeldFeatureManager&) = delete;
  WeldFeatureManager& operator=(const WeldFeatureManager&) = delete;

  void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Clear() override;

  // The entry of the configuration, made empty at the front when missing; stays valid until Clear.
  WeldEntry& GetWeldEntry(int32_t configurationId);
  void SetCurrentEntry(WeldEntry* entry) { m_currentEntry = entry; }
  WeldEntry* GetCurrentEntry() const { return m_currentEntry; }

  // Refills the current entry from the weld cut lists and the given weld bodies; without a current entry
  // nothing is kept.
  void Collect(const std::vector<CComPtr<Morvhost::IBody>>& weldBodies);
  // The beads of the first record whose feature is this very object; `beads` untouched when none is.
  void GetBeads(Morvhost::IFeature* cutListItem, std::vector<WeldBeadRef>& beads) const;
  // The bodies of the first record with this feature id; `bodies` untouched when none has it.
  void GetBodies(int32_t featureId, std::vector<CComPtr<Morvhost::IBody>>& bodies) const;
  // The same bodies as the part document's weld-volume total asks for them.
  std::vector<CComPtr<IDispatch>> GetBeadObjects(int32_t beadId) override;
  // The configuration's entry made current and collected; then its cut-list beads, the weld beads the
  // host keeps at the top of the tree, and its feature groups.
  std::optional<std::vector<BeadListing>> ListWeldBeads(
      int32_t configurationId, const std::vector<CComPtr<Morvhost::IBody>>& weldBodies) override;

 private:
  void CollectCutListItems();
  void CollectCutListItem(Morvhost::IFeature* item);

  CComPtr<Morvhost::IMorvApp> m_app;
  std::list<WeldEntry> m_entries;  // newest first; a list so that the current entry stays put
  WeldEntry* m_currentEntry = nullptr;
  CComPtr<Morvhost::IModelDocument> m_model;
};

}  // namespace Weldment
