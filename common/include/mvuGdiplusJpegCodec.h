// The archive stream's picture codec over the drawing layer: GDI+ bitmaps saved as and loaded from JPEG
// files in memory.
#pragma once

#include "mvuPictureCodecInterface.h"

class mvuGdiplusJpegCodec : public mvuPictureCodecInterface {
 public:
  bool EncodeJpeg(Gdiplus::Bitmap& picture, std::vector<BYTE>& jpeg) override;
  Gdiplus::Bitmap* DecodeJpeg(const BYTE* jpeg, size_t size) override;

  // Installs one codec for this library's archive streams; each library calls it when it is loaded.
  static void InstallForThisLibrary();
};
