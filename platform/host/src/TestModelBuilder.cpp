// Builds host geometry and part documents for tests and samples (see TestModelBuilder.h).
#include "host/TestModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "SimpleModeller.h"

namespace host {

namespace {

// Assembles a part's geometry through chained calls that act on the last body added or the last
// tree feature touched. A recognised feature adds its record to that body; where it removes
// material it also adds faces and lowers the volume, while the bounding box and the existing faces
// stay as they were. Tree features, weldment data and annotations collect beside the bodies. Calls
// that lack the body, tree feature, member or bead they build on throw std::logic_error. Part
// copies the result into a document description.
constexpr double kPi = std::numbers::pi;

}  // namespace

// The reference points into the body list, so it holds only until the next body is added.
GeomBody& TestModelBuilder::Last() {
  if (m_geometry.bodies.empty()) throw std::logic_error("TestModelBuilder: add a body first");
  return m_geometry.bodies.back();
}

// One more than the highest id in use, so a block with faces 1 to 6 gives 7. The new face must be
// in the body before the next call, or the same id comes out twice.
int TestModelBuilder::NextFaceId(const GeomBody& body) const {
  int id = 0;
  for (const auto& f : body.faces) id = std::max(id, f.id);
  return id + 1;
}

// Works as NextFaceId does: a block's twelve edges make 13 the next id.
int TestModelBuilder::NextEdgeId(const GeomBody& body) const {
  int id = 0;
  for (const auto& e : body.edges) id = std::max(id, e.id);
  return id + 1;
}

// The six kinds of recognised feature share one number range per body, so the highest id is sought
// over all their lists. With hole 1 and chamfer 2 present, the next pocket gets 3. The caller must
// store its record before another id is claimed. These ids are separate from the tree ids that
// Feature hands out.
int TestModelBuilder::ClaimFeatureId() {
  const RecognisedFeatures& r = Last().recognised;
  int id = 0;
  for (const auto& f : r.holes) id = std::max(id, f.id);
  for (const auto& f : r.milling) id = std::max(id, f.id);
  for (const auto& f : r.turning) id = std::max(id, f.id);
  for (const auto& f : r.chamfers) id = std::max(id, f.id);
  for (const auto& f : r.endCuts) id = std::max(id, f.id);
  for (const auto& f : r.holePatterns) id = std::max(id, f.id);
  m_lastFeatureId = id + 1;
  return m_lastFeatureId;
}

// Changes only the measures. Because the bounding box stays, a block that has lost volume this way
// soon fails IsExactBox, and Booleans then treat it as a partly filled box.
void TestModelBuilder::Remove(double volume, double faceArea) {
  GeomBody& b = Last();
  // Equality is refused too, so a body keeps a volume above zero.
  if (volume >= b.volume) throw std::logic_error("TestModelBuilder: a feature removes the whole body");
  b.volume -= volume;
  b.area += faceArea;
}

TestModelBuilder& TestModelBuilder::Block(const std::string& name, const Vec3& min, const Vec3& max) {
  m_geometry.bodies.push_back(MakeAlignedBox(min, max, name));
  return *this;
}

// The axis may have any length above 1e-12, since MakeCylinderBody normalises it. A radius or
// height below 1e-6 throws here.
TestModelBuilder& TestModelBuilder::Cylinder(const std::string& name, const Vec3& baseCentre, const Vec3& axis,
                                             double radius, double height) {
  const double values[8] = {baseCentre.x, baseCentre.y, baseCentre.z, axis.x, axis.y, axis.z, radius, height};
  GeomBody b;
  if (!MakeCylinderBody(values, b)) throw std::logic_error("TestModelBuilder: degenerate cylinder");
  // Replaces the fixed name "Cylinder" that MakeCylinderBody gives; tree features and cut lists
  // refer to bodies by name.
  b.name = name;
  m_geometry.bodies.push_back(b);
  return *this;
}

// Takes a finished body as it is. Later calls continue from the highest face, edge and feature ids
// it already carries.
TestModelBuilder& TestModelBuilder::Body(GeomBody body) {
  m_geometry.bodies.push_back(std::move(body));
  return *this;
}

TestModelBuilder& TestModelBuilder::Material(const std::string& material, double density) {
  Last().material = material;
  Last().density = density;
  return *this;
}

TestModelBuilder& TestModelBuilder::Kind(BodyKind kind) {
  Last().kind = kind;
  return *this;
}

TestModelBuilder& TestModelBuilder::MemberType(int code) {
  Last().memberType = code;
  return *this;
}

TestModelBuilder& TestModelBuilder::Hidden() {
  Last().visible = false;
  return *this;
}

// CombineBodies reports this error in place of a normal outcome, the target's before the tool's.
// `givesResult` matters only for error 4, and error 0 means no fault.
TestModelBuilder& TestModelBuilder::BooleanFault(int error, bool givesResult) {
  Last().booleanFault = error;
  Last().faultGivesResult = givesResult;
  return *this;
}

// The hole leaves a cylindrical wall (two circle edges) in the body.
TestModelBuilder& TestModelBuilder::Hole(double diameter, double depth, int type, const Vec3& axis) {
  GeomBody& b = Last();
  double r = diameter / 2;
  // Holes go side by side along x so that their walls do not coincide.
  size_t k = b.recognised.holes.size();
  // The fraction along x runs 0.15, 0.29 and so on up to 0.85 for the sixth hole; the seventh
  // starts again at 0.15. The start point lies on the top of the box, midway in y.
  Vec3 top{b.boxMin.x + (b.boxMax.x - b.boxMin.x) * (0.15 + 0.14 * static_cast<double>(k % 6)),
           (b.boxMin.y + b.boxMax.y) / 2, b.boxMax.z};
  // Asked for once, before either edge is stored, which is why the lower edge takes e1 + 1 instead
  // of a second call.
  int e1 = NextEdgeId(b);
  GeomEdge upper;
  upper.id = e1;
  upper.curve = CurveKind::Circle;
  upper.centre = top;
  upper.axis = axis;
  upper.radius = r;
  upper.length = 2 * kPi * r;
  GeomEdge lower = upper;
  lower.id = e1 + 1;
  // `axis` points from the opening into the material and must have unit length, or the lower
  // circle would not lie `depth` away.
  lower.centre = {top.x + axis.x * depth, top.y + axis.y * depth, top.z + axis.z * depth};
  b.edges.push_back(upper);
  b.edges.push_back(lower);
  GeomFace wall;
  wall.id = NextFaceId(b);
  wall.surface = SurfaceKind::Cylinder;
  wall.normal = axis;
  wall.origin = top;
  wall.radius = r;
  wall.area = 2 * kPi * r * depth;
  // The depth is compared with the box height along z; the 1e-12 keeps rounding from turning a
  // full-depth hole into a blind one.
  wall.through = depth >= b.boxMax.z - b.boxMin.z - 1e-12;
  wall.loops = {{true, {upper.id}}, {false, {lower.id}}};
  b.faces.push_back(wall);
  double volume = kPi * r * r * depth;
  RecognisedHole h;
  // The hole's id serves as its volume id as well.
  h.id = ClaimFeatureId();
  h.volumeId = h.id;
  h.axis = axis;
  h.faces = {wall.id};
  h.type = type;
  h.diameter = diameter;
  h.depth = depth;
  h.volume = volume;
  // Only types 1 and 2 get counter sizes, derived from the hole: diameter 0.01 and depth 0.03 give
  // a counter diameter of 0.016 and a counter depth of min(0.0075, 0.005) = 0.005. They do not
  // enter the volume or the faces.
  if (type == 1 || type == 2) {
    h.counterDiameter = diameter * 1.6;
    h.counterDepth = std::min(depth / 4, diameter / 2);
  }
  Last().recognised.holes.push_back(h);
  Remove(volume, wall.area - 2 * kPi * r * r);
  return *this;
}

// Hole does the geometry and the volume from the drilled diameter; the record it has just stored
// is then marked as tapped. The thread diameter is noted and changes no measure.
TestModelBuilder& TestModelBuilder::TappedHole(double diameter, double depth, double threadDiameter) {
  Hole(diameter, depth);
  RecognisedHole& h = Last().recognised.holes.back();
  h.tapped = true;
  h.threadDiameter = threadDiameter;
  return *this;
}

// `holeIds` are feature ids as ClaimFeatureId gave them, not face ids, and are stored unchecked.
// The pattern itself takes an id from the same range and removes no volume, since its holes have
// done so already.
TestModelBuilder& TestModelBuilder::HolePattern(const std::vector<int>& holeIds) {
  RecognisedHolePattern p;
  p.id = ClaimFeatureId();
  p.members = holeIds;
  Last().recognised.holePatterns.push_back(p);
  return *this;
}

// The pocket leaves a floor and four walls.
TestModelBuilder& TestModelBuilder::Milling(int type, double depth, double width, double length,
                                            double cornerRadius) {
  GeomBody& b = Last();
  RecognisedMilling m;
  m.id = ClaimFeatureId();
  m.direction = {0, 0, -1};
  m.depth = depth;
  m.cornerRadius = cornerRadius;
  m.type = type;
  m.open = type == 2;
  // The corner radius is recorded but not taken into account here.
  m.volume = width * length * depth;
  GeomFace floor;
  floor.id = NextFaceId(b);
  floor.normal = {0, 0, 1};
  floor.origin = {(b.boxMin.x + b.boxMax.x) / 2, (b.boxMin.y + b.boxMax.y) / 2, b.boxMax.z - depth};
  floor.area = width * length;
  b.faces.push_back(floor);
  m.faces.push_back(floor.id);
  double wallArea = 0;
  // Each row is a wall's normal and its run: the two walls facing along x are `length` long, the
  // two along y are `width` long.
  const double sides[4][4] = {{1, 0, 0, length}, {-1, 0, 0, length}, {0, 1, 0, width}, {0, -1, 0, width}};
  for (const auto& s : sides) {
    GeomFace wall;
    // Each wall is stored before the next pass, so this id moves on by one each time.
    wall.id = NextFaceId(b);
    wall.normal = {s[0], s[1], s[2]};
    wall.origin = floor.origin;
    wall.area = s[3] * depth;
    wallArea += wall.area;
    b.faces.push_back(wall);
    m.faces.push_back(wall.id);
  }
  Last().recognised.milling.push_back(m);
  // The floor's area is left out because it replaces an equal opening in the top face. A pocket
  // 0.02 by 0.03 and 0.01 deep takes 6e-6 of volume and adds walls of 2 * (0.02 + 0.03) * 0.01 =
  // 1e-3.
  Remove(m.volume, wallArea);
  return *this;
}

TestModelBuilder& TestModelBuilder::Chamfer(double volume, bool isChamfer, const Vec3& direction) {
  GeomBody& b = Last();
  RecognisedChamfer c;
  c.id = ClaimFeatureId();
  c.isChamfer = isChamfer;
  c.direction = direction;
  c.volume = volume;
  GeomFace face;
  face.id = NextFaceId(b);
  // An item that is not a chamfer shares this list and differs by its cylindrical face.
  face.surface = isChamfer ? SurfaceKind::Plane : SurfaceKind::Cylinder;
  face.normal = direction;
  // With no size given, the area is estimated from the volume as twice its two-thirds power: 1e-9
  // gives 1e-3 * 1e-3 * 2 = 2e-6. The body's own area stays unchanged.
  face.area = std::cbrt(volume) * std::cbrt(volume) * 2;
  b.faces.push_back(face);
  c.faces = {face.id};
  Last().recognised.chamfers.push_back(c);
  Remove(volume, 0);
  return *this;
}

TestModelBuilder& TestModelBuilder::Turning(int kind, int type, double outerRadius, double volume,
                                            double grooveLength) {
  GeomBody& b = Last();
  RecognisedTurning t;
  t.id = ClaimFeatureId();
  t.kind = kind;
  t.type = type;
  t.outerRadius = outerRadius;
  t.volume = volume;
  t.grooveLength = grooveLength;
  GeomFace face;
  face.id = NextFaceId(b);
  face.surface = SurfaceKind::Cylinder;
  face.radius = outerRadius;
  // A groove length below 1e-3, zero included, counts as 1e-3, so that the face still has an area.
  face.area = 2 * kPi * outerRadius * std::max(grooveLength, 1e-3);
  b.faces.push_back(face);
  t.faces = {face.id};
  Last().recognised.turning.push_back(t);
  Remove(volume, 0);
  return *this;
}

// Only a record: neither faces nor the body's measures change.
TestModelBuilder& TestModelBuilder::EndCut(double cutLength, double cutArea) {
  RecognisedEndCut c;
  c.id = ClaimFeatureId();
  c.cutLength = cutLength;
  c.cutArea = cutArea;
  Last().recognised.endCuts.push_back(c);
  return *this;
}

TestModelBuilder& TestModelBuilder::SheetMetal(double thickness, double bendRadius, double flatLength,
                                               double flatWidth) {
  GeomBody& b = Last();
  b.kind = BodyKind::SheetMetal;
  // Starts with empty lists, so a second call on the same body drops the bends, cut paths and
  // punches added before.
  b.sheetMetal = SheetMetalData{thickness, bendRadius, flatLength, flatWidth, {}, {}, {}};
  return *this;
}

TestModelBuilder& TestModelBuilder::Bend(const std::string& name, double angle, double radius, double length) {
  if (!Last().sheetMetal) throw std::logic_error("TestModelBuilder: Bend needs SheetMetal first");
  Last().sheetMetal->bends.push_back({name, angle, radius, length});
  return *this;
}

TestModelBuilder& TestModelBuilder::CutPath(const std::string& name, double length, bool internal) {
  if (!Last().sheetMetal) throw std::logic_error("TestModelBuilder: CutPath needs SheetMetal first");
  Last().sheetMetal->cutPaths.push_back({name, length, internal});
  return *this;
}

TestModelBuilder& TestModelBuilder::Punch(const std::string& name, const std::string& toolPath, int count) {
  if (!Last().sheetMetal) throw std::logic_error("TestModelBuilder: Punch needs SheetMetal first");
  Last().sheetMetal->punches.push_back({name, toolPath, count});
  return *this;
}

// A rectangular tube: the box of the member with the hollow taken out of its volume.
TestModelBuilder& TestModelBuilder::Member(const std::string& name, const std::string& profile, const Vec3& start,
                                           const Vec3& direction, double length, double profileWidth,
                                           double profileHeight, double wall) {
  double n = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
  if (n == 0) throw std::logic_error("TestModelBuilder: member without direction");
  Vec3 d{direction.x / n, direction.y / n, direction.z / n};
  Vec3 end{start.x + d.x * length, start.y + d.y * length, start.z + d.z * length};
  // This box covers only the centre line; the profile is added below.
  Vec3 min{std::min(start.x, end.x), std::min(start.y, end.y), std::min(start.z, end.z)};
  Vec3 max{std::max(start.x, end.x), std::max(start.y, end.y), std::max(start.z, end.z)};
  // The profile spreads across the two directions the member does not run along.
  double* lo[3] = {&min.x, &min.y, &min.z};
  double* hi[3] = {&max.x, &max.y, &max.z};
  const double along[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
  // The main axis is the one with the largest component; on a tie the first in x, y, z order wins.
  int axis = static_cast<int>(std::max_element(along, along + 3) - along);
  double spread[2] = {profileWidth / 2, profileHeight / 2};
  // The width goes to the first cross direction in x, y, z order and the height to the second: a
  // member along x spreads its width over y and its height over z, one along z over x and y.
  for (int k = 0, s = 0; k < 3; ++k)
    if (k != axis) {
      *lo[k] -= spread[s];
      *hi[k] += spread[s];
      ++s;
    }
  GeomBody body = MakeAlignedBox(min, max, name);
  // The cross-section of the hollow. A 0.05 by 0.05 profile with a 0.005 wall gives 0.04 * 0.04 =
  // 0.0016; a wall of half the profile or more gives 0, a solid bar.
  double inner = std::max(0.0, profileWidth - 2 * wall) * std::max(0.0, profileHeight - 2 * wall);
  body.volume -= inner * length;
  // Adds the four inner sides and takes the hollow out of both ends. For the same profile at
  // length 1 the box has 0.205, so the tube gets 0.205 + 0.16 - 0.0032 = 0.3618.
  body.area += 2 * (profileWidth - 2 * wall + profileHeight - 2 * wall) * length - 2 * inner;
  body.kind = BodyKind::Structural;
  m_geometry.bodies.push_back(body);
  if (!m_geometry.weldment) m_geometry.weldment = WeldmentData{};
  m_geometry.weldment->members.push_back({name, profile, name, length, d, {}});
  // Must come before FeatureProperty, which writes to the feature touched last. The length is
  // stored as text with six decimals, 1.25 as "1.250000".
  Feature(name, "WeldMemberFeat", {name});
  FeatureProperty("LENGTH", std::to_string(length));
  // One record for each end. Volume over length is the material's cross-section, 0.0025 - 0.0016 =
  // 0.0009 in the example above. The body must already be in the list, since EndCut works on the
  // last one.
  EndCut(profileWidth, body.volume / length);
  EndCut(profileWidth, body.volume / length);
  return *this;
}

TestModelBuilder& TestModelBuilder::WeldBead(const std::string& name, double length, double size,
                                             const std::vector<std::string>& bodies) {
  if (!m_geometry.weldment) m_geometry.weldment = WeldmentData{};
  m_geometry.weldment->beads.push_back({name, length, size, 0, bodies, {}, {}});
  return Feature(name, "SMWeldBead", bodies);
}

// The length is that of the longest member whose body is listed, so members must be added first;
// with no match it stays 0.
TestModelBuilder& TestModelBuilder::CutList(const std::string& name, int kind, const std::vector<std::string>& bodies) {
  if (!m_geometry.weldment) m_geometry.weldment = WeldmentData{};
  double length = 0;
  for (const auto& m : m_geometry.weldment->members)
    if (std::find(bodies.begin(), bodies.end(), m.body) != bodies.end()) length = std::max(length, m.length);
  m_geometry.weldment->cutLists.push_back({name, kind, bodies, length});
  return Feature(name, "CutListFolder", bodies);
}

TestModelBuilder& TestModelBuilder::Feature(const std::string& name, const std::string& typeName,
                                            std::vector<std::string> bodies, bool suppressed) {
  // Without named bodies the feature belongs to the last body added; if there is none yet, the
  // list stays empty.
  if (bodies.empty() && !m_geometry.bodies.empty()) bodies.push_back(m_geometry.bodies.back().name);
  GeomFeature f;
  f.id = m_nextTreeId++;
  f.name = name;
  f.typeName = typeName;
  f.suppressed = suppressed;
  f.bodies = std::move(bodies);
  m_geometry.features.push_back(f);
  m_lastTreeId = f.id;
  // Taken after the push, because growing the list can move its elements. The address stays good
  // until the next push, which comes through this method and sets it anew.
  m_lastTouched = &m_geometry.features.back();
  return *this;
}

TestModelBuilder& TestModelBuilder::Pattern(int count1, int count2, int skipped, std::vector<int> seeds, bool seedOnly) {
  GeomFeature& f = LastTreeFeature();
  if (!IsPatternType(f.typeName)) throw std::logic_error("TestModelBuilder: Pattern needs a pattern feature");
  // The seed flag comes before the seeds here, the other way round from the parameters.
  f.pattern = PatternData{count1, count2, skipped, seedOnly, std::move(seeds)};
  return *this;
}

TestModelBuilder& TestModelBuilder::SensorType(int type) {
  GeomFeature& f = LastTreeFeature();
  if (f.typeName != "Sensor") throw std::logic_error("TestModelBuilder: SensorType needs a sensor feature");
  f.sensorType = type;
  return *this;
}

GeomFeature& TestModelBuilder::LastTreeFeature() {
  if (!m_lastTouched) throw std::logic_error("TestModelBuilder: add a feature first");
  return *m_lastTouched;
}

// Hangs the new feature under the latest top-level one, even when a sub-feature was touched last,
// so repeated calls make siblings and not a deeper tree. Tree ids run on across both levels.
TestModelBuilder& TestModelBuilder::SubFeature(const std::string& name, const std::string& typeName) {
  if (m_geometry.features.empty()) throw std::logic_error("TestModelBuilder: SubFeature needs a feature");
  GeomFeature f;
  f.id = m_nextTreeId++;
  f.name = name;
  f.typeName = typeName;
  m_geometry.features.back().subFeatures.push_back(f);
  m_lastTreeId = f.id;
  m_lastTouched = &m_geometry.features.back().subFeatures.back();
  return *this;
}

// Goes to the sub-feature if that was added last. Setting a name again replaces its value.
TestModelBuilder& TestModelBuilder::FeatureProperty(const std::string& name, const std::string& value) {
  LastTreeFeature().properties[name] = value;
  return *this;
}

TestModelBuilder& TestModelBuilder::FeatureFaces(const std::vector<int>& faceIds) {
  GeomFeature& f = LastTreeFeature();
  // The faces are tied to the body that is last at the time of this call, so call it before adding
  // another body.
  for (int id : faceIds) f.faces.push_back({Last().name, id});
  return *this;
}

// Gives a document with one configuration, which is also the active one. The geometry is copied,
// so the builder can go on and produce further parts. The material here belongs to the
// configuration and is independent of what Material sets on a body.
Morvhost::ModelDescription TestModelBuilder::Part(const std::string& configuration, const std::string& material) const {
  Morvhost::ModelDescription d;
  d.type = Morvhost::mrvDocPART;
  d.activeConfiguration = CString::FromUtf8(configuration);
  Morvhost::ModelConfiguration c;
  c.name = d.activeConfiguration;
  c.id = 1;
  c.material = CString::FromUtf8(material);
  c.geometry = m_geometry;
  d.configurations.push_back(std::move(c));
  return d;
}

// ---- member groups ----

TestModelBuilder& TestModelBuilder::MemberGroup(std::vector<std::string> segments, std::vector<double> numbers) {
  if (!m_geometry.weldment || m_geometry.weldment->members.empty())
    throw std::logic_error("TestModelBuilder: a member group without a member");
  // The namespace is needed because inside the class the plain name means this method.
  host::MemberGroup group;
  group.segments = std::move(segments);
  // Numbers after the fourth are dropped; with fewer, the remaining entries keep their initial
  // values.
  for (size_t i = 0; i < numbers.size() && i < 4; ++i) group.numbers[i] = numbers[i];
  m_geometry.weldment->members.back().groups.push_back(std::move(group));
  return *this;
}

// ---- weld-bead details ----

TestModelBuilder& TestModelBuilder::WeldSymbol(int item, const std::string& text) {
  // The text belongs to the bead added last; a second text for the same item replaces the first.
  if (!m_geometry.weldment || m_geometry.weldment->beads.empty())
    throw std::logic_error("TestModelBuilder: a weld symbol without a bead");
  m_geometry.weldment->beads.back().symbolTexts[item] = text;
  return *this;
}

TestModelBuilder& TestModelBuilder::WeldSegment(const std::string& name, double length) {
  if (!m_geometry.weldment || m_geometry.weldment->beads.empty())
    throw std::logic_error("TestModelBuilder: a weld segment without a bead");
  m_geometry.weldment->beads.back().segments.push_back({name, length});
  return *this;
}

// ---- annotations ----

TestModelBuilder& TestModelBuilder::DimensionAnnotation(int type, std::vector<FaceRef> faces, int toleranceKind,
                                                        double value1, double value2, bool limit) {
  host::Annotation a;
  a.type = type;
  a.faces = std::move(faces);
  a.toleranceKind = toleranceKind;
  a.value1 = value1;
  a.value2 = value2;
  a.limit = limit;
  m_geometry.annotations.push_back(std::move(a));
  return *this;
}

}  // namespace host

namespace host {

// Adds to the loops a face already has. An unknown face id changes nothing and raises no error,
// and the edge ids are not checked.
TestModelBuilder& TestModelBuilder::FaceLoop(int faceId, bool outer, const std::vector<int>& edgeIds) {
  for (auto& f : Last().faces)
    if (f.id == faceId) f.loops.push_back({outer, edgeIds});
  return *this;
}

// As in FaceLoop, an unknown face id is passed over silently.
TestModelBuilder& TestModelBuilder::FaceOwner(int faceId, int featureId) {
  for (auto& f : Last().faces)
    if (f.id == faceId) f.owner = featureId;
  return *this;
}

TestModelBuilder& TestModelBuilder::SkippedInstances(const std::vector<int>& holeIds) {
  // Replaces the list of the last pattern on the last body; without a pattern the call has no
  // effect.
  if (!Last().recognised.holePatterns.empty()) Last().recognised.holePatterns.back().skipped = holeIds;
  return *this;
}

}  // namespace host
