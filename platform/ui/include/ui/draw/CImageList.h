// MFC's image-list wrapper; the list is destroyed with the wrapper unless detached.
#pragma once

#include "ui/draw/CBitmap.h"
#include "ui/draw/CDC.h"
#include "ui/draw/ImageList.h"

// Owns one image-list handle and forwards image operations to the ImageList functions. Create or
// Attach must supply the list before images are added or drawn.
class PLATFORM_API CImageList {
 public:
  CImageList() = default;
  virtual ~CImageList() { DeleteImageList(); }
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;

  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(::ImageList_Create(cx, cy, flags, initial, grow));
  }
  // Refuses a null list and never replaces one already held, so call Detach or DeleteImageList
  // first.
  BOOL Attach(HIMAGELIST list) {
    if (!list || m_hImageList) return FALSE;
    m_hImageList = list;
    return TRUE;
  }
  HIMAGELIST Detach() {
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
  }
  // Detach clears the member before the list is destroyed, so a second call, or the destructor
  // after it, finds null and does nothing.
  BOOL DeleteImageList() { return m_hImageList ? ::ImageList_Destroy(Detach()) : FALSE; }
  int Add(CBitmap* image, CBitmap* mask) {
    return ::ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
                           mask ? static_cast<HBITMAP>(*mask) : nullptr);
  }
  // Pixels of the mask colour become transparent, which spares the caller a separate mask bitmap.
  int Add(CBitmap* image, COLORREF mask) {
    return ::ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, mask);
  }
  // Index -1 makes ImageList_ReplaceIcon append instead of replace.
  int Add(HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, -1, icon); }
  int Replace(int index, HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, index, icon); }
  // Later images move down: after removing 1 from 0, 1, 2, the old 2 is 1. Index -1 removes all.
  BOOL Remove(int index) { return ::ImageList_Remove(m_hImageList, index); }
  int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
  BOOL Draw(CDC* dc, int index, POINT point, UINT style) {
    return ::ImageList_Draw(m_hImageList, index, dc ? dc->GetSafeHdc() : nullptr, point.x, point.y, style);
  }
};
