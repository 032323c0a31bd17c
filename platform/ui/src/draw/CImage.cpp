// CImage loading: decoded pictures become a GDI bitmap; GIF and TIFF give their header size.
#include "ui/draw/CImage.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "GdiObjects.h"
#include "ImageCodecs.h"
#include "base/CString.h"
#include "base/Path.h"

namespace {

// Loads a picture file into a GDI bitmap that the CImage holds until Destroy. Load tries the
// decoder first; if that fails, the GIF and TIFF readers take the size from the header, and the
// bitmap made from it stays black. Width and height are asked of the bitmap and are 0 without one.
bool GifSize(const std::vector<uint8_t>& b, int* w, int* h) {
  if (b.size() < 10 || (std::string(b.begin(), b.begin() + 6) != "GIF87a" && std::string(b.begin(), b.begin() + 6) != "GIF89a"))
    return false;
  *w = b[6] | (b[7] << 8);
  *h = b[8] | (b[9] << 8);
  return true;
}

bool TiffSize(const std::vector<uint8_t>& b, int* w, int* h) {
  if (b.size() < 8) return false;
  bool little = b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0;
  bool big = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42;
  if (!little && !big) return false;
  // Neither reader checks bounds; the size tests before each use do. The bytes 01 00 read as 1 in
  // a little-endian file and 256 in a big-endian one.
  auto u16 = [&](size_t at) -> uint32_t { return little ? (b[at] | (b[at + 1] << 8)) : ((b[at] << 8) | b[at + 1]); };
  auto u32 = [&](size_t at) -> uint32_t {
    return little ? (u16(at) | (u16(at + 2) << 16)) : ((u16(at) << 16) | u16(at + 2));
  };
  // Held in 64 bits so that adding to an offset near 4 GB cannot wrap past the size test.
  uint64_t ifd = u32(4);
  if (ifd + 2 > b.size()) return false;
  uint32_t count = u16(ifd);
  *w = *h = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Entries of 12 bytes follow the 2-byte count: with the directory at 8, entry 1 starts at 22.
    uint64_t at = ifd + 2 + uint64_t(i) * 12;
    if (at + 12 > b.size()) return false;
    uint32_t tag = u16(at), type = u16(at + 2);
    // A 16-bit value fills the first two bytes of the field, so it must not be read as 32 bits.
    uint32_t value = type == 3 ? u16(at + 8) : type == 4 ? u32(at + 8) : 0;
    if (tag == 256) *w = static_cast<int>(value);
    if (tag == 257) *h = static_cast<int>(value);
  }
  return *w > 0 && *h > 0;
}

}  // namespace

HRESULT CImage::Load(LPCWSTR fileName) {
  // Runs before anything can fail, so a failed load leaves the image empty.
  Destroy();
  if (!fileName) return E_FAIL;
  std::ifstream in(mrv::path::ToSystem(CString(fileName)), std::ios::binary);
  if (!in) return E_FAIL;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  mrv::ui::draw::PixelImage px;
  int w = 0, h = 0;
  if (mrv::ui::draw::DecodeImage(bytes.data(), bytes.size(), px) == Gdiplus::Ok) {
    m_hBitmap = mrv::ui::draw::CreateBitmapFromArgb(px.width, px.height, px.argb.data());
  } else if (GifSize(bytes, &w, &h) || TiffSize(bytes, &w, &h)) {
    // Only the header is read: its size is checked against what the file could hold before a bitmap is made.
    if (mrv::ui::draw::CheckPictureSize(w, h, bytes.size()) != Gdiplus::Ok) return E_FAIL;
    m_hBitmap = CreateBitmap(w, h, 1, 32, nullptr);
  }
  return m_hBitmap ? S_OK : E_FAIL;
}

void CImage::Destroy() {
  if (m_hBitmap) DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
}

int CImage::GetWidth() const {
  BITMAP bm{};
  return m_hBitmap && GetObjectW(m_hBitmap, sizeof bm, &bm) ? bm.bmWidth : 0;
}

int CImage::GetHeight() const {
  BITMAP bm{};
  return m_hBitmap && GetObjectW(m_hBitmap, sizeof bm, &bm) ? bm.bmHeight : 0;
}
