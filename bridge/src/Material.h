// One material of a material database: names, host id, physical properties as the file gives them, and
// its names in the user's language (custom materials have none and answer with their own names).
#pragma once

#include <cstdint>
#include <map>

#include "MaterialLangDataDef.h"
#include "MaterialManagerInterface.h"

#include "base/CString.h"

namespace Weldment {

class Material : public MaterialInterface {
 public:
  explicit Material(MaterialClassInterface* owner);
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  CString GetName() const override { return m_name; }
  void SetName(const CString& name) override { m_name = name; }
  void SetId(const CString& id) override { m_id = id; }
  CString GetId() const override { return m_id; }
  void SetEnvData(int32_t envData) override { m_envData = envData; }
  int32_t GetEnvData() const override { return m_envData; }
  void SetProperty(const CString& key, const MaterialProperty& property) override;
  bool GetProperty(const CString& key, MaterialProperty& property) const override;
  bool GetDensity(double& value) const override;
  bool GetThermalConductivity(double& value) const override;
  bool GetSpecificHeat(double& value) const override;
  void SetKind(int32_t kind) override { m_kind = kind; }
  int32_t GetKind() const override { return m_kind; }
  void GetDatabaseTitle(CString& title) const override;
  CString GetDatabasePath() const override;
  CString GetClassName() const override;
  MaterialDBInterface* GetDatabase() const override;
  MaterialClassInterface* GetClass() const override { return m_class; }
  void SetLocalName(const CString& name) override;
  CString GetLocalName() const override;
  void SetLocalClassName(const CString& name) override;
  CString GetLocalClassName() const override;

 private:
  bool GetPropertyValue(const char16_t* key, double& value) const;

  MaterialClassInterface* m_class;
  CString m_name;
  CString m_id;
  int32_t m_envData = 0;
  int32_t m_kind = 0;
  MaterialLangDataDef m_langData;
  // Keyed by element name, compared case-sensitively as XML names are.
  std::map<CString, MaterialProperty> m_properties;
};

}  // namespace Weldment
