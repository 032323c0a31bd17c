#include <memory>

#include "FeatureCounter.h"
#include "host/PatternInterfaces.h"
#include "com/LeakCheck.h"
#include "host/HostObject.h"

using namespace Morvhost;
using Weldment::FeatureCounter;

namespace {

class CounterFakeFeature;

// The definition data of a pattern: it answers every kind; the feature's type name picks which is read.
class CounterFakePattern final
    : public HostObject<ILinearPatternFeatureData, ICircularPatternFeatureData, IMirrorPatternFeatureData,
                        ITablePatternFeatureData, ISketchPatternFeatureData, ICurvePatternFeatureData, ISketchPattern> {
 public:
  CounterFakePattern() : HostObject(nullptr, "", "CounterFakePattern") {}
  HRESULT GetSeedCount(long* count) override { return (*count = static_cast<long>(seeds.size())), S_OK; }
  HRESULT GetSeeds(VARIANT* out) override;
  HRESULT GetD1TotalInstances(long* v) override { return (*v = a), S_OK; }
  HRESULT GetD2TotalInstances(long* v) override { return (*v = b), S_OK; }
  HRESULT GetSkippedItemCount(long* v) override { return (*v = skipped), S_OK; }
  HRESULT GetD2PatternSeedOnly(short* v) override { return (*v = seedOnly), S_OK; }
  HRESULT GetTotalInstances(long* v) override { return (*v = a), S_OK; }
  HRESULT GetValueCount(long* v) override { return (*v = a), S_OK; }
  HRESULT AccessSelections(IDispatch*, VARIANT_BOOL* done) override { return ++accessed, (*done = VARIANT_TRUE), S_OK; }
  HRESULT ReleaseSelectionAccess() override { return --accessed, S_OK; }
  HRESULT GetSketch(ISketchPattern** sketch) override {
    *sketch = this;
    AddRef();
    return S_OK;
  }
  HRESULT GetInstanceCount(ISketchPatternFeatureData*, long* v) override { return (*v = a), S_OK; }
  HRESULT GetD1InstanceCount(long* v) override { return (*v = a), S_OK; }
  HRESULT GetD2InstanceCount(long* v) override { return (*v = b), S_OK; }

  std::vector<CounterFakeFeature*> seeds;  // owned by the model
  long a = 0, b = 0, skipped = 0;
  short seedOnly = 0;
  int accessed = 0;
};

class CounterFakeFeature final : public HostObject<IFeature> {
 public:
  CounterFakeFeature(CString name, CString type) : HostObject(nullptr, "", "CounterFakeFeature"), m_name(std::move(name)), m_type(std::move(type)) {}
  HRESULT GetTypeName2(BSTR* t) override { return (*t = SysAllocString(m_type.GetString())), S_OK; }
  HRESULT GetName(BSTR* t) override { return (*t = SysAllocString(m_name.GetString())), S_OK; }
  HRESULT GetID(long* id) override { return (*id = 0), S_OK; }
  HRESULT GetNextFeature(IFeature** f) override { return Give(next, f); }
  HRESULT GetFirstSubFeature(IFeature** f) override { return Give(subs.empty() ? nullptr : subs.front(), f); }
  HRESULT GetNextSubFeature(IFeature** f) override { return Give(nextSibling, f); }
  HRESULT GetOwnerFeature(IFeature** f) override { return Give(owner, f); }
  HRESULT GetParentCount(long* c) override { return (*c = 0), S_OK; }
  HRESULT GetParents(VARIANT* p) override { return VariantInit(p), S_OK; }
  HRESULT GetDefinition(IDispatch** d) override {
    *d = pattern ? static_cast<ILinearPatternFeatureData*>(pattern.p) : nullptr;
    if (pattern) pattern->AddRef();
    return pattern ? S_OK : S_FALSE;
  }
  HRESULT GetSpecificFeature2(IDispatch** d) override { return GetDefinition(d); }
  HRESULT IsFrozen(VARIANT_BOOL* v) override { return (*v = frozen ? VARIANT_TRUE : VARIANT_FALSE), S_OK; }
  HRESULT IsRolledBack(VARIANT_BOOL* v) override { return (*v = VARIANT_FALSE), S_OK; }
  HRESULT GetErrorCode(long* c) override { return (*c = 0), S_OK; }
  HRESULT IsSuppressed(VARIANT_BOOL* v) override { return (*v = VARIANT_FALSE), S_OK; }
  HRESULT SetSuppression(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetFaceCount(long* c) override { return (*c = 0), S_OK; }
  HRESULT GetFaces(VARIANT* f) override { return VariantInit(f), S_OK; }
  HRESULT GetBodies(VARIANT* b) override { return VariantInit(b), S_OK; }
  HRESULT GetCustomProperty(const OLECHAR*, BSTR* v) override { return (*v = SysAllocString(u"")), S_FALSE; }

  CounterFakeFeature* next = nullptr;
  CounterFakeFeature* nextSibling = nullptr;
  CounterFakeFeature* owner = nullptr;
  std::vector<CounterFakeFeature*> subs;
  CComPtr<CounterFakePattern> pattern;
  bool frozen = false;

 private:
  static HRESULT Give(CounterFakeFeature* f, IFeature** out) {
    *out = f;
    if (f) f->AddRef();
    return f ? S_OK : S_FALSE;
  }
  CString m_name, m_type;
};

HRESULT CounterFakePattern::GetSeeds(VARIANT* out) {
  VariantInit(out);
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(seeds.size()));
  for (LONG i = 0; i < static_cast<LONG>(seeds.size()); ++i)
    SafeArrayPutElement(array, &i, static_cast<IDispatch*>(seeds[static_cast<size_t>(i)]));
  out->vt = VT_ARRAY | VT_DISPATCH;
  out->parray = array;
  return S_OK;
}

// A model that only lists its features; it owns them all.
class CounterFakeModel final : public HostObject<IModelDocument> {
 public:
  CounterFakeModel() : HostObject(nullptr, "", "CounterFakeModel") {}
  CounterFakeFeature* Add(const char16_t* name, const char16_t* type, CounterFakeFeature* under = nullptr) {
    CComPtr<CounterFakeFeature> f;
    f.Attach(new CounterFakeFeature(name, type));
    if (under) {
      if (!under->subs.empty()) under->subs.back()->nextSibling = f;
      under->subs.push_back(f);
      f->owner = under;
    } else {
      if (!m_top.empty()) m_top.back()->next = f;
      m_top.push_back(f);
    }
    m_all.push_back(f);
    return f;
  }
  CounterFakeFeature* AddPattern(const char16_t* name, const char16_t* type, long a, long b, long skipped,
                                 std::vector<CounterFakeFeature*> seeds) {
    CounterFakeFeature* f = Add(name, type);
    f->pattern.Attach(new CounterFakePattern());
    f->pattern->a = a;
    f->pattern->b = b;
    f->pattern->skipped = skipped;
    f->pattern->seeds = std::move(seeds);
    return f;
  }
  void Break() {  // the fakes point at each other without references; nothing to undo
    m_top.clear();
    m_all.clear();
  }
  HRESULT FirstFeature(IFeature** f) override {
    *f = m_top.empty() ? nullptr : m_top.front().p;
    if (*f) (*f)->AddRef();
    return *f ? S_OK : S_FALSE;
  }
  HRESULT GetType(long* t) override { return (*t = 1), S_OK; }
  HRESULT GetPathName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetTitle(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetNext(IModelDocument**) override { return E_NOTIMPL; }
  HRESULT Extension(IModelExtension**) override { return E_NOTIMPL; }
  HRESULT ConfigurationManager(IConfigurationManager**) override { return E_NOTIMPL; }
  HRESULT GetActiveConfiguration(IConfiguration**) override { return E_NOTIMPL; }
  HRESULT GetConfigurationNames(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetConfigurationByName(BSTR, IConfiguration**) override { return E_NOTIMPL; }
  HRESULT ShowConfiguration(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SelectionManager(ISelectionManager**) override { return E_NOTIMPL; }
  HRESULT ClearSelection(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT GetChangeStamp(long*) override { return E_NOTIMPL; }
  HRESULT Rebuild(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT Redraw() override { return E_NOTIMPL; }
  HRESULT Save(long*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SaveAs(BSTR, long, long, long*, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetUserPreferenceInteger(long, long*) override { return E_NOTIMPL; }
  HRESULT SetUserPreferenceInteger(long, long) override { return E_NOTIMPL; }
  HRESULT GetUserPreferenceToggle(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT SetUserPreferenceToggle(long, VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT OpenStorageStream(BSTR, VARIANT_BOOL, IUnknown**) override { return E_NOTIMPL; }
  HRESULT ReleaseStorageStream(BSTR) override { return E_NOTIMPL; }
  HRESULT FeatureManager(IFeatureManager**) override { return E_NOTIMPL; }

 private:
  std::vector<CComPtr<CounterFakeFeature>> m_top, m_all;
};

// The counted feature "Cut1" and a seed it owns.
struct CounterScene {
  CComPtr<CounterFakeModel> model;
  CounterFakeFeature* cut = nullptr;
  CounterFakeFeature* seed = nullptr;
  CounterScene() {
    model.Attach(new CounterFakeModel());
    cut = model->Add(u"Cut1", u"Extrusion");
    seed = model->Add(u"Cut1-Body", u"BodyRef", cut);
  }
  int Count(CounterFakeFeature* feature) {
    FeatureCounter counter;
    CComPtr<IMorvApp> noApp;
    CComPtr<IModelDocument> doc(model.p);
    counter.Attach(noApp, doc);
    return counter.GetInstanceCount(feature ? static_cast<IFeature*>(feature) : nullptr);
  }
};

}  // namespace

using FeatureCounter_ = com::LeakCheckedTest;

TEST_F(FeatureCounter_, CountsInstancesOfEachPatternKind) {
  struct Case {
    const char* what;
    std::function<void(CounterScene&)> build;
    int expected;
  } cases[] = {
      {"no pattern", [](CounterScene&) {}, 1},
      {"linear 3 x 2, one skipped", [](CounterScene& s) { s.model->AddPattern(u"LPattern1", u"LPattern", 3, 2, 1, {s.seed}); }, 5},
      {"linear along the seed's row and column",
       [](CounterScene& s) { s.model->AddPattern(u"LPattern1", u"LPattern", 3, 2, 0, {s.seed})->pattern->seedOnly = 1; }, 5},
      {"mirror", [](CounterScene& s) { s.model->AddPattern(u"Mirror1", u"MirrorPattern", 0, 0, 0, {s.seed}); }, 2},
      {"mirror of two owned seeds", [](CounterScene& s) {
         s.model->AddPattern(u"Mirror1", u"MirrorPattern", 0, 0, 0, {s.seed, s.model->Add(u"Cut1-Face", u"FaceRef", s.cut)});
       }, 2},
      {"pattern type not visited (exact names)", [](CounterScene& s) { s.model->AddPattern(u"M", u"mirrorpattern", 0, 0, 0, {s.seed}); }, 1},
      {"circular 6, one skipped", [](CounterScene& s) { s.model->AddPattern(u"CirPattern1", u"CirPattern", 6, 0, 1, {s.seed}); }, 5},
      {"table of 7 values", [](CounterScene& s) { s.model->AddPattern(u"TPattern1", u"TablePattern", 7, 0, 0, {s.seed}); }, 3},
      {"sketch of 4", [](CounterScene& s) { s.model->AddPattern(u"SPattern1", u"SketchPattern", 4, 0, 0, {s.seed}); }, 5},
      {"curve 2 x 3, one skipped", [](CounterScene& s) { s.model->AddPattern(u"CPattern1", u"CurvePattern", 2, 3, 1, {s.seed}); }, 5},
      {"a seed that is the counted feature itself", [](CounterScene& s) { s.model->AddPattern(u"M", u"MirrorPattern", 0, 0, 0, {s.cut}); }, 1},
      {"frozen pattern", [](CounterScene& s) { s.model->AddPattern(u"M", u"MirrorPattern", 0, 0, 0, {s.seed})->frozen = true; }, 1},
      {"names differing in case", [](CounterScene& s) {
         s.model->AddPattern(u"Mirror", u"MirrorPattern", 0, 0, 0, {s.seed});
         s.model->AddPattern(u"mirror", u"MirrorPattern", 0, 0, 0, {s.seed});
       }, 3},
      {"nested: linear 2 x 1 of a circular 5", [](CounterScene& s) {
         CounterFakeFeature* circular = s.model->AddPattern(u"CirPattern1", u"CirPattern", 5, 0, 0, {s.seed});
         s.model->AddPattern(u"LPattern1", u"LPattern", 2, 1, 0, {circular});
       }, 5},
      {"nested, outer pattern first", [](CounterScene& s) {
         CounterFakeFeature* linear = s.model->AddPattern(u"LPattern1", u"LPattern", 2, 1, 0, {});
         CounterFakeFeature* circular = s.model->AddPattern(u"CirPattern1", u"CirPattern", 5, 0, 0, {s.seed});
         linear->pattern->seeds = {circular};
       }, 5},
  };
  for (const Case& c : cases) {
    CounterScene scene;
    c.build(scene);
    EXPECT_EQ(scene.Count(scene.cut), c.expected) << c.what;
    scene.model->Break();
  }
}

TEST_F(FeatureCounter_, ObjectsThatAreNoFeatureCountZero) {
  CounterScene scene;
  CComPtr<CounterFakePattern> notAFeature;
  notAFeature.Attach(new CounterFakePattern());
  EXPECT_EQ(scene.Count(nullptr), 0);
  FeatureCounter counter;
  EXPECT_EQ(counter.GetInstanceCount(static_cast<ILinearPatternFeatureData*>(notAFeature.p)), 0);
  EXPECT_EQ(counter.GetInstanceCount(static_cast<IFeature*>(scene.cut)), 1);  // no model attached: nothing to walk
  scene.model->Break();
}
