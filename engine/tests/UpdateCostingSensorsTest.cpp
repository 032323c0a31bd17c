#include "HostModelCalls.h"
#include "host/SensorInterfaces.h"
#include "com/LeakCheck.h"
#include "host/HostObject.h"

using namespace Morvhost;

namespace {

class SensorFakeSensor final : public HostObject<ISensor> {
 public:
  explicit SensorFakeSensor(long type) : HostObject(nullptr, "", "SensorFakeSensor"), m_type(type) {}
  HRESULT GetSensorType(long* t) override { return (*t = m_type), S_OK; }
  HRESULT UpdateSensor(VARIANT_BOOL* done) override { return ++updates, (*done = VARIANT_TRUE), S_OK; }
  int updates = 0;

 private:
  long m_type;
};

class SensorFakeFeature final : public HostObject<IFeature> {
 public:
  SensorFakeFeature(const char16_t* type, bool frozen, SensorFakeSensor* sensor)
      : HostObject(nullptr, "", "SensorFakeFeature"), m_type(type), m_frozen(frozen), m_sensor(sensor) {}
  HRESULT GetTypeName2(BSTR* t) override { return (*t = SysAllocString(m_type.GetString())), S_OK; }
  HRESULT GetName(BSTR* t) override { return (*t = SysAllocString(u"S")), S_OK; }
  HRESULT GetID(long*) override { return E_NOTIMPL; }
  HRESULT GetNextFeature(IFeature**) override { return E_NOTIMPL; }
  HRESULT GetFirstSubFeature(IFeature**) override { return E_NOTIMPL; }
  HRESULT GetNextSubFeature(IFeature**) override { return E_NOTIMPL; }
  HRESULT GetOwnerFeature(IFeature**) override { return E_NOTIMPL; }
  HRESULT GetParentCount(long*) override { return E_NOTIMPL; }
  HRESULT GetParents(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetDefinition(IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetSpecificFeature2(IDispatch** d) override {
    *d = m_sensor.p;
    if (*d) (*d)->AddRef();
    return *d ? S_OK : S_FALSE;
  }
  HRESULT IsFrozen(VARIANT_BOOL* v) override { return (*v = m_frozen ? VARIANT_TRUE : VARIANT_FALSE), S_OK; }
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
  bool m_frozen;
  CComPtr<SensorFakeSensor> m_sensor;
};

// A model whose feature manager lists the given features and counts tree refreshes.
class SensorFakeModel final : public HostObject<IModelDocument, IFeatureManager> {
 public:
  SensorFakeModel() : HostObject(nullptr, "", "SensorFakeModel") {}
  std::vector<CComPtr<IFeature>> features;
  int refreshes = 0;

  HRESULT FeatureManager(IFeatureManager** m) override {
    *m = this;
    AddRef();
    return S_OK;
  }
  HRESULT GetFeatureCount(VARIANT_BOOL, long* c) override { return (*c = static_cast<long>(features.size())), S_OK; }
  HRESULT GetFeatures(VARIANT_BOOL, VARIANT* out) override {
    VariantInit(out);
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(features.size()));
    for (LONG i = 0; i < static_cast<LONG>(features.size()); ++i)
      SafeArrayPutElement(array, &i, static_cast<IDispatch*>(features[static_cast<size_t>(i)].p));
    out->vt = VT_ARRAY | VT_DISPATCH;
    out->parray = array;
    return S_OK;
  }
  HRESULT UpdateFeatureTree(VARIANT_BOOL* done) override { return ++refreshes, (*done = VARIANT_TRUE), S_OK; }
  HRESULT FirstFeature(IFeature**) override { return E_NOTIMPL; }
  HRESULT FeatureById(long, IFeature**) override { return E_NOTIMPL; }
  HRESULT FeatureByName(const OLECHAR*, IFeature**) override { return E_NOTIMPL; }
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
};

}  // namespace

using UpdateCostingSensors_ = com::LeakCheckedTest;

TEST_F(UpdateCostingSensors_, OnlyUsableSensorsOfType7Update) {
  struct Case {
    const char16_t* type;
    bool frozen;
    long sensorType;
    int updates;
  } cases[] = {{u"Sensor", false, 7, 1}, {u"Sensor", true, 7, 0}, {u"Sensor", false, 6, 0},
               {u"Sensor", false, 8, 0}, {u"sensor", false, 7, 0}, {u"Extrusion", false, 7, 0}};
  CComPtr<SensorFakeModel> model;
  model.Attach(new SensorFakeModel());
  std::vector<CComPtr<SensorFakeSensor>> sensors;
  for (const Case& c : cases) {
    CComPtr<SensorFakeSensor> sensor;
    sensor.Attach(new SensorFakeSensor(c.sensorType));
    CComPtr<IFeature> feature;
    feature.Attach(new SensorFakeFeature(c.type, c.frozen, sensor));
    model->features.push_back(feature);
    sensors.push_back(sensor);
  }
  UpdateCostingSensors(static_cast<IModelDocument*>(model.p));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sensors[i]->updates, cases[i].updates) << i;
  EXPECT_EQ(model->refreshes, 1);
  EXPECT_FALSE(IsSensorFeature(nullptr));
  UpdateCostingSensors(nullptr);
}
