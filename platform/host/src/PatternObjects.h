// The specific objects of pattern features (their definition data, every pattern role in one object that
// answers only the role of its feature's type) and of sensors. Values come from the feature's description
// on each call; calls that would act in a real host (sensor update, sketch access) are recorded in the
// document's call list.
#pragma once

#include "GeometryObject.h"
#include "host/PatternInterfaces.h"
#include "host/SensorInterfaces.h"

namespace host {

class PatternDataObject final
    : public GeometryObject<Morvhost::ILinearPatternFeatureData, Morvhost::ICircularPatternFeatureData,
                            Morvhost::IMirrorPatternFeatureData, Morvhost::ITablePatternFeatureData,
                            Morvhost::ISketchPatternFeatureData, Morvhost::ICurvePatternFeatureData,
                            Morvhost::ISketchPattern> {
 public:
  // The object for a pattern feature (one reference).
  static IDispatch* For(const std::shared_ptr<GeometryState>& state, const GeomFeature& feature);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;

  HRESULT GetSeedCount(long* count) override;
  HRESULT GetSeeds(VARIANT* seeds) override;
  HRESULT GetD1TotalInstances(long* count) override;
  HRESULT GetD2TotalInstances(long* count) override;
  HRESULT GetSkippedItemCount(long* count) override;
  HRESULT GetD2PatternSeedOnly(short* flag) override;
  HRESULT GetTotalInstances(long* count) override;
  HRESULT GetValueCount(long* count) override;
  HRESULT AccessSelections(IDispatch* model, VARIANT_BOOL* done) override;
  HRESULT ReleaseSelectionAccess() override;
  HRESULT GetSketch(Morvhost::ISketchPattern** sketch) override;
  HRESULT GetInstanceCount(Morvhost::ISketchPatternFeatureData* pattern, long* count) override;
  HRESULT GetD1InstanceCount(long* count) override;
  HRESULT GetD2InstanceCount(long* count) override;

 private:
  PatternDataObject(const std::shared_ptr<GeometryState>& state, int featureId, std::string typeName);
  const PatternData* Data(HRESULT& hr);
  HRESULT Count(long* out, int PatternData::*field);
  void Record(const std::string& call);

  StateLink m_link;
  int m_featureId;
  std::string m_typeName;
  bool m_accessed = false;
};

class SensorObject final : public GeometryObject<Morvhost::ISensor> {
 public:
  static IDispatch* For(const std::shared_ptr<GeometryState>& state, const GeomFeature& feature);

  HRESULT GetSensorType(long* type) override;
  HRESULT UpdateSensor(VARIANT_BOOL* done) override;

 private:
  SensorObject(const std::shared_ptr<GeometryState>& state, int featureId);
  GeomFeature* Feature(HRESULT& hr);

  StateLink m_link;
  int m_featureId;
};

}  // namespace host
