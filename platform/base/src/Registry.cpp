// The Win32 registry calls: key handles, path and argument rules, over one RegistryStore per root.
#include "base/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "RegistryStore.h"

namespace mrv {
namespace {

constexpr DWORD kHandleMask = 0xFFFFFFFFu;  // the predefined keys are sign-extended 32-bit values

// Holds the way to a key and not a pointer to its node, since the node can be deleted through
// another handle. Each use walks the path again and reports ERROR_KEY_DELETED when it leads
// nowhere. The store is not owned.
struct OpenKey {
  RegistryStore* store = nullptr;
  std::vector<CString> path;  // components from the root of the store
  REGSAM access = 0;
};

// The lock guards both the map and the counter. It is held only for the table work and not while a
// store runs.
struct KeyTable {
  std::mutex lock;
  std::map<uintptr_t, OpenKey> keys;
  uintptr_t next = 0x1000;  // handle values are not reused
};

KeyTable& Keys() {
  // Never freed, so a registry call from a static destructor at exit still finds the table.
  static auto* table = new KeyTable;
  return *table;
}

std::string EnvFolder(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string();
}

// MRV_REGISTRY_DIR is used exactly as given, while the other choices get the program's own
// subfolder added.
std::string UserFolder() {
  std::string folder = EnvFolder("MRV_REGISTRY_DIR");
  if (!folder.empty()) return folder;
  folder = EnvFolder("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset; it would make the store depend on the current
  // folder.
  if (folder.empty() || folder[0] != '/') {
    std::string home = EnvFolder("HOME");
    if (home.empty()) {
      if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
    }
    folder = home + "/.config";
  }
  return folder + "/mrvcosting";
}

// Without a machine folder of its own the machine data goes to the user's folder. The three stores
// have different file names, so they can share one folder.
std::string MachineFolder() {
  std::string folder = EnvFolder("MRV_REGISTRY_DIR");
  if (folder.empty()) folder = EnvFolder("MRV_MACHINE_REGISTRY_DIR");
  return folder.empty() ? UserFolder() : folder;
}

// The store a predefined key stands for; null for any other value.
RegistryStore* PredefinedStore(HKEY key) {
  // The mask drops the sign extension: 0xFFFFFFFF80000001 selects case 0x80000001. The folders are
  // worked out from the environment at each call, whereas a key opened earlier keeps the store it
  // was opened in.
  switch (static_cast<DWORD>(reinterpret_cast<uintptr_t>(key) & kHandleMask)) {
    case 0x80000000u: return &RegistryStore::ForPath(MachineFolder() + "/classes.dat", 0644);
    case 0x80000001u: return &RegistryStore::ForPath(UserFolder() + "/registry.dat", 0600);
    case 0x80000002u: return &RegistryStore::ForPath(MachineFolder() + "/machine.dat", 0644);
    default: return nullptr;
  }
}

// Compares the whole value, where PredefinedStore looks at the low 32 bits only. Resolve asks here
// first, so a value that merely shares those bits is looked up in the table and not taken for a
// root.
bool IsPredefined(HKEY key) {
  uintptr_t value = reinterpret_cast<uintptr_t>(key);
  return value == reinterpret_cast<uintptr_t>(HKEY_CLASSES_ROOT) ||
         value == reinterpret_cast<uintptr_t>(HKEY_CURRENT_USER) ||
         value == reinterpret_cast<uintptr_t>(HKEY_LOCAL_MACHINE);
}

// Turns a handle into its store, path and rights. The result is a copy, so the table lock is
// released before any store work, and another thread closing the handle meanwhile does not disturb
// the running call.
bool Resolve(HKEY key, OpenKey& out) {
  if (IsPredefined(key)) {
    out.store = PredefinedStore(key);
    out.path.clear();
    // A predefined key was never opened with a requested access, so it grants everything.
    out.access = KEY_ALL_ACCESS;
    return true;
  }
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.keys.find(reinterpret_cast<uintptr_t>(key));
  if (found == table.keys.end()) return false;
  out = found->second;
  return true;
}

// Takes the key over and gives it a new value; the entry lives until RegCloseKey removes it.
HKEY InsertKey(OpenKey key) {
  KeyTable& table = Keys();
  std::lock_guard<std::mutex> guard(table.lock);
  uintptr_t value = table.next;
  table.next += 4;
  table.keys.emplace(value, std::move(key));
  return reinterpret_cast<HKEY>(value);
}

// Splits a subkey path. Win32 accepts one trailing backslash and nothing else empty: a leading or doubled
// backslash is a bad path; a component longer than 255 units is refused.
LONG SplitPath(LPCWSTR subKey, std::vector<CString>& parts) {
  parts.clear();
  // No text means the open key itself, which the callers see as an empty list of parts.
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  if (*subKey == u'\\') return ERROR_BAD_PATHNAME;
  const char16_t* start = subKey;
  for (const char16_t* p = subKey;; ++p) {
    if (*p == u'\\' || *p == u'\0') {
      size_t length = static_cast<size_t>(p - start);
      // For "a\" the second part starts at the terminator and has length 0, which ends the loop
      // with just "a". The same length at a backslash means a doubled one. On an error the parts
      // found so far stay in the list, so callers must look at the result first.
      if (length == 0) {
        if (*p == u'\0') break;  // trailing backslash
        return ERROR_BAD_PATHNAME;
      }
      if (length > MRV_REG_MAX_KEY_NAME) return ERROR_INVALID_PARAMETER;
      parts.emplace_back(start, static_cast<int>(length));
      if (*p == u'\0') break;
      start = p + 1;
    }
  }
  return ERROR_SUCCESS;
}

// An empty path gives the root; a missing part anywhere gives null. Callers use the node only
// inside the Query or Modify callback that handed them the root.
const RegistryKeyNode* Walk(const RegistryKeyNode& root, const std::vector<CString>& path) {
  const RegistryKeyNode* node = &root;
  for (const CString& part : path) {
    node = node->FindSubkey(part);
    if (!node) return nullptr;
  }
  return node;
}

RegistryKeyNode* Walk(RegistryKeyNode& root, const std::vector<CString>& path) {
  // The cast takes away only the const added for the shared walk; the root came in modifiable.
  return const_cast<RegistryKeyNode*>(Walk(static_cast<const RegistryKeyNode&>(root), path));
}

// A null name and an empty one both mean the key's default value.
CString ValueName(LPCWSTR name) { return CString(name ? name : u""); }

size_t TextLength(LPCWSTR text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

// Copies a name with its terminator into a caller's buffer of *capacity units; the count stored excludes it.
LONG CopyName(const CString& name, LPWSTR buffer, LPDWORD capacity) {
  DWORD length = static_cast<DWORD>(name.GetLength());
  // The capacity counts the terminator while the reported length does not: "abc" needs 4 units and
  // reports 3. When the buffer is too small the capacity is left as it was, unlike in CopyData, so
  // the caller has to find a larger size itself.
  if (length + 1 > *capacity) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.GetString(), (length + 1) * sizeof(char16_t));
  *capacity = length;
  return ERROR_SUCCESS;
}

// Keys keep no write time here.
void ClearFileTime(PFILETIME time) {
  if (time) *time = FILETIME{};
}

// The key `subKey` below the open key `hKey`, to be opened with `sam`; `parts` are the names added.
LONG KeyBelow(HKEY hKey, LPCWSTR subKey, REGSAM sam, OpenKey& base, std::vector<CString>& parts, OpenKey& opened) {
  // Fills all three outputs without touching the store: whether the keys exist, and whether `base`
  // grants enough, is left to the caller. With `base` at "Software" and the subkey "A\B", `parts`
  // is A, B and the opened path is Software, A, B.
  if (!Resolve(hKey, base)) return ERROR_INVALID_HANDLE;
  LONG result = SplitPath(subKey, parts);
  if (result != ERROR_SUCCESS) return result;
  // There is a single view of the registry, so the bits choosing a 32-bit or 64-bit view are
  // dropped. The rest is kept as the rights that later calls on the new handle are checked
  // against.
  opened = OpenKey{base.store, base.path, sam & ~static_cast<REGSAM>(KEY_WOW64_32KEY | KEY_WOW64_64KEY)};
  opened.path.insert(opened.path.end(), parts.begin(), parts.end());
  return ERROR_SUCCESS;
}

// Runs `read` on the node of the open key `hKey` (never null), once the key is found to grant `needed`.
template <class Read>
LONG ReadKey(HKEY hKey, REGSAM needed, Read read) {
  OpenKey key;
  if (!Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
  // Checked before the key is looked for, so a handle without the right gets access denied even if
  // its key is gone.
  if (!(key.access & needed)) return ERROR_ACCESS_DENIED;
  return key.store->Query([&](const RegistryKeyNode& root) -> LONG {
    const RegistryKeyNode* node = Walk(root, key.path);
    if (!node) return ERROR_KEY_DELETED;
    return read(node);
  });
}

// Copies the value's data into `data` when given and large enough, and reports the data's size.
LONG CopyData(const RegistryValue& value, LPBYTE data, LPDWORD capacity) {
  // Null data asks only for the size and succeeds. With 10 bytes stored and room for 4, nothing is
  // copied, the size becomes 10 and the result is ERROR_MORE_DATA. A null `capacity` is allowed
  // only with null data, which the callers check beforehand.
  const DWORD size = static_cast<DWORD>(value.data.size());
  if (data) {
    if (*capacity < size) {
      *capacity = size;
      return ERROR_MORE_DATA;
    }
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (size) std::memcpy(data, value.data.data(), size);
  }
  if (capacity) *capacity = size;
  return ERROR_SUCCESS;
}

}  // namespace

uint64_t RegistryContentGeneration(HKEY predefinedKey) {
  // Only the roots have a generation here; a handle from RegOpenKeyExW gives 0 as well.
  if (!IsPredefined(predefinedKey)) return 0;
  RegistryStore* store = PredefinedStore(predefinedKey);
  return store ? store->Generation() : 0;
}

void RegistryDropCachesForTesting() { RegistryStore::DropAllCaches(); }

void RegistryFailNextRenameForTesting() { RegistryStore::FailNextRename(); }

}  // namespace mrv

using mrv::OpenKey;
using mrv::RegistryKeyNode;
using mrv::RegistryValue;

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/, LPWSTR /*lpClass*/, DWORD /*dwOptions*/,
                        REGSAM samDesired, const _SECURITY_ATTRIBUTES* /*lpSecurityAttributes*/, PHKEY phkResult,
                        LPDWORD lpdwDisposition) {
  // A null subkey is refused, but an empty one passes and gives a second handle to the same key.
  if (!lpSubKey || !phkResult) return ERROR_INVALID_PARAMETER;
  OpenKey base, opened;
  std::vector<CString> parts;
  LONG result = mrv::KeyBelow(hKey, lpSubKey, samDesired, base, parts, opened);
  if (result != ERROR_SUCCESS) return result;
  // The depth counts from the root of the store, so the levels of the open key are included as
  // well as the new ones.
  if (opened.path.size() > mrv::kRegistryMaxDepth) return ERROR_INVALID_PARAMETER;

  // An existing key is only opened, which needs no write to the file (the machine file may be read-only).
  bool exists = false;
  result = base.store->Query([&](const RegistryKeyNode& root) -> LONG {
    // Checked apart from the target, so that a handle to a deleted key is reported as such and
    // does not bring its key back.
    if (!mrv::Walk(root, base.path)) return ERROR_KEY_DELETED;
    exists = mrv::Walk(root, opened.path) != nullptr;
    return ERROR_SUCCESS;
  });
  if (result != ERROR_SUCCESS) return result;
  bool created = false;
  if (!exists) {
    // The right to create is asked of the handle passed in, and only when something has to be
    // created; the access wanted for the new key plays no part.
    if (!(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    result = base.store->Modify([&](RegistryKeyNode& root, bool& changed) -> LONG {
      // The tree may have changed since the query above, so the walk starts again from the root.
      RegistryKeyNode* node = mrv::Walk(root, base.path);
      if (!node) return ERROR_KEY_DELETED;
      // Adds every missing level on the way: for "A\B\C" with A present, B and C are created. If
      // another caller made them all in the meantime, nothing is added and the key is reported as
      // opened, not created.
      for (const CString& part : parts) {
        RegistryKeyNode* next = node->FindSubkey(part);
        if (!next) {
          auto child = std::make_unique<RegistryKeyNode>();
          child->name = part;
          // Taken before the move: the node stays at its address when the map takes over its
          // ownership.
          next = child.get();
          node->subkeys.emplace(part, std::move(child));
          changed = created = true;
        }
        node = next;
      }
      return ERROR_SUCCESS;
    });
    // No handle has been made yet, so a failure leaves nothing to close and the caller's result
    // untouched.
    if (result != ERROR_SUCCESS) return result;
  }
  *phkResult = mrv::InsertKey(std::move(opened));
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Unlike RegCreateKeyExW this takes a null subkey, which opens the key of `hKey` once more with
// the access now asked for.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  OpenKey base, opened;
  std::vector<CString> parts;
  LONG result = mrv::KeyBelow(hKey, lpSubKey, samDesired, base, parts, opened);
  if (result != ERROR_SUCCESS) return result;
  result = base.store->Query([&](const RegistryKeyNode& root) -> LONG {
    // The second walk also fails when the open key itself is gone; this one tells that case from a
    // subkey that was never there.
    if (!mrv::Walk(root, base.path)) return ERROR_KEY_DELETED;
    return mrv::Walk(root, opened.path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (result != ERROR_SUCCESS) return result;
  *phkResult = mrv::InsertKey(std::move(opened));
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  // The predefined keys have no table entry, so closing one changes nothing and it can be used
  // afterwards.
  if (mrv::IsPredefined(hKey)) return ERROR_SUCCESS;
  mrv::KeyTable& table = mrv::Keys();
  std::lock_guard<std::mutex> guard(table.lock);
  // Closing a handle twice gives ERROR_INVALID_HANDLE the second time. As values are not reused,
  // it cannot close a key opened later.
  return table.keys.erase(reinterpret_cast<uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD /*lpReserved*/, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  const CString name = mrv::ValueName(lpValueName);
  return mrv::ReadKey(hKey, KEY_QUERY_VALUE, [&](const RegistryKeyNode* node) -> LONG {
    // The cast is for the FindValue call; the result is held as const, since a query must leave
    // the tree as it is.
    const RegistryValue* value = const_cast<RegistryKeyNode*>(node)->FindValue(name);
    if (!value) return ERROR_FILE_NOT_FOUND;
    // Written before the data is copied, so the caller learns the type even when its buffer is too
    // small.
    if (lpType) *lpType = value->type;
    return mrv::CopyData(*value, lpData, lpcbData);
  });
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  OpenKey key;
  if (!mrv::Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
  if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  if (lpValueName && mrv::TextLength(lpValueName) > MRV_REG_MAX_VALUE_NAME) return ERROR_INVALID_PARAMETER;
  // Null data with a zero count is valid and stores an empty value.
  if (!lpData && cbData) return ERROR_NOACCESS;
  const CString name = mrv::ValueName(lpValueName);
  // Copied before the store is entered, so the caller's buffer is not read inside the callback.
  // Without data the range is empty.
  std::vector<BYTE> data(lpData, lpData + (lpData ? cbData : 0));
  return key.store->Modify([&](RegistryKeyNode& root, bool& changed) -> LONG {
    RegistryKeyNode* node = mrv::Walk(root, key.path);
    if (!node) return ERROR_KEY_DELETED;
    if (RegistryValue* value = node->FindValue(name)) {
      // Setting what is already there leaves `changed` alone, so the store is not told of a
      // change.
      if (value->type == dwType && value->data == data) return ERROR_SUCCESS;
      value->type = dwType;
      value->data = std::move(data);
    } else {
      // A new value goes to the end and an overwritten one keeps its place and stored name, so the
      // indexes of RegEnumValueW stay the same for the values before it.
      node->values.push_back(RegistryValue{name, dwType, std::move(data)});
    }
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  OpenKey key;
  if (!mrv::Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
  if (!(key.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const CString name = mrv::ValueName(lpValueName);
  return key.store->Modify([&](RegistryKeyNode& root, bool& changed) -> LONG {
    RegistryKeyNode* node = mrv::Walk(root, key.path);
    if (!node) return ERROR_KEY_DELETED;
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
      // Names match regardless of case. The erase makes the iterator invalid, so the loop must be
      // left right after it.
      if (it->name.CompareNoCase(name) == 0) {
        node->values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

namespace {

// Deletes the key at base + parts: with its subtree when `tree`, else only when it has no subkeys (Win32
// refuses that with access denied). The root of a store is never deleted.
LONG DeleteKey(HKEY hKey, LPCWSTR lpSubKey, bool tree) {
  OpenKey key;
  if (!mrv::Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
  std::vector<CString> parts;
  LONG result = mrv::SplitPath(lpSubKey, parts);
  if (result != ERROR_SUCCESS) return result;
  // An empty subkey leaves the path of the handle itself, so RegDeleteKeyW with "" deletes the key
  // that `hKey` stands for.
  std::vector<CString> path = key.path;
  path.insert(path.end(), parts.begin(), parts.end());
  // Empty only for the root of a store. The check also has to come first because the steps below
  // take the last element of the path.
  if (path.empty()) return ERROR_ACCESS_DENIED;
  return key.store->Modify([&](RegistryKeyNode& root, bool& changed) -> LONG {
    if (!mrv::Walk(root, key.path)) return ERROR_KEY_DELETED;
    // A node is owned by its parent's map, so the walk stops one level short: for A, B, C it finds
    // A\B and removes C there.
    RegistryKeyNode* parent = mrv::Walk(root, std::vector<CString>(path.begin(), path.end() - 1));
    RegistryKeyNode* node = parent ? parent->FindSubkey(path.back()) : nullptr;
    if (!node) return ERROR_FILE_NOT_FOUND;
    if (!tree && !node->subkeys.empty()) return ERROR_ACCESS_DENIED;
    // Destroys the node with everything below it, so `node` must not be used from here on. Handles
    // still open on those keys get ERROR_KEY_DELETED at their next access.
    parent->subkeys.erase(path.back());
    changed = true;
    return ERROR_SUCCESS;
  });
}

}  // namespace

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  return DeleteKey(hKey, lpSubKey, false);
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  // Naming a subkey removes that key too, not only what is in it.
  if (lpSubKey && *lpSubKey) return DeleteKey(hKey, lpSubKey, true);
  // Without a subkey the key itself stays and loses its values and subkeys.
  OpenKey key;
  if (!mrv::Resolve(hKey, key)) return ERROR_INVALID_HANDLE;
  return key.store->Modify([&](RegistryKeyNode& root, bool& changed) -> LONG {
    RegistryKeyNode* node = mrv::Walk(root, key.path);
    if (!node) return ERROR_KEY_DELETED;
    // Worked out before the clearing, when there is still something to see; a key that was already
    // empty reports no change.
    changed = !node->values.empty() || !node->subkeys.empty();
    node->values.clear();
    node->subkeys.clear();
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD /*lpReserved*/,
                      LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  return mrv::ReadKey(hKey, KEY_ENUMERATE_SUB_KEYS, [&](const RegistryKeyNode* node) -> LONG {
    // The index is a position in the present tree and not a kept cursor. After key 0 is deleted
    // the former key 1 is at 0, so a caller that deletes while counting up skips keys; it should
    // delete from the end or stay at 0.
    if (dwIndex >= node->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    auto it = node->subkeys.begin();
    std::advance(it, dwIndex);
    LONG copied = mrv::CopyName(it->second->name, lpName, lpcchName);
    // The name is the first thing written, so when it does not fit no output has changed and the
    // same index can be tried again.
    if (copied != ERROR_SUCCESS) return copied;
    // Keys carry no class text here.
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = u'\0';
    if (lpcchClass) *lpcchClass = 0;
    mrv::ClearFileTime(lpftLastWriteTime);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD /*lpReserved*/,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return mrv::ReadKey(hKey, KEY_QUERY_VALUE, [&](const RegistryKeyNode* node) -> LONG {
    if (dwIndex >= node->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = node->values[dwIndex];
    // On success the name count no longer holds the buffer size. If the data then does not fit,
    // the caller must set it again before retrying: after "abcd" it is 4, but the name needs 5
    // units.
    LONG copied = mrv::CopyName(value.name, lpValueName, lpcchValueName);
    if (copied != ERROR_SUCCESS) return copied;
    if (lpType) *lpType = value.type;
    return mrv::CopyData(value, lpData, lpcbData);
  });
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD /*lpReserved*/, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME lpftLastWriteTime) {
  // The counts of subkeys need the same query right as those of values. Each output may be null
  // and is then left out.
  return mrv::ReadKey(hKey, KEY_QUERY_VALUE, [&](const RegistryKeyNode* node) -> LONG {
    // Name lengths in units without the terminator, data in bytes, as Win32 reports them.
    DWORD maxSubkey = 0, maxValueName = 0, maxValueData = 0;
    for (const auto& entry : node->subkeys)
      maxSubkey = std::max(maxSubkey, static_cast<DWORD>(entry.second->name.GetLength()));
    for (const RegistryValue& value : node->values) {
      maxValueName = std::max(maxValueName, static_cast<DWORD>(value.name.GetLength()));
      maxValueData = std::max(maxValueData, static_cast<DWORD>(value.data.size()));
    }
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = u'\0';
    if (lpcchClass) *lpcchClass = 0;
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(node->subkeys.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSubkey;
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(node->values.size());
    // A caller that sizes a name buffer from this must add one unit for the terminator, or
    // CopyName refuses the longest name.
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxValueName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = maxValueData;
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    mrv::ClearFileTime(lpftLastWriteTime);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegFlushKey(HKEY hKey) {
  // Every change is already on disk when its call returns.
  OpenKey key;
  // Only the handle is looked up; the key's node is not, so a key deleted meanwhile still gives
  // success.
  return mrv::Resolve(hKey, key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
