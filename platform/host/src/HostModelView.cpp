// The document's active view and its picture: the view keeps the orientation, translation and scale it is
// given; SaveBMP draws the visible bodies' boxes and the shown previews as seen along -z (a plain picture,
// not a shaded model) into a 24-bit BMP file.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "GeometryBridge.h"
#include "HostVariants.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"

namespace Morvhost {

namespace {

// Hands out a thin object over the document's stored view state and, separately, draws a flat
// picture of the model's boxes into a BMP file. The view object keeps no copy: its getters and
// setters go through Check() to Document()->View(), so two views of one document show the same
// values. GetActiveView fills in a missing orientation and translation before it makes a view.
// SaveBMP passes the active configuration's geometry and the display list to DrawBoxes, which
// returns rows from the top down, and BmpBytes turns these into the file's bytes.
class HostModelView final : public HostObject<IModelView> {
 public:
  explicit HostModelView(HostDocument* document) : HostObject(document, "view", "Morvhost::ModelView") {}

  HRESULT GetOrientation(IDispatch** transform) override { return Give(&DocumentView::orientation, transform); }
  HRESULT SetOrientation(IDispatch* transform) override { return Take(&DocumentView::orientation, transform); }
  HRESULT GetTranslation(IDispatch** vector) override { return Give(&DocumentView::translation, vector); }
  HRESULT SetTranslation(IDispatch* vector) override { return Take(&DocumentView::translation, vector); }
  HRESULT GetScale(double* scale) override {
    if (!scale) return E_POINTER;
    if (HRESULT hr = Check(); FAILED(hr)) return hr;
    *scale = Document()->View().scale;
    return S_OK;
  }
  HRESULT SetScale(double scale) override {
    if (HRESULT hr = Check(); FAILED(hr)) return hr;
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(scale > 0)) return E_INVALIDARG;
    Document()->View().scale = scale;
    return S_OK;
  }

 private:
  // The member pointer picks the field, so both object getters share one body. The caller receives
  // its own reference; an empty field gives null with S_FALSE.
  HRESULT Give(CComPtr<IDispatch> DocumentView::*field, IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (HRESULT hr = Check(); FAILED(hr)) return hr;
    *out = Document()->View().*field;
    if (*out) (*out)->AddRef();
    return *out ? S_OK : S_FALSE;
  }
  // A null value is accepted and empties the field. With an empty orientation, the next
  // GetActiveView sets both fields afresh.
  HRESULT Take(CComPtr<IDispatch> DocumentView::*field, IDispatch* value) {
    if (HRESULT hr = Check(); FAILED(hr)) return hr;
    Document()->View().*field = value;
    return S_OK;
  }
};

// Blue comes first, as in a 24-bit BMP, so initialisers list blue, green, red: Pixel{205, 190,
// 180} is a slightly bluish grey.
struct Pixel {
  uint8_t b, g, r;
};

// Shifts instead of copying memory, so the low byte comes first on any machine: 3780 (0x0EC4) in
// four bytes is C4 0E 00 00.
void PutLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Bottom-up rows padded to four bytes, as BMP files hold them.
std::string BmpBytes(const std::vector<Pixel>& pixels, long width, long height) {
  // Rounds the row length up to a multiple of four: width 5 needs 15 bytes and takes 16, width 4
  // needs 12 and stays at 12.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t imageSize = stride * static_cast<uint32_t>(height);
  std::string out;
  // 54 is the 14-byte file header plus the 40-byte info header; the same sum is the offset of the
  // pixel data written below.
  out.reserve(54 + imageSize);
  out += "BM";
  PutLittle(out, 54 + imageSize, 4);
  PutLittle(out, 0, 4);
  PutLittle(out, 54, 4);
  PutLittle(out, 40, 4);
  PutLittle(out, static_cast<uint32_t>(width), 4);
  PutLittle(out, static_cast<uint32_t>(height), 4);
  PutLittle(out, 1, 2);
  PutLittle(out, 24, 2);
  PutLittle(out, 0, 4);
  PutLittle(out, imageSize, 4);
  PutLittle(out, 3780, 4);  // 96 dpi, the screen's
  PutLittle(out, 3780, 4);
  PutLittle(out, 0, 4);
  PutLittle(out, 0, 4);
  // A positive height in the header means bottom-up rows, while the pixels run from the top down,
  // so the last row goes out first. The row starts zero-filled, which also supplies the padding.
  for (long y = height - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (long x = 0; x < width; ++x) {
      const Pixel& p = pixels[static_cast<size_t>(y * width + x)];
      row[static_cast<size_t>(x * 3)] = static_cast<char>(p.b);
      row[static_cast<size_t>(x * 3 + 1)] = static_cast<char>(p.g);
      row[static_cast<size_t>(x * 3 + 2)] = static_cast<char>(p.r);
    }
    out += row;
  }
  return out;
}

// A box to draw: the model's visible bodies in the model colour, then the shown display-list bodies
// (previews) in the colour they were shown with, half see-through so the model shows beneath.
struct PictureBox {
  host::Vec3 min, max;
  Pixel fill;
  bool preview = false;  // drawn see-through over what lies below, outlined in its colour
};

// The boxes, model bodies lowest first and previews over them, filled and outlined, fitted into the
// picture with a margin.
std::vector<Pixel> DrawBoxes(const host::HostGeometry& geometry, const std::vector<DisplayedBody>& display,
                             long width, long height) {
  // The product is taken in long; SaveBMP's limit of 8192 a side keeps it at 67,108,864 or less.
  std::vector<Pixel> pixels(static_cast<size_t>(width * height), Pixel{255, 255, 255});
  std::vector<PictureBox> boxes;
  for (const auto& b : geometry.bodies)
    if (b.visible) boxes.push_back({b.boxMin, b.boxMax, Pixel{205, 190, 180}});
  // Bodies with a higher top are painted later and cover lower ones; equal tops keep their order
  // in the geometry. Previews are added after the sort, so they lie over the model whatever their
  // z.
  std::stable_sort(boxes.begin(), boxes.end(), [](const PictureBox& a, const PictureBox& b) { return a.max.z < b.max.z; });
  for (const auto& shown : display)
    if (shown.shown && shown.temporary) {
      // Blue is in bits 16 to 23, green in 8 to 15 and red in the low byte: 0x00FF0000 is pure
      // blue.
      const auto c = static_cast<uint32_t>(shown.colour);
      boxes.push_back({shown.boxMin, shown.boxMax,
                       Pixel{static_cast<uint8_t>((c >> 16) & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
                             static_cast<uint8_t>(c & 0xFF)},
                       true});
    }
  // Besides leaving the picture white, this return protects the boxes[0] reads below.
  if (boxes.empty()) return pixels;
  double minX = boxes[0].min.x, maxX = boxes[0].max.x, minY = boxes[0].min.y, maxY = boxes[0].max.y;
  for (const auto& b : boxes) {
    minX = std::min(minX, b.min.x);
    maxX = std::max(maxX, b.max.x);
    minY = std::min(minY, b.min.y);
    maxY = std::max(maxY, b.max.y);
  }
  // The floor avoids a division by zero when the boxes have no extent along an axis.
  const double spanX = std::max(maxX - minX, 1e-9), spanY = std::max(maxY - minY, 1e-9);
  // The smaller ratio serves both axes, so proportions hold. A 10 by 10 box in a 200 by 100
  // picture gets 0.8 * min(20, 10) = 8, an 80-pixel square with offsets 60 and 10.
  const double scale = 0.8 * std::min(width / spanX, height / spanY);
  const double offsetX = (width - spanX * scale) / 2, offsetY = (height - spanY * scale) / 2;
  auto column = [&](double x) { return static_cast<long>(offsetX + (x - minX) * scale); };
  auto row = [&](double y) { return static_cast<long>(height - 1 - (offsetY + (y - minY) * scale)); };  // y up
  for (const auto& b : boxes) {
    // The limits are inclusive pixel positions, so even a box thinner than a pixel is drawn as a
    // line or dot.
    const long left = std::clamp(column(b.min.x), 0L, width - 1), right = std::clamp(column(b.max.x), 0L, width - 1);
    const long top = std::clamp(row(b.max.y), 0L, height - 1), bottom = std::clamp(row(b.min.y), 0L, height - 1);
    for (long y = top; y <= bottom; ++y)
      for (long x = left; x <= right; ++x) {
        // A preview's inside is averaged with what is already there: fill 55 over white 255 gives
        // 155. Overlapping previews therefore depend on display-list order.
        const bool edge = y == top || y == bottom || x == left || x == right;
        Pixel& p = pixels[static_cast<size_t>(y * width + x)];
        if (!b.preview)
          p = edge ? Pixel{40, 40, 40} : b.fill;
        else if (edge)
          p = b.fill;
        else
          p = Pixel{static_cast<uint8_t>((p.b + b.fill.b) / 2), static_cast<uint8_t>((p.g + b.fill.g) / 2),
                    static_cast<uint8_t>((p.r + b.fill.r) / 2)};
      }
  }
  return pixels;
}

}  // namespace

HRESULT HostDocument::GetActiveView(IModelView** view) {
  if (!view) return E_POINTER;
  *view = nullptr;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  // With flagA off there is no view to give: the result is null with S_FALSE, not an error.
  if (!m_modes.flagA) return S_FALSE;
  // A fresh view starts at the identity orientation and the origin.
  if (!m_view.orientation && m_app) {
    CComPtr<IMathUtility> utility;
    if (SUCCEEDED(m_app->GetMathUtility(&utility)) && utility) {
      const double identity[16] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      const double zero[3] = {0, 0, 0};
      CComPtr<IMathTransform> transform;
      CComPtr<IMathVector> vector;
      utility->CreateTransform(identity, &transform);
      utility->CreateVector(zero, &vector);
      m_view.orientation = static_cast<IDispatch*>(transform.p);
      m_view.translation = static_cast<IDispatch*>(vector.p);
    }
  }
  *view = new HostModelView(this);
  return S_OK;
}

// Apart from a failed CheckOpen, refusals and write errors return S_OK; the caller learns of them
// from status 1 and a false done, both set before anything can fail.
HRESULT HostDocument::SaveBMP(BSTR path, long width, long height, long* status, VARIANT_BOOL* done) {
  if (status) *status = 1;
  if (done) *done = VARIANT_FALSE;
  if (HRESULT hr = CheckOpen(); FAILED(hr)) return hr;
  const CString file = FromBstr(path);
  m_modes.Record("SaveBMP " + file.ToUtf8());
  // -1 asks for the view's own size. It is replaced before the range check, so the stored size is
  // checked too.
  if (width == -1) width = m_view.width;
  if (height == -1) height = m_view.height;
  if (file.IsEmpty() || width < 1 || height < 1 || width > 8192 || height > 8192) return S_OK;
  const ModelConfiguration* active = m_description.ActiveConfiguration();
  // Without an active configuration the geometry is empty, but shown previews are still drawn.
  const std::string bytes = BmpBytes(DrawBoxes(active ? active->geometry : host::HostGeometry(), m_display, width, height), width, height);
  std::ofstream out(file.ToUtf8(), std::ios::binary | std::ios::trunc);
  // The flush comes before success is reported, since a full disk may show only when buffered
  // bytes are written.
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) return S_OK;
  if (status) *status = 0;
  if (done) *done = VARIANT_TRUE;
  return S_OK;
}

}  // namespace Morvhost
