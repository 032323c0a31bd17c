// Finds the cut paths of a body on the host's flat pattern: the outline, the inner cut-outs and the
// cut-outs of library features and form tools, each as the host edges of one loop with its length and
// edge count. A suppressed flat pattern is unsuppressed for the search and refolded afterwards inside one
// named undo step, and the loops are only walked again when the cut-list values on the flat pattern moved
// (or when asked). Host user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "HostModelCalls.h"
#include "MorvaneDataManager.h"
#include "mvuPersistentID.h"
#include "base/WinTypes.h"

namespace Weldment {
class BodyInterface;
}

// The common base of the cut-path builders; the owners only keep one.
class CutPathBuilder {
 protected:
  CutPathBuilder() = default;
  ~CutPathBuilder() = default;
};

// Host edges of one cut path, ordered by pointer so that one edge is kept once.
struct HostEdgeLess {
  bool operator()(const CComPtr<Morvhost::IEdge>& a, const CComPtr<Morvhost::IEdge>& b) const {
    return a.p < b.p;
  }
};
using CutPathEdgeSet = std::set<CComPtr<Morvhost::IEdge>, HostEdgeLess>;

struct CutPathRecord {
  static constexpr double kUnsetValue = std::numeric_limits<double>::max();
  static constexpr int32_t kUnsetCount = std::numeric_limits<int32_t>::max();

  std::list<CutPathEdgeSet> cutPaths;
  bool isNew = false;
  double listValue1 = kUnsetValue;
  double listValue2 = kUnsetValue;
  int32_t listValue3 = kUnsetCount;
  bool wasSuppressed = false;
  mvuPersistentID bodyId;
};

class SheetMetalCutPathBuilder final : public MorvaneDataManager, public CutPathBuilder {
 public:
  // `captureFlatFeatureData` runs right before a refold while the flat pattern is still open; a
  // sheet-metal owner reads its flat-pattern data there, other owners pass nothing.
  SheetMetalCutPathBuilder(Weldment::BodyInterface* owner, HINSTANCE resourceModule,
                           std::function<void()> captureFlatFeatureData = {});
  ~SheetMetalCutPathBuilder();
  SheetMetalCutPathBuilder(const SheetMetalCutPathBuilder&) = delete;
  SheetMetalCutPathBuilder& operator=(const SheetMetalCutPathBuilder&) = delete;

  void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Clear() override;

  // Makes sure the record describes `body` (a record of another body is dropped) and hands it out.
  CutPathRecord* GetCutPathRecord(Morvhost::IBody* body);
  void BuildCutPaths(const mvuPersistentID& bodyId, double listValue1, double listValue2, int32_t listValue3,
                     bool wasSuppressed, std::list<mvuPersistentID> libraryFeatureIds, bool force,
                     bool flatPatternOpenedByCaller);

  // Unsuppresses the body's flat pattern for a measure; `opened` tells whether it was suppressed and is to
  // be folded again with CloseFlatPattern. False without a usable flat pattern.
  bool OpenFlatPattern(CComPtr<Morvhost::IBody>& body, bool& opened);
  void CloseFlatPattern(Morvhost::IBody* body);
  Morvhost::IMorvApp* GetApplication() const { return m_app; }

  CutPathRecord* GetRecord() const { return m_record.get(); }
  const std::vector<double>& GetCutLengths() const { return m_cutLengths; }
  const std::vector<int32_t>& GetEdgeCounts() const { return m_edgeCounts; }
  bool WasRebuilt() const { return m_rebuilt; }
  bool GetFlatPatternState() const { return m_flatPatternState; }

 private:
  struct LoopEdgeIds {
    std::vector<std::vector<mvuPersistentID>> ids;  // per loop
    std::vector<double> lengths;                    // per loop
  };

  bool UnsuppressFlatPattern(CComPtr<Morvhost::IBody>& body, bool& wasSuppressed, bool& definitionChanged);
  void RestoreFlatPattern(Morvhost::IBody* body, bool definitionChanged);
  void Refold(Morvhost::IBody* body, bool definitionChanged, bool undoOpened);
  bool HaveCutListValuesChanged(Morvhost::IBody* body, bool flatPatternWasSuppressed);
  void MarkValuesUnset();
  CComPtr<Morvhost::IBody> ResolveBody(const mvuPersistentID& id);
  bool UsesEdgeIds();
  void CollectLoopEdgeIds(const HostLoopList& loops, LoopEdgeIds& out);
  void CollectLoopEdges(const HostLoopList& loops, std::vector<HostObjectList>& related,
                        std::vector<double>& lengths);
  void AddCutPathSets(const std::vector<mvuPersistentID>& ids, Morvhost::ILoop2* fallback, int32_t* resolvedCount);

  CComPtr<Morvhost::IModelDocument> m_model;
  CComPtr<Morvhost::IMorvApp> m_app;
  std::unique_ptr<CutPathRecord> m_record;
  std::vector<double> m_cutLengths;
  std::vector<int32_t> m_edgeCounts;
  HINSTANCE m_resourceModule;
  bool m_rebuilt = false;
  Weldment::BodyInterface* m_ownerBody;
  bool m_flatPatternState = false;
  std::vector<HostObjectList> m_outerRelated;
  std::vector<HostObjectList> m_innerRelated;
  std::function<void()> m_captureFlatFeatureData;
};
