// Reading and writing "model.xml". Every field is checked: a reader that guessed would turn a damaged
// document into a silently different model.
#include "ModelXml.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include <pugixml.hpp>

#include "host/DocumentFile.h"

#if __has_include("host/ModelGeometryXml.h")
#include "host/ModelGeometryXml.h"
// With the geometry header present, a configuration's geometry is both read and written.
#define MRV_HOST_HAS_GEOMETRY_XML 1
#else
// Without the header, Configuration still accepts one geometry element but does not look inside
// it, and Write emits none.
#define MRV_HOST_HAS_GEOMETRY_XML 0
#endif

namespace Morvhost {

namespace {
const char kRoot[] = "morvane-document";

// A component's costing marks, each an optional attribute "1" (written only when set).
struct ComponentMark {
  const char* attribute;
  // Pointer to member, so Component and Write can both loop over one table; a new row in it is
  // read and written with no further code.
  bool ModelComponent::*mark;
};
const ComponentMark kComponentMarks[] = {
    {"excluded", &ModelComponent::excluded},
    {"library", &ModelComponent::library},
    {"partshelf", &ModelComponent::partshelf},
};

// Labels an element for error messages by its tag and, if it has one, its name attribute, so a bad
// component can be found among many.
std::string Where(const pugi::xml_node& node) {
  std::string name = node.name();
  if (pugi::xml_attribute a = node.attribute("name")) name += " \"" + std::string(a.value()) + "\"";
  return "<" + name + ">";
}

// Field readers that share one error convention: return true, or store a message and return false.
// Callers stop at the first false, so the message describes the first problem met.
class ModelXmlReader {
 public:
  explicit ModelXmlReader(std::string& error) : m_error(error) {}

  // Returns false in every case so that a caller can report and leave in one statement.
  bool Fail(const pugi::xml_node& node, const std::string& problem) {
    m_error = Where(node) + ": " + problem;
    return false;
  }

  // An absent optional field empties the output and succeeds. With nonEmpty set, a field that is
  // present but blank fails even when it is not required.
  bool Text(const pugi::xml_node& node, const char* field, CString& out, bool required, bool nonEmpty) {
    pugi::xml_attribute a = node.attribute(field);
    if (!a) {
      if (required) return Fail(node, std::string("missing field \"") + field + "\"");
      out.Empty();
      return true;
    }
    if (nonEmpty && !*a.value()) return Fail(node, std::string("empty field \"") + field + "\"");
    out = CString::FromUtf8(a.value());
    return true;
  }

  // Both bounds are inclusive. Callers name T explicitly because literal bounds are int and would
  // clash with a short or long output during deduction.
  template <class T>
  bool Integer(const pugi::xml_node& node, const char* field, T& out, T low, T high) {
    pugi::xml_attribute a = node.attribute(field);
    if (!a) return Fail(node, std::string("missing field \"") + field + "\"");
    std::string_view text = a.value();
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing the end pointer refuses trailing characters, such as "12x". The range is tested on
    // the long long, before narrowing: "65537" read as a 16-bit short would otherwise turn into 1.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < low || value > high)
      return Fail(node, std::string("field \"") + field + "\" is not a whole number from " + std::to_string(low) +
                            " to " + std::to_string(high) + ": \"" + a.value() + "\"");
    out = static_cast<T>(value);
    return true;
  }

  // Reads exactly count numbers separated by spaces. The output may be partly filled on failure,
  // so callers must discard it then, as Configuration does with its local component.
  bool Doubles(const pugi::xml_node& node, const char* field, double* out, size_t count) {
    pugi::xml_attribute a = node.attribute(field);
    if (!a) return Fail(node, std::string("missing field \"") + field + "\"");
    std::string_view text = a.value();
    size_t read = 0;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (p < end) {
      while (p < end && *p == ' ') ++p;
      // Reached when the text ends in spaces; without it the parse below would fail on an empty
      // range.
      if (p == end) break;
      double value = 0;
      auto [next, ec] = std::from_chars(p, end, value);
      // from_chars accepts "inf" and "nan", hence the finite test. Testing read against count
      // before storing keeps a 13th transform number from being written past the array, and
      // "1.5,2" fails because a comma follows the number.
      if (ec != std::errc() || !std::isfinite(value) || read == count || (next < end && *next != ' '))
        return Fail(node, std::string("field \"") + field + "\" must hold " + std::to_string(count) + " numbers");
      out[read++] = value;
      p = next;
    }
    // Catches too few numbers, including a blank attribute, where the loop above never stores
    // anything.
    if (read != count)
      return Fail(node, std::string("field \"") + field + "\" must hold " + std::to_string(count) + " numbers");
    return true;
  }

  // Used for the document's own list and for those of configurations. The set of seen names is
  // local to a call, so a configuration may reuse a document property's name.
  bool Properties(const pugi::xml_node& list, std::vector<ModelProperty>& out) {
    std::set<std::u16string> seen;
    for (pugi::xml_node p : list.children()) {
      if (p.type() != pugi::node_element) continue;
      if (std::string(p.name()) != "property") return Fail(p, "unexpected element in <properties>");
      ModelProperty property;
      // The name must have text; the value must be present but may be blank.
      if (!Text(p, "name", property.name, true, true) || !Text(p, "value", property.value, true, false)) return false;
      // Only the lowered copy is compared, so "Weight" and "weight" count as duplicates while the
      // stored property keeps its spelling.
      CString folded = property.name;
      folded.MakeLower();
      if (!seen.insert(folded.str()).second) return Fail(p, "property named twice");
      out.push_back(std::move(property));
    }
    return true;
  }

  bool Component(const pugi::xml_node& node, ModelComponent& c) {
    if (!Text(node, "name", c.name, true, true) || !Text(node, "path", c.path, true, true) ||
        !Text(node, "configuration", c.configuration, false, false) ||
        !Integer<short>(node, "suppression", c.suppression, 0, 4) || !Doubles(node, "transform", c.transform, 12))
      return false;
    if (c.name.Find(u'/') >= 0) return Fail(node, "a component name holds no \"/\"");
    for (const auto& [attribute, mark] : kComponentMarks) {
      // An absent mark leaves the member at its default; a mark that is present must be 0 or 1.
      if (!node.attribute(attribute)) continue;
      short value = 0;
      if (!Integer<short>(node, attribute, value, 0, 1)) return false;
      c.*mark = value != 0;
    }
    return true;
  }

  // Takes the document type because components are allowed in assemblies alone. Read must
  // therefore have parsed the root's type before it reaches a configuration.
  bool Configuration(const pugi::xml_node& node, int type, ModelConfiguration& c) {
    if (!Text(node, "name", c.name, true, true) || !Integer<long>(node, "id", c.id, 1, 0x7FFFFFFF) ||
        !Text(node, "material-database", c.materialDatabase, false, false) ||
        !Text(node, "material", c.material, false, false))
      return false;
    if (node.attribute("flag")) {
      short flag = 0;
      if (!Integer<short>(node, "flag", flag, 0, 1)) return false;
      c.flag = flag != 0;
    }
    bool hadGeometry = false;
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      std::string name = child.name();
      if (name == "properties") {
        if (!Properties(child, c.properties)) return false;
      } else if (name == "components") {
        if (type != mrvDocASSEMBLY) return Fail(child, "only assemblies have components");
        // Component names are compared exactly, unlike property names, so "Bolt" and "bolt" can
        // stand side by side.
        std::set<std::u16string> seen;
        for (pugi::xml_node item : child.children()) {
          if (item.type() != pugi::node_element) continue;
          if (std::string(item.name()) != "component") return Fail(item, "unexpected element in <components>");
          ModelComponent component;
          if (!Component(item, component)) return false;
          if (!seen.insert(component.name.str()).second) return Fail(item, "component named twice");
          c.components.push_back(std::move(component));
        }
      } else if (name == "geometry") {
        if (hadGeometry) return Fail(child, "second <geometry>");
        hadGeometry = true;
#if MRV_HOST_HAS_GEOMETRY_XML
        // Collected apart from m_error so that Fail can prefix it with the configuration's label,
        // which carries the configuration's name.
        std::string problem;
        if (!host::ReadHostGeometry(child, c.geometry, problem))
          return Fail(node, "geometry: " + problem);
#endif
      } else {
        return Fail(child, "unexpected element in <configuration>");
      }
    }
    return true;
  }

 private:
  // Refers to the string passed to Read, so messages reach the caller without copying; that string
  // must outlive the reader.
  std::string& m_error;
};
}  // namespace

// Everything is built in locals and moved out at the end, so a failed read changes the error text
// and leaves description and streamSizes as they were. Stream contents are not in the XML; only
// their declared sizes are returned.
bool ModelXml::Read(const std::string& xml, ModelDescription& description,
                    std::map<std::string, uint64_t>& streamSizes, std::string& error) {
  pugi::xml_document doc;
  // Default parsing: no DTD, no external entities, nothing fetched.
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    // Set directly rather than through Fail, since a failed parse gives no dependable element to
    // name.
    error = std::string("model.xml is not readable XML (") + parsed.description() + " at byte " +
            std::to_string(parsed.offset) + ")";
    return false;
  }
  pugi::xml_node root = doc.document_element();
  ModelXmlReader r(error);
  if (std::string(root.name()) != kRoot) return r.Fail(root, std::string("expected <") + kRoot + ">");
  int version = 0;
  ModelDescription d;
  if (!r.Integer<int>(root, "version", version, 1, 1) || !r.Integer<int>(root, "type", d.type, 1, 3) ||
      !r.Text(root, "active-configuration", d.activeConfiguration, true, true))
    return false;
  std::map<std::string, uint64_t> sizes;
  std::set<long> ids;
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string name = child.name();
    if (name == "properties") {
      if (!r.Properties(child, d.properties)) return false;
    } else if (name == "settings") {
      for (pugi::xml_node s : child.children()) {
        if (s.type() != pugi::node_element) continue;
        if (std::string(s.name()) != "setting") return r.Fail(s, "unexpected element in <settings>");
        long id = 0, value = 0;
        // The lowest value is spelled as a subtraction because 0x80000000 is unsigned where int
        // has 32 bits, and negating it would stay positive.
        if (!r.Integer<long>(s, "id", id, 0, 0x7FFFFFFF) ||
            !r.Integer<long>(s, "value", value, -0x7FFFFFFF - 1, 0x7FFFFFFF))
          return false;
        // emplace leaves an existing entry alone and reports false, so a repeated id is an error
        // rather than an overwrite.
        if (!d.settings.emplace(id, value).second) return r.Fail(s, "setting given twice");
      }
    } else if (name == "configuration") {
      ModelConfiguration c;
      if (!r.Configuration(child, d.type, c)) return false;
      // Must run before the push_back below, or the configuration would find itself.
      if (d.FindConfiguration(c.name)) return r.Fail(child, "configuration named twice");
      if (!ids.insert(c.id).second) return r.Fail(child, "configuration id used twice");
      d.configurations.push_back(std::move(c));
    } else if (name == "streams") {
      for (pugi::xml_node s : child.children()) {
        if (s.type() != pugi::node_element) continue;
        if (std::string(s.name()) != "stream") return r.Fail(s, "unexpected element in <streams>");
        std::string streamName = s.attribute("name").value();
        if (!DocumentFile::IsValidStreamName(streamName)) return r.Fail(s, "invalid stream name");
        long long size = 0;
        if (!r.Integer<long long>(s, "size", size, 0, static_cast<long long>(DocumentFile::kMaxEntrySize)))
          return false;
        // The cast cannot change the value, as Integer has already refused negative sizes.
        if (!sizes.emplace(streamName, static_cast<uint64_t>(size)).second) return r.Fail(s, "stream listed twice");
      }
    } else {
      return r.Fail(child, "unexpected element in the document");
    }
  }
  if (d.configurations.empty()) return r.Fail(root, "no configuration");
  // Checked after the loop because the active configuration may be any of those listed, including
  // the last.
  if (!d.FindConfiguration(d.activeConfiguration))
    return r.Fail(root, "the active configuration \"" + d.activeConfiguration.ToUtf8() + "\" does not exist");
  description = std::move(d);
  streamSizes = std::move(sizes);
  return true;
}

// Performs no checks of its own. A description that breaks Read's rules, for example one with no
// configurations, is still written but will be refused when read back.
std::string ModelXml::Write(const ModelDescription& d) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child(kRoot);
  root.append_attribute("version") = 1;
  root.append_attribute("type") = d.type;
  root.append_attribute("active-configuration") = d.activeConfiguration.ToUtf8().c_str();
  // An empty list produces no element, which Read takes as no properties. The node is a light
  // handle, so passing it by value still changes the document.
  auto writeProperties = [](pugi::xml_node parent, const std::vector<ModelProperty>& properties) {
    if (properties.empty()) return;
    pugi::xml_node list = parent.append_child("properties");
    for (const auto& p : properties) {
      pugi::xml_node item = list.append_child("property");
      item.append_attribute("name") = p.name.ToUtf8().c_str();
      item.append_attribute("value") = p.value.ToUtf8().c_str();
    }
  };
  writeProperties(root, d.properties);
  if (!d.settings.empty()) {
    pugi::xml_node list = root.append_child("settings");
    for (const auto& [id, value] : d.settings) {
      pugi::xml_node item = list.append_child("setting");
      item.append_attribute("id") = static_cast<long long>(id);
      item.append_attribute("value") = static_cast<long long>(value);
    }
  }
  for (const auto& c : d.configurations) {
    pugi::xml_node node = root.append_child("configuration");
    node.append_attribute("name") = c.name.ToUtf8().c_str();
    node.append_attribute("id") = static_cast<long long>(c.id);
    // Blank optional texts are left out; Text turns the missing attribute back into an empty
    // string, so the round trip keeps them.
    if (!c.materialDatabase.IsEmpty()) node.append_attribute("material-database") = c.materialDatabase.ToUtf8().c_str();
    if (!c.material.IsEmpty()) node.append_attribute("material") = c.material.ToUtf8().c_str();
    if (c.flag) node.append_attribute("flag") = 1;
    writeProperties(node, c.properties);
    if (!c.components.empty()) {
      pugi::xml_node list = node.append_child("components");
      for (const auto& component : c.components) {
        pugi::xml_node item = list.append_child("component");
        item.append_attribute("name") = component.name.ToUtf8().c_str();
        item.append_attribute("path") = component.path.ToUtf8().c_str();
        if (!component.configuration.IsEmpty())
          item.append_attribute("configuration") = component.configuration.ToUtf8().c_str();
        item.append_attribute("suppression") = component.suppression;
        std::string transform;
        for (int i = 0; i < 12; ++i) {
          // Without a precision argument, to_chars gives the shortest text that parses back to the
          // same double, whatever the locale: 0.1 becomes "0.1". The longest such text has 24
          // characters, so 32 suffice and the error code can be ignored.
          char buffer[32];
          auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, component.transform[i]);
          (void)ec;
          if (i) transform += ' ';
          // to_chars adds no terminating zero, so the text is bounded by the returned end pointer.
          transform.append(buffer, end);
        }
        item.append_attribute("transform") = transform.c_str();
        for (const auto& [attribute, mark] : kComponentMarks)
          if (component.*mark) item.append_attribute(attribute) = 1;
      }
    }
#if MRV_HOST_HAS_GEOMETRY_XML
    host::WriteHostGeometry(node.append_child("geometry"), c.geometry);
#endif
  }
  if (!d.streams.empty()) {
    pugi::xml_node list = root.append_child("streams");
    for (const auto& [name, bytes] : d.streams) {
      pugi::xml_node item = list.append_child("stream");
      item.append_attribute("name") = name.c_str();
      // Only the byte count goes into the XML, for Read to hand back through streamSizes.
      item.append_attribute("size") = static_cast<unsigned long long>(bytes.size());
    }
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace Morvhost
