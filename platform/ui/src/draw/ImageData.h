// The pixel store behind a GDI+ image, and the state of a LockBits in progress.
#pragma once

#include "ImageCodecs.h"
#include "com/Stream.h"
#include "ui/draw/GdiplusTypes.h"

namespace Gdiplus {

struct ImageData {
  mrv::ui::draw::PixelImage px;
  bool locked = false;
  Rect lockRect;
  UINT lockFlags = 0;
  PixelFormat lockFormat = 0;
  std::vector<uint8_t> lockBuffer;
};

}  // namespace Gdiplus

namespace mrv::ui::draw {
// Reads a whole stream from its current position.
bool ReadStream(IStream* stream, std::vector<uint8_t>& bytes);
Gdiplus::Status LoadPicture(const std::vector<uint8_t>& bytes, Gdiplus::ImageData& data);
}  // namespace mrv::ui::draw
