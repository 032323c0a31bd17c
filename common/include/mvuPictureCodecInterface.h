// The seam through which the archive stream turns pictures into JPEG bytes and back. The drawing layer
// installs its codec; without one, pictures are written as "no picture" and read pictures are skipped.
#pragma once

#include <cstddef>
#include <vector>

#include "base/WinTypes.h"

namespace Gdiplus {
class Bitmap;
}

class mvuPictureCodecInterface {
 public:
  virtual ~mvuPictureCodecInterface() = default;

  // The complete JPEG file of the picture, default encoder settings; false when it cannot be encoded.
  virtual bool EncodeJpeg(Gdiplus::Bitmap& picture, std::vector<BYTE>& jpeg) = 0;
  // A new 32-bit ARGB bitmap owned by the caller with an opaque copy of the pixels, so that nothing
  // keeps referring to the bytes; null when they are not a readable JPEG file.
  virtual Gdiplus::Bitmap* DecodeJpeg(const BYTE* jpeg, size_t size) = 0;

  // One codec per library; null removes it. The codec is not owned.
  static void Install(mvuPictureCodecInterface* codec);
  static mvuPictureCodecInterface* Installed();
};
