// The host-model pass of one part document that reads its cut-list folders: which host bodies are costed
// (one per structural cut list, each body of a separately listed cut list, one per grouped cut list and
// every body outside the cut lists but weld beads), which cut list holds a body with its name, body count
// and member length, and whether the cut lists changed since the last refresh. It also runs the
// structural-member pass, whose temporary member features never outlive the pass. The part document
// wrapper owns one and drives every refresh. Host user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "HostModelCalls.h"
#include "MorvaneDataManager.h"
#include "StructuralMemberProfiles.h"
#include "mvuPersistentID.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class MorvaneBodyManager : public MorvaneDataManager {
 public:
  // Folder name (case-sensitive order) to the persistent ids of the folder's bodies, in host order.
  using CutListMap = std::map<CString, std::vector<mvuPersistentID>>;
  // A body folder with the feature that holds it.
  struct CutListFolder {
    CComPtr<Morvhost::IBodyFolder> folder;
    CComPtr<Morvhost::IFeature> feature;
  };
  using FolderMap = std::map<CString, CutListFolder>;
  using HostBodies = std::vector<CComPtr<Morvhost::IBody>>;

  MorvaneBodyManager() = default;
  ~MorvaneBodyManager() = default;
  MorvaneBodyManager(const MorvaneBodyManager&) = delete;
  MorvaneBodyManager& operator=(const MorvaneBodyManager&) = delete;

  // ---- MorvaneDataManager ----
  void Attach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Reattach(CComPtr<Morvhost::IMorvApp>& app, CComPtr<Morvhost::IModelDocument>& model) override;
  void Clear() override;

  // Clear, the preference read, then the walk into the manager's own lists.
  void RefreshCutLists(bool weldmentOnly);
  // Reads the model's preference 573 (nothing without a model).
  void ReadPreference573();
  // The walk of the model's top-level body folders into the given maps; the first folder is brought up
  // to date when `weldmentOnly` is false.
  void WalkCutListFolders(FolderMap& folders, CutListMap& kind3, CutListMap& kind2, CutListMap& kind1,
                          bool weldmentOnly);
  // The kind-3 representatives, each kind-2 body, the kind-1 representatives, then the bodies outside
  // the cut lists that are no weld beads. An entry may be empty (an id that no longer resolves).
  void CollectCostedBodies(HostBodies& bodies);
  // The bodies outside the cut lists that are weld beads (member type code 5).
  void CollectWeldBodies(HostBodies& bodies);
  // The bodies of the cut list of that name (kind-3 lists by name without regard to case, else the
  // kind-1 list of exactly that name); `bodyId` itself is left out when `excludeSelf`.
  void CollectCutListBodies(const CString& folderName, const mvuPersistentID& bodyId, HostBodies& bodies,
                            bool excludeSelf);
  // The name of the kind-3 cut list holding a body of that host name (without regard to case), or "".
  void FindCutListNameOfBody(CString& name, const CString& bodyName);
  // Whether the body is in a kind-3 cut list.
  bool ContainsBody(const mvuPersistentID& bodyId);
  // A fresh walk compared with the kept lists by their counts only.
  bool HaveCutListsChanged();
  bool HasSeveralCutListBodies() const;
  // The structural-member pass: rebuilds each member feature's bodies through a temporary member feature
  // inside one undo step "Structural Member"; the temporary feature is deleted again on every path.
  void CollectStructuralMembers();

  // ---- state ----
  bool IsPreference573Set() const { return m_preference573 != 0; }
  int16_t GetPreference573() const { return m_preference573; }
  const FolderMap& GetCutListFolders() const { return m_cutListFolders; }
  const CutListMap& GetKind3Lists() const { return m_kind3Lists; }
  const CutListMap& GetKind2Lists() const { return m_kind2Lists; }
  const CutListMap& GetKind1Lists() const { return m_kind1Lists; }
  // Handed out to be walked into: the lists' places by id are found again afterwards.
  FolderMap& CutListFolders() { return m_cutListFolders; }
  CutListMap& Kind3Lists() {
    ForgetListedPlaces();
    return m_kind3Lists;
  }
  CutListMap& Kind2Lists() { return m_kind2Lists; }
  CutListMap& Kind1Lists() {
    ForgetListedPlaces();
    return m_kind1Lists;
  }
  const std::map<IUnknown*, HostObjectList>& GetMemberBodies() const { return m_memberBodies; }
  Morvhost::IModelDocument* GetModelDocument() const { return m_model; }
  Morvhost::IMorvApp* GetHostApp() const { return m_app; }
  // Host calls made so far: persistent ids resolved and same-object queries.
  long Resolutions() const { return m_resolutions; }
  long SameObjectQueries() const { return m_sameObjectQueries; }

 private:
  friend bool GetBodyCutListInfo(MorvaneBodyManager& manager, const mvuPersistentID& bodyId,
                                 mvuPersistentID& folderFeatureId, CString& folderName, int32_t& bodyCount,
                                 double& memberLength, int32_t& structuralKind);

  // Where an id's bytes are first listed, in the order the cut-list facts search the kind-1, then the kind-3
  // lists.
  struct ListedPlace {
    bool kind3 = false;
    CString list;
    size_t position = 0;
  };
  // The list that holds exactly these bytes, checked against the lists as they are now; null when none does
  // (or the lists changed under the places, which are then made again at the next look-up).
  const CutListMap::value_type* FindListedBytes(const mvuPersistentID& id);
  void ForgetListedPlaces() { m_listedPlacesMade = false; }

  bool UpdateCutListFolder(Morvhost::IBodyFolder* folder);
  void CollectFolderBodyIds(Morvhost::IBodyFolder* folder, std::vector<mvuPersistentID>& ids);
  CComPtr<Morvhost::IBody> ResolveBody(const mvuPersistentID& id);
  bool IsSameObject(IUnknown* first, IUnknown* second);
  bool IsSameBody(const mvuPersistentID& first, const mvuPersistentID& second);
  bool PickFolderBody(const CString& name, bool kind1, CComPtr<Morvhost::IBody>& body);
  void AppendFolderBodies(const std::vector<mvuPersistentID>& ids, const mvuPersistentID& bodyId,
                          HostBodies& bodies, bool excludeSelf);
  void CollectOutsideBodies(HostBodies& bodies);
  HostObjectList RebuildMemberBodies(Morvhost::IFeature* feature, const MemberGroupSettings& settings);
  void DeleteTemporaryMembers(Morvhost::IFeature* member, const std::vector<CString>& before);

  CComPtr<Morvhost::IMorvApp> m_app;
  CComPtr<Morvhost::IModelDocument> m_model;
  CutListMap m_kind3Lists;
  CutListMap m_kind2Lists;
  CutListMap m_kind1Lists;
  FolderMap m_cutListFolders;
  int16_t m_preference573 = -1;
  // Keyed by the member feature object; its value is kept until the next pass or Reattach.
  std::map<IUnknown*, HostObjectList> m_memberBodies;
  std::vector<CComPtr<IUnknown>> m_memberFeatures;
  // Looked up by the bytes in place, without a string made per look-up.
  struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
  };
  std::unordered_map<std::string, ListedPlace, BytesHash, std::equal_to<>> m_listedPlaces;
  bool m_listedPlacesMade = false;
  long m_resolutions = 0;
  long m_sameObjectQueries = 0;
};

// The cut-list facts of a body: the folder feature's id (when the feature is usable), its name, the list's
// body count and its "LENGTH"; `structuralKind` 0 on entry is set from the body's member type code.
// False, with count 1 and length 0, when the body is in no kind-1 or kind-3 list.
bool GetBodyCutListInfo(MorvaneBodyManager& manager, const mvuPersistentID& bodyId, mvuPersistentID& folderFeatureId,
                        CString& folderName, int32_t& bodyCount, double& memberLength, int32_t& structuralKind);

}  // namespace Weldment
