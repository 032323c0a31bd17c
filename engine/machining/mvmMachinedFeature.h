// The part every recognised machined feature shares: the host feature id under which the geometric
// wrapper finds its host feature again, the feature's name, the bound host feature and the wrapper. The
// concrete features write the id and name at the start of their own records and read them through Read,
// which also tells the wrapper that the id is taken, so that a reloaded body does not make the feature
// again.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"

namespace Weldment {

class mvmGeometricWrapper;

// HostIf: the host's interface of the recognised feature. OwnIf: the feature kind's own interface.
template <class HostIf, class OwnIf, class Wrapper = mvmGeometricWrapper>
class mvmMachinedFeature : public OwnIf {
 public:
  mvmMachinedFeature(Wrapper* wrapper, int32_t id) : featureId(id), geometry(wrapper) {}
  // The copy for another body shares the host feature (one more reference) and takes that body's wrapper.
  mvmMachinedFeature(const mvmMachinedFeature& source, Wrapper* wrapper)
      : featureId(source.featureId), featureName(source.featureName), hostFeature(source.hostFeature), geometry(wrapper) {}
  ~mvmMachinedFeature() override = default;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    writer << static_cast<int>(featureId) << featureName;
    return writer;
  }
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    int id = 0;
    reader >> id >> featureName;
    featureId = id;
    if (geometry) {
      if (auto* claims = geometry->GetCurrentClaims()) claims->insert(featureId);
    }
    return reader;
  }

  const CString& SetName(const CString& name) {
    featureName = name;
    return featureName;
  }
  const CString& GetName() const override { return featureName; }
  int32_t GetFeatureId() const { return featureId; }
  HostIf* GetHostFeature() const { return hostFeature; }
  // A host interface without faces (the end cut's) gives none.
  void GetHostFaces(std::vector<IDispatch*>& faces) const override {
    if constexpr (requires(HostIf* host, long* count) { host->GetFaceCount(count); }) GetFaces(faces);
  }

  // Appends the host feature's faces, one reference each; nothing when unbound or when the host fails.
  void GetFaces(std::vector<IDispatch*>& faces) const {
    if (!hostFeature) return;
    long count = 0;
    if (FAILED(hostFeature->GetFaceCount(&count)) || count <= 0) return;
    std::unique_ptr<Morvhost::IFace2*[]> array(new Morvhost::IFace2*[count]());
    if (FAILED(hostFeature->GetFaces(count, array.get()))) return;
    if (faces.capacity() < static_cast<size_t>(count)) faces.reserve(count);
    for (long i = 0; i < count; ++i) {
      if (!array[i]) continue;
      IDispatch* face = nullptr;
      if (SUCCEEDED(array[i]->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&face))) && face)
        faces.push_back(face);
      array[i]->Release();
    }
  }

  // Binds the host feature of featureId again through the wrapper; false when the wrapper did not fetch
  // it (also when the current body has not claimed the id). A host object without HostIf leaves it null.
  bool RebindHostFeature() {
    hostFeature.Release();
    if (!geometry) return false;
    bool fetched = false;
    CComPtr<IDispatch> object = geometry->FetchFeature(featureId, fetched);
    if (object) object.QueryInterface(&hostFeature);
    return fetched;
  }

 protected:
  int32_t featureId;
  CString featureName;
  CComPtr<HostIf> hostFeature;
  Wrapper* geometry;  // the body's; not owned
};

}  // namespace Weldment
