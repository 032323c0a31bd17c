// The geometry part of a host document's "model.xml": reading it with every field checked, writing it,
// and printing it readably for the `morvane` program.
#pragma once

#include <ostream>
#include <string>

#include <pugixml.hpp>

#include "host/ModelGeometry.h"

namespace host {

// Reads the children of a <geometry> element into `geometry` (replaced). On a missing or malformed field
// answers false with `error` naming the element and the field; `geometry` is then left as it was.
bool ReadHostGeometry(const pugi::xml_node& geometryElement, HostGeometry& geometry, std::string& error);

// Writes `geometry` as children of `geometryElement` (which the caller made).
void WriteHostGeometry(pugi::xml_node geometryElement, const HostGeometry& geometry);

// A readable listing: bodies with measures, faces and recognised features, the feature tree, sheet-metal
// and weldment data.
void PrintHostGeometry(std::ostream& out, const HostGeometry& geometry);

}  // namespace host
