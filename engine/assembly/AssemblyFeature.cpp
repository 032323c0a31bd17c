// An assembly-level feature and its record.
#include "AssemblyFeature.h"

#include "AssemblyInterface.h"
#include "FeatureCounter.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "host/GeometryInterfaces.h"

namespace Weldment {

// Keeps the stored record of an assembly feature and ties it to the live host feature. Read
// restores the feature id, Attach uses that id to find the host feature and count its instances,
// and Select does nothing until an Attach has succeeded. The owner, document and counter are plain
// pointers that this class does not delete.
AssemblyFeature::AssemblyFeature(AssemblyConfigInterface* owner, AssemblyInterface* document, FeatureCounter* counter)
    : m_owner(owner), m_document(document), m_instanceCounter(counter) {}

mvuStreamWriter& AssemblyFeature::Write(mvuStreamWriter& writer) {
  // The field order is the record format: Read takes the same five values back by position.
  writer << m_name << m_featureId << m_cost << m_userCost << m_kind;
  return writer;
}

mvuStreamReader& AssemblyFeature::Read(mvuStreamReader& reader) {
  // Into locals first: a record cut short throws before anything of the feature changed.
  CString name;
  int32_t featureId = 0, kind = -1;
  double cost = 0.0, userCost = -1.0;
  reader >> name >> featureId >> cost >> userCost >> kind;
  m_name = name;
  m_featureId = featureId;
  m_cost = cost;
  m_userCost = userCost;
  m_kind = kind;
  return reader;
}

bool AssemblyFeature::Attach() {
  if (!m_owner || !m_document) return false;
  CComPtr<Morvhost::IModelDocument> model;
  m_document->GetModelDoc(model);
  CComPtr<Morvhost::IFeatureManager> features;
  CComPtr<Morvhost::IFeature> feature;
  if (!model || FAILED(model->FeatureManager(&features)) || !features ||
      FAILED(features->FeatureById(m_featureId, &feature)) || !feature)
    return false;
  CComBSTR name;
  if (SUCCEEDED(feature->GetName(&name.m_str)) && name.m_str) m_name = CString(name.m_str);
  // Reached only once the host feature is found, so a failed Attach leaves the previous host
  // feature, name and count in place.
  m_hostFeature = feature;
  if (m_instanceCounter) m_instanceCount = m_instanceCounter->GetInstanceCount(m_hostFeature);
  return true;
}

void AssemblyFeature::Select(bool append) {
  if (!m_owner || !m_document || !m_hostFeature) return;
  // Several instances are marked so that the host selects the whole pattern.
  m_document->SelectFeature(m_hostFeature, append ? 1 : 0, m_instanceCount > 1 ? 1 : 0);
}

}  // namespace Weldment
