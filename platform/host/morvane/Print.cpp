// The print-out of `morvane print`: a host document as a person reads it.
#include "Print.h"

#include <charconv>

#include "host/ModelGeometry.h"

namespace morvane {

namespace {

// Shared fallback for values without a name: the callers put their own noun before it, so an
// unlisted cut list kind 7 prints as "kind code 7".
std::string Code(int code) { return "code " + std::to_string(code); }

// A state without a case leaves the switch and prints its number, so an unexpected value still
// shows up in the print-out instead of stopping it.
std::string SuppressionName(short state) {
  switch (state) {
    case Morvhost::mrvComponentSuppressed:
      return "suppressed";
    case Morvhost::mrvComponentLightweight:
      return "lightweight";
    case Morvhost::mrvComponentFullyResolved:
      return "fully resolved";
    case Morvhost::mrvComponentResolved:
      return "resolved";
    case Morvhost::mrvComponentFullyLightweight:
      return "fully lightweight";
  }
  return "suppression " + Code(state);
}

std::string BodyKindName(host::BodyKind kind) {
  switch (kind) {
    case host::BodyKind::None:
      return "plain";
    case host::BodyKind::SheetMetal:
      return "sheet metal";
    case host::BodyKind::Structural:
      return "structural member";
    case host::BodyKind::Other:
      return "other";
  }
  // Reached for a value outside the listed enumerators; the cast is needed because a scoped enum
  // does not turn into an int by itself.
  return "kind " + Code(static_cast<int>(kind));
}

std::string SurfaceName(host::SurfaceKind kind) {
  switch (kind) {
    case host::SurfaceKind::Plane:
      return "plane";
    case host::SurfaceKind::Cylinder:
      return "cylinder";
    case host::SurfaceKind::Cone:
      return "cone";
    case host::SurfaceKind::Sphere:
      return "sphere";
    case host::SurfaceKind::Torus:
      return "torus";
    case host::SurfaceKind::BSpline:
      return "b-spline";
  }
  return "surface " + Code(static_cast<int>(kind));
}

std::string HoleTypeName(int type) {
  if (type == 1) return "counterbore";
  if (type == 2) return "countersink";
  return "plain";  // the recogniser's every other type is a plain hole
}

std::string MillingTypeName(int type) {
  switch (type) {
    case 1:
      return "pocket";
    case 2:
      return "slot";
    case 3:
      return "volume";
  }
  return "type " + Code(type);
}

// Kinds 4 and 5 share one name, so the print-out does not tell them apart; 2, for one, prints as
// "kind code 2".
std::string TurningKindName(int kind) {
  if (kind == 1) return "groove";
  if (kind == 4 || kind == 5) return "end profile";
  return "kind " + Code(kind);
}

std::string CutListKindName(int kind) {
  switch (kind) {
    case 1:
      return "solid bodies";
    case 2:
      return "sheet metal";
    case 3:
      return "structural members";
  }
  return "kind " + Code(kind);
}

// These helpers only append the unit and convert nothing, so the value passed in must already be
// in metres, square metres or cubic metres.
std::string Metres(double v) { return Number(v) + " m"; }
std::string SquareMetres(double v) { return Number(v) + " m^2"; }
std::string CubicMetres(double v) { return Number(v) + " m^3"; }
// Carries no unit of its own: the box in PrintBody writes " m" once, after its second corner.
std::string Point(const host::Vec3& p) { return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")"; }

// The separator goes before every id but the first, so {3, 5} gives "3, 5" and an empty list gives
// an empty text.
std::string Ids(const std::vector<int>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
  return text;
}

void PrintProperties(std::ostream& out, const std::vector<Morvhost::ModelProperty>& properties, const char* indent) {
  for (const auto& p : properties)
    out << indent << "property \"" << p.name.ToUtf8() << "\" = \"" << p.value.ToUtf8() << "\"\n";
}

// Writes one head line, then a deeper-indented line for each detail. The head line is put together
// by several statements and ends only after the vertex count, so an optional part must be added
// before that.
void PrintBody(std::ostream& out, const host::GeomBody& b) {
  out << "  body \"" << b.name << "\" " << (b.sheet ? "sheet" : "solid") << ", " << BodyKindName(b.kind)
      << (b.visible ? "" : ", hidden") << ", volume " << CubicMetres(b.volume) << ", area " << SquareMetres(b.area)
      << ", box " << Point(b.boxMin) << " to " << Point(b.boxMax) << " m";
  // Mass is not stored but worked out here: density 7850 and volume 0.002 give 15.7 kg. With a
  // density of zero or less both figures are left out.
  if (b.density > 0)
    out << ", density " << Number(b.density) << " kg/m^3, mass " << Number(b.density * b.volume) << " kg";
  if (!b.material.empty()) out << ", material \"" << b.material << "\"";
  out << ", " << b.faces.size() << " faces, " << b.edges.size() << " edges, " << b.vertices.size() << " vertices\n";
  for (const auto& f : b.faces) {
    out << "    face " << f.id << " " << SurfaceName(f.surface) << ", area " << SquareMetres(f.area);
    // Only a radius of exactly 0 is left out.
    if (f.radius) out << ", radius " << Metres(f.radius);
    out << ", " << f.loops.size() << " loops\n";
  }
  // Must be tested before it is dereferenced, as a body may carry no sheet metal data.
  if (b.sheetMetal) {
    const auto& s = *b.sheetMetal;
    out << "    sheet metal thickness " << Metres(s.thickness) << ", bend radius " << Metres(s.bendRadius)
        << ", flat " << Number(s.flatLength) << " x " << Number(s.flatWidth) << " m, " << s.bends.size() << " bends, "
        << s.cutPaths.size() << " cut paths, " << s.punches.size() << " punches\n";
  }
  const auto& r = b.recognised;
  for (const auto& h : r.holes)
    out << "    hole " << h.id << " " << HoleTypeName(h.type) << (h.tapped ? ", tapped" : "") << ", diameter "
        << Metres(h.diameter) << ", depth " << Metres(h.depth) << ", volume " << CubicMetres(h.volume) << "\n";
  for (const auto& m : r.milling)
    out << "    milling " << m.id << " " << MillingTypeName(m.type) << ", depth " << Metres(m.depth) << ", volume "
        << CubicMetres(m.volume) << "\n";
  for (const auto& t : r.turning)
    out << "    turning " << t.id << " " << TurningKindName(t.kind) << ", outer radius " << Metres(t.outerRadius)
        << ", volume " << CubicMetres(t.volume) << "\n";
  // This list holds both chamfers and fillets; the flag on each entry picks the word.
  for (const auto& c : r.chamfers)
    out << "    " << (c.isChamfer ? "chamfer " : "fillet ") << c.id << ", volume " << CubicMetres(c.volume) << "\n";
  for (const auto& c : r.endCuts)
    out << "    end cut " << c.id << ", length " << Metres(c.cutLength) << ", area " << SquareMetres(c.cutArea) << "\n";
  for (const auto& p : r.holePatterns) out << "    hole pattern " << p.id << " of holes " << Ids(p.members) << "\n";
}

// Prints a feature before its subfeatures, each level two blanks further in: depth 0 starts after
// 2 blanks, depth 2 after 6. The line is ended before the recursion, so a subfeature never runs
// into its parent's line.
void PrintFeature(std::ostream& out, const host::GeomFeature& f, int depth) {
  out << std::string(2 + 2 * depth, ' ') << "feature " << f.id << " \"" << f.name << "\" " << f.typeName
      << (f.suppressed ? ", suppressed" : "");
  if (!f.bodies.empty()) {
    out << ", bodies";
    for (const auto& b : f.bodies) out << " \"" << b << "\"";
  }
  for (const auto& [k, v] : f.properties) out << ", " << k << " \"" << v << "\"";
  out << "\n";
  for (const auto& s : f.subFeatures) PrintFeature(out, s, depth + 1);
}

void PrintGeometry(std::ostream& out, const host::HostGeometry& g) {
  for (const auto& b : g.bodies) PrintBody(out, b);
  for (const auto& f : g.features) PrintFeature(out, f, 0);
  // Only weldment output may follow this return; anything meant for every geometry has to go above
  // it.
  if (!g.weldment) return;
  for (const auto& c : g.weldment->cutLists)
    out << "  cut list \"" << c.name << "\" of " << CutListKindName(c.kind) << ", " << c.bodies.size() << " bodies\n";
  for (const auto& m : g.weldment->members)
    out << "  member \"" << m.name << "\" profile \"" << m.profile << "\", length " << Metres(m.length) << "\n";
  for (const auto& b : g.weldment->beads)
    out << "  weld bead \"" << b.name << "\", length " << Metres(b.length) << ", size " << Metres(b.size) << "\n";
}

}  // namespace

// Uses to_chars because it ignores the locale, so the decimal mark is a point everywhere. Fifteen
// significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. Very small or large values
// switch to an exponent, such as 1e-07.
std::string Number(double value) {
  if (value == 0) return "0";  // also -0
  // The longest result, with sign, 15 digits, point and an exponent like e-308, takes 22
  // characters, so the conversion cannot run out of room.
  char buffer[40];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  // to_chars writes no closing null, so the end has to come from result.ptr.
  return std::string(buffer, result.ptr);
}

// Takes a plain int, so a type outside the three cases is accepted and printed with its number, as
// in "unknown kind 7".
std::string DocumentKindName(int type) {
  switch (type) {
    case Morvhost::mrvDocPART:
      return "part";
    case Morvhost::mrvDocASSEMBLY:
      return "assembly";
    case Morvhost::mrvDocDRAWING:
      return "drawing";
  }
  return "unknown kind " + std::to_string(type);
}

// Goes from the document's own data to its configurations, each followed by its properties,
// components and geometry, and ends with the streams.
void PrintDocument(std::ostream& out, const Morvhost::ModelDescription& d) {
  out << "document " << d.path.ToUtf8() << "\n";
  out << "type " << DocumentKindName(d.type) << "\n";
  out << "active configuration \"" << d.activeConfiguration.ToUtf8() << "\"\n";
  PrintProperties(out, d.properties, "");
  for (const auto& [id, value] : d.settings) out << "setting " << id << " = " << value << "\n";
  for (const auto& c : d.configurations) {
    out << "configuration \"" << c.name.ToUtf8() << "\" id " << c.id;
    // Either name is enough to print the pair; the one that is empty then shows as "".
    if (!c.material.IsEmpty() || !c.materialDatabase.IsEmpty())
      out << " material \"" << c.material.ToUtf8() << "\" from \"" << c.materialDatabase.ToUtf8() << "\"";
    out << "\n";
    PrintProperties(out, c.properties, "  ");
    for (const auto& component : c.components) {
      out << "  component \"" << component.name.ToUtf8() << "\" -> " << component.path.ToUtf8();
      if (!component.configuration.IsEmpty()) out << " [" << component.configuration.ToUtf8() << "]";
      // Only elements 9 to 11 of the transform are shown, as the position, so two components that
      // differ just in the other elements read the same here.
      out << ", " << SuppressionName(component.suppression) << ", at ("
          << Number(component.transform[9]) << ", " << Number(component.transform[10]) << ", "
          << Number(component.transform[11]) << ") m\n";
    }
    // Geometry belongs to a configuration, so a body present in two of them is printed twice.
    PrintGeometry(out, c.geometry);
  }
  // Streams are listed by name and size only; their content is not written out.
  for (const auto& [name, bytes] : d.streams) out << "stream \"" << name << "\" " << bytes.size() << " bytes\n";
}

}  // namespace morvane
