// Keeps a configuration's custom operations in step with its template and the model. It holds only its
// two links so far; the configuration's custom-operation operations do nothing once it is gone (Reset).
#pragma once

namespace Weldment {

class ConfigurationData;
class PartInterface;

class ConfigurationOperationsHelper {
 public:
  ConfigurationOperationsHelper(ConfigurationData* configuration, PartInterface* model)
      : m_configuration(configuration), m_model(model) {}
  ConfigurationData* GetConfiguration() const { return m_configuration; }
  PartInterface* GetModel() const { return m_model; }

 private:
  ConfigurationData* m_configuration;  // not owned
  PartInterface* m_model;              // not owned
};

}  // namespace Weldment
