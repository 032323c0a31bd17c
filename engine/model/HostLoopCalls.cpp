// Host calls on face loops: whether a loop is outer, the face beyond it and the feature that owns a face.
#include "HostModelCalls.h"
#include "host/GeometryRoleInterfaces.h"

namespace {

// The loop's outer flag: 1 outer, 0 inner, -1 when the host does not answer. The host's true counts as 1.
int LoopOuterFlag(Morvhost::ILoop2* loop) {
  VARIANT_BOOL outer = VARIANT_FALSE;
  if (!loop || FAILED(loop->IsOuter(&outer))) return -1;
  // VARIANT_TRUE is -1, so a plain 1 has to be accepted beside it. Any other nonzero value counts
  // as no answer, and the loop sorting below then leaves such a loop out altogether.
  if (outer == VARIANT_TRUE || outer == 1) return 1;
  return outer == VARIANT_FALSE ? 0 : -1;
}

// The face across the loop's first edge.
CComPtr<Morvhost::IFace2> AdjacentFaceOfLoop(Morvhost::ILoop2* loop) {
  // One edge stands for the whole loop, so a loop whose edges border different faces is judged by
  // the face at its first edge alone.
  std::vector<CComPtr<Morvhost::IEdge>> edges;
  GetLoopEdges(loop, edges);
  if (edges.empty() || !edges.front()) return nullptr;
  CComPtr<Morvhost::IFace2> first, second, own;
  edges.front()->GetTwoAdjacentFaces(&first, &second);
  loop->GetFace(&own);
  if (!own) return nullptr;
  // An edge has up to two faces, and the one that is not the loop's own is wanted. The host
  // decides which is which: if `first` is the own face, `second` is returned, and the other way
  // round. When neither matches, there is no answer.
  VARIANT_BOOL sameAsFirst = VARIANT_FALSE, sameAsSecond = VARIANT_FALSE;
  if (first) own->IsSame(first, &sameAsFirst);
  if (sameAsFirst) return second;
  if (second) own->IsSame(second, &sameAsSecond);
  return sameAsSecond ? first : nullptr;
}

// Takes only the first feature of the face's list, at the array's lower bound. An empty list makes
// the element call fail and so gives null, as does an item that is not a feature.
CComPtr<Morvhost::IFeature> FeatureOfFace(Morvhost::IFace2* face) {
  CComVariant list;
  if (!face || FAILED(face->GetFeatures(&list)) || list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return nullptr;
  LONG lower = 0;
  SafeArrayGetLBound(list.parray, 1, &lower);
  CComPtr<IDispatch> item;
  if (FAILED(SafeArrayGetElement(list.parray, &lower, &item))) return nullptr;
  CComQIPtr<Morvhost::IFeature> feature(item);
  return CComPtr<Morvhost::IFeature>(feature.p);
}

// The last owner up the chain from `feature`; null when it has none.
CComPtr<Morvhost::IFeature> TopLevelOwner(Morvhost::IFeature* feature) {
  CComPtr<Morvhost::IFeature> top;
  CComPtr<Morvhost::IFeature> at(feature);
  // The step limit ends the walk even if the owners form a ring. For a feature owned by A, which
  // is owned by B, the result is B; a feature without an owner gives null and not itself.
  for (int guard = 0; at && guard < 1000; ++guard) {
    CComPtr<Morvhost::IFeature> owner;
    if (FAILED(at->GetOwnerFeature(&owner)) || !owner) break;
    top = owner;
    at = owner;
  }
  return top;
}

// On failure `type` keeps its old text, so callers must go by the return value and not by the
// string.
bool TypeNameOf(Morvhost::IFeature* feature, CString& type) {
  CComBSTR text;
  if (!feature || FAILED(feature->GetTypeName2(&text))) return false;
  type = CString(text.m_str ? text.m_str : u"");
  return true;
}

// The face's second feature query: the feature object that owns the face; null when the host names none.
CComPtr<Morvhost::IFeature> OwningFeatureOfFace(Morvhost::IFace2* face) {
  CComQIPtr<Morvhost::IFace3> second(face);
  CComPtr<Morvhost::IFeature> owner;
  if (!second || FAILED(second->GetOwningFeature(&owner))) return nullptr;
  return owner;
}

}  // namespace

// Tells whether the face beyond the loop comes from a macro, library or form tool feature.
// ClassifyFaceLoops leaves such loops out of its inner list.
bool LoopTouchesLibraryFeature(Morvhost::ILoop2* loop, const HostFeatureList& libraryFeatures) {
  CComPtr<Morvhost::IFace2> face = AdjacentFaceOfLoop(loop);
  CComPtr<Morvhost::IFeature> feature = FeatureOfFace(face);
  if (!feature) return false;
  CString type;
  // A mirrored solid ends the question at once, before any owner is looked up.
  if (TypeNameOf(feature, type) && type == u"MirrorSolid") return false;
  CComPtr<Morvhost::IFeature> owning = OwningFeatureOfFace(face);
  // When the direct owner of the face's owning feature is in the caller's list, the answer is
  // false, so ClassifyFaceLoops keeps the loop as an inner one. The match is by pointer.
  if (owning && !libraryFeatures.empty()) {
    CComPtr<Morvhost::IFeature> owner;
    if (SUCCEEDED(owning->GetOwnerFeature(&owner)) && owner)
      for (const auto& listed : libraryFeatures)
        if (listed.p == owner.p) return false;
  }
  bool named = false;
  type.Empty();
  if (owning) named = TypeNameOf(owning, type);
  // The top owner outranks the owning feature: if there is one, its type name replaces the name
  // just read, and if that name cannot be read the answer is false.
  if (CComPtr<Morvhost::IFeature> top = TopLevelOwner(owning ? owning.p : feature.p)) named = TypeNameOf(top, type);
  if (!named) return false;
  return type == u"MacroFeature" || type == u"LibraryFeature" || type == u"FormToolInstance";
}

bool LoopBelongsToFeature(Morvhost::ILoop2* loop, Morvhost::IFeature* target) {
  CComPtr<Morvhost::IFace2> face = AdjacentFaceOfLoop(loop);
  CComPtr<Morvhost::IFeature> feature = FeatureOfFace(face);
  if (!feature) return false;
  CComPtr<Morvhost::IFeature> reached = OwningFeatureOfFace(face);
  CString type;
  bool named = reached && TypeNameOf(reached, type);
  // The walk starts from the face's first listed feature, not from its owning feature as
  // LoopTouchesLibraryFeature does. The owning feature counts only when that walk finds no owner.
  if (CComPtr<Morvhost::IFeature> top = TopLevelOwner(feature)) {
    reached = top;
    named = TypeNameOf(top, type);
  }
  if (!named) return false;
  // For a library feature the target must be the feature reached at the top of the chain; for a
  // form tool it must be the face's own first feature.
  if (type == u"LibraryFeature") return reached.p == target;
  if (type == u"FormToolInstance") return feature.p == target;
  return false;
}

bool ClassifyFaceLoops(Morvhost::IFace2* face, HostLoopList& outerLoops, HostLoopList& innerLoops,
                       const HostFeatureList& libraryFeatures) {
  HostLoopList loops;
  GetFaceLoops(face, loops);
  for (const auto& loop : loops) {
    const int flag = LoopOuterFlag(loop);
    if (flag == 1)
      outerLoops.push_back(loop);
    else if (flag == 0 && !LoopTouchesLibraryFeature(loop, libraryFeatures))
      innerLoops.push_back(loop);
  }
  // The lists are appended to and never cleared, so the answer speaks for this face alone only if
  // the caller passes them in empty.
  return !outerLoops.empty() || !innerLoops.empty();
}

bool GroupLibraryLoops(Morvhost::IFace2* face, const HostFeatureList& libraryFeatures,
                       std::vector<HostLoopList>& loopGroups) {
  HostLoopList loops;
  GetFaceLoops(face, loops);
  for (const auto& feature : libraryFeatures) {
    HostLoopList group;
    // The outer flag is tested first, which spares outer loops the longer walk through faces and
    // owners.
    for (const auto& loop : loops)
      if (LoopOuterFlag(loop) == 0 && LoopBelongsToFeature(loop, feature)) group.push_back(loop);
    // Features without loops leave no empty group, so group positions do not follow the feature
    // list. If only the third of three features has loops, its group is the first one added.
    if (!group.empty()) loopGroups.push_back(std::move(group));
  }
  return !loopGroups.empty();
}
