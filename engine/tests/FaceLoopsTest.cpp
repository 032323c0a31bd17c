#include "HostModelCalls.h"
#include "com/LeakCheck.h"
#include "host/HostObject.h"

using namespace Morvhost;

namespace {

class LoopFakeFeature final : public HostObject<IFeature> {
 public:
  LoopFakeFeature(const char16_t* type, LoopFakeFeature* owner)
      : HostObject(nullptr, "", "LoopFakeFeature"), m_type(type), m_owner(owner) {}
  HRESULT GetTypeName2(BSTR* t) override { return (*t = SysAllocString(m_type.GetString())), S_OK; }
  HRESULT GetName(BSTR* t) override { return (*t = SysAllocString(u"F")), S_OK; }
  HRESULT GetID(long*) override { return E_NOTIMPL; }
  HRESULT GetNextFeature(IFeature**) override { return E_NOTIMPL; }
  HRESULT GetFirstSubFeature(IFeature**) override { return E_NOTIMPL; }
  HRESULT GetNextSubFeature(IFeature**) override { return E_NOTIMPL; }
  HRESULT GetOwnerFeature(IFeature** f) override {
    *f = m_owner;
    if (m_owner) m_owner->AddRef();
    return m_owner ? S_OK : S_FALSE;
  }
  HRESULT GetParentCount(long*) override { return E_NOTIMPL; }
  HRESULT GetParents(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetDefinition(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSpecificFeature2(IDispatch**) override { return E_NOTIMPL; }
  HRESULT IsFrozen(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT IsRolledBack(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetErrorCode(long*) override { return E_NOTIMPL; }
  HRESULT IsSuppressed(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SetSuppression(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetFaceCount(long*) override { return E_NOTIMPL; }
  HRESULT GetFaces(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetBodies(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetCustomProperty(const OLECHAR*, BSTR*) override { return E_NOTIMPL; }

 private:
  CString m_type;
  CComPtr<LoopFakeFeature> m_owner;
};

class LoopFakeLoop;

class LoopFakeFace final : public HostObject<IFace2> {
 public:
  explicit LoopFakeFace(LoopFakeFeature* feature) : HostObject(nullptr, "", "LoopFakeFace"), m_feature(feature) {}
  HRESULT GetBody(IBody**) override { return E_NOTIMPL; }
  HRESULT GetFeatureCount(long* c) override { return (*c = m_feature ? 1 : 0), S_OK; }
  HRESULT GetFeatures(VARIANT* out) override {
    VariantInit(out);
    if (!m_feature) return S_OK;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG i = 0;
    SafeArrayPutElement(array, &i, static_cast<IDispatch*>(m_feature.p));
    out->vt = VT_ARRAY | VT_DISPATCH;
    out->parray = array;
    return S_OK;
  }
  HRESULT GetLoopCount(long*) override { return E_NOTIMPL; }
  HRESULT GetLoops(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFirstLoop(ILoop2** loop) override;
  HRESULT GetEdgeCount(long*) override { return E_NOTIMPL; }
  HRESULT GetEdges(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetNextFace(IFace2**) override { return E_NOTIMPL; }
  HRESULT GetArea(double*) override { return E_NOTIMPL; }
  HRESULT Normal(double*) override { return E_NOTIMPL; }
  HRESULT GetSurface(ISurface**) override { return E_NOTIMPL; }
  HRESULT GetBox(double*) override { return E_NOTIMPL; }
  HRESULT GetFaceKind(long*) override { return E_NOTIMPL; }
  HRESULT IsSame(IFace2* other, VARIANT_BOOL* same) override {
    return (*same = other == static_cast<IFace2*>(this) ? VARIANT_TRUE : VARIANT_FALSE), S_OK;
  }
  HRESULT GetId(long*) override { return E_NOTIMPL; }
  HRESULT GetTessTriangles(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetMinimumDistance(IFace2*, double*, double*, double*, long*) override { return E_NOTIMPL; }

  std::vector<LoopFakeLoop*> loops;  // owned by the scene

 private:
  CComPtr<LoopFakeFeature> m_feature;
};

class LoopFakeEdge final : public HostObject<IEdge> {
 public:
  LoopFakeEdge(IFace2* first, IFace2* second) : HostObject(nullptr, "", "LoopFakeEdge"), m_first(first), m_second(second) {}
  HRESULT GetCurve(ICurve**) override { return E_NOTIMPL; }
  HRESULT GetLength(double*) override { return E_NOTIMPL; }
  HRESULT GetStartVertex(IVertex**) override { return E_NOTIMPL; }
  HRESULT GetEndVertex(IVertex**) override { return E_NOTIMPL; }
  HRESULT GetTwoAdjacentFaces(IFace2** first, IFace2** second) override {
    m_first.CopyTo(first);
    m_second.CopyTo(second);
    return S_OK;
  }
  HRESULT GetBody(IBody**) override { return E_NOTIMPL; }
  HRESULT GetId(long*) override { return E_NOTIMPL; }

 private:
  CComPtr<IFace2> m_first, m_second;
};

class LoopFakeLoop final : public HostObject<ILoop2> {
 public:
  LoopFakeLoop(LoopFakeFace* face, VARIANT_BOOL outer, IFace2* across)
      : HostObject(nullptr, "", "LoopFakeLoop"), m_face(face), m_outer(outer) {
    if (across) m_edge.Attach(new LoopFakeEdge(across, face));  // the loop's own face second
  }
  HRESULT IsOuter(VARIANT_BOOL* outer) override { return (*outer = m_outer), S_OK; }
  HRESULT GetNext(ILoop2** next) override {
    *next = nullptr;
    auto& all = m_face->loops;
    auto it = std::find(all.begin(), all.end(), this);
    if (it != all.end() && ++it != all.end()) {
      *next = *it;
      (*next)->AddRef();
    }
    return *next ? S_OK : S_FALSE;
  }
  HRESULT GetEdgeCount(long* c) override { return (*c = m_edge ? 1 : 0), S_OK; }
  HRESULT GetEdges(VARIANT* out) override {
    VariantInit(out);
    if (!m_edge) return S_OK;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG i = 0;
    SafeArrayPutElement(array, &i, static_cast<IDispatch*>(m_edge.p));
    out->vt = VT_ARRAY | VT_DISPATCH;
    out->parray = array;
    return S_OK;
  }
  HRESULT GetFace(IFace2** face) override {
    *face = m_face;
    m_face->AddRef();
    return S_OK;
  }

 private:
  LoopFakeFace* m_face;  // the face owns its loops through the scene
  VARIANT_BOOL m_outer;
  CComPtr<LoopFakeEdge> m_edge;
};

HRESULT LoopFakeFace::GetFirstLoop(ILoop2** loop) {
  *loop = loops.empty() ? nullptr : loops.front();
  if (*loop) (*loop)->AddRef();
  return *loop ? S_OK : S_FALSE;
}

template <class T, class... A>
CComPtr<T> Make(A&&... args) {
  CComPtr<T> made;
  made.Attach(new T(std::forward<A>(args)...));
  return made;
}

// A flat face with one loop per case; each inner loop borders a face made by the feature of its case.
struct LoopScene {
  CComPtr<LoopFakeFeature> library = Make<LoopFakeFeature>(u"LibraryFeature", nullptr);
  CComPtr<LoopFakeFeature> form = Make<LoopFakeFeature>(u"FormToolInstance", nullptr);
  CComPtr<LoopFakeFeature> libraryCut = Make<LoopFakeFeature>(u"Extrusion", library.p);
  CComPtr<LoopFakeFeature> mirrored = Make<LoopFakeFeature>(u"MirrorSolid", library.p);
  CComPtr<LoopFakeFeature> formSketch = Make<LoopFakeFeature>(u"FormSketch", form.p);
  CComPtr<LoopFakeFeature> plainCut = Make<LoopFakeFeature>(u"Extrusion", nullptr);
  CComPtr<LoopFakeFace> face = Make<LoopFakeFace>(nullptr);
  std::vector<CComPtr<LoopFakeFace>> faces;
  std::vector<CComPtr<LoopFakeLoop>> loops;

  LoopFakeLoop* Loop(VARIANT_BOOL outer, LoopFakeFeature* across, bool withEdge = true) {
    CComPtr<LoopFakeFace> other = Make<LoopFakeFace>(across);
    faces.push_back(other);
    loops.push_back(Make<LoopFakeLoop>(face.p, outer, withEdge ? static_cast<IFace2*>(other.p) : nullptr));
    face->loops.push_back(loops.back());
    return loops.back();
  }
};

}  // namespace

using ClassifyFaceLoops_ = com::LeakCheckedTest;

TEST_F(ClassifyFaceLoops_, SortsOuterInnerAndLibraryLoops) {
  LoopScene s;
  LoopFakeLoop* outer = s.Loop(VARIANT_TRUE, s.libraryCut);      // outer: no library test
  LoopFakeLoop* cut = s.Loop(VARIANT_FALSE, s.plainCut);
  LoopFakeLoop* inLibrary = s.Loop(VARIANT_FALSE, s.libraryCut);
  LoopFakeLoop* mirror = s.Loop(VARIANT_FALSE, s.mirrored);      // mirrored inside a library feature: cut
  LoopFakeLoop* formed = s.Loop(VARIANT_FALSE, s.formSketch);
  LoopFakeLoop* bare = s.Loop(VARIANT_FALSE, nullptr, false);    // no edges
  s.Loop(static_cast<VARIANT_BOOL>(5), s.plainCut);             // neither

  HostLoopList outerLoops, innerLoops;
  const HostFeatureList libraries{CComPtr<IFeature>(s.library.p), CComPtr<IFeature>(s.formSketch.p)};
  EXPECT_TRUE(ClassifyFaceLoops(s.face, outerLoops, innerLoops, libraries));
  ASSERT_EQ(outerLoops.size(), 1u);
  EXPECT_EQ(outerLoops[0].p, outer);
  std::vector<ILoop2*> inner;
  for (auto& loop : innerLoops) inner.push_back(loop.p);
  EXPECT_EQ(inner, (std::vector<ILoop2*>{cut, mirror, bare}));

  std::vector<HostLoopList> groups;
  EXPECT_TRUE(GroupLibraryLoops(s.face, libraries, groups));
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(groups[0].size(), 2u);  // the library feature's own loop and the mirrored one
  EXPECT_EQ(groups[0][0].p, inLibrary);
  EXPECT_EQ(groups[0][1].p, mirror);
  ASSERT_EQ(groups[1].size(), 1u);  // a form tool's loop belongs to the feature that made the face
  EXPECT_EQ(groups[1][0].p, formed);

  EXPECT_FALSE(LoopBelongsToFeature(formed, s.form));
  EXPECT_FALSE(LoopBelongsToFeature(bare, s.library));
  EXPECT_FALSE(LoopTouchesLibraryFeature(nullptr, libraries));

  HostLoopList none1, none2;
  EXPECT_FALSE(ClassifyFaceLoops(nullptr, none1, none2, libraries));
  for (auto& face : s.faces) face->loops.clear();
  s.face->loops.clear();
}
