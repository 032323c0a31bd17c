// GDI+ fonts and string formats. Families known on the original platform ("Segoe UI", "Tahoma",
// "Arial", "Microsoft Sans Serif", ...) are available and drawn with the bundled sans face; any other name
// gives FontFamilyNotFound, so that callers fall back to GenericSansSerif() as they do on Windows.
#pragma once

#include <string>

#include "ui/draw/GdiplusTypes.h"

namespace Gdiplus {

class PLATFORM_API FontFamily {
 public:
  FontFamily();
  FontFamily(const WCHAR* name, const void* fontCollection = nullptr);
  static const FontFamily* GenericSansSerif();
  static const FontFamily* GenericSerif();
  static const FontFamily* GenericMonospace();
  Status GetFamilyName(WCHAR name[LF_FACESIZE], WCHAR language = 0) const;
  BOOL IsAvailable() const { return lastStatus_ == Ok && !name_.empty(); }
  Status GetLastStatus() const { return lastStatus_; }
  FontFamily* Clone() const { return new FontFamily(*this); }
  const std::u16string& Name() const { return name_; }

 private:
  std::u16string name_;
  mutable Status lastStatus_ = Ok;
};

class PLATFORM_API Font {
 public:
  Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
  Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
       const void* fontCollection = nullptr);
  Font(HDC hdc, HFONT hfont);
  Font(HDC hdc, const LOGFONTW* logfont);
  Font(HDC hdc);
  Font* Clone() const { return new Font(*this); }
  Status GetLogFontW(const void* graphics, LOGFONTW* logfontW) const;
  Status GetFamily(FontFamily* family) const;
  REAL GetSize() const { return size_; }
  INT GetStyle() const { return style_; }
  Unit GetUnit() const { return unit_; }
  // Line spacing in pixels at the current DPI.
  REAL GetHeight(REAL dpi) const;
  BOOL IsAvailable() const { return lastStatus_ == Ok; }
  Status GetLastStatus() const { return lastStatus_; }

  // For the drawing layer: the font as GDI draws it (pixel height, weight, face name kept).
  LOGFONTW ToLogFont() const;

 private:
  void FromLogFont(const LOGFONTW& lf);
  std::u16string family_;
  REAL size_ = 0;
  INT style_ = FontStyleRegular;
  Unit unit_ = UnitPoint;
  mutable Status lastStatus_ = Ok;
};

class PLATFORM_API StringFormat {
 public:
  StringFormat(INT formatFlags = 0, WORD language = 0);
  StringFormat(const StringFormat* format);
  static const StringFormat* GenericDefault();
  static const StringFormat* GenericTypographic();
  StringFormat* Clone() const { return new StringFormat(this); }
  Status SetAlignment(StringAlignment align);
  StringAlignment GetAlignment() const { return align_; }
  Status SetLineAlignment(StringAlignment align);
  StringAlignment GetLineAlignment() const { return lineAlign_; }
  Status SetTrimming(StringTrimming trimming);
  StringTrimming GetTrimming() const { return trimming_; }
  Status SetFormatFlags(INT flags);
  INT GetFormatFlags() const { return flags_; }
  Status GetLastStatus() const { return Ok; }

 private:
  INT flags_ = 0;
  StringAlignment align_ = StringAlignmentNear;
  StringAlignment lineAlign_ = StringAlignmentNear;
  StringTrimming trimming_ = StringTrimmingCharacter;
};

}  // namespace Gdiplus
