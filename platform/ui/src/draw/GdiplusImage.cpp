// GDI+ Image: loading, cloning and saving pictures.
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "GdiObjects.h"
#include "ImageData.h"
#include "base/Path.h"
#include "com/Stream.h"
#include "ui/draw/GdiplusImage.h"

namespace mrv::ui::draw {

bool ReadStream(IStream* stream, std::vector<uint8_t>& bytes) {
  if (!stream) return false;
  uint8_t chunk[65536];
  for (;;) {
    ULONG read = 0;
    HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
    if (FAILED(hr)) return false;
    bytes.insert(bytes.end(), chunk, chunk + read);
    if (read < sizeof chunk) return true;
  }
}

Gdiplus::Status LoadPicture(const std::vector<uint8_t>& bytes, Gdiplus::ImageData& data) {
  PixelImage px;
  Gdiplus::Status s = DecodeImage(bytes.data(), bytes.size(), px);
  if (s == Gdiplus::Ok) {
    data.px = std::move(px);
    data.Changed();
  }
  return s;
}

namespace {

Gdiplus::Status LoadFile(const WCHAR* filename, Gdiplus::ImageData& data) {
  if (!filename) return Gdiplus::InvalidParameter;
  std::ifstream in(mrv::path::ToSystem(CString(filename)), std::ios::binary);
  if (!in) return Gdiplus::FileNotFound;
  // In pieces, not a character at a time through the stream buffer: a screenshot is megabytes.
  std::vector<uint8_t> bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk).gcount() > 0)
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(chunk), reinterpret_cast<const uint8_t*>(chunk) + in.gcount());
  return LoadPicture(bytes, data);
}

const GUID kBmp = {0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID kJpeg = {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID kPng = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

bool SameGuid(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::equal(std::begin(a.Data4), std::end(a.Data4), std::begin(b.Data4));
}

constexpr int kDefaultJpegQuality = 75;

Gdiplus::Status Encode(const Gdiplus::ImageData& data, const CLSID* clsid, const Gdiplus::EncoderParameters* params,
                       std::vector<uint8_t>& out) {
  if (!clsid) return Gdiplus::InvalidParameter;
  if (data.px.width <= 0 || data.px.height <= 0) return Gdiplus::InvalidParameter;
  if (data.locked) return Gdiplus::WrongState;
  bool ok;
  if (SameGuid(*clsid, kPng)) {
    ok = EncodePng(data.px, out);
  } else if (SameGuid(*clsid, kBmp)) {
    ok = EncodeBmp(data.px, out);
  } else if (SameGuid(*clsid, kJpeg)) {
    int quality = kDefaultJpegQuality;
    if (params) {
      for (UINT i = 0; i < params->Count; ++i) {
        const auto& p = params->Parameter[i];
        if (SameGuid(p.Guid, Gdiplus::EncoderQuality) && p.NumberOfValues >= 1 && p.Value) {
          ULONG q = *static_cast<const ULONG*>(p.Value);
          if (q > 100) return Gdiplus::InvalidParameter;
          quality = static_cast<int>(q);
        }
      }
    }
    ok = EncodeJpeg(data.px, quality, out);
  } else {
    return Gdiplus::FileNotFound;  // no encoder with that class id, as GDI+ reports it
  }
  return ok ? Gdiplus::Ok : Gdiplus::GenericError;
}

}  // namespace

}  // namespace mrv::ui::draw

namespace Gdiplus {

const GUID EncoderQuality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

ImageData::~ImageData() {
  mrv::ui::draw::GiveImageSurface(premultiplied_);
  mrv::ui::draw::GivePixels(std::move(px.argb));
}

cairo_surface_t* ImageData::Premultiplied() {
  // Two threads may draw the same picture at once: the copy is made and read out under the drawing lock.
  std::lock_guard<std::recursive_mutex> lock(mrv::ui::draw::GdiLock());
  if (premultiplied_) {
    const bool sameSize = cairo_image_surface_get_width(premultiplied_) == px.width &&
                          cairo_image_surface_get_height(premultiplied_) == px.height;
    // A stale copy is refilled in place only while nobody else holds it.
    if (!sameSize || (!premultipliedValid_ && cairo_surface_get_reference_count(premultiplied_) > 1)) {
      mrv::ui::draw::GiveImageSurface(premultiplied_);
      premultiplied_ = nullptr;
      premultipliedValid_ = false;
    }
  }
  if (!premultiplied_) {
    cairo_surface_t* s = mrv::ui::draw::TakeImageSurface(px.width, px.height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return nullptr;
    }
    premultiplied_ = s;
  }
  if (!premultipliedValid_) {
    cairo_surface_flush(premultiplied_);
    auto* base = cairo_image_surface_get_data(premultiplied_);
    const int stride = cairo_image_surface_get_stride(premultiplied_);
    // Pointers, not the vector's operator[]: this runs over every pixel of the image.
    for (int y = 0; y < px.height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * stride);
      if (uniform_) mrv::ui::draw::FillPixels(row, size_t(px.width), mrv::ui::draw::Premultiply(uniformValue_));
      else mrv::ui::draw::PremultiplyRow(px.argb.data() + size_t(y) * size_t(px.width), row, px.width);
    }
    cairo_surface_mark_dirty(premultiplied_);
    premultipliedValid_ = true;
  }
  return cairo_surface_reference(premultiplied_);
}

Image::Image() : data_(std::make_unique<ImageData>()) {}

Image::Image(const WCHAR* filename, BOOL) : Image() { lastStatus_ = mrv::ui::draw::LoadFile(filename, *data_); }

Image::Image(IStream* stream, BOOL) : Image() {
  std::vector<uint8_t> bytes;
  if (!mrv::ui::draw::ReadStream(stream, bytes)) lastStatus_ = InvalidParameter;
  else lastStatus_ = mrv::ui::draw::LoadPicture(bytes, *data_);
}

Image::~Image() = default;

Image* Image::FromFile(const WCHAR* filename, BOOL useIcm) { return Bitmap::FromFile(filename, useIcm); }
Image* Image::FromStream(IStream* stream, BOOL useIcm) { return Bitmap::FromStream(stream, useIcm); }

Image* Image::Clone() {
  auto* copy = new Bitmap();
  copy->data_->px = data_->px;
  copy->lastStatus_ = lastStatus_ == Ok ? Ok : lastStatus_;
  return copy;
}

UINT Image::GetWidth() { return static_cast<UINT>(data_->px.width); }
UINT Image::GetHeight() { return static_cast<UINT>(data_->px.height); }
PixelFormat Image::GetPixelFormat() { return data_->px.width > 0 ? data_->px.format : PixelFormatUndefined; }
ImageType Image::GetType() { return data_->px.width > 0 ? ImageTypeBitmap : ImageTypeUnknown; }
REAL Image::GetHorizontalResolution() { return 96.0f; }
REAL Image::GetVerticalResolution() { return 96.0f; }
Status Image::GetLastStatus() const {
  Status s = lastStatus_;
  lastStatus_ = Ok;
  return s;
}
Status Image::SetStatus(Status status) const { return lastStatus_ = status; }

Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
  if (!filename) return SetStatus(InvalidParameter);
  std::vector<uint8_t> bytes;
  Status s = mrv::ui::draw::Encode(*data_, clsidEncoder, encoderParams, bytes);
  if (s != Ok) return SetStatus(s);
  // Written beside the target and renamed over it, so a failed save leaves the old file whole. Not forced
  // to disk, as the platform's own save does not: reports save pictures only to insert and delete them.
  std::string path = mrv::path::ToSystem(CString(filename));
  std::string temp = path + ".saving-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return SetStatus(Win32Error);
  fchmod(fd, 0644);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == bytes.size();
  ok = (close(fd) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return SetStatus(Win32Error);
  }
  return SetStatus(Ok);
}

Status Image::Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
  if (!stream) return SetStatus(InvalidParameter);
  std::vector<uint8_t> bytes;
  Status s = mrv::ui::draw::Encode(*data_, clsidEncoder, encoderParams, bytes);
  if (s != Ok) return SetStatus(s);
  ULONG written = 0;
  HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  return SetStatus(SUCCEEDED(hr) && written == bytes.size() ? Ok : Win32Error);
}

namespace DllExports {
Status GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                           const EncoderParameters* encoderParams) {
  return image ? image->Save(filename, clsidEncoder, encoderParams) : InvalidParameter;
}
}  // namespace DllExports

}  // namespace Gdiplus

namespace mrv::ui::draw {

// Vectorised even where the build does not ask for it: these loops run over every pixel a picture paints.
// (clang vectorises such loops at -O2 by itself and knows no such pragma.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("tree-vectorize")
#endif
namespace {
// No pixel of the row has an alpha other than 0 and 255 (none of `changed` does, where it is given).
bool OnlyWholeAlpha(const uint32_t* in, int n) {
  unsigned partial = 0;
  for (int x = 0; x < n; ++x) partial |= static_cast<unsigned>(((in[x] >> 24) - 1u) < 254u);
  return partial == 0;
}
bool ChangesOpaque(const uint32_t* row, const uint32_t* kept, int n) {
  unsigned other = 0;
  for (int x = 0; x < n; ++x) other |= static_cast<unsigned>((row[x] != kept[x]) & ((row[x] >> 24) != 0xFFu));
  return other == 0;
}
void CopyWholeAlpha(const uint32_t* __restrict in, uint32_t* __restrict out, int n) {
  for (int x = 0; x < n; ++x) out[x] = (in[x] >> 24) == 0 ? 0u : in[x];
}
void CopyChanges(const uint32_t* __restrict row, const uint32_t* __restrict kept, uint32_t* __restrict out, int n) {
  for (int x = 0; x < n; ++x) out[x] = row[x] != kept[x] ? row[x] : out[x];
}
}  // namespace
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

void PremultiplyRow(const uint32_t* in, uint32_t* out, int n) {
  if (OnlyWholeAlpha(in, n)) {
    CopyWholeAlpha(in, out, n);
    return;
  }
  for (int x = 0; x < n; ++x) out[x] = Premultiply(in[x]);
}

void TakePaintedRow(uint32_t* row, const uint32_t* kept, uint32_t* out, int n, bool opaque) {
  // An opaque pixel is the same straight and premultiplied: it goes back as it is.
  if (ChangesOpaque(row, kept, n)) {
    CopyChanges(row, kept, out, n);
    return;
  }
  for (int x = 0; x < n; ++x) {
    if (row[x] == kept[x]) continue;
    out[x] = Unpremultiply(row[x]);
    if (opaque) out[x] |= 0xFF000000u;
    row[x] = Premultiply(out[x]);
  }
}

}  // namespace mrv::ui::draw
