// The lists an assembly configuration derives from its component wrappers: one entry per component key
// over every level with its instance count, the same for the top level, the top-level sub-assemblies, and
// the lookups and removal that the roll-up and the host's notifications use.
#include "AssemblyConfigurationData.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "base/CaseFold.h"

#include "AssemblyDoc.h"
#include "AssemblyInterface.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "WeldmentPrj.h"
#include "WrapperPrefetch.h"

namespace Weldment {

namespace {

CString AclKey(ModelInterface* component) {
  CString key;
  if (component) component->GetName(key);
  return key;
}

// The component's key read into `scratch`, whose buffer is kept from one key to the next.
std::u16string_view AclKeyInto(ModelInterface* component, CString& scratch) {
  if (!component) return {};
  return component->GetName(scratch).view();
}

// An assembly wrapper lists its current configuration's own part wrappers first: when that configuration
// is the one refreshing, they are walked in place rather than copied into a list node by node.
bool AclListsOwnWrappers(AssemblyInterface* assembly, AssemblyInterface* owner, AssemblyConfigInterface* refreshing) {
  return assembly && assembly == owner && dynamic_cast<AssemblyDoc*>(assembly) &&
         assembly->GetCurrentConfiguration() == refreshing;
}

inline char16_t AclFoldUnit(char16_t unit) {
  if (unit < 0x80) [[likely]]
    return static_cast<char16_t>(unit | (static_cast<unsigned>(unit - u'A') < 26u ? 0x20 : 0));
  return CaseFold::ToLower(unit);
}

template <class List>
auto AclFindByKey(List& list, const CString& key) -> typename List::value_type {
  for (auto* entry : list) {
    if (entry && AclKey(entry).CompareNoCase(key) == 0) return entry;
  }
  return nullptr;
}

// The price a repeated instance takes over from the first one of a purchased part.
void AclCopyPurchasedCost(PartInterface* from, PartInterface* to) {
  int32_t ignored = -1;
  const double value = from->GetCustomCost(&ignored);
  int32_t source = AssemblyCostEntered;
  if (from->GetPropertyCost() > 0) source = AssemblyCostProperty;
  else if (from->HasPurchasedCost()) source = AssemblyCostPurchasedTable;
  to->SetCustomCost(value, source);
}

// The counted entries of the index by first instance, as a fresh map would hold them; the nodes of the
// parts the map already held are kept.
template <class Index>
void AclFillCounts(std::unordered_map<ModelInterface*, uint32_t>& counts, const Index& index) {
  for (auto& [part, count] : counts) count = 0;
  for (const auto& [key, entry] : index)
    if (entry.count > 0) counts[entry.part] = entry.count;
  std::erase_if(counts, [](const auto& item) { return item.second == 0; });
}

}  // namespace

void AssemblyConfigurationData::RefreshComponentLists(AssemblyInterface* assembly) {
  if (!m_ownerDocument) return;
  if (!assembly) assembly = m_ownerDocument;
  // The index, the counts and the list keep their entries from the last refresh and are written over in
  // place: made afresh, their nodes and key copies were most of a refresh of many distinct parts. An index
  // entry counted 0 is one this refresh has not met (yet).
  for (auto& [key, entry] : m_distinctIndex) entry = DistinctEntry{nullptr, 0};
  auto nextDistinct = m_distinctParts.begin();
  m_distinctIndexStale = false;
  m_partsStamp = NextPartsStamp();
  m_partsRepeat = false;
  auto count = [this, &nextDistinct](ModelInterface* element) {
    PartInterface* part = element ? element->AsPart() : nullptr;
    if (!part) return;
    const std::u16string_view key = AclKeyInto(part, m_keyScratch);
    auto slot = m_distinctIndex.find(key);
    if (slot == m_distinctIndex.end() || slot->second.count == 0) {
      if (slot == m_distinctIndex.end()) m_distinctIndex.emplace(std::u16string(key), DistinctEntry{part, 1});
      else slot->second = DistinctEntry{part, 1};
      part->SetAssemblyMark(false);
      if (nextDistinct != m_distinctParts.end()) *nextDistinct++ = part;
      else m_distinctParts.push_back(part);
      return;
    }
    ModelInterface* found = slot->second.part;
    ++slot->second.count;
    m_partsRepeat = true;
    part->SetAssemblyMark(true);
    const int32_t mode = found->GetCostingMode();
    part->SetCostingMode(mode);
    if (mode == 1) {
      if (PartInterface* first = found->AsPart()) AclCopyPurchasedCost(first, part);
    }
  };
  ComponentDocumentList parts;
  const bool own = AclListsOwnWrappers(assembly, m_ownerDocument, this);
  if (own) {
    ForEachWrapperFetchingAhead(m_partComponents, count);
    // The own wrappers are counted before any level below, so the index now holds what the top-level
    // lists would find in a walk of their own: the same first instances, marks and counts.
    m_topLevelParts.assign(m_distinctParts.begin(), nextDistinct);
    AclFillCounts(m_topLevelPartCounts, m_distinctIndex);
    for (AssemblyInterface* sub : m_subAssemblyComponents)
      if (sub) sub->CollectComponentDocuments(parts, nullptr);
  } else {
    assembly->CollectComponentDocuments(parts, nullptr);
  }
  for (ModelInterface* element : parts) count(element);
  m_distinctParts.erase(nextDistinct, m_distinctParts.end());
  std::erase_if(m_distinctIndex, [](const auto& item) { return item.second.count == 0; });
  AclFillCounts(m_partInstanceCounts, m_distinctIndex);
  if (!own) RefreshTopLevelPartLists(assembly);
  RefreshSubAssemblyLists(assembly);
}

void AssemblyConfigurationData::RefreshTopLevelPartLists(AssemblyInterface* assembly) {
  if (!assembly) assembly = m_ownerDocument;
  m_topLevelParts.clear();
  m_topLevelPartCounts.clear();
  if (!assembly) return;
  ComponentDocumentList copied;
  const bool own = AclListsOwnWrappers(assembly, m_ownerDocument, this);
  if (!own) assembly->CollectDirectComponentDocuments(copied, nullptr);
  std::unordered_map<std::u16string, DistinctEntry, FoldedKeyHash, FoldedKeyEqual> byKey;
  for (ModelInterface* element : own ? m_partComponents : copied) {
    if (!element || !element->AsPart()) continue;
    const std::u16string_view key = AclKeyInto(element, m_keyScratch);
    auto slot = byKey.find(key);
    if (slot != byKey.end()) {
      element->SetAssemblyMark(true);
      ++slot->second.count;
    } else {
      element->SetAssemblyMark(false);
      m_topLevelParts.push_back(element);
      byKey.emplace(std::u16string(key), DistinctEntry{element, 1});
    }
  }
  for (const auto& [key, entry] : byKey) m_topLevelPartCounts.emplace(entry.part, entry.count);
}

void AssemblyConfigurationData::RefreshSubAssemblyLists(AssemblyInterface* assembly) {
  if (!assembly) assembly = m_ownerDocument;
  m_topLevelSubAssemblies.clear();
  m_subAssemblyCounts.clear();
  if (!assembly) return;
  SubAssemblyList subs;
  if (AclListsOwnWrappers(assembly, m_ownerDocument, this)) {
    // Only the sub-assemblies are needed: the part wrappers are not copied along.
    subs = m_subAssemblyComponents;
  } else {
    ComponentDocumentList ignored;
    assembly->CollectDirectComponentDocuments(ignored, &subs);
  }
  for (AssemblyInterface* sub : subs) {
    if (!sub) continue;
    sub->RefreshComponentLists(sub);
    AssemblyInterface* found = AclFindByKey(m_topLevelSubAssemblies, AclKey(sub));
    if (found) {
      sub->SetAssemblyMark(true);
      ++m_subAssemblyCounts[found];
    } else {
      sub->SetAssemblyMark(false);
      m_topLevelSubAssemblies.push_back(sub);
      m_subAssemblyCounts[sub] = 1;
    }
  }
}

int32_t AssemblyConfigurationData::GetInstanceCount(ModelInterface* component) {
  auto it = m_partInstanceCounts.find(component);
  return it == m_partInstanceCounts.end() ? 0 : static_cast<int32_t>(it->second);
}

int32_t AssemblyConfigurationData::GetTopLevelPartInstanceCount(ModelInterface* part) {
  auto it = m_topLevelPartCounts.find(part);
  return !part || it == m_topLevelPartCounts.end() ? 0 : static_cast<int32_t>(it->second);
}

int32_t AssemblyConfigurationData::GetSubAssemblyInstanceCount(AssemblyInterface* subAssembly) {
  auto it = m_subAssemblyCounts.find(subAssembly);
  return !subAssembly || it == m_subAssemblyCounts.end() ? 0 : static_cast<int32_t>(it->second);
}

void AssemblyConfigurationData::SplitComponentsByCostState(ComponentDocumentList& costed,
                                                           ComponentDocumentList& partshelf,
                                                           ComponentDocumentList& purchased) {
  if (!m_ownerDocument) return;
  ComponentDocumentList parts;
  m_ownerDocument->CollectComponentDocuments(parts, nullptr);
  for (ModelInterface* element : parts) {
    PartInterface* part = element ? element->AsPart() : nullptr;
    if (!part) continue;
    if (part->IsPartOverride()) partshelf.push_back(part);
    else if (part->GetCostingMode() == 1 || part->GetCostingMode() == 2) purchased.push_back(part);
    else costed.push_back(part);
  }
}

void AssemblyConfigurationData::SplitDistinctPartsByCostState(ComponentDocumentList& costed,
                                                              ComponentDocumentList& purchased,
                                                              ComponentDocumentList& partshelf) {
  for (ModelInterface* element : m_distinctParts) {
    PartInterface* part = element ? element->AsPart() : nullptr;
    if (!part) continue;
    if (part->IsPartOverride()) partshelf.push_back(part);
    else if (part->GetCostingMode() == 1 || part->GetCostingMode() == 2) purchased.push_back(part);
    else costed.push_back(part);
  }
}

void AssemblyConfigurationData::CollectPartsForCosting(AssemblyInterface* model, std::vector<ModelInterface*>& out) {
  AssemblyConfigInterface* configuration = model ? model->GetCurrentConfiguration() : nullptr;
  if (!configuration) return;
  for (ModelInterface* part : configuration->GetPartWrappers()) {
    if (part && part->GetCostingMode() != 2) out.push_back(part);
  }
  for (AssemblyInterface* sub : configuration->GetSubAssemblies()) {
    if (sub && sub->GetCurrentConfiguration()) CollectPartsForCosting(sub, out);
  }
}

uint64_t AssemblyConfigurationData::NextPartsStamp() {
  static uint64_t last = 0;
  return ++last;
}

void AssemblyConfigurationData::DistinctPartsChanged() {
  m_distinctIndexStale = true;
  m_partsStamp = NextPartsStamp();
}

void AssemblyConfigurationData::RebuildDistinctIndex() {
  // A rebuild after a miss can find other first instances than the refresh did (keys changed since).
  m_partsStamp = NextPartsStamp();
  m_distinctIndexStale = false;
  m_distinctIndex.clear();
  for (ModelInterface* part : m_distinctParts) {
    if (!part) continue;
    const std::u16string_view key = AclKeyInto(part, m_keyScratch);
    if (m_distinctIndex.find(key) == m_distinctIndex.end()) m_distinctIndex.emplace(std::u16string(key), DistinctEntry{part, 0});
  }
}

ModelInterface* AssemblyConfigurationData::FindPartByName(const CString& key) {
  if (!m_distinctParts.empty()) {
    if (m_distinctIndexStale) RebuildDistinctIndex();
    auto it = m_distinctIndex.find(key.view());
    if (it != m_distinctIndex.end() && FoldedKeyEqual()(AclKeyInto(it->second.part, m_keyScratch), key.view()))
      return it->second.part;
    RebuildDistinctIndex();
    it = m_distinctIndex.find(key.view());
    return it == m_distinctIndex.end() ? nullptr : it->second.part;
  }
  WeldmentPrj* project = PeekWeldmentPrj();
  AssemblyInterface* assembly = project ? project->GetAssembly(false) : nullptr;
  ComponentDocumentList all;
  if (assembly) assembly->GetAllComponents(all);
  return AclFindByKey(all, key);
}

ModelInterface* AssemblyConfigurationData::FindPartOf(ModelInterface* component) {
  if (!component) return nullptr;
  // A wrapper that is no part may change its key without moving the keys' stamp: it keeps no memo.
  if (m_distinctParts.empty() || !component->AsPart()) return FindPartByName(component->GetName(m_lookupKey));
  return FindPartOfPart(component);
}

ModelInterface* AssemblyConfigurationData::LookUpPartOfPart(ModelInterface* part) {
  // Without distinct parts the look-up walks the current assembly's components, whose changes no stamp follows.
  if (m_distinctParts.empty()) return FindPartByName(part->GetName(m_lookupKey));
  const uint64_t keys = ModelInterface::ComponentKeysStamp();
  ModelInterface* found = FindPartByName(part->GetName(m_lookupKey));
  // The look-up may have rebuilt the index: the memo is made in the state it leaves.
  part->m_partLookupMemo = {m_partsStamp, keys, found};
  return found;
}

std::vector<ModelInterface*> AssemblyConfigurationData::GetRepeatedInstances(ModelInterface* part) {
  std::vector<ModelInterface*> instances;
  if (!part) return instances;
  const CString key = AclKey(part);
  for (ModelInterface* component : m_partComponents) {
    if (component && component->GetAssemblyMark() && AclKey(component).CompareNoCase(key) == 0)
      instances.push_back(component);
  }
  return instances;
}

bool AssemblyConfigurationData::SelectComponentForRecost(IUnknown* hostDocument) {
  m_componentsToRecost.clear();
  if (!hostDocument) return false;
  CComQIPtr<Morvhost::IModelDocument> document(hostDocument);
  if (!document) return false;
  for (ModelInterface* part : m_distinctParts) {
    CComPtr<Morvhost::IModelDocument> own;
    part->GetModelDoc(own);
    if (own && own.p == document.p) {
      m_componentsToRecost.push_back(part);
      return true;
    }
  }
  return false;
}

// Repeated instances never stand in the distinct parts after a refresh, so the instance to promote is
// looked for among the part components of every level of the owning document.
void AssemblyConfigurationData::RemovePartComponent(ModelInterface* part) {
  if (!part) return;
  const CString key = AclKey(part);
  ModelInterface* promoted = nullptr;
  const bool listed = std::find(m_distinctParts.begin(), m_distinctParts.end(), part) != m_distinctParts.end();
  if (listed && m_ownerDocument) {
    ComponentDocumentList everyLevel;
    m_ownerDocument->CollectComponentDocuments(everyLevel, nullptr);
    for (ModelInterface* candidate : everyLevel) {
      if (candidate && candidate != part && candidate->GetAssemblyMark() && AclKey(candidate).CompareNoCase(key) == 0) {
        promoted = candidate;
        break;
      }
    }
  }
  m_distinctParts.remove(part);
  std::erase(m_componentsToRecost, part);
  DistinctPartsChanged();
  if (!promoted) {
    m_partInstanceCounts.erase(part);
    return;
  }
  m_distinctParts.push_back(promoted);
  promoted->SetAssemblyMark(false);
  auto* from = PartWrapperOf(part);
  auto* to = PartWrapperOf(promoted);
  if (from && to) {
    int32_t ignored = -1;
    to->SetCustomCost(from->GetCustomCost(&ignored), AssemblyCostEntered);
    to->SetEnteredCost(from->GetEnteredCost());
  }
  auto it = m_partInstanceCounts.find(part);
  if (it == m_partInstanceCounts.end()) return;
  const uint32_t count = it->second;
  m_partInstanceCounts.erase(it);
  m_partInstanceCounts[promoted] = count > 0 ? count - 1 : 0;
}

// See the declaration: with a noexcept hasher the tables would drop the kept hash codes.
static_assert(!std::is_nothrow_invocable_v<const FoldedKeyHash&, const std::u16string&>);

size_t FoldedKeyHash::operator()(std::u16string_view key) const {
  // The folded units four at a time, each word mixed in with one multiply: a unit at a time chained one
  // multiply per unit, and hashing the key was most of a look-up. Four ASCII units are folded together.
  auto mix = [](uint64_t value) {
    value *= 0xbf58476d1ce4e5b9ull;
    return value ^ (value >> 31);
  };
  const size_t size = key.size();
  uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;
  size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    uint64_t word;
    std::memcpy(&word, key.data() + i, sizeof word);
    if ((word & 0xff80ff80ff80ff80ull) == 0) {
      // Each unit below 0x80: bit 7 of (unit + 0x3f) is set from 'A' up, of (unit + 0x25) from '[' up.
      const uint64_t upper = (word + 0x003f003f003f003full) & ~(word + 0x0025002500250025ull) & 0x0080008000800080ull;
      word |= upper >> 2;
    } else {
      word = uint64_t{AclFoldUnit(key[i])} | uint64_t{AclFoldUnit(key[i + 1])} << 16 |
             uint64_t{AclFoldUnit(key[i + 2])} << 32 | uint64_t{AclFoldUnit(key[i + 3])} << 48;
    }
    hash = mix(hash ^ word);
  }
  uint64_t tail = 0;
  for (unsigned shift = 0; i < size; ++i, shift += 16) tail |= uint64_t{AclFoldUnit(key[i])} << shift;
  return static_cast<size_t>(mix(mix(hash ^ tail)));
}

bool FoldedKeyEqual::operator()(std::u16string_view a, std::u16string_view b) const noexcept {
  if (a.size() != b.size()) return false;
  if (std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0) return true;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && AclFoldUnit(a[i]) != AclFoldUnit(b[i])) return false;
  return true;
}

}  // namespace Weldment
