// Cell styles: fields with "included" flags, override and copy writes, owned user attributes.
#include "grid/CGXStyle.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GridSupport.h"
#include "base/WideCrt.h"

namespace {

const CGXFont kNoFont;

// A font's every field, included or not: two fonts with the same key answer every getter alike.
struct FontKey {
  const CString* face;
  uint64_t size;
  int weight;
  unsigned flags;
  bool operator==(const FontKey&) const = default;
};

FontKey KeyOf(const CGXFont& font) {
  const unsigned flags = (font.GetItalic() ? 1u : 0u) | (font.GetIncludeFaceName() ? 2u : 0u) |
                         (font.GetIncludeSize() ? 4u : 0u) | (font.GetIncludeWeight() ? 8u : 0u) |
                         (font.GetIncludeItalic() ? 16u : 0u);
  // A face is one text per name for the process: its address names it.
  return {font.GetIncludeFaceName() ? &font.GetFaceName() : nullptr, std::bit_cast<uint64_t>(font.GetSize()),
          font.GetWeight(), flags};
}

struct FontKeyHash {
  size_t operator()(const FontKey& k) const {
    size_t h = std::hash<const void*>()(k.face);
    for (uint64_t part : {k.size, static_cast<uint64_t>(static_cast<uint32_t>(k.weight)), uint64_t{k.flags}})
      h = (h ^ part) * 0x100000001B3ull;
    return h;
  }
};

// The one object of a (non-empty) font for the process. Styles point at it instead of holding 24 bytes
// each; never freed, as static styles may point at it until the very end. The last few found are asked
// first, without the lock: a fill writes the same font into every row.
struct SharedFontEntry {
  FontKey key;
  CGXFont font;
};

const CGXFont* SharedFont(const CGXFont& font) {
  constexpr unsigned kRecent = 4;
  static std::atomic<const SharedFontEntry*> recent[kRecent] = {};
  static std::atomic<unsigned> next{0};
  const FontKey key = KeyOf(font);
  for (const auto& r : recent)
    if (const SharedFontEntry* e = r.load(std::memory_order_acquire); e && e->key == key) return &e->font;
  static std::mutex lock;
  static auto* fonts = new std::unordered_map<FontKey, const SharedFontEntry*, FontKeyHash>();
  const SharedFontEntry* shared = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock);
    auto [it, added] = fonts->try_emplace(key, nullptr);
    if (added) it->second = new SharedFontEntry{key, font};
    shared = it->second;
  }
  recent[next.fetch_add(1, std::memory_order_relaxed) % kRecent].store(shared, std::memory_order_release);
  return &shared->font;
}

// The shared font of `base` (shared, or null) with the fields a non-empty `over` includes written over
// it; `overShared`: `over` is a shared font itself.
const CGXFont* MergedFont(const CGXFont* base, const CGXFont& over, bool overShared) {
  if (!base) return overShared ? &over : SharedFont(over);
  CGXFont merged = *base;
  merged.ChangeFont(over);
  const FontKey key = KeyOf(merged);
  if (key == KeyOf(*base)) return base;
  if (overShared && key == KeyOf(over)) return &over;
  return SharedFont(merged);
}

}  // namespace

// A grid keeps one a cell: a field added here costs every filled grid its bytes.
static_assert(sizeof(void*) != 8 || sizeof(CGXStyle) == 96, "a cell style is 96 bytes");

const CGXFont& CGXStyle::NoFont() { return kNoFont; }

CGXStyle::CGXStyle(const CGXStyle& other) { *this = other; }

CGXStyle& CGXStyle::operator=(const CGXStyle& other) {
  if (this == &other) return *this;
  m_flags = other.m_flags;
  m_control = other.m_control;
  m_interior = other.m_interior;
  m_textColor = other.m_textColor;
  m_alignment = other.m_alignment;
  m_value = other.m_value;
  m_font = other.m_font;
  m_attributes = other.m_attributes;
  m_rare = other.m_rare ? std::make_unique<Rare>(*other.m_rare) : nullptr;
  return *this;
}

CGXStyle::Rare& CGXStyle::RareFields() {
  if (!m_rare) m_rare = std::make_unique<Rare>();
  return *m_rare;
}

void CGXStyle::EraseCleared(WORD id) {
  if (m_rare) std::erase(m_rare->cleared, id);
}

const CString& CGXStyle::GetChoiceList() const {
  static const CString none;
  return m_rare ? m_rare->choices : none;
}

CGXStyle::~CGXStyle() = default;

CGXStyle& CGXStyle::SetValue(const CString& value) {
  m_value = value;
  return Include(kValue, TRUE);
}

CGXStyle& CGXStyle::SetValue(CString&& value) {
  m_value = std::move(value);
  return Include(kValue, TRUE);
}

CGXStyle& CGXStyle::SetValue(const char16_t* value) { return SetValue(CString(value ? value : u"")); }

CGXStyle& CGXStyle::SetValue(int value) {
  m_value = mrv::grid::DecimalText(value);
  return Include(kValue, TRUE);
}

CGXStyle& CGXStyle::SetValue(double value) {
  CString text;
  text.Format(u"%g", value);
  return SetValue(std::move(text));
}

CGXStyle& CGXStyle::SetControl(WORD controlId) {
  m_control = controlId;
  return Include(kControl, TRUE);
}

CGXStyle& CGXStyle::SetReadOnly(BOOL readOnly) {
  Put(kReadOnlyOn, readOnly != FALSE);
  return Include(kReadOnly, TRUE);
}

CGXStyle& CGXStyle::SetEnabled(BOOL enabled) {
  Put(kEnabledOn, enabled != FALSE);
  return Include(kEnabled, TRUE);
}

CGXStyle& CGXStyle::SetAllowEnter(BOOL allow) {
  Put(kAllowEnterOn, allow != FALSE);
  return Include(kAllowEnter, TRUE);
}

CGXStyle& CGXStyle::SetChoiceList(const CString& choices) {
  RareFields().choices = choices;
  return Include(kChoiceList, TRUE);
}

CGXStyle& CGXStyle::SetInterior(COLORREF color) {
  m_interior = color;
  return Include(kInterior, TRUE);
}

CGXStyle& CGXStyle::SetTextColor(COLORREF color) {
  m_textColor = color;
  return Include(kTextColor, TRUE);
}

CGXStyle& CGXStyle::SetFont(const CGXFont& font) {
  if (!font.IsEmpty()) m_font = MergedFont(m_font, font, false);
  return *this;
}

CGXStyle& CGXStyle::SetHorizontalAlignment(DWORD alignment) {
  m_alignment = alignment;
  return Include(kAlignment, TRUE);
}

CGXStyle& CGXStyle::SetWrapText(BOOL wrap) {
  Put(kWrapOn, wrap != FALSE);
  return Include(kWrap, TRUE);
}

CGXStyle& CGXStyle::SetItemDataPtr(void* data) {
  if (data || m_rare) RareFields().itemData = data;
  return Include(kItemData, TRUE);
}

namespace {

// The ellipsis settings every text cell of a program carries: one immutable attribute per type for the
// process, referred to by every style that has it instead of a fresh object per cell.
const CGXAbstractUserAttribute* SharedEllipsis(int type) {
  static const CGXEllipseUserAttribute none(0), cut(1);
  switch (type) {
    case 0: return &none;
    case 1: return &cut;
    default: return nullptr;
  }
}

// The attributes a style write is about to store: clones of the owned ones, the shared ones as they are.
// Clones never stored (a later clone failed, or an exception) are freed with it.
struct StagedAttributes {
  using Entry = CGXUserAttributeMap::Entry;
  static constexpr size_t kOnStack = 4;
  Entry few[kOnStack];
  std::vector<Entry> more;
  size_t count = 0;
  bool stored = false;
  void Add(const Entry& e) {
    if (count < kOnStack)
      few[count] = e;
    else
      more.push_back(e);
    ++count;
  }
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < std::min(count, kOnStack); ++i) f(few[i]);
    for (const Entry& e : more) f(e);
  }
  ~StagedAttributes() {
    if (!stored) ForEach([](const Entry& e) {
        if (e.owned) delete e.second;
      });
  }
};

}  // namespace

CGXStyle& CGXStyle::SetUserAttribute(WORD id, const CString& value) {
  if (id == GX_IDS_UA_ELLIPSISTYPE) {
    auto* ellipsis = new CGXEllipseUserAttribute();
    ellipsis->SetValue(value);
    if (const CGXAbstractUserAttribute* shared = SharedEllipsis(ellipsis->GetEllipseType())) {
      delete ellipsis;
      EraseCleared(id);
      m_attributes.SetSharedAttribute(id, shared);
      return *this;
    }
    return SetUserAttributePtr(id, ellipsis);
  }
  return SetUserAttributePtr(id, new CGXUserAttribute(value));
}

CGXStyle& CGXStyle::SetUserAttribute(WORD id, int value) {
  if (id == GX_IDS_UA_ELLIPSISTYPE) {
    if (const CGXAbstractUserAttribute* shared = SharedEllipsis(value)) {
      EraseCleared(id);
      m_attributes.SetSharedAttribute(id, shared);
      return *this;
    }
  }
  return SetUserAttribute(id, mrv::grid::DecimalText(value));
}

CGXStyle& CGXStyle::SetUserAttributePtr(WORD id, CGXAbstractUserAttribute* attribute) {
  if (!attribute) {
    // Null clears: the style holds no attribute `id`, and writing it removes the cell's.
    m_attributes.RemoveAttribute(id);
    if (!IsUserAttributeCleared(id)) RareFields().cleared.push_back(id);
    return *this;
  }
  EraseCleared(id);
  m_attributes.SetAttributePtr(id, attribute);
  return *this;
}

bool CGXStyle::IsUserAttributeCleared(WORD id) const {
  const std::vector<WORD>* cleared = ClearedAttributes();
  return cleared && std::find(cleared->begin(), cleared->end(), id) != cleared->end();
}

BOOL CGXStyle::GetIncludeUserAttribute(WORD id) const { return m_attributes.HasAttribute(id); }

const CString& CGXStyle::GetUserAttribute(WORD id) const {
  static const CString empty;
  const CGXAbstractUserAttribute* a = m_attributes.GetAttribute(id);
  return a ? a->GetValue() : empty;
}

CGXStyle& CGXStyle::RemoveUserAttribute(WORD id) {
  EraseCleared(id);
  m_attributes.RemoveAttribute(id);
  return *this;
}

void CGXStyle::Free() { *this = CGXStyle(); }

bool CGXStyle::ChangeStyle(const CGXStyle& style, GXModifyType mode) { return Change(style, mode); }

bool CGXStyle::ChangeStyle(CGXStyle&& style, GXModifyType mode) { return Change(std::move(style), mode); }

bool CGXStyle::ReadyForEmptyCell() {
  if (m_attributes.HasOwned()) return false;
  if (!(m_flags & kLeftOutHeld)) return true;
  // An empty style takes nothing of a field left out: each keeps what an empty style has.
  static const CGXStyle empty;
  if (!Has(kValue)) m_value = CString();
  if (!Has(kControl)) m_control = empty.m_control;
  if (!Has(kReadOnly)) Put(kReadOnlyOn, empty.IsOn(kReadOnlyOn));
  if (!Has(kEnabled)) Put(kEnabledOn, empty.IsOn(kEnabledOn));
  if (!Has(kInterior)) m_interior = empty.m_interior;
  if (!Has(kTextColor)) m_textColor = empty.m_textColor;
  if (!Has(kAlignment)) m_alignment = empty.m_alignment;
  if (!Has(kWrap)) Put(kWrapOn, empty.IsOn(kWrapOn));
  if (!Has(kAllowEnter)) Put(kAllowEnterOn, empty.IsOn(kAllowEnterOn));
  if (Rare* rare = m_rare.get()) {
    if (!Has(kChoiceList)) rare->choices = CString();
    if (!Has(kItemData)) rare->itemData = nullptr;
    if (rare->Unused()) m_rare.reset();
  }
  m_flags = static_cast<uint16_t>(m_flags & ~static_cast<unsigned>(kLeftOutHeld));
  return true;
}

template <class Source>
bool CGXStyle::Change(Source&& style, GXModifyType mode) {
  if (mode != gxOverride && mode != gxCopy) return false;
  if (&style == this) return true;
  // Clone first, so that an attribute that cannot be cloned leaves this style untouched. Shared
  // attributes are referred to, not cloned. A style carries one or two attributes: their clones wait on
  // the stack, not in a fresh vector.
  using Entry = CGXUserAttributeMap::Entry;
  StagedAttributes staged;
  for (const Entry& e : style.m_attributes) {
    Entry copy = e;
    if (e.owned) {
      copy.second = e.second->Clone();
      if (!copy.second) return false;
    }
    staged.Add(copy);
  }
  if (mode == gxCopy) {
    m_flags = static_cast<uint16_t>((m_flags & ~kFields) | kLeftOutHeld);
    m_font = nullptr;
    m_attributes.RemoveAll();
    if (m_rare) m_rare->cleared.clear();
  }
  const unsigned f = style.m_flags & kFields;
  if (f & kValue) m_value = std::forward<Source>(style).m_value;
  if (f & kControl) m_control = style.m_control;
  if (f & kReadOnly) Put(kReadOnlyOn, style.IsOn(kReadOnlyOn));
  if (f & kEnabled) Put(kEnabledOn, style.IsOn(kEnabledOn));
  if (f & kInterior) m_interior = style.m_interior;
  if (f & kTextColor) m_textColor = style.m_textColor;
  if (f & kAlignment) m_alignment = style.m_alignment;
  if (f & kWrap) Put(kWrapOn, style.IsOn(kWrapOn));
  if (f & kAllowEnter) Put(kAllowEnterOn, style.IsOn(kAllowEnterOn));
  if ((f & kChoiceList) && style.m_rare) {
    // An included choice list lives in the source's rare block (SetChoiceList puts it there).
    if constexpr (std::is_const_v<std::remove_reference_t<Source>>)
      RareFields().choices = style.m_rare->choices;
    else
      RareFields().choices = std::move(style.m_rare->choices);
  }
  if (f & kItemData) {
    void* data = style.GetItemDataPtr();
    if (data || m_rare) RareFields().itemData = data;
  }
  m_flags = static_cast<uint16_t>(m_flags | f);
  if (style.m_font) m_font = MergedFont(m_font, *style.m_font, true);
  if (const std::vector<WORD>* cleared = style.ClearedAttributes())
    for (WORD id : *cleared) SetUserAttributePtr(id, nullptr);
  staged.stored = true;
  staged.ForEach([this](const Entry& e) {
    EraseCleared(e.first);
    if (e.owned)
      m_attributes.SetAttributePtr(e.first, const_cast<CGXAbstractUserAttribute*>(e.second));
    else
      m_attributes.SetSharedAttribute(e.first, e.second);
  });
  return true;
}
