// The main window's model view as pictures: a document's visible bodies made into shaded polygons from
// their faces (planes by their loops, cylinders in strips), the shown temporary bodies as see-through
// boxes in their colour, and the selection highlighted; drawn with Cairo at a camera's rotation, zoom and
// pan; and the face under a point of the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/HostDocument.h"
#include "host/ModelGeometry.h"

namespace Morvhost {

// Where the view looks from: a turn about the model's z axis, then a tilt towards its top (the fixed
// isometric view to start), a zoom factor on the fitted size and a pan in pixels.
struct ViewCamera {
  double yaw = 0.7853981633974483;    // 45 degrees
  double pitch = 0.6154797086703874;  // the isometric tilt, 35.26 degrees
  double zoom = 1.0;
  double panX = 0, panY = 0;
};

// One polygon of the scene, in the model's coordinates; loops after the first are its holes.
struct ScenePolygon {
  enum Kind { Face, Opening, Preview };
  Kind kind = Face;
  std::vector<std::vector<host::Vec3>> loops;
  host::Vec3 normal;      // outward; a polygon facing away from the view is not drawn
  uint32_t colour = 0;    // 0xRRGGBB
  std::string entityKey;  // what a click selects (ViewHit); "" for previews
  std::string bodyKey;    // "body:<name>" of a part, the component's key in an assembly
  int owner = 0;          // the feature owning the face (0 = none)
  bool selected = false;
  bool strip = false;  // a piece of a curved face: outlined only along its rims
};

// What a click on the view selects: a part's face ("face:<body>#<id>"), an assembly's top-level component
// ("component:<configuration id>:<name>").
struct ViewHit {
  std::string key;
};

class PLATFORM_API ModelViewPainter {
 public:
  // Reads the document: the visible bodies of its active configuration (an assembly's through its
  // components' documents, placed by their transforms), its shown temporary bodies, its selection and
  // the entities it highlights or marks. True when the scene differs from the one loaded before.
  bool Load(HostDocument* document);
  // Draws the scene onto a 32-bit premultiplied picture (Cairo's ARGB32 rows, `stride` bytes apart).
  void Draw(uint8_t* pixels, int width, int height, int stride, const ViewCamera& camera, double lineWidth = 1.0) const;
  // The face drawn topmost at `point` of a picture of that size; none over the background or a preview.
  std::optional<ViewHit> HitTest(double x, double y, int width, int height, const ViewCamera& camera) const;

  // A point of the picture inside what a click on it selects (`key`, as ViewHit), away from its edges.
  std::optional<std::pair<int, int>> PointOf(const std::string& key, int width, int height, const ViewCamera& camera) const;

  const std::vector<ScenePolygon>& Polygons() const { return m_polygons; }
  // The faces of the scene as triangles (a fan per loop), for comparing with bare triangle filling.
  std::vector<host::Vec3> Triangles() const;

 private:
  struct Projected;
  std::vector<Projected> Project(int width, int height, const ViewCamera& camera) const;

  // A document the scene was made from, as it was then: the scene is made again only when one of them
  // was edited (its model stamp moved), closed, saved elsewhere or showed another configuration.
  struct Source {
    CComPtr<HostDocument> document;
    long stamp = 0;
    long configuration = 0;
    CString path;
  };
  bool SourcesUnchanged(HostDocument* document) const;
  void LoadGeometry(HostDocument* document);
  void Bound(const ScenePolygon& polygon);

  std::vector<ScenePolygon> m_polygons;  // the bodies' faces first (m_bodyPolygons of them), then the previews
  size_t m_bodyPolygons = 0;
  std::vector<Source> m_sources;  // the document first, then the documents of its components
  bool m_missedReference = false;  // a component's document did not open
  std::vector<std::string> m_chosen;  // the keys last marked selected, sorted
  std::vector<double> m_previews;     // the shown previews' boxes and colours, as last loaded
  host::Vec3 m_bodyMin{}, m_bodyMax{};
  bool m_bodyEmpty = true;
  host::Vec3 m_min{}, m_max{};
  bool m_empty = true;
};

}  // namespace Morvhost
