// The `morvane` program: the simulated host run from the command line. `morvane print <document>` opens
// a host document and prints its model: configurations, properties, components, bodies, features,
// measures and storage streams.
#include <iostream>
#include <string>

#include "host/DocumentFile.h"
#include "host/ModelDescription.h"

#if __has_include("host/ModelGeometryXml.h")
#include "host/ModelGeometryXml.h"
#define MRV_MORVANE_PRINTS_GEOMETRY 1
#else
#define MRV_MORVANE_PRINTS_GEOMETRY 0
#endif

namespace {

const char* TypeName(int type) {
  switch (type) {
    case Morvhost::mrvDocPART:
      return "part";
    case Morvhost::mrvDocASSEMBLY:
      return "assembly";
    case Morvhost::mrvDocDRAWING:
      return "drawing";
    default:
      return "unknown";
  }
}

void PrintProperties(std::ostream& out, const std::vector<Morvhost::ModelProperty>& properties, const char* indent) {
  for (const auto& p : properties)
    out << indent << "property \"" << p.name.ToUtf8() << "\" = \"" << p.value.ToUtf8() << "\"\n";
}

void Print(std::ostream& out, const Morvhost::ModelDescription& d) {
  out << "document " << d.path.ToUtf8() << "\n";
  out << "type " << TypeName(d.type) << "\n";
  out << "active configuration \"" << d.activeConfiguration.ToUtf8() << "\"\n";
  PrintProperties(out, d.properties, "");
  for (const auto& [id, value] : d.settings) out << "setting " << id << " = " << value << "\n";
  for (const auto& c : d.configurations) {
    out << "configuration \"" << c.name.ToUtf8() << "\" id " << c.id;
    if (!c.material.IsEmpty() || !c.materialDatabase.IsEmpty())
      out << " material \"" << c.material.ToUtf8() << "\" from \"" << c.materialDatabase.ToUtf8() << "\"";
    out << "\n";
    PrintProperties(out, c.properties, "  ");
    for (const auto& component : c.components) {
      out << "  component \"" << component.name.ToUtf8() << "\" -> " << component.path.ToUtf8();
      if (!component.configuration.IsEmpty()) out << " [" << component.configuration.ToUtf8() << "]";
      out << " suppression " << component.suppression << " at (" << component.transform[9] << ", "
          << component.transform[10] << ", " << component.transform[11] << ")\n";
    }
#if MRV_MORVANE_PRINTS_GEOMETRY
    host::PrintHostGeometry(out, c.geometry);
#endif
  }
  for (const auto& [name, bytes] : d.streams) out << "stream \"" << name << "\" " << bytes.size() << " bytes\n";
}

int Usage() {
  std::cerr << "usage: morvane print <document>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  if (command == "print") {
    if (argc != 3) return Usage();
    Morvhost::ModelDescription description;
    std::string error;
    if (!Morvhost::DocumentFile::Read(CString::FromUtf8(argv[2]), description, error)) {
      std::cerr << "morvane: " << error << "\n";
      return 1;
    }
    Print(std::cout, description);
    return 0;
  }
  return Usage();
}
