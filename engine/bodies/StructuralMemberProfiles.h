// Free functions that read structural members from the host: the member feature of a body, every member
// feature of a model, the profile path and its standard, type and size, the profile sketch and plane, the
// settings of the member groups, a cut list's "LENGTH" and whether a model has a structural cut list. They
// keep no state; outputs are replaced or appended to only with what the host gave. Profile paths come
// from the model and are treated as names: a profile file is looked for only under the profile folders,
// and nothing here opens one. Host user-interface thread only.
#pragma once

#include <vector>

#include "HostModelCalls.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MemberInterfaces.h"
#include "host/MorvhostInterfaces.h"

// The settings of a member feature's groups: one entry per group in each list, in the definition's order.
struct MemberGroupSettings {
  std::vector<CComPtr<Morvhost::IMemberGroup>> groups;
  std::vector<short> flagsA;         // 1
  std::vector<short> flagsB;         // 2
  std::vector<long> integersA;       // 3
  std::vector<CComPtr<IDispatch>> objects;  // 4
  std::vector<double> numbersA;      // 5
  std::vector<double> numbersB;      // 6
  std::vector<double> numbersC;      // 7
  std::vector<short> flagsC;         // 8
  std::vector<double> numbersD;      // 9
  std::vector<long> integersB;       // 10
  std::vector<short> flagsD;         // 11
};

// The type name of member features, compared without regard to case.
bool IsMemberFeatureType(const CString& typeName);

// Through the body's own features, else through its first face (its first feature or that feature's
// parents, then its second feature). `feature` is replaced only when one is found.
bool FindMemberFeature(Morvhost::IBody* body, CComPtr<Morvhost::IFeature>& feature);
// Every usable member feature of the model (all levels of the tree), appended in tree order.
void CollectMemberFeatures(Morvhost::IModelDocument* model, HostFeatureList& features);
// Untouched when the feature has no member definition.
void GetMemberProfilePath(Morvhost::IFeature* feature, CString& path);
// Splits at both separators; the components after "weldment profiles" (or the last profile file and the
// two folders before it) give standard, type and size (the file name without ".mrvlfp"). Outputs not
// found are left unchanged. The results are names only.
void ParseProfilePath(const CString& path, CString& standard, CString& type, CString& size);
// Outputs left unchanged where the host has nothing.
void GetMemberSketchAndPlane(Morvhost::IBody* body, CComPtr<IDispatch>& sketch,
                             CComPtr<Morvhost::IMemberGroup>& group, CComPtr<IDispatch>& plane,
                             CComPtr<IDispatch>& general);
void ReadMemberGroupSettings(Morvhost::IFeature* feature, MemberGroupSettings& settings);
void GetMemberGroupItems(Morvhost::IFeature* feature, Morvhost::IMemberGroup* group, HostObjectList& items);
// The first group's items and its flag A; later groups are not looked at.
void GetFirstMemberGroupItems(Morvhost::IFeature* feature, short& flag, HostObjectList& items);
// The object's "LENGTH" feature property; 0.0 when the text is no number, untouched without a feature.
void ReadCutListLength(IUnknown* object, double& length);
// Whether a body folder with at least one body reports cut-list type 3.
bool HasBodyFolderOfType3(Morvhost::IModelDocument* model);

// Whether `path` (either separator) lies inside `folder` once both are normalised.
bool IsPathInsideFolder(const CString& path, const CString& folder);
// Looks for the profile of `path` by its standard, type and file name under each existing folder, in
// order; the first file found replaces `path`. Names that could leave a folder (".", "..", an empty size)
// are refused. The file is only checked for, never opened.
bool ResolveProfilePath(CString& path, const std::vector<CString>& folders);
