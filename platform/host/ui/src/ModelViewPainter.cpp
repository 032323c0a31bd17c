// Faces are painted far to near, each with its own edges, facing-away faces left out: for the convex
// pieces the samples are made of, that is a hidden-surface drawing without a depth buffer. A hole's wall is
// not drawn; its rim shows as a dark opening in the face it cuts, so no wall can paint over a face in front.
#include "host/ModelViewPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "host/HostApplication.h"
#include "host/HostObject.h"
#include "host/HostPanels.h"

namespace Morvhost {

using host::Vec3;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kCircleSegments = 32;
constexpr uint32_t kModelColour = 0xB4BECD, kSelectedColour = 0x3C8CE6, kOpeningColour = 0x4A5058;

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Unit(Vec3 a) {
  const double l = std::sqrt(Dot(a, a));
  return l > 0 ? Scale(a, 1 / l) : Vec3{0, 0, 1};
}

const host::GeomEdge* FindEdge(const host::GeomBody& body, int id) {
  for (const auto& e : body.edges)
    if (e.id == id) return &e;
  return nullptr;
}

// Points of a circle (whole) or an arc (from its start to its end, turning about its axis).
std::vector<Vec3> CurvePoints(const host::GeomEdge& e) {
  if (e.curve == host::CurveKind::Line || e.radius <= 0) return {e.start, e.end};
  const Vec3 axis = Unit(e.axis.x == 0 && e.axis.y == 0 && e.axis.z == 0 ? Vec3{0, 0, 1} : e.axis);
  Vec3 u = Sub(e.start, e.centre);
  if (Dot(u, u) < 1e-24) u = Cross(std::fabs(axis.z) > 0.9 ? Vec3{1, 0, 0} : Vec3{0, 0, 1}, axis);
  u = Unit(Sub(u, Scale(axis, Dot(u, axis))));
  const Vec3 v = Cross(axis, u);
  double sweep = 2 * kPi;
  if (e.curve == host::CurveKind::Arc) {
    const Vec3 w = Sub(e.end, e.centre);
    sweep = std::atan2(Dot(w, v), Dot(w, u));
    if (sweep <= 1e-9) sweep += 2 * kPi;
  }
  const int n = std::max(2, static_cast<int>(std::ceil(kCircleSegments * sweep / (2 * kPi))));
  std::vector<Vec3> points;
  for (int i = 0; i <= n; ++i) {
    const double t = sweep * i / n;
    points.push_back(Add(e.centre, Add(Scale(u, e.radius * std::cos(t)), Scale(v, e.radius * std::sin(t)))));
  }
  if (e.curve != host::CurveKind::Arc) points.pop_back();  // closed
  return points;
}

double Distance2(Vec3 a, Vec3 b) {
  const Vec3 d = Sub(a, b);
  return Dot(d, d);
}

// A loop's edges chained end to start into one outline (edges may run either way round, in any order).
std::vector<Vec3> LoopOutline(const host::GeomBody& body, const host::GeomLoop& loop) {
  std::vector<std::vector<Vec3>> pieces;
  for (int id : loop.edges)
    if (const host::GeomEdge* e = FindEdge(body, id)) pieces.push_back(CurvePoints(*e));
  if (pieces.empty()) return {};
  std::vector<Vec3> outline = pieces[0];
  std::vector<bool> used(pieces.size(), false);
  used[0] = true;
  for (size_t n = 1; n < pieces.size(); ++n) {
    size_t best = 0;
    double bestDistance = 0;
    bool reversed = false, atFront = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (used[i] || pieces[i].empty()) continue;
      // The piece nearest to either end of the outline so far, either way round.
      const double options[4] = {Distance2(outline.back(), pieces[i].front()), Distance2(outline.back(), pieces[i].back()),
                                 Distance2(outline.front(), pieces[i].back()), Distance2(outline.front(), pieces[i].front())};
      for (int k = 0; k < 4; ++k)
        if (!best || options[k] < bestDistance) {
          best = i + 1;
          bestDistance = options[k];
          reversed = k == 1 || k == 3;
          atFront = k >= 2;
        }
    }
    if (!best) break;
    used[best - 1] = true;
    std::vector<Vec3> piece = pieces[best - 1];
    if (reversed) std::reverse(piece.begin(), piece.end());
    if (atFront) {
      if (!piece.empty() && Distance2(piece.back(), outline.front()) < 1e-20) piece.pop_back();
      outline.insert(outline.begin(), piece.begin(), piece.end());
    } else {
      for (const Vec3& p : piece)
        if (Distance2(outline.back(), p) > 1e-20) outline.push_back(p);
    }
  }
  if (outline.size() > 1 && Distance2(outline.front(), outline.back()) < 1e-20) outline.pop_back();
  return outline;
}

// The placement of a component: rotation rows, then translation.
struct Placement {
  double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  Vec3 Point(Vec3 p) const {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[9], m[3] * p.x + m[4] * p.y + m[5] * p.z + m[10],
            m[6] * p.x + m[7] * p.y + m[8] * p.z + m[11]};
  }
  Vec3 Direction(Vec3 p) const {
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z, m[3] * p.x + m[4] * p.y + m[5] * p.z, m[6] * p.x + m[7] * p.y + m[8] * p.z};
  }
  Placement Then(const Placement& outer) const {
    Placement r;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) r.m[i * 3 + j] = outer.m[i * 3] * m[j] + outer.m[i * 3 + 1] * m[3 + j] + outer.m[i * 3 + 2] * m[6 + j];
    }
    const Vec3 t = outer.Point({m[9], m[10], m[11]});
    r.m[9] = t.x, r.m[10] = t.y, r.m[11] = t.z;
    return r;
  }
};

// The outward direction of the side of the body's box a circle lies in, if it lies in one.
std::optional<Vec3> BoundarySide(const host::GeomBody& body, const host::GeomEdge& rim) {
  const double tolerance = 1e-7 + 1e-6 * std::sqrt(Distance2(body.boxMin, body.boxMax));
  const Vec3 axis = Unit(rim.axis);
  const double c[3] = {rim.centre.x, rim.centre.y, rim.centre.z}, lo[3] = {body.boxMin.x, body.boxMin.y, body.boxMin.z},
               hi[3] = {body.boxMax.x, body.boxMax.y, body.boxMax.z}, a[3] = {axis.x, axis.y, axis.z};
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(std::fabs(a[k]) - 1) > 1e-6) continue;
    Vec3 n{};
    (k == 0 ? n.x : k == 1 ? n.y : n.z) = 1;
    if (std::fabs(c[k] - hi[k]) < tolerance) return n;
    if (std::fabs(c[k] - lo[k]) < tolerance) return Scale(n, -1);
  }
  return std::nullopt;
}

// A cylinder inside the body that reaches none of its box's sides across its axis is a hole's wall.
bool HoleWall(const host::GeomBody& body, const host::GeomEdge& a, const host::GeomEdge& b) {
  const double tolerance = 1e-7 + 1e-6 * std::sqrt(Distance2(body.boxMin, body.boxMax));
  const Vec3 axis = Unit(a.axis);
  const double lo[3] = {body.boxMin.x, body.boxMin.y, body.boxMin.z}, hi[3] = {body.boxMax.x, body.boxMax.y, body.boxMax.z},
               d[3] = {axis.x, axis.y, axis.z};
  for (const host::GeomEdge* rim : {&a, &b}) {
    const double c[3] = {rim->centre.x, rim->centre.y, rim->centre.z};
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(d[k]) > 1e-6) continue;  // along the axis
      if (c[k] - rim->radius <= lo[k] + tolerance || c[k] + rim->radius >= hi[k] - tolerance) return false;
    }
  }
  return true;
}

// A polygon of a body in the body's own coordinates, with the direction its normal comes from: placing
// it (PlaceBody) gives exactly what building it at the placement gives.
struct BodyPolygon {
  ScenePolygon polygon;
  Vec3 direction;
};

// A body's faces as polygons in its own coordinates, keyed by face (`keysOfFaces`) or not at all.
std::vector<BodyPolygon> BodyPolygons(const host::GeomBody& body, bool keysOfFaces) {
  std::vector<BodyPolygon> out;
  // Circles that rim a planar face's inner loop belong to holes: their walls are not drawn.
  std::set<int> holeRims;
  for (const auto& f : body.faces)
    if (f.surface == host::SurfaceKind::Plane)
      for (const auto& loop : f.loops)
        if (!loop.outer)
          for (int id : loop.edges) holeRims.insert(id);
  for (const auto& f : body.faces) {
    const std::string key = keysOfFaces ? "face:" + body.name + "#" + std::to_string(f.id) : std::string();
    if (f.surface == host::SurfaceKind::Plane) {
      ScenePolygon polygon;
      polygon.colour = kModelColour;
      polygon.entityKey = key;
      polygon.owner = f.owner;
      for (const auto& loop : f.loops) {
        std::vector<Vec3> outline = LoopOutline(body, loop);
        if (outline.size() >= 3) polygon.loops.push_back(std::move(outline));
      }
      if (polygon.loops.empty()) continue;
      // A face's loops after the first are openings: the face is drawn round them, then each opening dark.
      std::vector<BodyPolygon> openings;
      for (size_t i = 1; i < polygon.loops.size(); ++i) {
        ScenePolygon opening = polygon;
        opening.kind = ScenePolygon::Opening;
        opening.colour = kOpeningColour;
        opening.loops = {polygon.loops[i]};
        openings.push_back({std::move(opening), f.normal});
      }
      out.push_back({std::move(polygon), f.normal});
      for (auto& opening : openings) out.push_back(std::move(opening));
      continue;
    }
    // Surfaces between two circles: strips of four-sided pieces facing out from the axis.
    if (f.loops.size() != 2 || f.loops[0].edges.size() != 1 || f.loops[1].edges.size() != 1) continue;
    const host::GeomEdge* a = FindEdge(body, f.loops[0].edges[0]);
    const host::GeomEdge* b = FindEdge(body, f.loops[1].edges[0]);
    if (!a || !b || a->curve != host::CurveKind::Circle || b->curve != host::CurveKind::Circle) continue;
    if (holeRims.count(a->id) || holeRims.count(b->id) || HoleWall(body, *a, *b)) {
      // A hole: each rim on the body's outside shows as an opening there.
      for (const host::GeomEdge* rim : {a, b}) {
        const std::optional<Vec3> side = BoundarySide(body, *rim);
        if (!side || holeRims.count(rim->id)) continue;
        ScenePolygon opening;
        opening.kind = ScenePolygon::Opening;
        opening.colour = kOpeningColour;
        opening.loops = {CurvePoints(*rim)};
        opening.entityKey = key;
        opening.owner = f.owner;
        out.push_back({std::move(opening), *side});
      }
      continue;
    }
    // Both rims start on the same side and turn the same way.
    host::GeomEdge first = *a, second = *b;
    first.start = Add(a->centre, Scale(Unit(Cross(a->axis, std::fabs(Unit(a->axis).z) > 0.9 ? Vec3{0, 1, 0} : Vec3{0, 0, 1})), a->radius));
    second.start = Add(b->centre, Scale(Unit(Sub(first.start, a->centre)), b->radius));
    second.axis = a->axis;
    const std::vector<Vec3> ra = CurvePoints(first), rb = CurvePoints(second);
    if (ra.size() != rb.size()) continue;
    for (size_t i = 0; i < ra.size(); ++i) {
      const size_t j = (i + 1) % ra.size();
      ScenePolygon piece;
      piece.loops = {{ra[i], ra[j], rb[j], rb[i]}};
      const Vec3 middle = Scale(Add(Add(ra[i], ra[j]), Add(rb[i], rb[j])), 0.25);
      const Vec3 axis = Unit(a->axis);
      Vec3 radial = Sub(middle, a->centre);
      radial = Sub(radial, Scale(axis, Dot(radial, axis)));
      piece.colour = kModelColour;
      piece.entityKey = key;
      piece.owner = f.owner;
      piece.strip = true;
      out.push_back({std::move(piece), radial});
    }
  }
  return out;
}

// Adds a body's polygons placed; those without a face's key take `componentKey`.
void PlaceBody(std::vector<ScenePolygon>& out, const std::vector<BodyPolygon>& body, const Placement& place,
               const std::string& bodyKey, const std::string& componentKey) {
  for (const BodyPolygon& local : body) {
    ScenePolygon polygon = local.polygon;
    for (auto& loop : polygon.loops)
      for (Vec3& p : loop) p = place.Point(p);
    polygon.normal = Unit(place.Direction(local.direction));
    if (polygon.entityKey.empty()) polygon.entityKey = componentKey;
    polygon.bodyKey = bodyKey;
    out.push_back(std::move(polygon));
  }
}

void AddBox(std::vector<ScenePolygon>& out, Vec3 lo, Vec3 hi, uint32_t colour) {
  const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                     {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
  const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    ScenePolygon side;
    side.kind = ScenePolygon::Preview;
    side.loops = {{c[faces[i][0]], c[faces[i][1]], c[faces[i][2]], c[faces[i][3]]}};
    side.normal = normals[i];
    side.colour = colour;
    out.push_back(std::move(side));
  }
}

std::string KeyOf(IUnknown* object) {
  CComPtr<IHostEntity> entity;
  if (!object || FAILED(object->QueryInterface(IHostEntity::kIID, reinterpret_cast<void**>(&entity))) || !entity)
    return {};
  return entity->EntityKey();
}

}  // namespace

struct ModelViewPainter::Projected {
  const ScenePolygon* polygon;
  std::vector<std::vector<std::pair<double, double>>> loops;
  double depth;
  double facing;  // the normal towards the viewer: above 0 faces it
};

bool ModelViewPainter::SourcesUnchanged(HostDocument* document) const {
  if (m_sources.empty() || m_sources.front().document != document || m_missedReference) return false;
  for (const Source& source : m_sources) {
    const HostDocument* d = source.document;
    if (d->IsClosed() || d->ModelStamp() != source.stamp || d->ActiveConfigurationId() != source.configuration ||
        d->Description().path != source.path)
      return false;
  }
  return true;
}

bool ModelViewPainter::Load(HostDocument* document) {
  // The main window reloads on every refresh; the bodies' faces are the costly part and change only with
  // an edit, so they are kept while no document they came from changed.
  bool changed = false;
  if (!document || !SourcesUnchanged(document)) {
    LoadGeometry(document);
    changed = true;
  }
  m_polygons.resize(m_bodyPolygons);
  m_min = m_bodyMin;
  m_max = m_bodyMax;
  m_empty = m_bodyEmpty;
  std::vector<double> previews;
  if (!document || !document->Description().ActiveConfiguration()) {
    changed = changed || !m_previews.empty();
    m_previews.clear();
    return changed;
  }

  // What is selected, highlighted or marked: faces by key, bodies, features (their faces), components.
  std::vector<std::string> chosen;
  for (const auto& item : document->Selection()) chosen.push_back(KeyOf(item.object));
  for (const auto& key : document->Ui().highlighted) chosen.push_back(key);
  for (const auto& mark : document->Ui().markedFaces) chosen.push_back(mark.key);
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  if (chosen != m_chosen) {
    changed = true;
    m_chosen = std::move(chosen);
    auto isChosen = [&](const std::string& key) { return std::binary_search(m_chosen.begin(), m_chosen.end(), key); };
    for (auto& polygon : m_polygons)
      polygon.selected = polygon.kind == ScenePolygon::Face &&
                         (isChosen(polygon.entityKey) || isChosen(polygon.bodyKey) ||
                          (polygon.owner && isChosen("feature:" + std::to_string(polygon.owner))));
  }

  for (const auto& shown : document->DisplayList())
    if (shown.shown && shown.temporary) {
      const auto c = static_cast<uint32_t>(shown.colour);  // COLORREF: red lowest
      AddBox(m_polygons, shown.boxMin, shown.boxMax, (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
      previews.insert(previews.end(), {shown.boxMin.x, shown.boxMin.y, shown.boxMin.z, shown.boxMax.x, shown.boxMax.y,
                                       shown.boxMax.z, static_cast<double>(c)});
    }
  for (size_t i = m_bodyPolygons; i < m_polygons.size(); ++i) Bound(m_polygons[i]);
  if (previews != m_previews) {
    changed = true;
    m_previews = std::move(previews);
  }
  return changed;
}

void ModelViewPainter::Bound(const ScenePolygon& polygon) {
  for (const auto& loop : polygon.loops)
    for (const Vec3& p : loop) {
      if (m_empty) {
        m_min = m_max = p;
        m_empty = false;
      }
      m_min = {std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z)};
      m_max = {std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z)};
    }
}

void ModelViewPainter::LoadGeometry(HostDocument* document) {
  m_polygons.clear();
  m_sources.clear();
  m_chosen.clear();
  m_bodyPolygons = 0;
  m_missedReference = false;
  m_empty = true;
  auto remember = [&](HostDocument* d) {
    m_sources.push_back({CComPtr<HostDocument>(d), d->ModelStamp(), d->ActiveConfigurationId(), d->Description().path});
  };
  const ModelConfiguration* active = document ? document->Description().ActiveConfiguration() : nullptr;
  if (document) remember(document);
  if (active && document->Description().type == mrvDocASSEMBLY) {
    // Components' bodies, through their documents, placed by their transforms (sub-assemblies nested).
    // Each referenced document is asked for once: many components share a few documents.
    std::unordered_map<std::u16string, CComPtr<HostDocument>> opened;
    std::unordered_map<const host::GeomBody*, std::vector<BodyPolygon>> bodies;
    std::function<void(const CString&, const Placement&, const std::string&, int)> addChildren =
        [&](const CString& parent, const Placement& outer, const std::string& topKey, int depth) {
          if (depth > 16) return;
          for (const CString& path : document->ComponentChildren(active->id, parent)) {
            CComPtr<HostDocument> owner;
            const ModelComponent* record = document->ComponentRecord(active->id, path, owner);
            if (!record || record->suppression == mrvComponentSuppressed) continue;
            // Read before any opening below: its notifications may edit the description the record is in.
            const CString referencedPath = owner->ReferencedPath(*record);
            const CString configuration = record->configuration;
            Placement place;
            std::copy(record->transform, record->transform + 12, place.m);
            const Placement combined = place.Then(outer);
            const std::string key = topKey.empty() ? "component:" + std::to_string(active->id) + ":" + path.ToUtf8() : topKey;
            auto [slot, first] = opened.try_emplace(referencedPath.str());
            if (first && document->Application()) {
              std::string error;
              slot->second = document->Application()->OpenDocument(referencedPath, error);
              if (slot->second)
                remember(slot->second);
              else
                m_missedReference = true;  // it may open next time
            }
            const CComPtr<HostDocument>& referenced = slot->second;
            if (!referenced) continue;
            if (referenced->Description().type == mrvDocASSEMBLY) {
              addChildren(path, combined, key, depth + 1);
              continue;
            }
            const ModelDescription& description = referenced->Description();
            const ModelConfiguration* shown = configuration.IsEmpty() ? description.ActiveConfiguration()
                                                                      : description.FindConfiguration(configuration);
            if (!shown) continue;
            for (const auto& body : shown->geometry.bodies) {
              if (!body.visible) continue;
              // Many components show the same few bodies: each is made into polygons once.
              auto [made, fresh] = bodies.try_emplace(&body);
              if (fresh) made->second = BodyPolygons(body, false);
              PlaceBody(m_polygons, made->second, combined, key, key);
            }
          }
        };
    addChildren(CString(), Placement{}, std::string(), 0);
  } else if (active) {
    for (const auto& body : active->geometry.bodies)
      if (body.visible) PlaceBody(m_polygons, BodyPolygons(body, true), Placement{}, "body:" + body.name, std::string());
  }
  for (auto& polygon : m_polygons) polygon.selected = false;
  for (const auto& polygon : m_polygons) Bound(polygon);
  m_bodyPolygons = m_polygons.size();
  m_bodyMin = m_min;
  m_bodyMax = m_max;
  m_bodyEmpty = m_empty;
}

std::vector<ModelViewPainter::Projected> ModelViewPainter::Project(int width, int height, const ViewCamera& camera) const {
  std::vector<Projected> out;
  if (m_empty || width < 1 || height < 1) return out;
  const double cy = std::cos(camera.yaw), sy = std::sin(camera.yaw), cp = std::cos(camera.pitch), sp = std::sin(camera.pitch);
  // Turned about z, then tilted so the top leans towards the viewer, who looks along +y.
  auto view = [&](Vec3 p) {
    const double x = p.x * cy - p.y * sy, y = p.x * sy + p.y * cy;
    return Vec3{x, y * cp - p.z * sp, p.z * cp + y * sp};
  };
  const Vec3 centre = view(Scale(Add(m_min, m_max), 0.5));
  const double diagonal = std::max(std::sqrt(Distance2(m_min, m_max)), 1e-9);
  const double scale = 0.85 * std::min(width, height) / diagonal * camera.zoom;
  for (const auto& polygon : m_polygons) {
    Projected p{&polygon, {}, 0, 0};
    const Vec3 n = view(polygon.normal);
    p.facing = -n.y;
    size_t count = 0;
    for (const auto& loop : polygon.loops) {
      std::vector<std::pair<double, double>> points;
      for (const Vec3& q : loop) {
        const Vec3 v = view(q);
        points.emplace_back(width / 2.0 + camera.panX + (v.x - centre.x) * scale,
                            height / 2.0 + camera.panY - (v.z - centre.z) * scale);
        p.depth += v.y;
        ++count;
      }
      p.loops.push_back(std::move(points));
    }
    if (count) p.depth /= static_cast<double>(count);
    out.push_back(std::move(p));
  }
  // Far first; openings lie on the faces they cut, so they come after every face; previews last, see-through.
  auto rank = [](const Projected& p) {
    return p.polygon->kind == ScenePolygon::Preview ? 2 : p.polygon->kind == ScenePolygon::Opening ? 1 : 0;
  };
  std::stable_sort(out.begin(), out.end(), [&](const Projected& a, const Projected& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.depth > b.depth + 1e-12;
  });
  return out;
}

void ModelViewPainter::Draw(uint8_t* pixels, int width, int height, int stride, const ViewCamera& camera,
                            double lineWidth) const {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_width(cr, lineWidth);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // Light from the viewer, a little from above and the left.
  const Vec3 light = Unit({-0.3, -1.0, 0.5});
  const double cy = std::cos(camera.yaw), sy = std::sin(camera.yaw), cp = std::cos(camera.pitch), sp = std::sin(camera.pitch);
  for (const Projected& p : Project(width, height, camera)) {
    const ScenePolygon& polygon = *p.polygon;
    const bool preview = polygon.kind == ScenePolygon::Preview;
    if (!preview && p.facing <= 1e-9) continue;
    for (const auto& loop : p.loops) {
      if (loop.empty()) continue;
      cairo_move_to(cr, loop[0].first, loop[0].second);
      for (size_t i = 1; i < loop.size(); ++i) cairo_line_to(cr, loop[i].first, loop[i].second);
      cairo_close_path(cr);
    }
    const uint32_t colour = polygon.selected ? kSelectedColour : polygon.colour;
    double r = ((colour >> 16) & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0, b = (colour & 0xFF) / 255.0;
    if (preview) {
      if (p.facing > 0) {
        cairo_set_source_rgba(cr, r, g, b, 0.3);
        cairo_fill_preserve(cr);
      }
      cairo_set_source_rgba(cr, r, g, b, 0.9);
      cairo_stroke(cr);
      continue;
    }
    const Vec3& n0 = polygon.normal;
    const double x = n0.x * cy - n0.y * sy, y = n0.x * sy + n0.y * cy;
    const Vec3 n{x, y * cp - n0.z * sp, n0.z * cp + y * sp};
    const double shade = polygon.kind == ScenePolygon::Opening ? 1.0 : 0.55 + 0.45 * std::max(0.0, Dot(n, light));
    cairo_set_source_rgb(cr, r * shade, g * shade, b * shade);
    if (polygon.strip && p.loops[0].size() == 4) {
      // A strip's pieces meet along lines that are no model edges: only its rims are outlined.
      cairo_fill_preserve(cr);
      cairo_stroke(cr);  // in the fill colour, closing the seams between pieces
      const auto& q = p.loops[0];
      cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
      cairo_move_to(cr, q[0].first, q[0].second);
      cairo_line_to(cr, q[1].first, q[1].second);
      cairo_move_to(cr, q[2].first, q[2].second);
      cairo_line_to(cr, q[3].first, q[3].second);
      cairo_stroke(cr);
      continue;
    }
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

namespace {
template <class ProjectedList>
std::optional<ViewHit> HitIn(const ProjectedList& drawn, double x, double y) {
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    const ScenePolygon& polygon = *it->polygon;
    if (polygon.kind == ScenePolygon::Preview || polygon.entityKey.empty()) continue;
    if (it->facing <= 1e-9) continue;
    bool inside = false;  // even-odd over all loops, as drawn
    for (const auto& loop : it->loops)
      for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const auto [xi, yi] = loop[i];
        const auto [xj, yj] = loop[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
      }
    if (inside) return ViewHit{polygon.entityKey};
  }
  return std::nullopt;
}
}  // namespace

std::optional<ViewHit> ModelViewPainter::HitTest(double x, double y, int width, int height, const ViewCamera& camera) const {
  return HitIn(Project(width, height, camera), x, y);
}

std::optional<std::pair<int, int>> ModelViewPainter::PointOf(const std::string& key, int width, int height,
                                                             const ViewCamera& camera) const {
  const std::vector<Projected> drawn = Project(width, height, camera);
  // The widest run of the key's pixels on the rows of a grid over the picture, at its middle: off the edges.
  const int step = std::max(1, std::min(width, height) / 120);
  std::optional<std::pair<int, int>> best;
  int bestRun = 0;
  for (int y = step / 2; y < height; y += step) {
    int start = -1;
    for (int x = step / 2; x < width + step; x += step) {
      const auto hit = x < width ? HitIn(drawn, x, y) : std::nullopt;
      const bool on = hit && hit->key == key;
      if (on && start < 0) start = x;
      if (!on && start >= 0) {
        if (x - start > bestRun) {
          bestRun = x - start;
          best = std::pair{(start + x - step) / 2, y};
        }
        start = -1;
      }
    }
  }
  return best;
}

std::vector<Vec3> ModelViewPainter::Triangles() const {
  std::vector<Vec3> triangles;
  for (const auto& polygon : m_polygons)
    for (const auto& loop : polygon.loops)
      for (size_t i = 1; i + 1 < loop.size(); ++i) {
        triangles.push_back(loop[0]);
        triangles.push_back(loop[i]);
        triangles.push_back(loop[i + 1]);
      }
  return triangles;
}

}  // namespace Morvhost
