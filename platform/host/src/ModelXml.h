// The document-level XML of a host document ("model.xml"): kind, configurations, properties, settings,
// components and the list of storage streams with their sizes. The geometry of each configuration is
// read and written by the geometry description's own XML functions.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "host/ModelDescription.h"

namespace Morvhost {

class ModelXml {
 public:
  // Fills `description` (streams left empty) and `streamSizes` (name -> declared size). On failure
  // answers false with `error` naming the element and the field.
  static bool Read(const std::string& xml, ModelDescription& description, std::map<std::string, uint64_t>& streamSizes,
                   std::string& error);
  static std::string Write(const ModelDescription& description);
};

}  // namespace Morvhost
