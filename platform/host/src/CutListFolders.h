// A cut-list folder of the feature tree and the weldment cut list it shows: the two are tied by the
// folder's name, the n-th folder of a name to the n-th list of that name.
#pragma once

#include <string>

#include "host/ModelGeometry.h"

namespace host {

// The cut list the folder shows; null for any other feature or a folder without a list.
const CutList* CutListOfFolder(const HostGeometry& geometry, const GeomFeature& folder);

// The list's length as the host gives it: the length the description states, else the longest of its
// members' lengths; 0 for a list without members.
double CutListLength(const HostGeometry& geometry, const CutList& list);

// The folder's "LENGTH" text, as the host formats the property; empty when the folder shows no list.
std::string CutListLengthText(const HostGeometry& geometry, const GeomFeature& folder);

// The folder is about to be called `newName`: its list follows, so it keeps its kind, bodies and length.
void RenameCutListOfFolder(HostGeometry& geometry, const GeomFeature& folder, const std::string& newName);

}  // namespace host
