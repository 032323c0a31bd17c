// Material records: property lookups and the local names that custom materials do not have.
#include "Material.h"

namespace Weldment {

// Keeps the values a database reader sets on one material and answers lookups from them. Class
// name, database path and title are fetched through the owning class on each call; without an
// owner the first two come back empty and the title argument is left as it was. The kind decides
// whether local names are stored and returned.
Material::Material(MaterialClassInterface* owner) : m_class(owner) {}

void Material::SetProperty(const CString& key, const MaterialProperty& property) { m_properties[key] = property; }

bool Material::GetProperty(const CString& key, MaterialProperty& property) const {
  const auto it = m_properties.find(key);
  if (it == m_properties.end()) return false;
  property = it->second;
  return true;
}

bool Material::GetPropertyValue(const char16_t* key, double& value) const {
  const auto it = m_properties.find(CString(key));
  if (it == m_properties.end()) return false;
  // The map entry's value is itself a pair of display name and number, hence the double second. On
  // a missing key the caller's value stays untouched.
  value = it->second.second;
  return true;
}

bool Material::GetDensity(double& value) const { return GetPropertyValue(u"DENS", value); }
bool Material::GetThermalConductivity(double& value) const { return GetPropertyValue(u"KX", value); }
bool Material::GetSpecificHeat(double& value) const { return GetPropertyValue(u"C", value); }

void Material::GetDatabaseTitle(CString& title) const {
  if (MaterialDBInterface* database = GetDatabase()) title = database->GetFileTitleLower();
}

CString Material::GetDatabasePath() const {
  MaterialDBInterface* database = GetDatabase();
  return database ? database->GetFilePath() : CString();
}

CString Material::GetClassName() const { return m_class ? m_class->GetName() : CString(); }

MaterialDBInterface* Material::GetDatabase() const { return m_class ? m_class->GetDatabase() : nullptr; }

void Material::SetLocalName(const CString& name) {
  // For a custom material the name is dropped, since GetLocalName answers with m_name.
  if (m_kind != CustomMaterialDb) m_langData.m_localName = name;
}

CString Material::GetLocalName() const { return m_kind == CustomMaterialDb ? m_name : m_langData.m_localName; }

void Material::SetLocalClassName(const CString& name) {
  if (m_kind != CustomMaterialDb) m_langData.m_localClassName = name;
}

CString Material::GetLocalClassName() const {
  return m_kind == CustomMaterialDb ? GetClassName() : m_langData.m_localClassName;
}

}  // namespace Weldment
