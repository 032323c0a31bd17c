// Builds host geometry and part documents in a few lines for tests and sample files: a block body with
// two holes and a pocket is `TestModelBuilder().Block("Block", {0,0,0}, {0.1,0.06,0.02}).Hole(0.008,
// 0.02).Hole(0.008, 0.02).Pocket(0.01, 0.004, 0.03, 0.02)`. Machining features cut their volume from the
// body and add the faces they leave, so measures stay consistent; ids are claimed once per body.
#pragma once

#include <string>
#include <vector>

#include "host/ModelDescription.h"
#include "host/ModelGeometry.h"

namespace host {

class PLATFORM_API TestModelBuilder {
 public:
  // ---- bodies (later calls apply to the last body) ----
  TestModelBuilder& Block(const std::string& name, const Vec3& min, const Vec3& max);
  TestModelBuilder& Cylinder(const std::string& name, const Vec3& baseCentre, const Vec3& axis, double radius,
                             double height);
  TestModelBuilder& Body(GeomBody body);
  TestModelBuilder& Material(const std::string& material, double density);
  TestModelBuilder& Kind(BodyKind kind);
  TestModelBuilder& Hidden();
  TestModelBuilder& BooleanFault(int error, bool givesResult = false);
  // The member type code of the last body (1 or 4 structural member, 5 weld bead).
  TestModelBuilder& MemberType(int code);

  // ---- recognised machining features of the last body ----
  // A hole drilled from the top of the body's box down `axis`; type 1 counterbore, 2 countersink.
  TestModelBuilder& Hole(double diameter, double depth, int type = 0, const Vec3& axis = {0, 0, -1});
  TestModelBuilder& TappedHole(double diameter, double depth, double threadDiameter);
  // Holes (ids of the body) in a pattern.
  TestModelBuilder& HolePattern(const std::vector<int>& holeIds);
  // type 1 pocket, 2 slot, 3 volume; width x length opening, `depth` deep.
  TestModelBuilder& Milling(int type, double depth, double width, double length, double cornerRadius = 0);
  TestModelBuilder& Pocket(double depth, double width, double length, double cornerRadius = 0) {
    return Milling(1, depth, width, length, cornerRadius);
  }
  TestModelBuilder& Chamfer(double volume, bool isChamfer = true, const Vec3& direction = {0, 0, -1});
  // kind 1 groove, 4/5 end profile.
  TestModelBuilder& Turning(int kind, int type, double outerRadius, double volume, double grooveLength = 0);
  TestModelBuilder& EndCut(double cutLength, double cutArea);
  // The id the last recognised feature got.
  int LastFeatureId() const { return m_lastFeatureId; }

  // ---- sheet metal of the last body ----
  TestModelBuilder& SheetMetal(double thickness, double bendRadius, double flatLength, double flatWidth);
  TestModelBuilder& Bend(const std::string& name, double angle, double radius, double length);
  TestModelBuilder& CutPath(const std::string& name, double length, bool internal = false);
  TestModelBuilder& Punch(const std::string& name, const std::string& toolPath, int count = 1);

  // ---- weldment: a structural member is a body of its own along `direction` ----
  TestModelBuilder& Member(const std::string& name, const std::string& profile, const Vec3& start,
                           const Vec3& direction, double length, double profileWidth, double profileHeight,
                           double wall);
  TestModelBuilder& WeldBead(const std::string& name, double length, double size,
                             const std::vector<std::string>& bodies);
  TestModelBuilder& CutList(const std::string& name, int kind, const std::vector<std::string>& bodies);

  // ---- member groups ----
  // A group of the last structural member: the segments it runs along and its numbers A-D.
  TestModelBuilder& MemberGroup(std::vector<std::string> segments, std::vector<double> numbers = {});

  // ---- weld-bead details ----
  // Text item `item` (1-8) of the last weld bead's symbol; a segment the last bead runs along.
  TestModelBuilder& WeldSymbol(int item, const std::string& text);
  TestModelBuilder& WeldSegment(const std::string& name, double length);

  // ---- annotations ----
  // A dimension of `type` on `faces` with its tolerance (kind, two values, whether a limit tolerance).
  TestModelBuilder& DimensionAnnotation(int type, std::vector<FaceRef> faces, int toleranceKind, double value1,
                                        double value2, bool limit = false);

  // ---- feature tree ----
  // A top-level feature; bodies default to the last body. Returns the builder; the id is LastTreeId().
  TestModelBuilder& Feature(const std::string& name, const std::string& typeName,
                            std::vector<std::string> bodies = {}, bool suppressed = false);
  // A sub-feature of the last top-level feature.
  TestModelBuilder& SubFeature(const std::string& name, const std::string& typeName);
  TestModelBuilder& FeatureProperty(const std::string& name, const std::string& value);
  // The definition of the last feature, a pattern ("LPattern", ...): counts, skipped instances and the
  // ids of its seed features.
  TestModelBuilder& Pattern(int count1, int count2, int skipped, std::vector<int> seeds, bool seedOnly = false);
  // The type of the last feature, a "Sensor".
  TestModelBuilder& SensorType(int type);
  // Faces of the last body that the last feature made.
  TestModelBuilder& FeatureFaces(const std::vector<int>& faceIds);
  int LastTreeId() const { return m_lastTreeId; }

  // ---- face roles and recogniser answers of the last body ----
  // Adds a loop of the body's edges to a face of the last body (an inner loop around a hole's rim).
  TestModelBuilder& FaceLoop(int faceId, bool outer, const std::vector<int>& edgeIds);
  // The feature object (a tree id) that owns a face of the last body.
  TestModelBuilder& FaceOwner(int faceId, int featureId);
  // Members of the last hole pattern that the host skips.
  TestModelBuilder& SkippedInstances(const std::vector<int>& holeIds);

  const HostGeometry& Geometry() const { return m_geometry; }
  HostGeometry Build() const { return m_geometry; }
  // A part document with one configuration holding this geometry.
  Morvhost::ModelDescription Part(const std::string& configuration = "Default", const std::string& material = "") const;

 private:
  GeomBody& Last();
  int NextFaceId(const GeomBody& body) const;
  int NextEdgeId(const GeomBody& body) const;
  int ClaimFeatureId();
  // Takes `volume` of material out of the last body and adds `faceArea` of new surface.
  void Remove(double volume, double faceArea);
  GeomFeature& LastTreeFeature();

  HostGeometry m_geometry;
  int m_lastFeatureId = 0;
  int m_lastTreeId = 0;
  int m_nextTreeId = 1;
  GeomFeature* m_lastTouched = nullptr;
};

}  // namespace host
