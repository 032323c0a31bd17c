// MFC's CBitmap.
#include "ui/draw/CBitmap.h"

#include "ui/draw/CDC.h"

// Makes a bitmap and hands its ownership to this wrapper through Attach.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}
