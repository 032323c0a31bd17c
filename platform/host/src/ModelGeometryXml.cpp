// Reads, writes and prints the geometry part of a host document. Numbers are written in the C locale with
// enough digits to read back the same double; every read field is checked and a failure names the element.
#include "host/ModelGeometryXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <set>
#include <sstream>
#include <stdexcept>

namespace host {

namespace {

// Converts a HostGeometry to and from pugixml elements and prints it as indented text. Reading
// turns bodies into structures first, then features, the weldment and annotations, because the
// later parts refer to the earlier ones by name or id. A failed check throws ReadError, which
// ReadHostGeometry turns into a false return and a message, so the small readers need no error
// codes. Writers and readers agree on attribute names and on these tables, so a new field needs a
// change on both sides.
const char* const kSurfaceNames[] = {"plane", "cylinder", "cone", "sphere", "torus", "bspline"};
// Both tables are indexed by enum value, so their order must follow SurfaceKind and CurveKind.
// Renaming an entry makes documents that hold the old name unreadable.
const char* const kCurveNames[] = {"line", "circle", "arc", "ellipse", "spline"};

}  // namespace

// The kind is used as an index without a range check, so it must be one of the named values.
const char* SurfaceKindName(SurfaceKind kind) { return kSurfaceNames[static_cast<int>(kind)]; }
const char* CurveKindName(CurveKind kind) { return kCurveNames[static_cast<int>(kind)]; }

// Searches the table for an exact, case-sensitive match and leaves `kind` untouched when there is
// none, so the result must be checked. For example, "sphere" matches at index 3 and gives the enum
// value 3. The bound 6 has to grow with the table.
bool ParseSurfaceKind(const std::string& text, SurfaceKind& kind) {
  for (int i = 0; i < 6; ++i)
    if (text == kSurfaceNames[i]) {
      kind = static_cast<SurfaceKind>(i);
      return true;
    }
  return false;
}

// ReadFeature refuses a <pattern> element on a feature whose type is not listed here, so a new
// pattern type must be added before documents using it can be read.
bool IsPatternType(const std::string& typeName) {
  for (const char* name : {"LPattern", "CirPattern", "MirrorPattern", "TablePattern", "SketchPattern", "CurvePattern"})
    if (typeName == name) return true;
  return false;
}

// Works as ParseSurfaceKind does, over the five curve names; "arc" gives the value 2.
bool ParseCurveKind(const std::string& text, CurveKind& kind) {
  for (int i = 0; i < 5; ++i)
    if (text == kCurveNames[i]) {
      kind = static_cast<CurveKind>(i);
      return true;
    }
  return false;
}

namespace {

// ---- writing ----

std::string NumberText(double v) {
  // to_chars writes the shortest text that reads back as the same double, at most 24 characters,
  // so 32 are enough. It adds no terminator, which is why the string's end comes from r.ptr.
  // Values must be finite, since ParseDouble refuses "inf" and "nan" on reading.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Joins the components with single spaces, the form Vector splits again: {1, 0, 0.5} becomes "1 0
// 0.5".
std::string VecText(const Vec3& v) { return NumberText(v.x) + " " + NumberText(v.y) + " " + NumberText(v.z); }

std::string IdsText(const std::vector<int>& ids) {
  std::string s;
  for (int id : ids) {
    // The separator goes before each id but the first, so {4, 7} gives "4 7". An empty list gives
    // an empty string, which Ids reads back as an empty list.
    if (!s.empty()) s += ' ';
    s += std::to_string(id);
  }
  return s;
}

// The setters append without looking for an existing attribute, so each name may be set once per
// element. pugixml copies the text, so the temporary string may end with the statement.
void SetNumber(pugi::xml_node n, const char* name, double v) { n.append_attribute(name) = NumberText(v).c_str(); }
void SetInt(pugi::xml_node n, const char* name, int v) { n.append_attribute(name) = std::to_string(v).c_str(); }
void SetBool(pugi::xml_node n, const char* name, bool v) { n.append_attribute(name) = v ? "1" : "0"; }
void SetText(pugi::xml_node n, const char* name, const std::string& v) { n.append_attribute(name) = v.c_str(); }
void SetVec(pugi::xml_node n, const char* name, const Vec3& v) { n.append_attribute(name) = VecText(v).c_str(); }
void SetIds(pugi::xml_node n, const char* name, const std::vector<int>& v) {
  n.append_attribute(name) = IdsText(v).c_str();
}

void WriteNames(pugi::xml_node parent, const char* element, const std::vector<std::string>& names) {
  for (const auto& name : names) SetText(parent.append_child(element), "name", name);
}

void WriteRecognised(pugi::xml_node parent, const RecognisedFeatures& r) {
  // A value equal to the default writes no element at all; ReadBody then leaves the default in
  // place, so the round trip gives the same value.
  if (r == RecognisedFeatures{}) return;
  pugi::xml_node n = parent.append_child("recognised");
  for (const auto& h : r.holes) {
    pugi::xml_node e = n.append_child("hole");
    SetInt(e, "id", h.id);
    SetInt(e, "volumeId", h.volumeId);
    SetVec(e, "axis", h.axis);
    SetIds(e, "faces", h.faces);
    SetInt(e, "type", h.type);
    SetNumber(e, "counterDiameter", h.counterDiameter);
    SetNumber(e, "counterDepth", h.counterDepth);
    SetNumber(e, "diameter", h.diameter);
    SetNumber(e, "depth", h.depth);
    SetBool(e, "noProfileCut", h.noProfileCut);
    SetBool(e, "tapped", h.tapped);
    SetNumber(e, "threadDiameter", h.threadDiameter);
    SetBool(e, "compound", h.compound);
    SetIds(e, "subHoles", h.subHoles);
    SetNumber(e, "volume", h.volume);
  }
  for (const auto& m : r.milling) {
    pugi::xml_node e = n.append_child("milling");
    SetInt(e, "id", m.id);
    SetVec(e, "direction", m.direction);
    SetIds(e, "faces", m.faces);
    SetNumber(e, "depth", m.depth);
    SetNumber(e, "cornerRadius", m.cornerRadius);
    SetNumber(e, "floorRadius", m.floorRadius);
    SetNumber(e, "secondRadius", m.secondRadius);
    SetBool(e, "open", m.open);
    SetInt(e, "type", m.type);
    SetNumber(e, "volume", m.volume);
  }
  for (const auto& t : r.turning) {
    pugi::xml_node e = n.append_child("turning");
    SetInt(e, "id", t.id);
    SetInt(e, "secondBodyId", t.secondBodyId);
    SetIds(e, "faces", t.faces);
    SetNumber(e, "outerRadius", t.outerRadius);
    SetInt(e, "kind", t.kind);
    SetInt(e, "type", t.type);
    SetInt(e, "nestedHoleId", t.nestedHoleId);
    SetNumber(e, "grooveLength", t.grooveLength);
    SetInt(e, "grooveInteger", t.grooveInteger);
    SetNumber(e, "volume", t.volume);
  }
  for (const auto& c : r.chamfers) {
    pugi::xml_node e = n.append_child("chamfer");
    SetInt(e, "id", c.id);
    SetBool(e, "isChamfer", c.isChamfer);
    SetVec(e, "direction", c.direction);
    SetIds(e, "faces", c.faces);
    SetNumber(e, "volume", c.volume);
  }
  for (const auto& c : r.endCuts) {
    pugi::xml_node e = n.append_child("endCut");
    SetInt(e, "id", c.id);
    SetNumber(e, "cutLength", c.cutLength);
    SetNumber(e, "cutArea", c.cutArea);
  }
  for (const auto& p : r.holePatterns) {
    pugi::xml_node e = n.append_child("holePattern");
    SetInt(e, "id", p.id);
    SetIds(e, "members", p.members);
    // Left out when empty because the reader treats it as optional. The members are written even
    // when empty, since the reader insists on that attribute.
    if (!p.skipped.empty()) SetIds(e, "skipped", p.skipped);
  }
}

void WriteBody(pugi::xml_node parent, const GeomBody& b) {
  pugi::xml_node n = parent.append_child("body");
  SetText(n, "name", b.name);
  SetBool(n, "sheet", b.sheet);
  // Stored as the enum's number, unlike curves and surfaces, which are stored by name. Renumbering
  // BodyKind would therefore change what existing documents mean, and the reader accepts only 0 to
  // 3.
  SetInt(n, "kind", static_cast<int>(b.kind));
  SetBool(n, "visible", b.visible);
  // A value equal to the reader's default is left out here, as with the fault, solid and owner
  // below; reading puts the default back.
  if (b.memberType != 0) SetInt(n, "memberType", b.memberType);
  SetNumber(n, "volume", b.volume);
  SetNumber(n, "area", b.area);
  SetVec(n, "boxMin", b.boxMin);
  SetVec(n, "boxMax", b.boxMax);
  SetNumber(n, "density", b.density);
  SetText(n, "material", b.material);
  // The result flag is stored only beside a non-zero fault code; without one it reads back as
  // false.
  if (b.booleanFault) {
    SetInt(n, "booleanFault", b.booleanFault);
    SetBool(n, "faultGivesResult", b.faultGivesResult);
  }
  if (!b.solid.empty()) SetText(n, "solid", b.solid);
  if (b.carving) {
    pugi::xml_node c = n.append_child("carving");
    SetVec(c, "boxMin", b.carving->boxMin);
    SetVec(c, "boxMax", b.carving->boxMax);
    // Zero is omitted, and ReadCarving supplies 0 when the attribute is absent.
    if (b.carving->cylinderVolume > 0) SetNumber(c, "cylinderVolume", b.carving->cylinderVolume);
    for (const auto& p : b.carving->pieces) {
      pugi::xml_node e = c.append_child("piece");
      SetText(e, "solid", p.solid);
      SetNumber(e, "volume", p.volume);
      SetVec(e, "boxMin", p.boxMin);
      SetVec(e, "boxMax", p.boxMax);
    }
  }
  for (const auto& v : b.vertices) {
    pugi::xml_node e = n.append_child("vertex");
    SetInt(e, "id", v.id);
    SetVec(e, "point", v.point);
  }
  for (const auto& ed : b.edges) {
    pugi::xml_node e = n.append_child("edge");
    SetInt(e, "id", ed.id);
    SetText(e, "curve", CurveKindName(ed.curve));
    SetNumber(e, "length", ed.length);
    SetVec(e, "start", ed.start);
    SetVec(e, "end", ed.end);
    SetVec(e, "centre", ed.centre);
    SetVec(e, "axis", ed.axis);
    SetNumber(e, "radius", ed.radius);
    // A vertex id of 0 means the edge has no such vertex; the reader skips its existence check for
    // that value.
    SetInt(e, "startVertex", ed.startVertex);
    SetInt(e, "endVertex", ed.endVertex);
  }
  for (const auto& f : b.faces) {
    pugi::xml_node e = n.append_child("face");
    SetInt(e, "id", f.id);
    SetText(e, "surface", SurfaceKindName(f.surface));
    SetNumber(e, "area", f.area);
    SetVec(e, "normal", f.normal);
    SetVec(e, "origin", f.origin);
    SetNumber(e, "radius", f.radius);
    SetNumber(e, "radius2", f.radius2);
    SetBool(e, "through", f.through);
    // Owner 0 stands for a face without an owning feature and is not written.
    if (f.owner) SetInt(e, "owner", f.owner);
    for (const auto& l : f.loops) {
      pugi::xml_node le = e.append_child("loop");
      SetBool(le, "outer", l.outer);
      SetIds(le, "edges", l.edges);
    }
  }
  if (b.sheetMetal) {
    const SheetMetalData& s = *b.sheetMetal;
    pugi::xml_node e = n.append_child("sheetMetal");
    SetNumber(e, "thickness", s.thickness);
    SetNumber(e, "bendRadius", s.bendRadius);
    SetNumber(e, "flatLength", s.flatLength);
    SetNumber(e, "flatWidth", s.flatWidth);
    for (const auto& bend : s.bends) {
      pugi::xml_node c = e.append_child("bend");
      SetText(c, "name", bend.name);
      SetNumber(c, "angle", bend.angle);
      SetNumber(c, "radius", bend.radius);
      SetNumber(c, "length", bend.length);
    }
    for (const auto& cp : s.cutPaths) {
      pugi::xml_node c = e.append_child("cutPath");
      SetText(c, "name", cp.name);
      SetNumber(c, "length", cp.length);
      SetBool(c, "internal", cp.internal);
    }
    for (const auto& p : s.punches) {
      pugi::xml_node c = e.append_child("punch");
      SetText(c, "name", p.name);
      SetText(c, "toolPath", p.toolPath);
      SetInt(c, "count", p.count);
    }
  }
  WriteRecognised(n, b.recognised);
}

// Writes a feature and then its sub-features as nested <feature> elements in list order. Reading
// keeps that order, which the later checks depend on when they walk elements and structures side
// by side.
void WriteFeature(pugi::xml_node parent, const GeomFeature& f) {
  pugi::xml_node n = parent.append_child("feature");
  SetInt(n, "id", f.id);
  SetText(n, "name", f.name);
  SetText(n, "type", f.typeName);
  SetBool(n, "suppressed", f.suppressed);
  WriteNames(n, "featureBody", f.bodies);
  for (const auto& r : f.faces) {
    pugi::xml_node e = n.append_child("featureFace");
    SetText(e, "body", r.body);
    SetInt(e, "face", r.face);
  }
  for (const auto& [name, value] : f.properties) {
    pugi::xml_node e = n.append_child("property");
    SetText(e, "name", name);
    SetText(e, "value", value);
  }
  if (f.pattern) {
    pugi::xml_node e = n.append_child("pattern");
    SetInt(e, "count1", f.pattern->count1);
    SetInt(e, "count2", f.pattern->count2);
    SetInt(e, "skipped", f.pattern->skipped);
    SetBool(e, "seedOnly", f.pattern->seedOnly);
    SetIds(e, "seeds", f.pattern->seeds);
  }
  // This tests whether a sensor type is present, not its value, so type 0 is written too.
  if (f.sensorType) SetInt(n.append_child("sensor"), "type", *f.sensorType);
  for (const auto& sub : f.subFeatures) WriteFeature(n, sub);
}

// ---- reading ----

struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Names an element for messages: <face id="3"> in <body name="Block">.
std::string Describe(const pugi::xml_node& n) {
  std::string s = "<";
  s += n.name();
  // The name is preferred, and the id serves for elements without one.
  if (pugi::xml_attribute a = n.attribute("name")) s += std::string(" name=\"") + a.value() + "\"";
  else if (pugi::xml_attribute id = n.attribute("id")) s += std::string(" id=\"") + id.value() + "\"";
  s += ">";
  pugi::xml_node p = n.parent();
  // Climbs through the parents until <geometry> or a node that is not an element, so a loop is
  // reported as <loop> in <face id="3"> in <body name="Block">.
  if (p && p.type() == pugi::node_element && std::strcmp(p.name(), "geometry") != 0) s += " in " + Describe(p);
  return s;
}

// Does not return, which lets Bool and ReadWeldment's checkBody end in a call to it without a
// return value. The exception unwinds to ReadHostGeometry.
[[noreturn]] void Fail(const pugi::xml_node& n, const std::string& what) {
  throw ReadError("geometry: " + Describe(n) + ": " + what);
}

pugi::xml_attribute Need(const pugi::xml_node& n, const char* name) {
  pugi::xml_attribute a = n.attribute(name);
  if (!a) Fail(n, std::string("attribute \"") + name + "\" is missing");
  return a;
}

// from_chars accepts neither leading spaces nor a plus sign, so these are stripped first: " +2.5"
// reads as 2.5.
bool ParseDouble(std::string_view text, double& v) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up and the result finite. "2.5mm" stops before the "m" and fails,
  // an empty text fails with an error code, and "inf" parses but fails the last test.
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(v);
}

double Number(const pugi::xml_node& n, const char* name) {
  const char* text = Need(n, name).value();
  double v = 0;
  if (!ParseDouble(text, v)) Fail(n, std::string("attribute \"") + name + "\" is not a number: \"" + text + "\"");
  return v;
}

// Zero passes; only values below it are refused.
double NonNegative(const pugi::xml_node& n, const char* name) {
  double v = Number(n, name);
  if (v < 0) Fail(n, std::string("attribute \"") + name + "\" is negative");
  return v;
}

// The default applies only when the attribute is absent. One that is present but malformed still
// fails, and the same holds for OptInt, OptBool and OptVector.
double OptNumber(const pugi::xml_node& n, const char* name, double def) {
  return n.attribute(name) ? Number(n, name) : def;
}

int Int(const pugi::xml_node& n, const char* name) {
  const char* text = Need(n, name).value();
  int v = 0;
  const char* end = text + std::strlen(text);
  auto r = std::from_chars(text, end, v);
  // Stricter than ParseDouble: " 3", "+3" and "3.0" all fail, and so does a number too large for
  // int, which from_chars reports through r.ec.
  if (r.ec != std::errc() || r.ptr != end || r.ptr == text)
    Fail(n, std::string("attribute \"") + name + "\" is not an integer: \"" + text + "\"");
  return v;
}

int OptInt(const pugi::xml_node& n, const char* name, int def) { return n.attribute(name) ? Int(n, name) : def; }

// The writer produces 1 and 0; the words are accepted as well, in lower case only.
bool Bool(const pugi::xml_node& n, const char* name) {
  std::string text = Need(n, name).value();
  if (text == "1" || text == "true") return true;
  if (text == "0" || text == "false") return false;
  Fail(n, std::string("attribute \"") + name + "\" is not 0 or 1: \"" + text + "\"");
}

bool OptBool(const pugi::xml_node& n, const char* name, bool def) { return n.attribute(name) ? Bool(n, name) : def; }

std::string Text(const pugi::xml_node& n, const char* name) { return Need(n, name).value(); }

// pugixml gives an empty string for the value of a missing attribute, so absent and empty look the
// same to the caller.
std::string OptText(const pugi::xml_node& n, const char* name) { return n.attribute(name).value(); }

Vec3 Vector(const pugi::xml_node& n, const char* name) {
  std::string text = Need(n, name).value();
  std::istringstream parts(text);
  std::string a, b, c, extra;
  Vec3 v;
  // The stream only splits the text at whitespace; ParseDouble converts the words, which keeps the
  // stream's number parsing out of it. "1 0 0" passes, while "1 0" lacks a word and "1 0 0 5"
  // fails on the extra one.
  if (!(parts >> a >> b >> c) || (parts >> extra) || !ParseDouble(a, v.x) || !ParseDouble(b, v.y) ||
      !ParseDouble(c, v.z))
    Fail(n, std::string("attribute \"") + name + "\" is not three numbers: \"" + text + "\"");
  return v;
}

Vec3 OptVector(const pugi::xml_node& n, const char* name) { return n.attribute(name) ? Vector(n, name) : Vec3{}; }

// `required` decides only whether the attribute may be missing. An attribute that is present but
// empty gives an empty list either way, and order and duplicates are kept as written.
std::vector<int> Ids(const pugi::xml_node& n, const char* name, bool required) {
  if (!required && !n.attribute(name)) return {};
  std::string text = Need(n, name).value();
  std::istringstream parts(text);
  std::vector<int> ids;
  std::string word;
  while (parts >> word) {
    int v = 0;
    auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    if (r.ec != std::errc() || r.ptr != word.data() + word.size())
      Fail(n, std::string("attribute \"") + name + "\" holds a non-integer: \"" + word + "\"");
    ids.push_back(v);
  }
  return ids;
}

// Member group settings: one table, read and written by the same loops.
struct GroupField {
  const char* name;
  char kind;  // 'f' flag, 'i' integer, 'n' number
  // Position within the MemberGroup array that `kind` selects: flags, integers or numbers.
  int index;
};
// Indexes start again at 0 for each kind, so numberC is numbers[2]. A new row is read and written
// without further code, provided its array has that slot.
constexpr GroupField kGroupFields[] = {{"flagA", 'f', 0},   {"flagB", 'f', 1},   {"flagC", 'f', 2},
                                       {"flagD", 'f', 3},   {"integerA", 'i', 0}, {"integerB", 'i', 1},
                                       {"numberA", 'n', 0}, {"numberB", 'n', 1},  {"numberC", 'n', 2},
                                       {"numberD", 'n', 3}};

// Only the named child elements are allowed, so a misspelt element is not silently dropped.
void CheckChildren(const pugi::xml_node& n, std::initializer_list<const char*> allowed) {
  for (pugi::xml_node c : n.children()) {
    // Comments and text between elements are passed over.
    if (c.type() != pugi::node_element) continue;
    bool ok = false;
    for (const char* a : allowed) ok = ok || std::strcmp(c.name(), a) == 0;
    if (!ok) Fail(n, std::string("unexpected element <") + c.name() + ">");
  }
}

// Works for any item type with an integer `id`. The failure is reported against the containing
// element, with the first repeated id in the message.
template <class T>
void CheckUniqueIds(const pugi::xml_node& n, const std::vector<T>& items, const char* what) {
  std::set<int> seen;
  for (const auto& item : items)
    if (!seen.insert(item.id).second) Fail(n, std::string("duplicate ") + what + " id " + std::to_string(item.id));
}

// `known` must hold the ids of all faces of the body, which is why ReadBody reads the recognised
// features last.
void CheckFaceIds(const pugi::xml_node& n, const std::vector<int>& faces, const std::set<int>& known) {
  for (int f : faces)
    if (!known.count(f)) Fail(n, "refers to face " + std::to_string(f) + ", which the body does not have");
}

RecognisedFeatures ReadRecognised(const pugi::xml_node& n, const std::set<int>& faceIds) {
  CheckChildren(n, {"hole", "milling", "turning", "chamfer", "endCut", "holePattern"});
  RecognisedFeatures r;
  // One set serves every kind of feature, so a hole and a chamfer in the same body cannot both
  // have id 4.
  std::set<int> ids;
  // Records the id and hands it back, so that claiming and assigning happen in one expression.
  auto claim = [&](const pugi::xml_node& e, int id) {
    if (!ids.insert(id).second) Fail(e, "feature id " + std::to_string(id) + " is used twice in the body");
    return id;
  };
  for (pugi::xml_node e : n.children("hole")) {
    RecognisedHole h;
    h.id = claim(e, Int(e, "id"));
    // Falls back to the hole's own id, so h.id must be set before this line.
    h.volumeId = OptInt(e, "volumeId", h.id);
    h.axis = Vector(e, "axis");
    h.faces = Ids(e, "faces", false);
    CheckFaceIds(e, h.faces, faceIds);
    h.type = OptInt(e, "type", 0);
    h.counterDiameter = OptNumber(e, "counterDiameter", 0);
    h.counterDepth = OptNumber(e, "counterDepth", 0);
    h.diameter = NonNegative(e, "diameter");
    h.depth = NonNegative(e, "depth");
    h.noProfileCut = OptBool(e, "noProfileCut", false);
    h.tapped = OptBool(e, "tapped", false);
    h.threadDiameter = OptNumber(e, "threadDiameter", 0);
    h.compound = OptBool(e, "compound", false);
    h.subHoles = Ids(e, "subHoles", false);
    h.volume = NonNegative(e, "volume");
    r.holes.push_back(h);
  }
  for (pugi::xml_node e : n.children("milling")) {
    RecognisedMilling m;
    m.id = claim(e, Int(e, "id"));
    m.direction = Vector(e, "direction");
    m.faces = Ids(e, "faces", false);
    CheckFaceIds(e, m.faces, faceIds);
    m.depth = NonNegative(e, "depth");
    m.cornerRadius = OptNumber(e, "cornerRadius", 0);
    m.floorRadius = OptNumber(e, "floorRadius", 0);
    m.secondRadius = OptNumber(e, "secondRadius", 0);
    m.open = OptBool(e, "open", false);
    m.type = Int(e, "type");
    m.volume = NonNegative(e, "volume");
    r.milling.push_back(m);
  }
  for (pugi::xml_node e : n.children("turning")) {
    RecognisedTurning t;
    t.id = claim(e, Int(e, "id"));
    // Absence is kept as -1 rather than 0, because 0 passes as an id here; nestedHoleId below does
    // the same.
    t.secondBodyId = OptInt(e, "secondBodyId", -1);
    t.faces = Ids(e, "faces", false);
    CheckFaceIds(e, t.faces, faceIds);
    t.outerRadius = NonNegative(e, "outerRadius");
    t.kind = Int(e, "kind");
    t.type = Int(e, "type");
    t.nestedHoleId = OptInt(e, "nestedHoleId", -1);
    t.grooveLength = OptNumber(e, "grooveLength", 0);
    t.grooveInteger = OptInt(e, "grooveInteger", 0);
    t.volume = NonNegative(e, "volume");
    r.turning.push_back(t);
  }
  for (pugi::xml_node e : n.children("chamfer")) {
    RecognisedChamfer c;
    c.id = claim(e, Int(e, "id"));
    c.isChamfer = Bool(e, "isChamfer");
    c.direction = Vector(e, "direction");
    c.faces = Ids(e, "faces", false);
    CheckFaceIds(e, c.faces, faceIds);
    c.volume = NonNegative(e, "volume");
    r.chamfers.push_back(c);
  }
  for (pugi::xml_node e : n.children("endCut")) {
    RecognisedEndCut c;
    c.id = claim(e, Int(e, "id"));
    c.cutLength = NonNegative(e, "cutLength");
    c.cutArea = NonNegative(e, "cutArea");
    r.endCuts.push_back(c);
  }
  for (pugi::xml_node e : n.children("holePattern")) {
    RecognisedHolePattern p;
    p.id = claim(e, Int(e, "id"));
    p.members = Ids(e, "members", true);
    p.skipped = Ids(e, "skipped", false);
    // With members "4 5 6", a skipped "5" passes and a skipped "7" fails.
    for (int s : p.skipped)
      if (std::find(p.members.begin(), p.members.end(), s) == p.members.end())
        Fail(e, "skipped " + std::to_string(s) + " is not a member of the pattern");
    r.holePatterns.push_back(p);
  }
  // References between features must land on holes of the same body.
  std::set<int> holeIds;
  // Gathered after all holes are read, so a hole may name a sub-hole that stands further down in
  // the document.
  for (const auto& h : r.holes) holeIds.insert(h.id);
  // The ids are read again from the elements instead of from `r`, so that a failure can name the
  // element at fault.
  for (pugi::xml_node e : n.children("holePattern"))
    for (int m : Ids(e, "members", true))
      if (!holeIds.count(m)) Fail(e, "member " + std::to_string(m) + " is not a hole of the body");
  for (pugi::xml_node e : n.children("hole"))
    for (int s : Ids(e, "subHoles", false))
      if (!holeIds.count(s)) Fail(e, "sub-hole " + std::to_string(s) + " is not a hole of the body");
  return r;
}

void CheckBox(const pugi::xml_node& n, const Vec3& min, const Vec3& max) {
  // Equal bounds pass, so a flat box is accepted; one reversed axis is enough to fail.
  if (min.x > max.x || min.y > max.y || min.z > max.z) Fail(n, "boxMin lies beyond boxMax");
}

Carving ReadCarving(const pugi::xml_node& n) {
  CheckChildren(n, {"piece"});
  Carving c;
  c.boxMin = Vector(n, "boxMin");
  c.boxMax = Vector(n, "boxMax");
  CheckBox(n, c.boxMin, c.boxMax);
  c.cylinderVolume = n.attribute("cylinderVolume") ? NonNegative(n, "cylinderVolume") : 0;
  for (pugi::xml_node e : n.children("piece")) {
    // The values are given in the order CarvedPiece declares its fields, and a braced list is
    // evaluated left to right, so the checks run in that order too. Only the solid may be missing.
    CarvedPiece p{OptText(e, "solid"), NonNegative(e, "volume"), Vector(e, "boxMin"), Vector(e, "boxMax")};
    CheckBox(e, p.boxMin, p.boxMax);
    c.pieces.push_back(std::move(p));
  }
  return c;
}

// Reads vertices, edges, faces and recognised features in that order, because edges name vertices,
// loops name edges and recognised features name faces. Each id set must be complete before the
// next group is checked against it. References that need the feature tree are left to
// ReadHostGeometry.
GeomBody ReadBody(const pugi::xml_node& n) {
  CheckChildren(n, {"vertex", "edge", "face", "sheetMetal", "recognised", "carving"});
  GeomBody b;
  b.name = Text(n, "name");
  // Features, weldment parts and annotations refer to a body by its name, so it must not be empty.
  if (b.name.empty()) Fail(n, "attribute \"name\" is empty");
  b.sheet = OptBool(n, "sheet", false);
  int kind = OptInt(n, "kind", 0);
  // The range is checked before the cast, so that no value outside 0 to 3 is turned into a
  // BodyKind.
  if (kind < 0 || kind > 3) Fail(n, "attribute \"kind\" is not 0-3");
  b.kind = static_cast<BodyKind>(kind);
  b.visible = OptBool(n, "visible", true);
  b.memberType = OptInt(n, "memberType", 0);
  if (b.memberType < 0) Fail(n, "attribute \"memberType\" is negative");
  b.volume = NonNegative(n, "volume");
  b.area = NonNegative(n, "area");
  b.boxMin = Vector(n, "boxMin");
  b.boxMax = Vector(n, "boxMax");
  if (b.boxMin.x > b.boxMax.x || b.boxMin.y > b.boxMax.y || b.boxMin.z > b.boxMax.z)
    Fail(n, "boxMin lies beyond boxMax");
  b.density = n.attribute("density") ? NonNegative(n, "density") : 0;
  b.material = OptText(n, "material");
  b.booleanFault = OptInt(n, "booleanFault", 0);
  b.faultGivesResult = OptBool(n, "faultGivesResult", false);
  b.solid = OptText(n, "solid");
  if (pugi::xml_node c = n.child("carving")) b.carving = ReadCarving(c);
  // The id is read before the point, as a braced list is evaluated in order. Repeated ids are
  // caught just below, once the list is complete.
  for (pugi::xml_node e : n.children("vertex")) b.vertices.push_back({Int(e, "id"), Vector(e, "point")});
  CheckUniqueIds(n, b.vertices, "vertex");
  std::set<int> vertexIds;
  for (const auto& v : b.vertices) vertexIds.insert(v.id);
  for (pugi::xml_node e : n.children("edge")) {
    GeomEdge ed;
    ed.id = Int(e, "id");
    if (!ParseCurveKind(Text(e, "curve"), ed.curve)) Fail(e, "attribute \"curve\" is not a known curve kind");
    ed.length = NonNegative(e, "length");
    ed.start = OptVector(e, "start");
    ed.end = OptVector(e, "end");
    ed.centre = OptVector(e, "centre");
    ed.axis = OptVector(e, "axis");
    ed.radius = OptNumber(e, "radius", 0);
    // Absent vertices become 0, which the check below takes as "none" and does not look up.
    ed.startVertex = OptInt(e, "startVertex", 0);
    ed.endVertex = OptInt(e, "endVertex", 0);
    for (int v : {ed.startVertex, ed.endVertex})
      if (v != 0 && !vertexIds.count(v)) Fail(e, "refers to vertex " + std::to_string(v) + ", which the body does not have");
    b.edges.push_back(ed);
  }
  CheckUniqueIds(n, b.edges, "edge");
  std::set<int> edgeIds;
  // Built after the uniqueness check, so each id in the set stands for exactly one edge.
  for (const auto& ed : b.edges) edgeIds.insert(ed.id);
  for (pugi::xml_node e : n.children("face")) {
    CheckChildren(e, {"loop"});
    GeomFace f;
    f.id = Int(e, "id");
    if (!ParseSurfaceKind(Text(e, "surface"), f.surface)) Fail(e, "attribute \"surface\" is not a known surface kind");
    f.area = NonNegative(e, "area");
    f.normal = Vector(e, "normal");
    f.origin = OptVector(e, "origin");
    f.radius = OptNumber(e, "radius", 0);
    f.radius2 = OptNumber(e, "radius2", 0);
    f.through = OptBool(e, "through", false);
    // Only the sign is checked here. Whether the feature exists can be told only after the tree
    // has been read, so ReadHostGeometry does that.
    f.owner = OptInt(e, "owner", 0);
    if (f.owner < 0) Fail(e, "attribute \"owner\" is not a feature id");
    for (pugi::xml_node le : e.children("loop")) {
      GeomLoop l;
      l.outer = Bool(le, "outer");
      // The attribute must be present but may be empty, which gives a loop without edges.
      l.edges = Ids(le, "edges", true);
      for (int id : l.edges)
        if (!edgeIds.count(id)) Fail(le, "refers to edge " + std::to_string(id) + ", which the body does not have");
      f.loops.push_back(l);
    }
    b.faces.push_back(f);
  }
  // Items() hands the face list over as the plain vector that CheckUniqueIds takes.
  CheckUniqueIds(n, b.faces.Items(), "face");
  if (pugi::xml_node e = n.child("sheetMetal")) {
    CheckChildren(e, {"bend", "cutPath", "punch"});
    SheetMetalData s;
    s.thickness = NonNegative(e, "thickness");
    s.bendRadius = NonNegative(e, "bendRadius");
    s.flatLength = NonNegative(e, "flatLength");
    s.flatWidth = NonNegative(e, "flatWidth");
    for (pugi::xml_node c : e.children("bend"))
      s.bends.push_back({Text(c, "name"), Number(c, "angle"), NonNegative(c, "radius"), NonNegative(c, "length")});
    for (pugi::xml_node c : e.children("cutPath"))
      s.cutPaths.push_back({Text(c, "name"), NonNegative(c, "length"), OptBool(c, "internal", false)});
    for (pugi::xml_node c : e.children("punch")) {
      // A punch without a count is taken as one; an explicit 0 is accepted.
      Punch p{Text(c, "name"), OptText(c, "toolPath"), OptInt(c, "count", 1)};
      if (p.count < 0) Fail(c, "attribute \"count\" is negative");
      s.punches.push_back(p);
    }
    b.sheetMetal = s;
  }
  std::set<int> faceIds;
  for (const auto& f : b.faces) faceIds.insert(f.id);
  if (pugi::xml_node e = n.child("recognised")) b.recognised = ReadRecognised(e, faceIds);
  return b;
}

// Features nest far less deep in any real model; the limit keeps a crafted document from exhausting the
// stack here and in everything that walks the tree after it (checks, print, write).
constexpr int kMaxFeatureDepth = 256;

GeomFeature ReadFeature(const pugi::xml_node& n, std::set<int>& ids, int depth) {
  // Top-level features have depth 0, so depths 0 to 255 pass and the 257th nested level is never
  // entered: the element at depth 256 fails before its children are read.
  if (depth >= kMaxFeatureDepth)
    Fail(n, "features are nested more than " + std::to_string(kMaxFeatureDepth) + " levels deep");
  CheckChildren(n, {"featureBody", "featureFace", "property", "feature", "pattern", "sensor"});
  GeomFeature f;
  f.id = Int(n, "id");
  // The same set is passed down and across the whole tree, so an id must be unique among all
  // features and not just among siblings.
  if (!ids.insert(f.id).second) Fail(n, "duplicate feature id " + std::to_string(f.id));
  f.name = Text(n, "name");
  f.typeName = Text(n, "type");
  if (f.typeName.empty()) Fail(n, "attribute \"type\" is empty");
  f.suppressed = OptBool(n, "suppressed", false);
  for (pugi::xml_node e : n.children("featureBody")) f.bodies.push_back(Text(e, "name"));
  // Stored unchecked for now; CheckFeatureRefs verifies the body and the face after the tree is
  // complete.
  for (pugi::xml_node e : n.children("featureFace")) f.faces.push_back({Text(e, "body"), Int(e, "face")});
  // When a property name is repeated, the later value replaces the earlier one.
  for (pugi::xml_node e : n.children("property")) f.properties[Text(e, "name")] = Text(e, "value");
  if (pugi::xml_node e = n.child("pattern")) {
    if (!IsPatternType(f.typeName)) Fail(e, "a feature of type \"" + f.typeName + "\" has no pattern");
    // child() returns the first match, so a second <pattern> would otherwise go unread without
    // notice.
    if (e.next_sibling("pattern")) Fail(e, "a feature has one pattern");
    PatternData p;
    p.count1 = OptInt(e, "count1", 1);
    p.count2 = OptInt(e, "count2", 1);
    p.skipped = OptInt(e, "skipped", 0);
    p.seedOnly = OptBool(e, "seedOnly", false);
    p.seeds = Ids(e, "seeds", false);
    if (p.count1 < 0 || p.count2 < 0) Fail(e, "a pattern count is negative");
    // The product is taken in long long because two large counts can overflow int, as 100000 by
    // 100000 does. A 3 by 2 pattern has 6 instances, so 5 skipped passes and 6 fails. Zero skipped
    // passes even when a count is 0.
    if (p.skipped < 0 || (p.skipped > 0 && static_cast<long long>(p.skipped) >= static_cast<long long>(p.count1) * p.count2))
      Fail(e, "attribute \"skipped\" is not below the number of instances");
    f.pattern = std::move(p);
  }
  if (pugi::xml_node e = n.child("sensor")) {
    if (f.typeName != "Sensor") Fail(e, "a feature of type \"" + f.typeName + "\" has no sensor");
    if (e.next_sibling("sensor")) Fail(e, "a feature has one sensor");
    int type = Int(e, "type");
    if (type < 0) Fail(e, "attribute \"type\" is negative");
    f.sensorType = type;
  }
  // Sub-features are stored in document order, one for each <feature> child. CheckPatternSeeds and
  // CheckFeatureRefs rely on this pairing.
  for (pugi::xml_node e : n.children("feature")) f.subFeatures.push_back(ReadFeature(e, ids, depth + 1));
  return f;
}

// Pattern seeds name features of the same tree.
void CheckPatternSeeds(const pugi::xml_node& n, const GeomFeature& f, const std::set<int>& ids) {
  // Runs only after the whole tree is read, since a seed may stand later in the document or in
  // another branch.
  if (f.pattern)
    for (int seed : f.pattern->seeds) {
      if (!ids.count(seed)) Fail(n.child("pattern"), "seed " + std::to_string(seed) + " is no feature of the tree");
      if (seed == f.id) Fail(n.child("pattern"), "a pattern is not its own seed");
    }
  // The iterator moves through the child elements in step with subFeatures, so each structure is
  // checked beside the element it came from and messages name the right one.
  auto sub = n.children("feature").begin();
  for (const auto& s : f.subFeatures) CheckPatternSeeds(*sub++, s, ids);
}

// Features refer to bodies and faces by name and id; each must exist.
void CheckFeatureRefs(const pugi::xml_node& n, const GeomFeature& f, const HostGeometry& g) {
  // Finds a body by exact name. Names are already known to be unique at this point, so the first
  // match is the only one.
  auto body = [&](const std::string& name) -> const GeomBody* {
    for (const auto& b : g.bodies)
      if (b.name == name) return &b;
    return nullptr;
  };
  for (const auto& name : f.bodies)
    if (!body(name)) Fail(n, "refers to body \"" + name + "\", which the geometry does not have");
  for (const auto& r : f.faces) {
    const GeomBody* b = body(r.body);
    // Stays false when the body itself is unknown, so a wrong body and a wrong face end in the
    // same message.
    bool found = false;
    if (b)
      for (const auto& face : b->faces) found = found || face.id == r.face;
    if (!found) Fail(n, "refers to face " + std::to_string(r.face) + " of body \"" + r.body + "\", which does not exist");
  }
  auto sub = n.children("feature").begin();
  for (const auto& s : f.subFeatures) CheckFeatureRefs(*sub++, s, g);
}

// Needs the finished list of bodies in `g`, because cut lists, structural members and weld beads
// all name bodies. The names are kept as text, not as pointers, so the result stays valid when the
// geometry is moved.
WeldmentData ReadWeldment(const pugi::xml_node& n, const HostGeometry& g) {
  CheckChildren(n, {"cutList", "structuralMember", "weldBead"});
  // Returns the name it was given, so a reference is checked and stored in one expression. Fail
  // does not return, so the lambda needs no value after it.
  auto checkBody = [&](const pugi::xml_node& e, const std::string& name) {
    for (const auto& b : g.bodies)
      if (b.name == name) return name;
    Fail(e, "refers to body \"" + name + "\", which the geometry does not have");
  };
  WeldmentData w;
  for (pugi::xml_node e : n.children("cutList")) {
    CheckChildren(e, {"member"});
    CutList c;
    c.name = Text(e, "name");
    c.kind = Int(e, "kind");
    if (c.kind < 1 || c.kind > 3) Fail(e, "attribute \"kind\" is not 1-3");
    c.length = OptNumber(e, "length", 0);
    for (pugi::xml_node m : e.children("member")) c.bodies.push_back(checkBody(m, Text(m, "body")));
    w.cutLists.push_back(c);
  }
  for (pugi::xml_node e : n.children("structuralMember")) {
    StructuralMember m;
    m.name = Text(e, "name");
    m.profile = Text(e, "profile");
    m.body = checkBody(e, Text(e, "body"));
    m.length = NonNegative(e, "length");
    m.direction = Vector(e, "direction");
    CheckChildren(e, {"group"});
    // In this loop `g` is the group element and hides the geometry parameter. checkBody still
    // searches the geometry, which it captured by reference earlier.
    for (pugi::xml_node g : e.children("group")) {
      CheckChildren(g, {"segment"});
      MemberGroup group;
      // Each row fills one slot of the group, and an absent attribute sets false or 0, so the
      // order of the attributes does not matter.
      for (const GroupField& f : kGroupFields) {
        if (f.kind == 'f') group.flags[f.index] = OptBool(g, f.name, false);
        if (f.kind == 'i') group.integers[f.index] = OptInt(g, f.name, 0);
        if (f.kind == 'n') group.numbers[f.index] = OptNumber(g, f.name, 0);
      }
      for (pugi::xml_node segment : g.children("segment")) {
        std::string name = Text(segment, "name");
        // Text rejects only a missing attribute, so an empty name needs its own test.
        if (name.empty()) Fail(segment, "attribute \"name\" is empty");
        group.segments.push_back(name);
      }
      m.groups.push_back(group);
    }
    w.members.push_back(m);
  }
  for (pugi::xml_node e : n.children("weldBead")) {
    CheckChildren(e, {"member", "symbol", "segment"});
    WeldBead b;
    b.name = Text(e, "name");
    b.length = NonNegative(e, "length");
    b.size = NonNegative(e, "size");
    b.type = OptInt(e, "type", 0);
    for (pugi::xml_node m : e.children("member")) b.bodies.push_back(checkBody(m, Text(m, "body")));
    for (pugi::xml_node t : e.children("symbol")) {
      const int item = Int(t, "item");
      if (item < 1 || item > 8) Fail(t, "attribute \"item\" is not 1-8");
      // emplace does not replace an existing entry; its false result is what reveals an item given
      // twice.
      if (!b.symbolTexts.emplace(item, Text(t, "text")).second) Fail(t, "item " + std::to_string(item) + " given twice");
    }
    for (pugi::xml_node t : e.children("segment")) b.segments.push_back({Text(t, "name"), NonNegative(t, "length")});
    w.beads.push_back(b);
  }
  return w;
}

// <annotation type toleranceKind limit value1 value2><face body face/>...</annotation>
Annotation ReadAnnotation(const pugi::xml_node& e, const HostGeometry& g) {
  CheckChildren(e, {"face"});
  Annotation a;
  a.type = Int(e, "type");
  a.toleranceKind = OptInt(e, "toleranceKind", 0);
  // Only the sign of the kind is checked. The two values below may be negative, as they are read
  // without a lower bound.
  if (a.toleranceKind < 0) Fail(e, "attribute \"toleranceKind\" is negative");
  a.limit = OptBool(e, "limit", false);
  a.value1 = OptNumber(e, "value1", 0);
  a.value2 = OptNumber(e, "value2", 0);
  for (pugi::xml_node f : e.children("face")) {
    FaceRef r{Text(f, "body"), Int(f, "face")};
    bool found = false;
    // Both the body's name and the face's id must match: face 3 of another body does not satisfy
    // the reference.
    for (const auto& b : g.bodies)
      if (b.name == r.body)
        for (const auto& face : b.faces) found = found || face.id == r.face;
    if (!found) Fail(f, "refers to face " + std::to_string(r.face) + " of body \"" + r.body + "\", which does not exist");
    a.faces.push_back(r);
  }
  return a;
}

}  // namespace

// Returns true with `geometry` replaced, or false with `error` naming the element, in which case
// `geometry` keeps its old content. Only ReadError is caught; other exceptions, such as a failed
// allocation, pass on to the caller.
bool ReadHostGeometry(const pugi::xml_node& geometryElement, HostGeometry& geometry, std::string& error) {
  try {
    CheckChildren(geometryElement, {"body", "feature", "weldment", "annotation"});
    // Everything is built in this local, so a failure halfway leaves nothing partial with the
    // caller.
    HostGeometry g;
    std::set<std::string> names;
    for (pugi::xml_node e : geometryElement.children("body")) {
      g.bodies.push_back(ReadBody(e));
      // The name is taken from the body just stored, since the temporary has already been moved
      // into the list. A repeat would make references by name ambiguous.
      if (!names.insert(g.bodies.back().name).second) Fail(e, "a second body has this name");
    }
    // Shared by all top-level features and their descendants. It serves the duplicate check while
    // reading, and the seed and owner checks afterwards.
    std::set<int> featureIds;
    for (pugi::xml_node e : geometryElement.children("feature")) g.features.push_back(ReadFeature(e, featureIds, 0));
    auto fe = geometryElement.children("feature").begin();
    // Element and feature advance together, which works because the loop above added one feature
    // per element in the same order.
    for (const auto& f : g.features) CheckFeatureRefs(*fe++, f, g);
    // Starts again at the first element, as the loop above has used the iterator up.
    fe = geometryElement.children("feature").begin();
    for (const auto& f : g.features) CheckPatternSeeds(*fe++, f, featureIds);
    // A face's owning feature is a feature of the tree.
    auto be = geometryElement.children("body").begin();
    for (const auto& b : g.bodies) {
      // Steps through the <face> elements alongside b.faces, so that a failure names the face and
      // its body.
      auto faceElement = (*be++).children("face").begin();
      for (const auto& face : b.faces) {
        if (face.owner && !featureIds.count(face.owner))
          Fail(*faceElement, "owner " + std::to_string(face.owner) + " is no feature of the tree");
        // Must advance for faces without an owner too, or later failures would name the wrong
        // element.
        ++faceElement;
      }
    }
    // Read after the bodies, whose names and face ids the weldment and the annotations refer to.
    if (pugi::xml_node e = geometryElement.child("weldment")) g.weldment = ReadWeldment(e, g);
    for (pugi::xml_node e : geometryElement.children("annotation")) g.annotations.push_back(ReadAnnotation(e, g));
    // The last step, reached only when every check has passed.
    geometry = std::move(g);
    return true;
  } catch (const ReadError& e) {
    error = e.what();
    return false;
  }
}

// Only appends: children already in the element stay, so it should be empty unless the contents
// are meant to be joined. Body and feature order is kept. References are written as they stand,
// without the reader's checks.
void WriteHostGeometry(pugi::xml_node geometryElement, const HostGeometry& geometry) {
  for (const auto& b : geometry.bodies) WriteBody(geometryElement, b);
  for (const auto& f : geometry.features) WriteFeature(geometryElement, f);
  for (const auto& a : geometry.annotations) {
    pugi::xml_node e = geometryElement.append_child("annotation");
    SetInt(e, "type", a.type);
    SetInt(e, "toleranceKind", a.toleranceKind);
    // Gives the same "1" or "0" that SetBool writes, which OptBool reads back.
    SetInt(e, "limit", a.limit ? 1 : 0);
    SetNumber(e, "value1", a.value1);
    SetNumber(e, "value2", a.value2);
    for (const auto& r : a.faces) {
      pugi::xml_node f = e.append_child("face");
      SetText(f, "body", r.body);
      SetInt(f, "face", r.face);
    }
  }
  // No element is written when there is no weldment, and the reader then leaves the member unset.
  if (geometry.weldment) {
    pugi::xml_node n = geometryElement.append_child("weldment");
    for (const auto& c : geometry.weldment->cutLists) {
      pugi::xml_node e = n.append_child("cutList");
      SetText(e, "name", c.name);
      SetInt(e, "kind", c.kind);
      SetNumber(e, "length", c.length);
      for (const auto& b : c.bodies) SetText(e.append_child("member"), "body", b);
    }
    for (const auto& m : geometry.weldment->members) {
      pugi::xml_node e = n.append_child("structuralMember");
      SetText(e, "name", m.name);
      SetText(e, "profile", m.profile);
      SetText(e, "body", m.body);
      SetNumber(e, "length", m.length);
      SetVec(e, "direction", m.direction);
      for (const auto& group : m.groups) {
        pugi::xml_node g = e.append_child("group");
        // Goes through the same table as ReadWeldment. Defaults are written as well, so each group
        // carries all the attributes listed there.
        for (const GroupField& f : kGroupFields) {
          if (f.kind == 'f') SetInt(g, f.name, group.flags[f.index] ? 1 : 0);
          if (f.kind == 'i') SetInt(g, f.name, group.integers[f.index]);
          if (f.kind == 'n') SetNumber(g, f.name, group.numbers[f.index]);
        }
        for (const auto& segment : group.segments) SetText(g.append_child("segment"), "name", segment);
      }
    }
    for (const auto& b : geometry.weldment->beads) {
      pugi::xml_node e = n.append_child("weldBead");
      SetText(e, "name", b.name);
      SetNumber(e, "length", b.length);
      SetNumber(e, "size", b.size);
      SetInt(e, "type", b.type);
      for (const auto& body : b.bodies) SetText(e.append_child("member"), "body", body);
      // Each entry is an item number and its text. The numbers must lie within 1 to 8 for the
      // document to be readable again.
      for (const auto& [item, text] : b.symbolTexts) {
        pugi::xml_node t = e.append_child("symbol");
        SetInt(t, "item", item);
        SetText(t, "text", text);
      }
      for (const auto& segment : b.segments) {
        pugi::xml_node t = e.append_child("segment");
        SetText(t, "name", segment.name);
        SetNumber(t, "length", segment.length);
      }
    }
  }
}

// ---- printing ----

namespace {

void PrintFeature(std::ostream& out, const GeomFeature& f, int depth) {
  // Each level indents by two more spaces: depth 0 starts with two and depth 2 with six.
  out << std::string(2 + 2 * depth, ' ') << "feature " << f.id << " \"" << f.name << "\" " << f.typeName
      << (f.suppressed ? " (suppressed)" : "");
  if (!f.bodies.empty()) {
    out << " bodies:";
    for (const auto& b : f.bodies) out << " \"" << b << "\"";
  }
  // Properties are printed without quotes, so the line is meant for reading and not for parsing
  // back.
  for (const auto& [k, v] : f.properties) out << " " << k << "=" << v;
  if (f.pattern) {
    out << " pattern " << f.pattern->count1 << "x" << f.pattern->count2 << " skipped " << f.pattern->skipped
        << (f.pattern->seedOnly ? " seed-only" : "") << " seeds:";
    for (int seed : f.pattern->seeds) out << " " << seed;
  }
  if (f.sensorType) out << " sensor type " << *f.sensorType;
  out << "\n";
  // Recurses after the parent's line has ended, so sub-features follow directly beneath it in
  // stored order.
  for (const auto& s : f.subFeatures) PrintFeature(out, s, depth + 1);
}

}  // namespace

// Prints a summary: loops, edges and vertices appear as counts, and several stored fields are left
// out. Measures go through NumberText, so they show the same digits as the written document,
// whatever the stream's own precision.
void PrintHostGeometry(std::ostream& out, const HostGeometry& g) {
  std::ios_base::fmtflags flags = out.flags();
  out << std::setprecision(9);
  for (const auto& b : g.bodies) {
    out << "  body \"" << b.name << "\" " << (b.sheet ? "sheet" : "solid") << " kind " << static_cast<int>(b.kind)
        << (b.visible ? "" : " hidden") << " volume " << NumberText(b.volume) << " area " << NumberText(b.area)
        << " box [" << VecText(b.boxMin) << "] [" << VecText(b.boxMax) << "]";
    if (!b.material.empty()) out << " material \"" << b.material << "\"";
    out << " faces " << b.faces.size() << " edges " << b.edges.size() << " vertices " << b.vertices.size() << "\n";
    // A radius of 0 is left out of the line, as is usual for a plane.
    for (const auto& f : b.faces)
      out << "    face " << f.id << " " << SurfaceKindName(f.surface) << " area " << NumberText(f.area)
          << (f.radius ? " radius " + NumberText(f.radius) : std::string()) << " loops " << f.loops.size() << "\n";
    if (b.sheetMetal) {
      const auto& s = *b.sheetMetal;
      out << "    sheet metal thickness " << NumberText(s.thickness) << " bend radius " << NumberText(s.bendRadius)
          << " flat " << NumberText(s.flatLength) << " x " << NumberText(s.flatWidth) << " bends " << s.bends.size()
          << " cut paths " << s.cutPaths.size() << " punches " << s.punches.size() << "\n";
    }
    const auto& r = b.recognised;
    for (const auto& h : r.holes)
      out << "    hole " << h.id << " diameter " << NumberText(h.diameter) << " depth " << NumberText(h.depth)
          << " type " << h.type << (h.tapped ? " tapped" : "") << " volume " << NumberText(h.volume) << "\n";
    for (const auto& m : r.milling)
      out << "    milling " << m.id << " type " << m.type << " depth " << NumberText(m.depth) << " volume "
          << NumberText(m.volume) << "\n";
    for (const auto& t : r.turning)
      out << "    turning " << t.id << " kind " << t.kind << " outer radius " << NumberText(t.outerRadius)
          << " volume " << NumberText(t.volume) << "\n";
    // An entry that is not a chamfer is shown as a fillet; both kinds share one list and one id
    // space.
    for (const auto& c : r.chamfers)
      out << "    " << (c.isChamfer ? "chamfer " : "fillet ") << c.id << " volume " << NumberText(c.volume) << "\n";
    for (const auto& c : r.endCuts)
      out << "    end cut " << c.id << " length " << NumberText(c.cutLength) << " area " << NumberText(c.cutArea)
          << "\n";
    for (const auto& p : r.holePatterns) out << "    hole pattern " << p.id << " members " << IdsText(p.members) << "\n";
  }
  // Top-level features start at depth 0, which lines them up with the body lines above.
  for (const auto& f : g.features) PrintFeature(out, f, 0);
  if (g.weldment) {
    for (const auto& c : g.weldment->cutLists)
      out << "  cut list \"" << c.name << "\" kind " << c.kind << " bodies " << c.bodies.size() << "\n";
    for (const auto& m : g.weldment->members)
    {
      out << "  member \"" << m.name << "\" profile \"" << m.profile << "\" length " << NumberText(m.length) << "\n";
      for (const auto& group : m.groups) out << "    group segments " << group.segments.size() << "\n";
    }
    for (const auto& b : g.weldment->beads)
      out << "  weld bead \"" << b.name << "\" length " << NumberText(b.length) << " size " << NumberText(b.size)
          << "\n";
  }
  for (const auto& a : g.annotations)
    out << "  annotation type " << a.type << " faces " << a.faces.size() << " tolerance " << a.toleranceKind
        << (a.limit ? " limit " : " ") << NumberText(a.value1) << " " << NumberText(a.value2) << "\n";
  out.flags(flags);
}

}  // namespace host
