// The walk over the features of one host body that tells a costed body which host features it must
// cost. Per host body and configuration an entry remembers every feature already handed out (by
// persistent id), so that a later walk reports only features it has not seen before.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "MorvaneDataManager.h"
#include "base/CString.h"
#include "host/GeometryInterfaces.h"
#include "mvuFlatTextIndex.h"
#include "mvuPersistentID.h"

namespace Weldment {

struct FeatureMember {
  CString name;
  int key = 0;        // FeatureFactory key
  int bendCount = 0;  // bend sub-features of a hem, 0 for every other type
  CComPtr<Morvhost::IFeature> feature;
};

// Visited pairs by the bytes of the feature's persistent id, so that a walk does not compare every
// feature with every visited one. One flat table of the ids and a chain of the pairs sharing an id, in the
// order they were visited: a hashed node a pair, keyed by a copy of the id, cost a walk of thousands of
// features an allocation and a load from memory per look-up.
class VisitedFeatureIndex {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  // Pairs are added in the order they are visited, each number once.
  void Add(std::string_view id, size_t pair);
  // The first pair visited with the id, or npos; Next walks on to the later ones.
  size_t First(std::string_view id) const;
  size_t Next(size_t pair) const { return pair < m_next.size() ? m_next[pair] : npos; }
  void Clear();

 private:
  mvuFlatTextIndex<char> m_ids;
  std::vector<std::pair<size_t, size_t>> m_ends;  // by id number: its first and last pair
  std::vector<size_t> m_next;                     // by pair: the next pair with the same id
};

struct FeatureEntry {
  FeatureEntry() = default;
  FeatureEntry(FeatureEntry&&) = default;
  FeatureEntry& operator=(FeatureEntry&&) = default;
  FeatureEntry(const FeatureEntry&) = delete;
  FeatureEntry& operator=(const FeatureEntry&) = delete;

  std::list<FeatureMember> Members;  // found for the first time by the last walk
  std::vector<mvuPersistentID> FeatureIds;
  std::vector<std::pair<CComPtr<Morvhost::IFeature>, int>> Visited;  // feature, bend count
  double SheetMetalValue = 0.0;  // metres
  mvuPersistentID BodyId;
  int ConfigurationId = 0;

  // The host's same-object answer stays the final word over a match of the bytes.
  VisitedFeatureIndex VisitedIndex;
};

class MorvaneFeatureManager final : public MorvaneDataManager {
 public:
  explicit MorvaneFeatureManager(bool updateBodyFolders);
  ~MorvaneFeatureManager();
  MorvaneFeatureManager(const MorvaneFeatureManager&) = delete;
  MorvaneFeatureManager& operator=(const MorvaneFeatureManager&) = delete;

  void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Clear() override;

  // The entry of this body and configuration, made (at the front) when there is none yet. Entries whose
  // body no longer resolves are dropped on the way.
  FeatureEntry& GetFeatureEntry(Morvhost::IBody* body, int configurationId);
  // Needs a current entry.
  void CollectFeatures(Morvhost::IBody* body);
  void ReadSheetMetalData(Morvhost::IBody* body);
  // Takes the feature's pending member away (a costed feature now stands for it); false when the walk
  // did not visit the feature.
  bool ClaimFeature(Morvhost::IFeature* feature);
  bool DetachFeature(Morvhost::IFeature* feature, const mvuPersistentID& id);
  bool HasUnknownIds(const std::vector<mvuPersistentID>& ids) const;
  // The bend count the current entry's walk recorded for the feature the host calls the same object (its
  // persistent id in hand), or -1 when the walk did not see it.
  int VisitedBendCount(Morvhost::IFeature* feature, const mvuPersistentID& id);

  // Written by the owner.
  std::set<CString>& VisitSet() { return m_visitSet; }
  FeatureEntry* CurrentEntry() const { return m_currentEntry; }
  void SetCurrentEntry(FeatureEntry* entry) { m_currentEntry = entry; }

  const std::map<CString, int>& TypeMap() const { return m_typeMap; }
  const std::list<FeatureEntry>& Entries() const { return m_entries; }
  // How often the host was asked whether two references are the same object.
  long SameObjectQueries() const { return m_sameObjectQueries; }

 private:
  bool IsSame(IUnknown* a, IUnknown* b, bool anyNonZero = false);
  std::pair<CComPtr<Morvhost::IFeature>, int>* FindVisitedPair(Morvhost::IFeature* feature,
                                                               const mvuPersistentID& id);
  void AddFeature(const CString& name, const CString& typeName, Morvhost::IFeature* feature,
                  Morvhost::IFeature* holder);
  void AddMember(int key, const CString& name, int bendCount, Morvhost::IFeature* feature, mvuPersistentID id);
  void AddVisited(Morvhost::IFeature* feature, int bendCount, const mvuPersistentID& id);
  void RefreshVisitedFeatures();
  void ReadSheetMetalValue(Morvhost::IFeature* feature);
  bool FeatureTouchesBody(Morvhost::IFeature* feature, Morvhost::IBody* body);
  bool RemoveMember(Morvhost::IFeature* feature);
  bool GetBodyFeatures(Morvhost::IBody* body, std::vector<CComPtr<Morvhost::IFeature>>& features);
  void UpdateBodyFolders();
  void UpdateBodyFolder(Morvhost::IBodyFolder* folder);

  CComPtr<Morvhost::IMorvApp> m_app;
  std::list<FeatureEntry> m_entries;
  FeatureEntry* m_currentEntry = nullptr;
  CComPtr<Morvhost::IModelDocument> m_model;
  std::set<CString> m_visitSet;
  std::map<CString, int> m_typeMap;
  bool m_updateBodyFolders;
  long m_sameObjectQueries = 0;
};

// The type names a hem and the sheet-metal feature go by; compared without regard to case.
bool IsHemTypeName(const CString& typeName);
bool IsSheetMetalTypeName(const CString& typeName);
// Bend sub-features ("OneBend", "RuledBend", "SketchBend") of a hem.
int CountHemBends(Morvhost::IFeature* feature);
bool HasHemParent(Morvhost::IFeature* feature);

}  // namespace Weldment
