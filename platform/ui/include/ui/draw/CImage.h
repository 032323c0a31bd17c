// ATL's CImage as the logo check uses it: load a picture file and read its size. PNG, JPEG and BMP are
// decoded; GIF and TIFF are sized from their headers only, and their pixels stay black.
#pragma once

#include "ui/draw/WinGdi.h"

class PLATFORM_API CImage {
 public:
  CImage() = default;
  ~CImage() { Destroy(); }
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // S_OK, or E_FAIL for a missing, unknown or damaged file (the image stays null).
  HRESULT Load(LPCWSTR fileName);
  void Destroy();
  bool IsNull() const { return m_hBitmap == nullptr; }
  int GetWidth() const;
  int GetHeight() const;
  operator HBITMAP() const { return m_hBitmap; }

 private:
  HBITMAP m_hBitmap = nullptr;
};
