// Free functions that read structural members from the host.
#include "StructuralMemberProfiles.h"

#include <filesystem>
#include <iterator>
#include <string>

#include "mvuTextHelpers.h"

namespace {

// Finds structural member features by their type name, starting from one body or from the whole
// model, and copies out what the host knows of them: profile path, sketch, plane, group settings
// and group items. Most reads pass through two helpers, one that gets a feature's member
// definition and one that turns a host array into typed pointers. Both answer a failed host call
// with null or an empty list, so the readers above them need few checks of their own. Profile
// paths are handled apart from this, as split components from which a standard, a type and a size
// are picked and a new path is built under given folders.
const char16_t kMemberFeatureType[] = u"WeldMemberFeat";
const char16_t kProfileExtension[] = u".mrvlfp";
// Counts the dot and the six letters of the extension above; the two must change together, because
// names are cut by this number.
constexpr int kProfileExtensionLength = 7;

// A failed call gives an empty name, which matches no feature type, so callers compare the result
// without checking for failure first.
CString MemberTypeNameOf(Morvhost::IFeature* feature) {
  CComBSTR name;
  if (!feature || FAILED(feature->GetTypeName2(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

// Every element of a VT_ARRAY|VT_DISPATCH variant with interface T, in array order.
template <class T>
std::vector<CComPtr<T>> MemberDispatchItems(const VARIANT& list) {
  std::vector<CComPtr<T>> out;
  // Only an array of dispatch pointers is read; a variant of another type, such as the empty one
  // left by a host with nothing to give, yields an empty list.
  if (list.vt != (VT_ARRAY | VT_DISPATCH) || !list.parray) return out;
  // The bounds start as the empty range 0 to -1, so the loop does not run when they cannot be
  // read. The upper bound is inclusive.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    // An element that cannot be read or lacks interface T is left out, so the result holds no null
    // but may be shorter than the array, and its positions need not be the array's.
    if (FAILED(SafeArrayGetElement(list.parray, &i, &item))) continue;
    if (CComQIPtr<T> typed(item); typed) out.emplace_back(typed.p);
  }
  return out;
}

bool IsMemberFeature(Morvhost::IFeature* feature) { return feature && IsMemberFeatureType(MemberTypeNameOf(feature)); }

// A component that is nothing but the extension passes too and then leaves an empty name, which
// ResolveProfilePath tests for separately.
bool EndsWithProfileExtension(const CString& component) {
  return component.GetLength() >= kProfileExtensionLength &&
         component.Right(kProfileExtensionLength).CompareNoCase(kProfileExtension) == 0;
}

// Call it only after EndsWithProfileExtension: it cuts seven characters from whatever it gets. "SB
// 40.mrvlfp" has 12 characters, so the first 5 remain, "SB 40".
CString ProfileWithoutExtension(const CString& component) {
  return component.Left(component.GetLength() - kProfileExtensionLength);
}

std::vector<CString> ProfilePathComponents(const CString& path) {
  std::vector<CString> components;
  mvuSplitString(path, u"\\/", components);
  return components;
}

// Null also when the feature has a definition of another kind, since the interface query then
// finds nothing.
CComPtr<Morvhost::IStructuralMemberDefinition> MemberDefinitionOf(Morvhost::IFeature* feature) {
  CComPtr<IDispatch> data;
  if (!feature || FAILED(feature->GetDefinition(&data)) || !data) return nullptr;
  CComQIPtr<Morvhost::IStructuralMemberDefinition> definition(data);
  return CComPtr<Morvhost::IStructuralMemberDefinition>(definition.p);
}

std::vector<CComPtr<Morvhost::IMemberGroup>> MemberGroupsOf(Morvhost::IStructuralMemberDefinition* definition) {
  long count = 0;
  if (!definition || FAILED(definition->GetGroupCount(&count)) || count <= 0) return {};
  CComVariant list;
  if (FAILED(definition->GetGroups(&list))) return {};
  return MemberDispatchItems<Morvhost::IMemberGroup>(list);
}

void AppendMemberGroupItems(Morvhost::IMemberGroup* group, HostObjectList& items) {
  long count = 0;
  if (!group || FAILED(group->GetItemCount(&count)) || count <= 0) return;
  CComVariant list;
  if (FAILED(group->GetItems(&list))) return;
  for (CComPtr<IDispatch>& item : MemberDispatchItems<IDispatch>(list)) items.push_back(item);
}

// The group must not be null. A failed read gives VARIANT_FALSE, and a true flag has the
// VARIANT_BOOL value -1, so test it against zero and not against 1.
short MemberGroupFlag(Morvhost::IMemberGroup* group, long index) {
  VARIANT_BOOL flag = VARIANT_FALSE;
  group->GetFlag(index, &flag);
  return flag;
}

long MemberGroupInteger(Morvhost::IMemberGroup* group, long index) {
  long value = 0;
  group->GetInteger(index, &value);
  return value;
}

double MemberGroupNumber(Morvhost::IMemberGroup* group, long index) {
  double value = 0;
  group->GetNumber(index, &value);
  return value;
}

// A name a profile file may be looked up under: one path component that stays where it is put.
bool IsPlainProfileName(const CString& name) {
  // An empty name passes this test; ResolveProfilePath leaves an empty standard or type out of the
  // path it builds.
  if (name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] < 0x20 || name[i] == u'/' || name[i] == u'\\') return false;
  return true;
}

// Backslashes are turned first, because outside Windows the path class takes them for ordinary
// characters. Normalising works on the text alone: "a/b/../c" becomes "a/c" without the disk being
// read, so links are not followed.
std::filesystem::path NormalProfilePath(const CString& text) {
  CString slashed = text;
  slashed.Replace(u"\\", u"/");
  return std::filesystem::path(slashed.ToUtf8()).lexically_normal();
}

// The overload with an error code does not throw on a missing or unreadable path; the answer is
// then false.
bool IsRegularProfileFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

bool IsMemberFeatureType(const CString& typeName) { return typeName.CompareNoCase(kMemberFeatureType) == 0; }

bool FindMemberFeature(Morvhost::IBody* body, CComPtr<Morvhost::IFeature>& feature) {
  if (!body) return false;
  long count = 0;
  // Only S_OK lets the search go on: S_FALSE, which SUCCEEDED would accept, ends it here before
  // the face is tried.
  if (body->GetFeatureCount(&count) != S_OK) return false;
  CComVariant list;
  if (SUCCEEDED(body->GetFeatures(&list)))
    for (CComPtr<Morvhost::IFeature>& candidate : MemberDispatchItems<Morvhost::IFeature>(list))
      if (IsMemberFeature(candidate)) {
        feature = candidate;
        return true;
      }
  // When the body's own features name no member, its first face stands in for the whole body.
  CComPtr<Morvhost::IFace2> face;
  if (FAILED(body->GetFirstFace(&face)) || !face) return false;
  CComVariant faceFeatures;
  if (FAILED(face->GetFeatures(&faceFeatures))) return false;
  const std::vector<CComPtr<Morvhost::IFeature>> onFace = MemberDispatchItems<Morvhost::IFeature>(faceFeatures);
  // Without a first feature there is nothing to follow.
  if (onFace.empty()) return false;
  if (IsMemberFeature(onFace[0])) {
    feature = onFace[0];
    return true;
  }
  // The face may belong to a feature built on the member, so the parents of its first feature are
  // tried, one level up and no further.
  long parentCount = 0;
  if (SUCCEEDED(onFace[0]->GetParentCount(&parentCount)) && parentCount > 0) {
    CComVariant parents;
    if (SUCCEEDED(onFace[0]->GetParents(&parents)))
      for (CComPtr<Morvhost::IFeature>& parent : MemberDispatchItems<Morvhost::IFeature>(parents))
        if (IsMemberFeature(parent)) {
          feature = parent;
          return true;
        }
  }
  // Comes last, after the parents of the first feature; the second feature's own parents are not
  // followed.
  if (onFace.size() > 1 && IsMemberFeature(onFace[1])) {
    feature = onFace[1];
    return true;
  }
  return false;
}

void CollectMemberFeatures(Morvhost::IModelDocument* model, HostFeatureList& features) {
  CComPtr<Morvhost::IFeatureManager> manager;
  if (!model || FAILED(model->FeatureManager(&manager)) || !manager) return;
  long count = 0;
  if (FAILED(manager->GetFeatureCount(VARIANT_FALSE, &count)) || count <= 0) return;
  CComVariant list;
  if (FAILED(manager->GetFeatures(VARIANT_FALSE, &list))) return;
  for (CComPtr<Morvhost::IFeature>& feature : MemberDispatchItems<Morvhost::IFeature>(list))
    if (IsMemberFeature(feature) && IsFeatureUsable(feature, true)) features.push_back(feature);
}

void GetMemberProfilePath(Morvhost::IFeature* feature, CString& path) {
  CComPtr<Morvhost::IStructuralMemberDefinition> definition = MemberDefinitionOf(feature);
  CComBSTR text;
  if (!definition || FAILED(definition->GetProfilePath(&text))) return;
  // A null BSTR means an empty string in COM, so a successful read without text clears `path`,
  // while a failed one leaves it.
  path = CString(text.m_str ? text.m_str : u"");
}

// For "lib\weldment profiles\iso\pipe\20x2.mrvlfp" the folder is component 1, so standard is
// "iso", type "pipe" and size "20x2". With the file directly under "iso", type keeps the caller's
// value.
void ParseProfilePath(const CString& path, CString& standard, CString& type, CString& size) {
  const std::vector<CString> components = ProfilePathComponents(path);
  const size_t count = components.size();
  for (size_t i = 0; i < count; ++i) {
    if (components[i].CompareNoCase(u"weldment profiles") != 0) continue;
    size_t next = i + 1;
    if (next < count && !EndsWithProfileExtension(components[next])) {
      standard = components[next++];
      if (next < count && !EndsWithProfileExtension(components[next])) type = components[next++];
    }
    // `next` stands just after the folders taken above. A third folder level puts a folder name
    // here instead of the file, and size then stays unchanged.
    if (next < count && EndsWithProfileExtension(components[next])) size = ProfileWithoutExtension(components[next]);
    // The first "weldment profiles" component decides, even when nothing useful follows it; the
    // search from the end is not tried after it.
    return;
  }
  // Testing before the decrement lets the unsigned index run from count - 1 down to 0 without
  // wrapping. For "iso/pipe/20x2.mrvlfp" k is 2, giving type "pipe" and standard "iso"; for
  // "pipe/20x2.mrvlfp" k is 1 and standard is left alone.
  for (size_t k = count; k-- > 0;) {
    if (!EndsWithProfileExtension(components[k])) continue;
    size = ProfileWithoutExtension(components[k]);
    if (k >= 1) type = components[k - 1];
    if (k >= 2) standard = components[k - 2];
    return;
  }
}

void GetMemberSketchAndPlane(Morvhost::IBody* body, CComPtr<IDispatch>& sketch, CComPtr<Morvhost::IMemberGroup>& group,
                             CComPtr<IDispatch>& plane, CComPtr<IDispatch>& general) {
  CComPtr<Morvhost::IFeature> member;
  if (!FindMemberFeature(body, member)) return;
  CComPtr<Morvhost::IFeature> sub;
  member->GetFirstSubFeature(&sub);
  // Planes are taken only until the sketch is met, and a later one replaces an earlier one, so the
  // result is the last plane listed before the profile sketch. The first sketch ends the walk even
  // if its object cannot be read.
  while (sub) {
    const CString type = MemberTypeNameOf(sub);
    CComPtr<IDispatch> specific;
    if (type.CompareNoCase(u"RefPlane") == 0) {
      if (SUCCEEDED(sub->GetSpecificFeature2(&specific)) && specific) plane = specific;
    } else if (type.CompareNoCase(u"ProfileFeature") == 0) {
      if (SUCCEEDED(sub->GetSpecificFeature2(&specific)) && specific) sketch = specific;
      break;
    }
    // A fresh pointer for each turn; it stays null after the last sub-feature, which ends the
    // loop.
    CComPtr<Morvhost::IFeature> next;
    if (FAILED(sub->GetNextSubFeature(&next))) break;
    sub = next;
  }
  CComPtr<Morvhost::IStructuralMemberDefinition> definition = MemberDefinitionOf(member);
  if (!definition) return;
  CComPtr<IDispatch> object;
  if (SUCCEEDED(definition->GetGeneralObject(&object)) && object) general = object;
  // Read into a local first, so that a failed call does not disturb the caller's group.
  CComPtr<Morvhost::IMemberGroup> ofBody;
  if (SUCCEEDED(definition->GetGroupOfBody(body, &ofBody)) && ofBody) group = ofBody;
}

// Each turn adds one entry to every list, a zero, false or null where the host call failed, so one
// index means the same group in all of them. Nothing is cleared first: pass settings that are
// still empty, or the groups pile up.
void ReadMemberGroupSettings(Morvhost::IFeature* feature, MemberGroupSettings& settings) {
  CComPtr<Morvhost::IStructuralMemberDefinition> definition = MemberDefinitionOf(feature);
  for (CComPtr<Morvhost::IMemberGroup>& group : MemberGroupsOf(definition)) {
    settings.groups.push_back(group);
    settings.flagsA.push_back(MemberGroupFlag(group, 0));
    settings.flagsB.push_back(MemberGroupFlag(group, 1));
    settings.integersA.push_back(MemberGroupInteger(group, 0));
    CComPtr<IDispatch> object;
    group->GetObject(&object);
    settings.objects.push_back(object);
    settings.numbersA.push_back(MemberGroupNumber(group, 0));
    settings.numbersB.push_back(MemberGroupNumber(group, 1));
    settings.numbersC.push_back(MemberGroupNumber(group, 2));
    settings.flagsC.push_back(MemberGroupFlag(group, 2));
    settings.integersB.push_back(MemberGroupInteger(group, 1));
    settings.numbersD.push_back(MemberGroupNumber(group, 3));
    settings.flagsD.push_back(MemberGroupFlag(group, 3));
  }
}

void GetMemberGroupItems(Morvhost::IFeature* /*feature*/, Morvhost::IMemberGroup* group, HostObjectList& items) {
  AppendMemberGroupItems(group, items);
}

void GetFirstMemberGroupItems(Morvhost::IFeature* feature, short& flag, HostObjectList& items) {
  for (CComPtr<Morvhost::IMemberGroup>& group : MemberGroupsOf(MemberDefinitionOf(feature))) {
    // `flag` and `items` stay as the caller set them when the member has no groups.
    if (!group) continue;
    AppendMemberGroupItems(group, items);
    flag = MemberGroupFlag(group, 0);
    return;
  }
}

void ReadCutListLength(IUnknown* object, double& length) {
  CComQIPtr<Morvhost::IFeature> feature(object);
  if (!feature) return;
  CComBSTR text;
  // A property that cannot be read leaves `length` as it was, which differs from one that reads as
  // empty text.
  if (FAILED(feature->GetCustomProperty(u"LENGTH", &text))) return;
  // A decimal comma reads as a point, so "12,5" is not cut to 12.
  length = ReadHostNumberText(CString(text.m_str ? text.m_str : u""));
}

bool HasBodyFolderOfType3(Morvhost::IModelDocument* model) {
  if (!model) return false;
  CComPtr<Morvhost::IFeature> feature;
  model->FirstFeature(&feature);
  while (feature) {
    const CString type = MemberTypeNameOf(feature);
    if (type.CompareNoCase(u"CutListFolder") == 0 || type.CompareNoCase(u"SolidBodyFolder") == 0) {
      CComPtr<IDispatch> specific;
      feature->GetSpecificFeature2(&specific);
      CComQIPtr<Morvhost::IBodyFolder> folder(specific);
      long bodies = 0, kind = 0;
      // Bodies are counted before the type is asked for, so an empty folder of type 3 does not
      // make the answer true.
      if (folder && SUCCEEDED(folder->GetBodyCount(&bodies)) && bodies > 0 &&
          SUCCEEDED(folder->GetCutListType(&kind)) && kind == 3)
        return true;
    }
    CComPtr<Morvhost::IFeature> next;
    if (FAILED(feature->GetNextFeature(&next))) break;
    feature = next;
  }
  return false;
}

bool IsPathInsideFolder(const CString& path, const CString& folder) {
  if (path.IsEmpty() || folder.IsEmpty()) return false;
  const std::filesystem::path inner = NormalProfilePath(path), outer = NormalProfilePath(folder);
  // Whole components are compared, case included, so "/lib/p2/a" is not inside "/lib/p" although
  // its text begins the same way.
  auto a = inner.begin(), b = outer.begin();
  for (; b != outer.end(); ++a, ++b) {
    // A trailing separator leaves an empty last element on the folder.
    if (b->empty() && std::next(b) == outer.end()) break;
    if (a == inner.end() || *a != *b) return false;
  }
  // Something must be left after the folder's components: "/lib/p" is not inside "/lib/p". A
  // remaining ".." climbs out again, as "../../x" does for the folder "..".
  return a != inner.end() && *a != "..";
}

bool ResolveProfilePath(CString& path, const std::vector<CString>& folders) {
  CString standard, type, size;
  ParseProfilePath(path, standard, type, size);
  const std::vector<CString> components = ProfilePathComponents(path);
  if (components.empty()) return false;
  const CString& fileName = components.back();
  // The file name is checked together with the two folder names because all three become parts of
  // the path built below; `size` itself is not used for it.
  if (!EndsWithProfileExtension(fileName) || ProfileWithoutExtension(fileName).IsEmpty() || !IsPlainProfileName(fileName) ||
      !IsPlainProfileName(standard) || !IsPlainProfileName(type))
    return false;
  for (const CString& folder : folders) {
    std::error_code error;
    const std::filesystem::path base = NormalProfilePath(folder);
    if (folder.IsEmpty() || !std::filesystem::is_directory(base, error)) continue;
    std::filesystem::path candidate = base;
    // Under "/lib", "iso", "pipe" and "20x2.mrvlfp" give "/lib/iso/pipe/20x2.mrvlfp"; with
    // standard and type empty the file is looked for directly in "/lib".
    const CString* names[] = {&standard, &type, &fileName};
    for (const CString* name : names)
      if (!name->IsEmpty()) candidate /= name->ToUtf8();
    if (!IsRegularProfileFile(candidate)) continue;
    path = CString::FromUtf8(candidate.string());
    return true;
  }
  // `path` still holds the caller's text here, since it is replaced only on success.
  return false;
}
