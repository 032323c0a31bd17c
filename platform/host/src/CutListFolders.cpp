// Cut-list folders and their weldment cut lists (see CutListFolders.h).
#include "CutListFolders.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace host {

namespace {

// Every folder's call scans the whole tree: the type is told by its length first, without measuring the
// literal and comparing bytes at each of a weldment's thousands of features.
constexpr std::string_view kCutListFolderType = "CutListFolder";

void CollectCutListFolders(const std::vector<GeomFeature>& features, const std::string& name,
                           std::vector<const GeomFeature*>& out) {
  for (const auto& f : features) {
    if (std::string_view(f.typeName) == kCutListFolderType && f.name == name) out.push_back(&f);
    CollectCutListFolders(f.subFeatures, name, out);
  }
}

// The index of the list the folder shows among the lists of its name, or -1.
long CutListIndexOfFolder(const HostGeometry& geometry, const GeomFeature& folder) {
  if (folder.typeName != "CutListFolder" || !geometry.weldment) return -1;
  std::vector<const GeomFeature*> folders;
  CollectCutListFolders(geometry.features, folder.name, folders);
  auto at = std::find(folders.begin(), folders.end(), &folder);
  // A folder outside the tree (a copy) shows the first list of its name.
  long rank = at == folders.end() ? 0 : static_cast<long>(at - folders.begin());
  const auto& lists = geometry.weldment->cutLists;
  for (size_t i = 0; i < lists.size(); ++i)
    if (lists[i].name == folder.name && rank-- == 0) return static_cast<long>(i);
  return -1;
}

}  // namespace

const CutList* CutListOfFolder(const HostGeometry& geometry, const GeomFeature& folder) {
  long index = CutListIndexOfFolder(geometry, folder);
  return index < 0 ? nullptr : &geometry.weldment->cutLists[static_cast<size_t>(index)];
}

double CutListLength(const HostGeometry& geometry, const CutList& list) {
  if (list.length > 0) return list.length;
  double longest = 0;
  if (geometry.weldment)
    for (const auto& m : geometry.weldment->members)
      if (std::find(list.bodies.begin(), list.bodies.end(), m.body) != list.bodies.end())
        longest = std::max(longest, m.length);
  return longest;
}

std::string CutListLengthText(const HostGeometry& geometry, const GeomFeature& folder) {
  const CutList* list = CutListOfFolder(geometry, folder);
  if (!list) return std::string();
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", CutListLength(geometry, *list));
  return text;
}

void RenameCutListOfFolder(HostGeometry& geometry, const GeomFeature& folder, const std::string& newName) {
  long index = CutListIndexOfFolder(geometry, folder);
  if (index >= 0) geometry.weldment->cutLists[static_cast<size_t>(index)].name = newName;
}

}  // namespace host
