// Dispatch tables: name lookup, argument checks and conversion, member calls, and the client-side call
// by name.
#include "com/Dispatch.h"

#include "com/OleException.h"
#include "com/SmartPtr.h"

#include "base/CaseFold.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace com {

namespace {

// The position DISPID of entry `index` at chain level `level`: the most derived class's entries are
// 1..n, a base class's carry its level in the high word, as the class library numbers them.
DISPID PositionId(size_t index, int level) { return MAKELONG(index + 1, level); }

// Room for `count` values, on the stack for the few arguments members take: a script's call of a member
// takes no allocation for its argument list. The `count` values start value-initialised (VARIANTs empty,
// flags 0); the inline room past them is left as it is, since clearing all of it (a string store the
// processor is slow to start) cost more than the rest of a call's argument handling.
template <class T, size_t kInline = 8>
class ArgBuffer {
 public:
  explicit ArgBuffer(size_t count) : m_data(m_inline) {
    if (count > kInline) {
      m_heap.resize(count);
      m_data = m_heap.data();
    } else {
      std::fill_n(m_inline, count, T{});
    }
  }
  ArgBuffer(const ArgBuffer&) = delete;
  ArgBuffer& operator=(const ArgBuffer&) = delete;
  T* data() { return m_data; }
  T& operator[](size_t i) { return m_data[i]; }

 private:
  T m_inline[kInline];
  std::vector<T> m_heap;
  T* m_data;
};

// The fold of one unit, ASCII letters in place (they fold to their small letters, other ASCII to itself).
char16_t FoldUnit(char16_t ch) {
  if (ch < 0x80) return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
  return CaseFold::Fold(ch);
}

// Whether two member names match ignoring case, unit by unit: most names differ in their first unit, so
// neither length is measured.
bool SameNameNoCase(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b && FoldUnit(*a) != FoldUnit(*b)) return false;
    if (!*a) return true;
  }
}

// What a name's slot in the name index is found by: its length and the folds of three of its units, so that
// names equal ignoring case (of one length, unit for unit) meet in one slot. Cheap beside the one comparison
// a found slot still takes: member names mostly differ in length or at an end.
struct NameKey {
  size_t length = 0;
  uint32_t hash = 0;
};

uint32_t HashOf(size_t length, char16_t first, char16_t middle, char16_t last) {
  return static_cast<uint32_t>(length) * 2654435761u ^ first * 40503u ^ middle * 2246822519u ^ last;
}

[[gnu::noinline]] uint32_t HashBeyondAscii(size_t length, char16_t first, char16_t middle, char16_t last) {
  return HashOf(length, FoldUnit(first), FoldUnit(middle), FoldUnit(last));
}

// ASCII letters fold in place; a name with a unit beyond ASCII at one of the three is hashed apart, so that
// the lookup of every other name calls nothing.
NameKey KeyOf(const char16_t* name) {
  size_t length = 0;
  while (name[length]) ++length;
  if (length == 0) return {};
  const char16_t first = name[0], middle = name[length / 2], last = name[length - 1];
  if ((first | middle | last) >= 0x80) return {length, HashBeyondAscii(length, first, middle, last)};
  const auto ascii = [](char16_t ch) {
    return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
  };
  return {length, HashOf(length, ascii(first), ascii(middle), ascii(last))};
}

// A table chain's names and DISPIDs in open addressing, at least one slot of each left empty so that a probe
// ends. A name a derived class shares with its base keeps the derived class's DISPID, and a DISPID two
// entries have leads to the first in the walk down the chain, as the walks found them.
struct NameIndex {
  struct Slot {
    const char16_t* name = nullptr;  // null: empty
    NameKey key;
    DISPID id = DISPID_UNKNOWN;
  };
  struct IdSlot {
    const DispEntry* entry = nullptr;  // null: empty
    const DispTable* level = nullptr;
    DISPID id = DISPID_UNKNOWN;
  };
  std::vector<Slot> slots;
  std::vector<IdSlot> idSlots;
  size_t mask = 0;

  explicit NameIndex(const DispTable& table) {
    size_t count = 0;
    for (const DispTable* t = &table; t; t = t->base ? t->base() : nullptr)
      for (size_t i = 0; t->entries && t->entries[i].name; ++i) ++count;
    size_t size = 8;
    while (size < count * 2) size *= 2;
    slots.resize(size);
    idSlots.resize(size);
    mask = size - 1;
    int depth = 0;
    for (const DispTable* t = &table; t; t = t->base ? t->base() : nullptr, ++depth) {
      for (size_t i = 0; t->entries && t->entries[i].name; ++i) {
        const DispEntry& e = t->entries[i];
        const DISPID own = e.dispid == DISPID_UNKNOWN ? PositionId(i, depth) : e.dispid;
        const NameKey key = KeyOf(e.name);
        Slot& slot = slots[SlotOf(e.name, key)];
        if (!slot.name) slot = {e.name, key, own};
        IdSlot& idSlot = idSlots[IdSlotOf(own)];
        if (!idSlot.entry) idSlot = {&e, t, own};
      }
    }
  }

  size_t IdSlotOf(DISPID id) const {
    for (size_t i = (static_cast<uint32_t>(id) * 2654435761u) >> 16 & mask;; i = (i + 1) & mask)
      if (!idSlots[i].entry || idSlots[i].id == id) return i;
  }

  // The slot holding `name`, or the empty one where it would go. A script mostly spells a name as the map
  // does: the units are compared as they are before any is folded.
  size_t SlotOf(const char16_t* name, const NameKey& key) const {
    for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (!slot.name) return i;
      if (slot.key.hash == key.hash && slot.key.length == key.length &&
          (std::memcmp(slot.name, name, key.length * sizeof(char16_t)) == 0 || SameNameNoCase(name, slot.name)))
        return i;
    }
  }
  DISPID Find(const char16_t* name) const { return slots[SlotOf(name, KeyOf(name))].id; }
};

// Made once per table and kept for the process, as the tables themselves are. The making is apart from the
// finding, which every call does twice: with it inline, the finding saved and restored the registers the
// making uses.
[[gnu::noinline]] const NameIndex& MakeNamesOf(const DispTable& table) {
  std::atomic_ref<const void*> published(table.nameIndex);
  static std::mutex building;
  std::lock_guard<std::mutex> hold(building);
  if (const void* made = published.load(std::memory_order_relaxed)) return *static_cast<const NameIndex*>(made);
  const auto* index = new NameIndex(table);
  published.store(index, std::memory_order_release);
  return *index;
}

const NameIndex& NamesOf(const DispTable& table) {
  std::atomic_ref<const void*> published(table.nameIndex);
  if (const void* made = published.load(std::memory_order_acquire)) return *static_cast<const NameIndex*>(made);
  return MakeNamesOf(table);
}

// Every call of a member finds its entry by DISPID: one hashed probe instead of a walk down the chain.
const NameIndex::IdSlot& IdSlotOf(const DispTable& table, DISPID id) {
  const NameIndex& index = NamesOf(table);
  return index.idSlots[index.IdSlotOf(id)];
}

bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// Converts one caller argument to the declared parameter type (c: VTS character) into `out`.
HRESULT ConvertArg(const VARIANT& in, char c, VARIANT* out, bool* owned) {
  *owned = false;
  const VARTYPE vt = static_cast<VARTYPE>(c & 0x3F);
  const bool byRef = (c & 0x40) != 0;
  if (byRef) {
    // A reference must point at a value of the declared type; a VARIANT reference may point anywhere.
    if (vt == VT_VARIANT) {
      if (in.vt == (VT_VARIANT | VT_BYREF)) {
        *out = in;
        return S_OK;
      }
      return DISP_E_TYPEMISMATCH;
    }
    if (in.vt != (vt | VT_BYREF)) return DISP_E_TYPEMISMATCH;
    *out = in;
    return S_OK;
  }
  if (vt == VT_VARIANT) {
    *out = in;  // a view: the caller keeps ownership
    return S_OK;
  }
  if (IsMissing(in)) return DISP_E_PARAMNOTOPTIONAL;
  VARIANT src = in;
  if (src.vt == (VT_VARIANT | VT_BYREF) && src.pvarVal) src = *src.pvarVal;
  if (src.vt == vt) {
    *out = src;
    return S_OK;
  }
  if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && (src.vt == VT_EMPTY || src.vt == VT_NULL)) {
    out->vt = vt;
    out->punkVal = nullptr;
    return S_OK;
  }
  VariantInit(out);
  HRESULT hr = VariantChangeType(out, &src, 0, vt);
  if (FAILED(hr)) return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
  *owned = true;
  return S_OK;
}

HRESULT CallMember(void* self, const DispEntry& e, DispCallFn fn, VARIANT* args, VARIANT* result,
                   EXCEPINFO* excep) {
  try {
    HRESULT hr = fn(self, e, args, result);
    if (FAILED(hr)) {
      FillExcepInfo(excep, hr, nullptr);
      return DISP_E_EXCEPTION;
    }
    return S_OK;
  } catch (...) {
    return CaughtToExcepInfo(excep);
  }
}

// Brings a member's result to its declared type.
HRESULT FinishResult(const DispEntry& e, VARIANT* result, VARIANT* out) {
  if (e.vtResult == VT_EMPTY || e.vtResult == VT_HRESULT) {
    VariantClear(result);
  } else if (e.vtResult != VT_VARIANT && result->vt != e.vtResult) {
    if ((e.vtResult == VT_DISPATCH || e.vtResult == VT_UNKNOWN) && result->vt == VT_EMPTY) {
      result->vt = e.vtResult;
      result->punkVal = nullptr;
    } else {
      HRESULT hr = VariantChangeType(result, result, 0, e.vtResult);
      if (FAILED(hr)) {
        VariantClear(result);
        return hr;
      }
    }
  }
  if (out)
    *out = *result;
  else
    VariantClear(result);
  return S_OK;
}

}  // namespace

void FillExcepInfo(EXCEPINFO* excep, HRESULT scode, const char16_t* description) {
  if (!excep) return;
  std::memset(excep, 0, sizeof(*excep));
  excep->scode = scode;
  if (description) excep->bstrDescription = SysAllocString(description);
}

HRESULT CaughtToExcepInfo(EXCEPINFO* excep) {
  // Nothing may leave a COM call as an exception: each kind becomes the EXCEPINFO the caller reads.
  try {
    throw;
  } catch (COleDispatchException* e) {
    FillExcepInfo(excep, e->m_scError ? e->m_scError : E_FAIL, e->m_strDescription.GetString());
    if (excep) {
      excep->wCode = e->m_wCode;
      if (e->m_wCode) excep->scode = 0;
    }
    e->Delete();
  } catch (CException* e) {
    FillExcepInfo(excep, COleException::Process(e), nullptr);
    e->Delete();
  } catch (const _com_error& e) {
    FillExcepInfo(excep, e.Error(), nullptr);
  } catch (const std::bad_alloc&) {
    FillExcepInfo(excep, E_OUTOFMEMORY, nullptr);
  } catch (...) {
    FillExcepInfo(excep, E_UNEXPECTED, u"The member raised an exception.");
  }
  return DISP_E_EXCEPTION;
}

size_t DispParamCount(const DispEntry& entry) { return entry.params ? std::strlen(entry.params) : 0; }

LONGLONG DispIntegerOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_I4: case VT_INT: case VT_ERROR: return v.lVal;
    case VT_UI4: case VT_UINT: return v.ulVal;
    case VT_I8: return v.llVal;
    case VT_UI8: return static_cast<LONGLONG>(v.ullVal);
    case VT_BOOL: return v.boolVal;
    case VT_R4: return static_cast<LONGLONG>(v.fltVal);
    case VT_R8: return static_cast<LONGLONG>(v.dblVal);
    default: return 0;
  }
}

double DispDoubleOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_R4: return v.fltVal;
    case VT_R8: case VT_DATE: return v.dblVal;
    default: return static_cast<double>(DispIntegerOf(v));
  }
}

const DispEntry* DispTable::Find(DISPID id, const DispTable** level) const {
  const NameIndex::IdSlot& slot = IdSlotOf(*this, id);
  if (slot.entry && level) *level = slot.level;
  return slot.entry;
}

DISPID DispTable::FindName(const char16_t* name) const {
  if (!name) return DISPID_UNKNOWN;
  // A script looks a name up on every call: one hashed probe instead of a walk down the chain.
  return NamesOf(*this).Find(name);
}

HRESULT DispTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // Only the member name is looked up; parameter names are not known.
  ids[0] = names[0] ? NamesOf(*this).Find(names[0]) : DISPID_UNKNOWN;
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT DispTable::Invoke(void* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* excep, UINT* argErr) const {
  static DISPPARAMS kNoArgs = {nullptr, nullptr, 0, 0};
  if (!params) params = &kNoArgs;
  if ((params->cArgs > 0 && !params->rgvarg) || (params->cNamedArgs > 0 && !params->rgdispidNamedArgs) ||
      params->cNamedArgs > params->cArgs)
    return E_INVALIDARG;
  const DispEntry* e = IdSlotOf(*this, id).entry;
  if (!e) return DISP_E_MEMBERNOTFOUND;
  if (result) VariantInit(result);

  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (put) {
    if (e->kind != DispKind::Property) return DISP_E_MEMBERNOTFOUND;
    if (params->cNamedArgs > 1 ||
        (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return DISP_E_NONAMEDARGS;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (!e->put) {
      FillExcepInfo(excep, CTL_E_SETNOTSUPPORTED, u"Cannot set a read-only property.");
      return DISP_E_EXCEPTION;
    }
    const char code[2] = {static_cast<char>(e->vtResult), 0};
    VARIANT value;
    VariantInit(&value);
    bool valueOwned = false;
    HRESULT hr = ConvertArg(params->rgvarg[0], code[0], &value, &valueOwned);
    if (FAILED(hr)) {
      if (argErr) *argErr = 0;
      return hr;
    }
    VARIANT ignored;
    VariantInit(&ignored);
    hr = CallMember(self, *e, e->put, &value, &ignored, excep);
    VariantClear(&ignored);
    if (valueOwned) VariantClear(&value);
    return hr;
  }

  if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  if (params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  const char* codes = e->kind == DispKind::Method && e->params ? e->params : "";
  const size_t declared = std::strlen(codes);
  if (params->cArgs > declared) return DISP_E_BADPARAMCOUNT;
  // Missing trailing parameters are allowed only where a VARIANT is declared: they arrive as the
  // "parameter not found" error value.
  for (size_t i = params->cArgs; i < declared; ++i)
    if ((codes[i] & 0x7F) != VT_VARIANT) return DISP_E_BADPARAMCOUNT;

  // Both start value-initialised: the VARIANTs empty, as VariantInit leaves them.
  ArgBuffer<VARIANT> args(declared + 1);
  ArgBuffer<char> owned(declared + 1);
  HRESULT hr = S_OK;
  for (size_t i = 0; i < declared; ++i) {
    if (i >= params->cArgs) {
      args[i].vt = VT_ERROR;
      args[i].scode = DISP_E_PARAMNOTFOUND;
      continue;
    }
    const UINT slot = params->cArgs - 1 - static_cast<UINT>(i);  // arguments arrive last first
    bool made = false;
    hr = ConvertArg(params->rgvarg[slot], codes[i], &args[i], &made);
    owned[i] = made;
    if (FAILED(hr)) {
      if (argErr) *argErr = slot;
      break;
    }
  }
  if (SUCCEEDED(hr)) {
    VARIANT local{};
    hr = CallMember(self, *e, e->call, args.data(), &local, excep);
    if (SUCCEEDED(hr)) hr = FinishResult(*e, &local, result);
    else VariantClear(&local);
  }
  for (size_t i = 0; i < declared; ++i)
    if (owned[i]) VariantClear(&args[i]);
  return hr;
}

HRESULT DispatchInvoke(IDispatch* target, const char16_t* name, WORD flags, const VARIANT* args, UINT count,
                       VARIANT* result, EXCEPINFO* excep) {
  if (!target || !name) return E_POINTER;
  if (result) VariantClear(result);  // Invoke overwrites it without freeing what it held
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  ArgBuffer<VARIANT> reversed(count + 1);
  for (UINT i = 0; i < count; ++i) reversed[count - 1 - i] = args[i];
  DISPID putId = DISPID_PROPERTYPUT;
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  DISPPARAMS dp = {reversed.data(), put ? &putId : nullptr, count, put ? 1u : 0u};
  UINT argErr = 0;
  return target->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &dp, result, excep, &argErr);
}

}  // namespace com
