// The custom properties of one feature (a cut-list folder's are its cut-list item's), kept in the
// feature's description. Found again by the feature's id on each call.
#pragma once

#include "GeometryObject.h"
#include "host/MorvhostInterfaces.h"

namespace host {

class FeaturePropertyManager final : public GeometryObject<Morvhost::ICustomPropertyManager> {
 public:
  // One reference.
  static FeaturePropertyManager* Make(const std::shared_ptr<GeometryState>& state, int featureId);

  HRESULT Get(BSTR name, VARIANT_BOOL useCached, BSTR* value, BSTR* resolved, VARIANT_BOOL* wasResolved,
              long* code) override;
  HRESULT Set(BSTR name, BSTR value, long* code) override;
  HRESULT Delete(BSTR name, long* code) override;
  HRESULT GetCount(long* count) override;
  HRESULT GetNames(VARIANT* names) override;

  HRESULT CheckConnected() const override { return m_link.Connected() ? S_OK : RPC_E_DISCONNECTED; }

 private:
  FeaturePropertyManager(const std::shared_ptr<GeometryState>& state, int featureId);
  // The feature's properties, or null with `hr` telling why.
  std::map<std::string, std::string>* Properties(HRESULT& hr);
  // After a change: the edit is noted first (undo), then the model-change notifications of a property edit.
  void NoteEdit();
  void RaiseChanged();

  StateLink m_link;
  int m_featureId;
};

}  // namespace host
