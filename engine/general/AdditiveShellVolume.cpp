// The wall volume of a printed part, by offset and, where the host cannot offset the body, by thickening
// its faces one by one.
#include "AdditiveShellVolume.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "HostModelCalls.h"
#include "com/SmartPtr.h"
#include "host/GeometryRoleInterfaces.h"

namespace Weldment {

namespace {

constexpr double kShellVolumeFloor = 1e-8;

CComPtr<Morvhost::IModeller> ShellModeller(Morvhost::IMorvApp* app) {
  CComPtr<Morvhost::IModeller> modeller;
  if (!app || FAILED(app->GetModeller(&modeller))) return nullptr;
  return modeller;
}

CComPtr<Morvhost::IBody> ShellBodyCopy(Morvhost::IBody* body) {
  CComPtr<Morvhost::IBody> copy;
  if (!body || FAILED(body->Copy(&copy))) return nullptr;
  return copy;
}

// The index of the face in `faces` the host reports as the same entity; -1 when none.
int ShellFaceIndex(const std::vector<CComPtr<Morvhost::IFace2>>& faces, Morvhost::IFace2* face) {
  if (!face) return -1;
  for (size_t i = 0; i < faces.size(); ++i) {
    VARIANT_BOOL same = VARIANT_FALSE;
    if (faces[i] == face || (SUCCEEDED(faces[i]->IsSame(face, &same)) && same)) return static_cast<int>(i);
  }
  return -1;
}

// Pairs of faces that share an edge, each pair once, the lower index first.
std::set<std::pair<int, int>> ShellNeighbourPairs(Morvhost::IBody* body,
                                                  const std::vector<CComPtr<Morvhost::IFace2>>& faces) {
  std::set<std::pair<int, int>> pairs;
  std::vector<CComPtr<Morvhost::IEdge>> edges;
  GetEdges(body, edges);
  for (const CComPtr<Morvhost::IEdge>& edge : edges) {
    CComPtr<Morvhost::IFace2> first;
    CComPtr<Morvhost::IFace2> second;
    if (FAILED(edge->GetTwoAdjacentFaces(&first, &second))) continue;
    const int a = ShellFaceIndex(faces, first);
    const int b = ShellFaceIndex(faces, second);
    if (a < 0 || b < 0 || a == b) continue;
    pairs.emplace(std::min(a, b), std::max(a, b));
  }
  return pairs;
}

// The volume the two slabs share, measured on copies so that neither slab changes.
double ShellOverlapVolume(Morvhost::IBody* first, Morvhost::IBody* second) {
  CComPtr<Morvhost::IBody> target = ShellBodyCopy(first);
  CComPtr<Morvhost::IBody> tool = ShellBodyCopy(second);
  if (!target || !tool) return 0.0;
  long error = 0;
  CComPtr<Morvhost::IEnumBodies> results;
  if (FAILED(target->Operations2(Morvhost::swBodyIntersect, tool, &error, &results)) || !results) return 0.0;
  double shared = 0.0;
  for (;;) {
    CComPtr<Morvhost::IBody> part;
    ULONG fetched = 0;
    if (results->Next(1, &part, &fetched) != S_OK || fetched == 0 || !part) break;
    double values[12] = {};
    if (SUCCEEDED(part->GetMassProperties(0.0, values))) shared += values[3];
  }
  return shared;
}

}  // namespace

double ComputeShellVolumeByOffset(Morvhost::IMorvApp* app, Morvhost::IBody* body, double wallThickness) {
  CComPtr<Morvhost::IBody> copy = ShellBodyCopy(body);
  CComQIPtr<Morvhost::IModeller2> modeller(ShellModeller(app));
  if (!copy || !modeller) return 0.0;
  CComPtr<Morvhost::IBody> inner;
  if (FAILED(modeller->OffsetBody(copy, -wallThickness, 2, &inner)) || !inner) return 0.0;
  return GetBodyVolume(body) - GetBodyVolume(inner);
}

double ComputeShellVolumeByThickening(Morvhost::IMorvApp* app, Morvhost::IBody* body, double wallThickness) {
  CComPtr<Morvhost::IModeller> modeller = ShellModeller(app);
  CComPtr<Morvhost::IBody> copy = ShellBodyCopy(body);
  if (!modeller || !copy) return 0.0;
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  GetBodyFaces(copy, faces);
  // Against the face normal (side 2): a solid's faces point out of it, and the wall lies inside.
  std::map<int, CComPtr<Morvhost::IBody>> slabs;
  for (size_t i = 0; i < faces.size(); ++i) {
    Morvhost::IFace2* face = faces[i];
    CComPtr<Morvhost::IBody> sheet;
    if (FAILED(modeller->CreateBodyFromFaces(1, &face, 1, &sheet)) || !sheet) continue;
    CComPtr<Morvhost::IBody> slab;
    if (FAILED(modeller->ThickenSheet(sheet, wallThickness, 2, &slab)) || !slab) continue;
    slabs.emplace(static_cast<int>(i), slab);
  }
  double all = 0.0;
  for (const auto& [index, slab] : slabs) all += GetBodyVolume(slab);
  double shared = 0.0;
  for (const auto& [a, b] : ShellNeighbourPairs(copy, faces)) {
    auto first = slabs.find(a);
    auto second = slabs.find(b);
    if (first == slabs.end() || second == slabs.end()) continue;
    shared += ShellOverlapVolume(first->second, second->second);
  }
  const double shell = all - shared;
  return shell > kShellVolumeFloor ? shell : 0.0;
}

double ComputeShellVolume(Morvhost::IMorvApp* app, Morvhost::IBody* body, double wallThickness) {
  if (!(wallThickness >= kShellVolumeFloor)) return 0.0;
  const double byOffset = ComputeShellVolumeByOffset(app, body, wallThickness);
  if (byOffset >= kShellVolumeFloor) return byOffset;
  return ComputeShellVolumeByThickening(app, body, wallThickness);
}

}  // namespace Weldment
