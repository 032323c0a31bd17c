// The geometry a host document holds for one configuration: bodies with their faces, loops, edges and
// vertices, the feature tree, sheet-metal and weldment data and the machining features the recogniser
// reports per body. Plain data: the document file stores it, the geometry objects answer from it.
// Lengths are metres, areas m², volumes m³, angles radians; texts are UTF-8.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};

enum class SurfaceKind { Plane, Cylinder, Cone, Sphere, Torus, BSpline };
enum class CurveKind { Line, Circle, Arc, Ellipse, Spline };

struct GeomVertex {
  int id = 0;
  Vec3 point;
  bool operator==(const GeomVertex&) const = default;
};

struct GeomEdge {
  int id = 0;
  CurveKind curve = CurveKind::Line;
  double length = 0;
  Vec3 start, end;
  Vec3 centre;  // circles and arcs
  Vec3 axis;    // circles and arcs
  double radius = 0;
  int startVertex = 0;  // vertex ids; 0 = none (closed curves)
  int endVertex = 0;
  bool operator==(const GeomEdge&) const = default;
};

struct GeomLoop {
  bool outer = true;
  std::vector<int> edges;  // edge ids of the body
  bool operator==(const GeomLoop&) const = default;
};

struct GeomFace {
  int id = 0;
  SurfaceKind surface = SurfaceKind::Plane;
  double area = 0;
  Vec3 normal;  // planes: outward normal; surfaces of revolution: axis
  Vec3 origin;  // a point of the plane, or a point on the axis
  double radius = 0;   // cylinder, cone (at origin), sphere, torus major
  double radius2 = 0;  // torus minor; cone half angle
  bool through = false;  // the face runs through the body
  std::vector<GeomLoop> loops;
  int owner = 0;  // id of the feature object that owns the face (inside a library feature); 0 = none
  std::vector<std::string> attributes;  // attribute marks by name; kept while open, never saved
  bool operator==(const GeomFace&) const = default;
};

// A body's faces, with a version that moves on every change of them: whoever keeps a figure read from
// them (a face object its area) keeps it while the version stands. Versions come from one counter for the
// process, so no two lists, and no two states of one list, share one. Every way to a mutable face goes
// through a non-const member here and moves the version; a copy starts a version of its own.
class FaceList {
 public:
  using value_type = GeomFace;
  using size_type = std::vector<GeomFace>::size_type;
  using difference_type = std::vector<GeomFace>::difference_type;
  using reference = GeomFace&;
  using const_reference = const GeomFace&;
  using iterator = std::vector<GeomFace>::iterator;
  using const_iterator = std::vector<GeomFace>::const_iterator;

  FaceList() = default;
  FaceList(std::initializer_list<GeomFace> faces) : m_items(faces) {}
  FaceList(std::vector<GeomFace> faces) : m_items(std::move(faces)) {}
  FaceList(const FaceList& other) : m_items(other.m_items) {}
  FaceList(FaceList&& other) noexcept : m_items(std::move(other.m_items)) { other.Touch(); }
  FaceList& operator=(const FaceList& other) {
    m_items = other.m_items;
    Touch();
    return *this;
  }
  FaceList& operator=(FaceList&& other) noexcept {
    m_items = std::move(other.m_items);
    Touch();
    other.Touch();
    return *this;
  }
  bool operator==(const FaceList& other) const { return m_items == other.m_items; }

  uint64_t Version() const { return m_version; }
  const std::vector<GeomFace>& Items() const { return m_items; }
  operator const std::vector<GeomFace>&() const { return m_items; }
  std::vector<GeomFace>& MutableItems() {
    Touch();
    return m_items;
  }

  bool empty() const { return m_items.empty(); }
  size_type size() const { return m_items.size(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  const_iterator cbegin() const { return m_items.cbegin(); }
  const_iterator cend() const { return m_items.cend(); }
  const GeomFace& operator[](size_type i) const { return m_items[i]; }
  const GeomFace& at(size_type i) const { return m_items.at(i); }
  const GeomFace& front() const { return m_items.front(); }
  const GeomFace& back() const { return m_items.back(); }
  const GeomFace* data() const { return m_items.data(); }

  iterator begin() { return MutableItems().begin(); }
  iterator end() { return MutableItems().end(); }
  GeomFace& operator[](size_type i) { return MutableItems()[i]; }
  GeomFace& at(size_type i) { return MutableItems().at(i); }
  GeomFace& front() { return MutableItems().front(); }
  GeomFace& back() { return MutableItems().back(); }
  GeomFace* data() { return MutableItems().data(); }
  void reserve(size_type n) { m_items.reserve(n); }
  void clear() { MutableItems().clear(); }
  void push_back(const GeomFace& face) { MutableItems().push_back(face); }
  void push_back(GeomFace&& face) { MutableItems().push_back(std::move(face)); }
  template <class... Args>
  GeomFace& emplace_back(Args&&... args) {
    return MutableItems().emplace_back(std::forward<Args>(args)...);
  }
  void pop_back() { MutableItems().pop_back(); }
  void resize(size_type n) { MutableItems().resize(n); }
  void assign(size_type n, const GeomFace& face) { MutableItems().assign(n, face); }
  iterator erase(const_iterator at) { return MutableItems().erase(at); }
  iterator erase(const_iterator first, const_iterator last) { return MutableItems().erase(first, last); }
  template <class... Args>
  iterator insert(const_iterator at, Args&&... args) {
    return MutableItems().insert(at, std::forward<Args>(args)...);
  }

 private:
  static uint64_t NextVersion();  // ModelGeometry.cpp
  void Touch() { m_version = NextVersion(); }

  std::vector<GeomFace> m_items;
  uint64_t m_version = NextVersion();
};

struct Bend {
  std::string name;
  double angle = 0;
  double radius = 0;
  double length = 0;
  bool operator==(const Bend&) const = default;
};

struct CutPath {
  std::string name;
  double length = 0;
  bool internal = false;
  bool operator==(const CutPath&) const = default;
};

struct Punch {
  std::string name;
  std::string toolPath;  // the form tool's file
  int count = 1;
  bool operator==(const Punch&) const = default;
};

struct SheetMetalData {
  double thickness = 0;
  double bendRadius = 0;
  double flatLength = 0;
  double flatWidth = 0;
  std::vector<Bend> bends;
  std::vector<CutPath> cutPaths;
  std::vector<Punch> punches;
  bool operator==(const SheetMetalData&) const = default;
};

// Recognised machining features. Ids are unique within a body; a removal (volume) id names the body
// of removed material the recogniser can hand out, with the feature's volume.
struct RecognisedHole {
  int id = 0;
  int volumeId = 0;
  Vec3 axis;
  std::vector<int> faces;  // face ids of the body
  int type = 0;            // 1 counterbore, 2 countersink, other plain
  double counterDiameter = 0, counterDepth = 0;
  double diameter = 0, depth = 0;
  bool noProfileCut = false, tapped = false;
  double threadDiameter = 0;
  bool compound = false;
  std::vector<int> subHoles;  // ids of other holes of the body
  double volume = 0;
  bool operator==(const RecognisedHole&) const = default;
};

struct RecognisedMilling {
  int id = 0;
  Vec3 direction;
  std::vector<int> faces;
  double depth = 0;
  double cornerRadius = 0, floorRadius = 0, secondRadius = 0;
  bool open = false;
  int type = 1;  // 1 pocket, 2 slot, 3 volume
  double volume = 0;
  bool operator==(const RecognisedMilling&) const = default;
};

struct RecognisedTurning {
  int id = 0;
  int secondBodyId = -1;
  std::vector<int> faces;
  double outerRadius = 0;
  int kind = 1;  // 1 groove, 4/5 end profile
  int type = 1;  // tool family groups (1,5,6), (2,7,8), (3,4)
  int nestedHoleId = -1;
  double grooveLength = 0;
  int grooveInteger = 0;
  double volume = 0;
  bool operator==(const RecognisedTurning&) const = default;
};

struct RecognisedChamfer {
  int id = 0;
  bool isChamfer = true;  // false: fillet
  Vec3 direction;
  std::vector<int> faces;
  double volume = 0;
  bool operator==(const RecognisedChamfer&) const = default;
};

struct RecognisedEndCut {
  int id = 0;
  double cutLength = 0;
  double cutArea = 0;
  bool operator==(const RecognisedEndCut&) const = default;
};

struct RecognisedHolePattern {
  int id = 0;
  std::vector<int> members;  // hole ids
  std::vector<int> skipped;  // members the host skips (answered by IRecognizedInstance)
  bool operator==(const RecognisedHolePattern&) const = default;
};

struct RecognisedFeatures {
  std::vector<RecognisedHole> holes;
  std::vector<RecognisedMilling> milling;
  std::vector<RecognisedTurning> turning;
  std::vector<RecognisedChamfer> chamfers;
  std::vector<RecognisedEndCut> endCuts;
  std::vector<RecognisedHolePattern> holePatterns;
  bool operator==(const RecognisedFeatures&) const = default;
};

enum class BodyKind { None = 0, SheetMetal = 1, Structural = 2, Other = 3 };

// A solid the modeller cut out of a carved body: which solid it was and how much of the carving's box it
// took, within `boxMin`-`boxMax`.
struct CarvedPiece {
  std::string solid;
  double volume = 0;
  Vec3 boxMin, boxMax;
  bool operator==(const CarvedPiece&) const = default;
};

// What the modeller knows of a body it made by cutting an aligned box: the box and the pieces taken out of
// it, each inside the box and apart from the others. Later Booleans with the pieces' relatives (the same
// solid, or another solid of its family) stay exact without a geometry kernel.
struct Carving {
  Vec3 boxMin, boxMax;
  double cylinderVolume = 0;  // > 0: carved from the cylinder the modeller made in the box, not the box
  std::vector<CarvedPiece> pieces;
  bool operator==(const Carving&) const = default;
};

struct GeomBody {
  std::string name;
  // Beside the name: a face of the body is found by name, then by its place among these.
  FaceList faces;
  bool sheet = false;  // sheet (surface) body rather than solid
  BodyKind kind = BodyKind::None;
  bool visible = true;
  double volume = 0;
  double area = 0;
  Vec3 boxMin, boxMax;
  double density = 0;    // kg/m³; 0 = the document material's
  std::string material;  // override of the configuration material; "" = none
  std::vector<GeomEdge> edges;
  std::vector<GeomVertex> vertices;
  std::optional<SheetMetalData> sheetMetal;
  int memberType = 0;  // 1 or 4 structural member, 5 weld bead, 0 other
  RecognisedFeatures recognised;
  // A modelling fault for tests: Booleans on this body (and its copies) report this error code (3, 4,
  // 547, 1058) until the body is checked and repaired; `faultGivesResult` lets error 4 come with a result.
  int booleanFault = 0;
  bool faultGivesResult = false;
  // Which solid this is, kept by copies; "" when the modeller knows nothing of it. A document body's
  // copies are "<body>#", the removal body of one of its recognised features "<body>#<kind>:<id>": one
  // family, whose members lie apart. The modeller's own boxes and cylinders are "~<n>".
  std::string solid;
  std::optional<Carving> carving;
  bool operator==(const GeomBody&) const = default;
};

// A reference to a face of a body, as features list the faces they made.
struct FaceRef {
  std::string body;
  int face = 0;
  bool operator==(const FaceRef&) const = default;
};

// The definition of a pattern feature. What the counts mean follows the feature's type: "LPattern" and
// "CurvePattern" count1 x count2 instances (seed included); "CirPattern" count1 instances; "TablePattern"
// count1 table values; "SketchPattern" count1 instances placed by its sketch; "MirrorPattern" none.
struct PatternData {
  int count1 = 1;
  int count2 = 1;
  int skipped = 0;        // instances the user left out
  bool seedOnly = false;  // "LPattern": direction 2 repeats only the seed
  std::vector<int> seeds; // feature ids of the patterned features
  bool operator==(const PatternData&) const = default;
};

struct GeomFeature {
  int id = 0;
  std::string name;
  std::string typeName;  // the host's feature type name, e.g. "Extrusion", "HoleWzd", "FlatPattern"
  bool suppressed = false;
  std::vector<std::string> bodies;  // bodies the feature made or changed
  std::vector<FaceRef> faces;
  std::map<std::string, std::string> properties;  // feature custom properties ("LENGTH", ...)
  std::vector<GeomFeature> subFeatures;
  std::optional<PatternData> pattern;  // pattern features only
  std::optional<int> sensorType;       // "Sensor" features only
  bool operator==(const GeomFeature&) const = default;
};

struct CutList {
  std::string name;
  int kind = 1;  // 1 solid bodies, 2 sheet metal, 3 structural members
  std::vector<std::string> bodies;
  double length = 0;
  bool operator==(const CutList&) const = default;
};

// One group of a structural-member feature: the sketch segments it runs along and its eleven settings
// (the host's group flags A-D, integers A-B and numbers A-D; the object setting is not stored).
struct MemberGroup {
  std::vector<std::string> segments;
  bool flags[4] = {false, false, false, false};
  int integers[2] = {0, 0};
  double numbers[4] = {0, 0, 0, 0};
  bool operator==(const MemberGroup&) const = default;
};

struct StructuralMember {
  std::string name;
  std::string profile;  // profile file path
  std::string body;
  double length = 0;
  Vec3 direction;
  std::vector<MemberGroup> groups;
  bool operator==(const StructuralMember&) const = default;
};

// A segment a cosmetic weld bead runs along.
struct WeldSegment {
  std::string name;
  double length = 0;
  bool operator==(const WeldSegment&) const = default;
};

struct WeldBead {
  std::string name;
  double length = 0;
  double size = 0;
  int type = 0;
  std::vector<std::string> bodies;
  std::map<int, std::string> symbolTexts;  // the weld symbol's text items by number (1-8)
  std::vector<WeldSegment> segments;
  bool operator==(const WeldBead&) const = default;
};

struct WeldmentData {
  std::vector<CutList> cutLists;
  std::vector<StructuralMember> members;
  std::vector<WeldBead> beads;
  bool operator==(const WeldmentData&) const = default;
};

// A dimension annotation: the type of what it measures (7 and 15 are size dimensions), the faces it is
// attached to, and its tolerance (kind 0 none; a limit tolerance; its two values).
struct Annotation {
  int type = 7;
  std::vector<FaceRef> faces;
  int toleranceKind = 0;
  bool limit = false;
  double value1 = 0, value2 = 0;
  bool operator==(const Annotation&) const = default;
};

// Where each feature id sat in the tree when last looked up, as index paths from the top level (a copy of the
// geometry stays right). Derived data: equality ignores it, and each hit is checked against the tree.
// The paths lie end to end in one array (each its length, then its indices), found by id through a plain
// array for the ids a tree numbers from 0 on: a node and a path of its own per feature, scattered over the
// heap, cost a walk over thousands of features two loads from memory per call.
struct FeatureIdIndex {
  static constexpr int kDenseIds = 1 << 16;
  std::vector<uint32_t> dense;                // by id below kDenseIds: 1 + the path's offset, 0 for none
  std::unordered_map<int, uint32_t> sparse;   // the other ids: the path's offset
  std::vector<unsigned> paths;
  bool operator==(const FeatureIdIndex&) const { return true; }
};

// The same for the bodies, by name: each name with the place of its first body, in one open-addressed
// table by the name's hash, at most half full. A slot holds the place and the hash's upper half only; a hit
// is the body at that place having the name. Every body object looks its body up here at each call, and
// walks make an object per body: a node per name scattered over the heap cost a weldment of thousands of
// bodies several loads from memory per look-up, and a binary search over names a dozen probes, the later
// ones out of the core's cache; 8-byte slots keep the table small and a name is mostly found at the first.
struct BodyNameIndex {
  static constexpr uint32_t kNoPlace = UINT32_MAX;
  struct Slot {
    uint32_t tag = 0;  // the hash's upper half
    uint32_t place = kNoPlace;
  };
  std::vector<Slot> slots;  // a power of two of them, or none
  bool operator==(const BodyNameIndex&) const { return true; }
};

struct HostGeometry {
  std::vector<GeomBody> bodies;
  std::vector<GeomFeature> features;  // top level, in tree order
  std::optional<WeldmentData> weldment;
  std::vector<Annotation> annotations;
  FeatureIdIndex featureIndex;
  BodyNameIndex bodyIndex;
  bool operator==(const HostGeometry&) const = default;
};

// Text names of the kinds, as the document file writes them.
const char* SurfaceKindName(SurfaceKind kind);
const char* CurveKindName(CurveKind kind);
bool ParseSurfaceKind(const std::string& text, SurfaceKind& kind);
bool ParseCurveKind(const std::string& text, CurveKind& kind);
// The pattern feature type names ("LPattern", ...).
bool IsPatternType(const std::string& typeName);

}  // namespace host
