// MFC's bitmap wrapper.
#pragma once

#include "ui/draw/CGdiObject.h"

// Wraps a bitmap handle kept in CGdiObject's m_hObject: CreateBitmap attaches a new one, and the
// HBITMAP operator reads it back.
class CDC;

class PLATFORM_API CBitmap : public CGdiObject {
 public:
  CBitmap() = default;
  static CBitmap* FromHandle(HBITMAP bitmap) { return FromHandleAs<CBitmap>(bitmap); }
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  // The caller's buffer must hold a whole BITMAP.
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};
