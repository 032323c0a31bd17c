// What a host document holds at document level: its kind, configurations with their custom properties,
// materials and components, the document's own custom properties and settings, and the named storage
// streams add-ins keep in it. The geometry of each configuration is a HostGeometry (ModelGeometry.h).
// This is what the document file stores and what the host objects answer from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/CString.h"

#if __has_include("host/ModelGeometry.h")
#include "host/ModelGeometry.h"
#define MRV_HOST_HAS_GEOMETRY 1
#else
namespace host {
struct HostGeometry {};
}  // namespace host
#define MRV_HOST_HAS_GEOMETRY 0
#endif

namespace Morvhost {

enum ModelDocumentType { mrvDocNONE = 0, mrvDocPART = 1, mrvDocASSEMBLY = 2, mrvDocDRAWING = 3 };

// Component suppression states as the host reports them (16-bit).
enum ComponentSuppression : short {
  mrvComponentSuppressed = 0,
  mrvComponentLightweight = 1,
  mrvComponentFullyResolved = 2,
  mrvComponentResolved = 3,
  mrvComponentFullyLightweight = 4,
};

struct ModelProperty {
  CString name;
  CString value;
};

// One component of an assembly configuration. `name` is unique in its configuration ("bracket-1");
// sub-components come from the referenced document itself.
struct ModelComponent {
  CString name;
  CString path;           // the referenced document, as stored (may be a Windows path)
  CString configuration;  // the referenced configuration; empty = that document's active one
  short suppression = mrvComponentFullyResolved;
  double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // rotation rows, then translation (m)
  // The user's costing marks on the component: left out of costing, taken from the host's library of
  // standard parts, kept on the Partshelf (bought in, priced from the part's own stored cost).
  bool excluded = false;
  bool library = false;
  bool partshelf = false;
};

struct ModelConfiguration {
  CString name;
  long id = 0;  // unique in the document, > 0
  CString materialDatabase;
  CString material;
  bool flag = false;  // the configuration's flag (IConfiguration2)
  std::vector<ModelProperty> properties;
  std::vector<ModelComponent> components;  // assemblies only
  host::HostGeometry geometry;
};

struct ModelDescription {
  int type = mrvDocPART;
  CString path;  // where the document was read from or last saved; empty for a new document
  CString activeConfiguration;
  std::vector<ModelConfiguration> configurations;
  std::vector<ModelProperty> properties;  // file-wide custom properties
  std::map<long, long> settings;          // document settings by number (263 length unit, 572, 573, ...)
  std::map<std::string, std::vector<uint8_t>> streams;  // named storage streams (UTF-8 names)

  ModelConfiguration* FindConfiguration(const CString& name);
  const ModelConfiguration* FindConfiguration(const CString& name) const;
  ModelConfiguration* FindConfiguration(long id);
  ModelConfiguration* ActiveConfiguration();
  const ModelConfiguration* ActiveConfiguration() const;
};

}  // namespace Morvhost
