// Cut paths from the loops of a body's flat pattern (see SheetMetalCutPathBuilder.h).
#include "SheetMetalCutPathBuilder.h"

#include <cmath>
#include <cstdio>

#include "BodyInterface.h"
#include "ModelInterface.h"
#include "host/GeometryRoleInterfaces.h"
#include "mvuTextHelpers.h"

namespace {

// Turns the edge loops of a sheet-metal body's flat pattern into sets of edges, with a summed
// length and an edge count per loop. GetCutPathRecord has to run first, because BuildCutPaths does
// nothing without the record it makes. BuildCutPaths then unfolds the flat pattern if needed,
// compares the cut list values with the caller's, gathers ids and lengths while the body is flat,
// refolds, and only then resolves the edges into the record. Attach supplies the application and
// model that the id lookups use. OpenFlatPattern and CloseFlatPattern let a caller hold the body
// flat around its own work.
constexpr UINT kSmcpbCutListValue1Text = 3135;
constexpr UINT kSmcpbCutListValue2Text = 3136;
constexpr UINT kSmcpbCutListValue3Text = 3137;
// Differences up to this size count as equal: 12.5 against 12.500000001 is unchanged, 12.5 against
// 12.50000002 is a change.
constexpr double kSmcpbCutListTolerance = 0.00000001;
constexpr const char16_t* kSmcpbUndoName = u"UndoUnSuppressFlatPattern";

// Gives an empty string for a null feature or a failed query, which then matches none of the type
// names it is compared with.
CString SmcpbTypeName(Morvhost::IFeature* feature) {
  CComBSTR type;
  if (!feature || FAILED(feature->GetTypeName2(&type)) || !type.m_str) return CString();
  return CString(type.m_str);
}

// Any of the three state queries reporting something.
bool SmcpbAnyStateFlag(Morvhost::IFeature* feature) {
  // The outputs start at "nothing reported" because the results of the calls are not checked; a
  // query that fails without writing counts as no flag. The feature itself must not be null.
  VARIANT_BOOL frozen = VARIANT_FALSE, rolledBack = VARIANT_FALSE;
  long code = 0;
  feature->IsFrozen(&frozen);
  feature->IsRolledBack(&rolledBack);
  feature->GetErrorCode(&code);
  return frozen != VARIANT_FALSE || rolledBack != VARIANT_FALSE || code != 0;
}

// Returns the resolved text, not the raw value. A null manager or a failed call gives an empty
// string, which the parsers below turn into 0.
CString SmcpbReadProperty(Morvhost::ICustomPropertyManager* manager, const CString& name) {
  CComBSTR value, resolved;
  VARIANT_BOOL wasResolved = VARIANT_FALSE;
  long code = 1;
  if (!manager || FAILED(manager->Get(CComBSTR(name.GetString()), VARIANT_FALSE, &value, &resolved, &wasResolved,
                                      &code)))
    return CString();
  return resolved.m_str ? CString(resolved.m_str) : CString();
}

// Text that is no number reads as 0, as the property scan of the host's own dialogs does.
double SmcpbParseDouble(const CString& text) {
  double value = 0.0;
  const std::string narrow = text.ToUtf8();
  // Only the leading number is read, so "12.5 mm" gives 12.5, and an empty text gives 0.
  if (std::sscanf(narrow.c_str(), "%lf", &value) != 1) return 0.0;
  return value;
}

// Reads the leading whole number only: "3.7" gives 3, and "abc" or an empty text gives 0.
int32_t SmcpbParseInt(const CString& text) {
  int value = 0;
  const std::string narrow = text.ToUtf8();
  if (std::sscanf(narrow.c_str(), "%d", &value) != 1) return 0;
  return value;
}

// An edge without a curve or a readable length adds 0, so one bad edge shortens its loop's sum and
// does not stop the build.
double SmcpbEdgeLength(Morvhost::IEdge* edge) {
  CComPtr<Morvhost::ICurve> curve;
  if (!edge || FAILED(edge->GetCurve(&curve)) || !curve) return 0.0;
  double length = 0.0;
  if (FAILED(curve->GetLength(&length))) return 0.0;
  return length;
}

// Takes the first plane in the order GetBodyFaces lists the faces, with no regard to size or side.
// Null means that no face was found to be planar.
CComPtr<Morvhost::IFace2> SmcpbFirstPlanarFace(Morvhost::IBody* body) {
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  GetBodyFaces(body, faces);
  for (auto& face : faces) {
    CComPtr<Morvhost::ISurface> surface;
    VARIANT_BOOL plane = VARIANT_FALSE;
    if (SUCCEEDED(face->GetSurface(&surface)) && surface && SUCCEEDED(surface->IsPlane(&plane)) &&
        plane == VARIANT_TRUE)
      return face;
  }
  return nullptr;
}

}  // namespace

// A null owner is accepted: UsesEdgeIds then answers false and no flat face is handed over. An
// empty callback is skipped as well.
SheetMetalCutPathBuilder::SheetMetalCutPathBuilder(Weldment::BodyInterface* owner, HINSTANCE resourceModule,
                                                   std::function<void()> captureFlatFeatureData)
    : m_resourceModule(resourceModule), m_ownerBody(owner), m_captureFlatFeatureData(std::move(captureFlatFeatureData)) {}

SheetMetalCutPathBuilder::~SheetMetalCutPathBuilder() = default;

// Leaves the record and the lists as they are. Persistent ids are resolved against m_model, so a
// change of model goes through Reattach, which empties the old results first.
void SheetMetalCutPathBuilder::Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  m_app = app;
  m_model = model;
}

void SheetMetalCutPathBuilder::Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) {
  Clear();
  Attach(app, model);
}

// Keeps the record object and its bodyId and empties only its contents, so a pointer from
// GetCutPathRecord stays valid across this call.
void SheetMetalCutPathBuilder::Clear() {
  if (m_record) {
    m_record->isNew = false;
    MarkValuesUnset();
    m_record->cutPaths.clear();
  }
  m_cutLengths.clear();
  m_edgeCounts.clear();
}

// Needs an existing record; callers check or guarantee that. The body id and the cut paths are not
// touched.
void SheetMetalCutPathBuilder::MarkValuesUnset() {
  m_record->listValue1 = CutPathRecord::kUnsetValue;
  m_record->listValue2 = CutPathRecord::kUnsetValue;
  m_record->listValue3 = CutPathRecord::kUnsetCount;
  m_record->wasSuppressed = false;
}

// Null when the id resolves to nothing or to an object that is not a body.
CComPtr<Morvhost::IBody> SheetMetalCutPathBuilder::ResolveBody(const mvuPersistentID& id) {
  CComQIPtr<Morvhost::IBody> body(GetObjectByPersistentID(id, m_model));
  return CComPtr<Morvhost::IBody>(body.p);
}

// Reuses the record only if the host confirms that its stored id still leads to this same body.
// Any doubt, such as no application or an id that no longer resolves, replaces it with a fresh
// one. The builder owns the record, so a pointer from an earlier call dangles once it is replaced.
CutPathRecord* SheetMetalCutPathBuilder::GetCutPathRecord(Morvhost::IBody* body) {
  if (m_record) {
    CComPtr<IUnknown> described = GetObjectByPersistentID(m_record->bodyId, m_model);
    long same = 0;
    if (!m_app || !described || !body || FAILED(m_app->IsSame(described, body, &same)) || same != 1)
      m_record.reset();
  }
  if (!m_record) {
    m_record = std::make_unique<CutPathRecord>();
    m_record->bodyId = GetPersistentID(m_model, body);
  }
  return m_record.get();
}

// True only for a body whose model has no host component and whose analysis option is on.
// BuildCutPaths then follows outer and inner loops by persistent id; otherwise it holds the edge
// objects themselves.
bool SheetMetalCutPathBuilder::UsesEdgeIds() {
  Weldment::ModelInterface* wrapper = m_ownerBody ? m_ownerBody->GetModel() : nullptr;
  if (!wrapper) return false;
  // The host component comes with a reference of its own, which goes with this check.
  CComPtr<Morvhost::IComponent> component;
  component.Attach(wrapper->GetHostComponent());
  return !component && m_ownerBody->GetAnalysisOption();
}

void SheetMetalCutPathBuilder::BuildCutPaths(const mvuPersistentID& bodyId, double listValue1, double listValue2,
                                             int32_t listValue3, bool wasSuppressed,
                                             std::list<mvuPersistentID> libraryFeatureIds, bool force,
                                             bool flatPatternOpenedByCaller) {
  if (!m_record) return;  // GetCutPathRecord comes first
  CComPtr<Morvhost::IBody> body = ResolveBody(bodyId);
  m_record->isNew = true;
  // These are the caller's values, stored first because HaveCutListValuesChanged compares the
  // model's present values with the record.
  m_record->listValue1 = listValue1;
  m_record->listValue2 = listValue2;
  m_record->listValue3 = listValue3;
  m_record->wasSuppressed = wasSuppressed;

  long type = 0;
  if (!m_model || FAILED(m_model->GetType(&type)) || type != 1 || !body) return;
  CComPtr<Morvhost::IFeature> flatPattern = FindFlatPatternFeature(body);
  if (!flatPattern) return;

  // The undo record is only opened when the flat pattern will be changed, so that an open flat pattern
  // leaves no empty step behind; once open, every path below closes it.
  VARIANT_BOOL suppressedNow = VARIANT_FALSE;
  // The returns above this line do not refold, so a caller that opened the flat pattern still has
  // it open after them.
  const bool willChange = flatPatternOpenedByCaller ||
                          (SUCCEEDED(flatPattern->IsSuppressed(&suppressedNow)) && suppressedNow != VARIANT_FALSE);
  bool undoOpened = false;
  if (willChange) {
    CComPtr<Morvhost::IModelExtension> extension;
    // Starts as a failure, so that a missing extension or a failed call leaves undoOpened false
    // and Refold does not finish a record that was never started.
    long undoStatus = 1;
    if (SUCCEEDED(m_model->Extension(&extension)) && extension) extension->StartUndoRecord(&undoStatus);
    undoOpened = undoStatus == 0;
  }
  flatPattern.Release();

  bool flatWasSuppressed = false;
  bool definitionChanged = false;
  if (!flatPatternOpenedByCaller) {
    if (!UnsuppressFlatPattern(body, flatWasSuppressed, definitionChanged)) {
      // Whatever was changed before the failure is put back, and the undo record never stays open.
      Refold(body, definitionChanged, undoOpened);
      return;
    }
    // Unfolding can leave the old body pointer without faces, so the body is looked up again by
    // id. If the id gives nothing, the body UnsuppressFlatPattern left in place is used.
    if (CComPtr<Morvhost::IBody> again = ResolveBody(bodyId)) body = again;
  }
  // A flat pattern that was already open, and not through the caller, stays open: both flags are
  // false, no undo record was started, and finish does nothing.
  const bool refold = flatWasSuppressed || flatPatternOpenedByCaller;
  auto finish = [&] {
    if (refold || undoOpened) Refold(body, definitionChanged, undoOpened);
  };

  CComPtr<Morvhost::IFace2> flatFace = SmcpbFirstPlanarFace(body);
  if (!flatFace) {
    m_record->isNew = false;
    finish();
    return;
  }
  CComPtr<Morvhost::IFeature> flatFeature = FindFlatPatternFeature(body);
  if (m_ownerBody) {
    m_ownerBody->TakeFlatFace(flatFace);
    m_ownerBody->TakeFlatPatternFeature(flatFeature);
  }
  m_rebuilt = HaveCutListValuesChanged(body, flatWasSuppressed);
  // Without a change, library features or force, the paths, lengths and counts of the previous
  // build stay valid and are kept.
  if (!m_rebuilt && libraryFeatureIds.empty() && !force) {
    finish();
    return;
  }
  m_rebuilt = true;
  // Emptied before the loops are classified, so a failed classification leaves no paths instead of
  // outdated ones.
  m_record->cutPaths.clear();
  m_cutLengths.clear();
  m_edgeCounts.clear();

  HostFeatureList libraryFeatures;
  for (const auto& id : libraryFeatureIds) {
    CComQIPtr<Morvhost::IFeature> feature(GetObjectByPersistentID(id, m_model));
    // An id that does not resolve to a feature still adds a null entry, so the list stays as long
    // as the id list.
    libraryFeatures.emplace_back(feature.p);
  }
  HostLoopList outerLoops, innerLoops;
  if (!ClassifyFaceLoops(flatFace, outerLoops, innerLoops, libraryFeatures)) {
    finish();
    return;
  }
  std::vector<HostLoopList> libraryGroups;
  if (!libraryFeatureIds.empty()) GroupLibraryLoops(flatFace, libraryFeatures, libraryGroups);

  m_outerRelated.clear();
  m_innerRelated.clear();
  const bool edgeIds = UsesEdgeIds();
  LoopEdgeIds outerIds, innerIds;
  std::vector<double> outerLengths, innerLengths;
  if (edgeIds) {
    CollectLoopEdgeIds(outerLoops, outerIds);
    CollectLoopEdgeIds(innerLoops, innerIds);
    outerLengths = outerIds.lengths;
    innerLengths = innerIds.lengths;
    // Counts go in as outer, inner, then library loops, the same order as m_cutLengths below. One
    // outer loop, two inner and a library group of three give six entries in both lists.
    for (const auto& loop : outerIds.ids) m_edgeCounts.push_back(static_cast<int32_t>(loop.size()));
    for (const auto& loop : innerIds.ids) m_edgeCounts.push_back(static_cast<int32_t>(loop.size()));
  } else {
    CollectLoopEdges(outerLoops, m_outerRelated, outerLengths);
    CollectLoopEdges(innerLoops, m_innerRelated, innerLengths);
    for (const auto& loop : m_outerRelated) m_edgeCounts.push_back(static_cast<int32_t>(loop.size()));
    for (const auto& loop : m_innerRelated) m_edgeCounts.push_back(static_cast<int32_t>(loop.size()));
  }
  std::vector<LoopEdgeIds> groupIds(libraryGroups.size());
  // Library loops go by persistent id in both modes, and their ids and lengths must be taken
  // before the refold.
  for (size_t g = 0; g < libraryGroups.size(); ++g) CollectLoopEdgeIds(libraryGroups[g], groupIds[g]);

  // Has to come before finish, which suppresses the flat pattern again. It is not called when the
  // flat pattern stays open.
  if (refold && m_captureFlatFeatureData) m_captureFlatFeatureData();
  finish();

  if (edgeIds) {
    // No count is asked for, since the counts of these loops were already added above.
    for (size_t i = 0; i < outerIds.ids.size(); ++i) AddCutPathSets(outerIds.ids[i], outerLoops[i], nullptr);
    for (size_t i = 0; i < innerIds.ids.size(); ++i) AddCutPathSets(innerIds.ids[i], innerLoops[i], nullptr);
  } else {
    for (const auto* related : {&m_outerRelated, &m_innerRelated})
      for (const auto& loop : *related) {
        CutPathEdgeSet set;
        for (const auto& object : loop) {
          // An edge stands for itself; a related body gives its first edge.
          if (CComQIPtr<Morvhost::IEdge> edge(object); edge) {
            set.insert(CComPtr<Morvhost::IEdge>(edge.p));
          } else if (CComQIPtr<Morvhost::IBody> relatedBody(object); relatedBody) {
            std::vector<CComPtr<Morvhost::IEdge>> edges;
            GetEdges(relatedBody, edges);
            if (!edges.empty()) set.insert(edges.front());
          }
        }
        if (!set.empty()) m_record->cutPaths.push_back(std::move(set));
      }
  }
  m_cutLengths.insert(m_cutLengths.end(), outerLengths.begin(), outerLengths.end());
  m_cutLengths.insert(m_cutLengths.end(), innerLengths.begin(), innerLengths.end());
  for (size_t g = 0; g < libraryGroups.size(); ++g) {
    for (size_t i = 0; i < groupIds[g].ids.size(); ++i) {
      // Library loops are counted by the edges found after the refold: four ids of which one
      // resolves to two edges give 5. If none resolves the count is 0, even when the fallback loop
      // supplies the path.
      int32_t resolved = 0;
      AddCutPathSets(groupIds[g].ids[i], libraryGroups[g][i], &resolved);
      m_edgeCounts.push_back(resolved);
    }
    m_cutLengths.insert(m_cutLengths.end(), groupIds[g].lengths.begin(), groupIds[g].lengths.end());
  }
}

// Adds one entry to both lists for each loop, even one without edges, so that index i still means
// loop i when BuildCutPaths pairs ids with loops. Appends without clearing.
void SheetMetalCutPathBuilder::CollectLoopEdgeIds(const HostLoopList& loops, LoopEdgeIds& out) {
  for (const auto& loop : loops) {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetLoopEdges(loop, edges);
    std::vector<mvuPersistentID> ids;
    double length = 0.0;
    for (const auto& edge : edges) {
      ids.push_back(GetPersistentIDVariant(m_model, edge));
      length += SmcpbEdgeLength(edge);
    }
    out.ids.push_back(std::move(ids));
    out.lengths.push_back(length);
  }
}

// The counterpart of CollectLoopEdgeIds that keeps the edge objects alive instead of their ids,
// also with one entry per loop in both lists.
void SheetMetalCutPathBuilder::CollectLoopEdges(const HostLoopList& loops, std::vector<HostObjectList>& related,
                                                std::vector<double>& lengths) {
  for (const auto& loop : loops) {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetLoopEdges(loop, edges);
    HostObjectList objects;
    double length = 0.0;
    for (const auto& edge : edges) {
      objects.emplace_back(static_cast<IDispatch*>(edge.p));
      length += SmcpbEdgeLength(edge);
    }
    related.push_back(std::move(objects));
    lengths.push_back(length);
  }
}

void SheetMetalCutPathBuilder::AddCutPathSets(const std::vector<mvuPersistentID>& ids, Morvhost::ILoop2* fallback,
                                              int32_t* resolvedCount) {
  CutPathEdgeSet set;
  int32_t resolved = 0;
  for (const auto& id : ids) {
    HostObjectList objects;
    GetObjectsByPersistentID(id, m_model, objects);
    for (const auto& object : objects)
      if (CComQIPtr<Morvhost::IEdge> edge(object); edge) {
        set.insert(CComPtr<Morvhost::IEdge>(edge.p));
        ++resolved;
      }
  }
  // The fallback serves only when no id gave an edge. If three of four ids resolve, the path has
  // those three edges and the loop is not consulted.
  if (set.empty() && fallback) {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetLoopEdges(fallback, edges);
    set.insert(edges.begin(), edges.end());
  }
  if (resolvedCount) *resolvedCount = resolved;
  // An empty set adds no path, so cutPaths can be shorter than m_cutLengths and must not be
  // assumed to share its indexes.
  if (!set.empty()) m_record->cutPaths.push_back(std::move(set));
}

// The body may be replaced by the one that carries the flat faces. An already open flat pattern
// succeeds with wasSuppressed false. The early failures do not write wasSuppressed, so callers set
// it beforehand.
bool SheetMetalCutPathBuilder::UnsuppressFlatPattern(CComPtr<Morvhost::IBody>& body, bool& wasSuppressed,
                                                     bool& definitionChanged) {
  definitionChanged = false;
  CComPtr<Morvhost::IFeature> flat = FindFlatPatternFeature(body);
  if (!flat) return false;
  VARIANT_BOOL suppressed = VARIANT_FALSE;
  if (FAILED(flat->IsSuppressed(&suppressed))) return false;
  if (suppressed == VARIANT_FALSE) {
    wasSuppressed = false;
    return true;
  }
  VARIANT_BOOL done = VARIANT_FALSE;
  const HRESULT hr = flat->SetSuppression(1, &done);
  // Counted as unsuppressed from here on, so that a failure below still refolds what was opened.
  wasSuppressed = true;
  VARIANT_BOOL flattened = VARIANT_FALSE;
  flat->IsRolledBack(&flattened);
  m_flatPatternState = flattened != VARIANT_FALSE;
  if (FAILED(hr) || done == VARIANT_FALSE) return false;
  CComPtr<Morvhost::IFace2> first;
  // If the body gives no face after unfolding, the body behind the flat pattern's first face takes
  // its place. If that fails too, the old pointer stays and the call still succeeds.
  if (FAILED(body->GetFirstFace(&first)) || !first) {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetFeatureFaces(flat, faces);
    CComPtr<Morvhost::IBody> replacement;
    if (!faces.empty() && SUCCEEDED(faces.front()->GetBody(&replacement)) && replacement) body = replacement;
  }
  return true;
}

// The result says whether the flat pattern is open, while opened says whether this call tried to
// unfold it. A failed unfolding can return false with opened true, so decide on closing by opened.
bool SheetMetalCutPathBuilder::OpenFlatPattern(CComPtr<Morvhost::IBody>& body, bool& opened) {
  opened = false;
  bool definitionChanged = false;
  const bool open = body && UnsuppressFlatPattern(body, opened, definitionChanged);
  return open;
}

// Does nothing when the flat pattern is already suppressed, so it may also follow a BuildCutPaths
// that has refolded.
void SheetMetalCutPathBuilder::CloseFlatPattern(Morvhost::IBody* body) { RestoreFlatPattern(body, false); }

void SheetMetalCutPathBuilder::RestoreFlatPattern(Morvhost::IBody* body, bool /*definitionChanged*/) {
  CComPtr<Morvhost::IFeature> flat = FindFlatPatternFeature(body);
  // Starts as suppressed, so that an unclear state leads to no change.
  VARIANT_BOOL suppressed = VARIANT_TRUE;
  if (!flat || FAILED(flat->IsSuppressed(&suppressed)) || suppressed != VARIANT_FALSE) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  flat->SetSuppression(0, &done);
  RefreshFeatureTree(m_model, flat);
}

void SheetMetalCutPathBuilder::Refold(Morvhost::IBody* body, bool definitionChanged, bool undoOpened) {
  // Suppressing comes before the undo record is finished, so that unfolding and refolding fall
  // into the same undo step.
  RestoreFlatPattern(body, definitionChanged);
  if (!undoOpened || !m_model) return;
  CComPtr<Morvhost::IModelExtension> extension;
  if (FAILED(m_model->Extension(&extension)) || !extension) return;
  VARIANT_BOOL done = VARIANT_FALSE;
  extension->FinishUndoRecord(CComBSTR(kSmcpbUndoName), -1, &done);
}

// Compares the model's cut list properties with the record and stores the new values when they
// differ. Only subfeatures are searched, and the first one of a matching type decides; later ones
// are not read.
bool SheetMetalCutPathBuilder::HaveCutListValuesChanged(Morvhost::IBody* body, bool flatPatternWasSuppressed) {
  if (QueryFlatPatternState(body)) {
    MarkValuesUnset();
    return true;
  }
  std::vector<CComPtr<Morvhost::IFeature>> features;
  GetModelFeatures(m_model, features);
  for (const auto& top : features) {
    CComPtr<Morvhost::IFeature> sub;
    top->GetFirstSubFeature(&sub);
    while (sub) {
      const CString type = SmcpbTypeName(sub);
      if (type.CompareNoCase(u"CutListFolder") == 0 || type.CompareNoCase(u"SheetMetal") == 0) {
        // Properties of a frozen, rolled back or failing feature are not relied on: the stored
        // values are unset and the answer is "changed", which makes BuildCutPaths rebuild.
        if (SmcpbAnyStateFlag(sub)) {
          MarkValuesUnset();
          return true;
        }
        CComQIPtr<Morvhost::IFeatureProperties> owner(sub);
        CComPtr<Morvhost::ICustomPropertyManager> manager;
        if (owner) owner->CustomPropertyManager(&manager);
        const double value1 = SmcpbParseDouble(SmcpbReadProperty(manager, mvuLoadString(m_resourceModule, kSmcpbCutListValue1Text)));
        const double value2 = SmcpbParseDouble(SmcpbReadProperty(manager, mvuLoadString(m_resourceModule, kSmcpbCutListValue2Text)));
        const int32_t value3 = SmcpbParseInt(SmcpbReadProperty(manager, mvuLoadString(m_resourceModule, kSmcpbCutListValue3Text)));
        // The suppression state counts too: if the caller passed wasSuppressed as true but the
        // flat pattern was already open, equal numbers still give a change.
        const bool changed = std::fabs(value1 - m_record->listValue1) > kSmcpbCutListTolerance ||
                             std::fabs(value2 - m_record->listValue2) > kSmcpbCutListTolerance ||
                             value3 != m_record->listValue3 || flatPatternWasSuppressed != m_record->wasSuppressed;
        if (!changed) return false;
        m_record->listValue1 = value1;
        m_record->listValue2 = value2;
        m_record->listValue3 = value3;
        m_record->wasSuppressed = flatPatternWasSuppressed;
        return true;
      }
      CComPtr<Morvhost::IFeature> next;
      sub->GetNextSubFeature(&next);
      sub = next;
    }
  }
  // With no matching subfeature nothing counts as changed, so a first build in such a model gets
  // paths only through force or library features.
  return false;
}
