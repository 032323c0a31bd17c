// GDI+ font families, fonts and string formats over the one bundled face.
#include <cmath>

#include "GdiObjects.h"
#include "TextEngine.h"
#include "base/CaseFold.h"
#include "ui/WindowSystem.h"
#include "ui/draw/GdiplusFont.h"

namespace Gdiplus {

namespace {

// Families the original platform always has; all are drawn with the bundled face.
bool KnownFamily(std::u16string_view name) {
  // A name missing from this list makes the FontFamily constructor report FontFamilyNotFound.
  static const char16_t* known[] = {u"Segoe UI", u"Tahoma", u"Arial", u"Microsoft Sans Serif", u"MS Shell Dlg",
                                    u"MS Shell Dlg 2", u"Verdana", u"Calibri", u"Times New Roman", u"Courier New",
                                    u"MS Sans Serif", u"Meiryo", u"MS UI Gothic", u"DejaVu Sans", u"Sans Serif"};
  for (auto* k : known)
    if (CaseFold::Equal(k, name)) return true;
  return false;
}

// Factor from a unit to pixels at the current DPI: at 96 DPI, 12 points become 12 * 96 / 72 = 16
// pixels. Units without a case, such as UnitPixel, count as pixels already.
double PixelsPer(Unit unit) {
  double dpi = mrv::ui::WindowSystem::Dpi();
  switch (unit) {
    case UnitPoint: return dpi / 72.0;
    case UnitInch: return dpi;
    case UnitDocument: return dpi / 300.0;
    case UnitMillimeter: return dpi / 25.4;
    default: return 1.0;
  }
}

}  // namespace

FontFamily::FontFamily() = default;

FontFamily::FontFamily(const WCHAR* name, const void*) {
  // Must come before KnownFamily, whose string_view cannot be built from a null pointer.
  if (!name) {
    lastStatus_ = InvalidParameter;
    return;
  }
  if (!KnownFamily(name)) {
    lastStatus_ = FontFamilyNotFound;
    return;
  }
  name_ = name;
}

// The three generic families are function statics, created on first use and shared by all callers,
// who must not delete them. Their names are in the KnownFamily list.
const FontFamily* FontFamily::GenericSansSerif() {
  static const FontFamily family(u"Microsoft Sans Serif");
  return &family;
}
const FontFamily* FontFamily::GenericSerif() {
  static const FontFamily family(u"Times New Roman");
  return &family;
}
const FontFamily* FontFamily::GenericMonospace() {
  static const FontFamily family(u"Courier New");
  return &family;
}

Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], WCHAR) const {
  if (!name) return lastStatus_ = InvalidParameter;
  // Cuts the name to leave room for the terminator. The caller's array must hold LF_FACESIZE
  // units.
  size_t n = std::min<size_t>(name_.size(), LF_FACESIZE - 1);
  std::copy(name_.begin(), name_.begin() + n, name);
  name[n] = u'\0';
  return Ok;
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) : size_(emSize), style_(style), unit_(unit) {
  // Written as !(emSize > 0) so that NaN is refused along with zero and negative sizes.
  if (!family || !family->IsAvailable() || !(emSize > 0) || unit == UnitDisplay) {
    lastStatus_ = InvalidParameter;
    return;
  }
  family_ = family->Name();
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const void*)
    : size_(emSize), style_(style), unit_(unit) {
  // Passes on the family's own status, so an unknown name gives FontFamilyNotFound here, where the
  // constructor above gives InvalidParameter.
  FontFamily family(familyName);
  if (family.GetLastStatus() != Ok) {
    lastStatus_ = family.GetLastStatus();
    return;
  }
  if (!(emSize > 0) || unit == UnitDisplay) {
    lastStatus_ = InvalidParameter;
    return;
  }
  family_ = family.Name();
}

// Takes the face name without asking KnownFamily, so GetFamily may later report FontFamilyNotFound
// for such a font. The size is stored in pixels, which makes PixelsPer return 1 for it.
void Font::FromLogFont(const LOGFONTW& lf) {
  family_ = lf.lfFaceName;
  size_ = static_cast<REAL>(mrv::ui::draw::TextEngine::EmPixels(lf));
  unit_ = UnitPixel;
  // Weight is reduced to bold or not: 600 is below FW_BOLD, so ToLogFont gives it back as
  // FW_NORMAL.
  style_ = (lf.lfWeight >= FW_BOLD ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0) |
           (lf.lfUnderline ? FontStyleUnderline : 0) | (lf.lfStrikeOut ? FontStyleStrikeout : 0);
}

Font::Font(HDC, HFONT hfont) {
  LOGFONTW lf{};
  // A handle to another kind of object does not yield a full LOGFONTW, so the size comparison
  // refuses it.
  if (!hfont || GetObjectW(hfont, sizeof lf, &lf) != sizeof lf) {
    lastStatus_ = InvalidParameter;
    return;
  }
  FromLogFont(lf);
}

Font::Font(HDC, const LOGFONTW* logfont) {
  if (!logfont) {
    lastStatus_ = InvalidParameter;
    return;
  }
  FromLogFont(*logfont);
}

Font::Font(HDC hdc) {
  HGDIOBJ current = GetCurrentObject(hdc, OBJ_FONT);
  LOGFONTW lf{};
  if (!current || GetObjectW(current, sizeof lf, &lf) != sizeof lf) {
    lastStatus_ = InvalidParameter;
    return;
  }
  FromLogFont(lf);
}

LOGFONTW Font::ToLogFont() const {
  LOGFONTW lf{};
  // A negative height asks GDI for an em height instead of a cell height. At 96 DPI, 9 points give
  // -12.
  lf.lfHeight = -static_cast<LONG>(std::lround(size_ * PixelsPer(unit_)));
  // Zero would mean the default height to GDI, so a size that rounds to 0 becomes one pixel.
  if (lf.lfHeight == 0) lf.lfHeight = -1;
  lf.lfWeight = (style_ & FontStyleBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style_ & FontStyleItalic) ? 1 : 0;
  lf.lfUnderline = (style_ & FontStyleUnderline) ? 1 : 0;
  lf.lfStrikeOut = (style_ & FontStyleStrikeout) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  // lf starts zeroed, so the cut name stays terminated.
  size_t n = std::min<size_t>(family_.size(), LF_FACESIZE - 1);
  std::copy(family_.begin(), family_.begin() + n, lf.lfFaceName);
  return lf;
}

Status Font::GetLogFontW(const void*, LOGFONTW* logfontW) const {
  if (!logfontW || lastStatus_ != Ok) return InvalidParameter;
  *logfontW = ToLogFont();
  return Ok;
}

// Builds the family anew from the stored name, so the known-name check runs again and its result
// is returned.
Status Font::GetFamily(FontFamily* family) const {
  if (!family) return InvalidParameter;
  *family = FontFamily(family_.c_str());
  return family->GetLastStatus();
}

// The height is in pixels at the current DPI; the DPI argument is ignored.
REAL Font::GetHeight(REAL) const {
  return static_cast<REAL>(mrv::ui::draw::TextEngine::Metrics(ToLogFont()).height);
}

StringFormat::StringFormat(INT formatFlags, WORD) : flags_(formatFlags) {}
StringFormat::StringFormat(const StringFormat* format) {
  // A null format leaves the members at their defaults.
  if (format) *this = *format;
}
const StringFormat* StringFormat::GenericDefault() {
  static const StringFormat format;
  return &format;
}
const StringFormat* StringFormat::GenericTypographic() {
  // Built by a lambda so that the trimming can be set before the shared object becomes const.
  static const StringFormat format = [] {
    StringFormat f(StringFormatFlagsNoClip | StringFormatFlagsLineLimit);
    f.SetTrimming(StringTrimmingNone);
    return f;
  }();
  return &format;
}
Status StringFormat::SetAlignment(StringAlignment align) {
  align_ = align;
  return Ok;
}
Status StringFormat::SetLineAlignment(StringAlignment align) {
  lineAlign_ = align;
  return Ok;
}
Status StringFormat::SetTrimming(StringTrimming trimming) {
  trimming_ = trimming;
  return Ok;
}
Status StringFormat::SetFormatFlags(INT flags) {
  flags_ = flags;
  return Ok;
}

}  // namespace Gdiplus
