// Named images for the pane's pictures: a tile in its own colour with a white mark for each name, so that a
// wrong picture name shows as a wrong colour and a missing one as a gap.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ResourceManagerInterface.h"
#include "base/CString.h"
#include "ui/draw/Gdiplus.h"

namespace panetest {

class PictureImage : public ResourceInterface, public ResourceImageInterface {
 public:
  // `cross`: a white cross rather than a white bar.
  PictureImage(const CString& name, Gdiplus::Color colour, bool cross) : m_name(name) {
    m_image = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
    Gdiplus::Graphics g(m_image.get());
    g.Clear(Gdiplus::Color(0, 0, 0, 0));
    Gdiplus::SolidBrush tile(colour), white(Gdiplus::Color(255, 255, 255, 255));
    g.FillRectangle(&tile, 2, 2, 12, 12);
    g.FillRectangle(&white, 7, 4, 2, 8);
    if (cross) g.FillRectangle(&white, 4, 7, 8, 2);
  }
  CString GetName() const override { return m_name; }
  void Load() override {}
  std::shared_ptr<Gdiplus::Bitmap> GetImage() override { return m_image; }

 private:
  CString m_name;
  std::shared_ptr<Gdiplus::Bitmap> m_image;
};

class PictureResources : public ResourceManagerInterface {
 public:
  using Image = std::pair<const char16_t*, Gdiplus::Color>;
  explicit PictureResources(const std::vector<Image>& images, bool cross = false) {
    for (const auto& [name, colour] : images) m_images[name] = std::make_shared<PictureImage>(name, colour, cross);
  }
  std::shared_ptr<ResourceInterface> GetResource(const CString& name) const override {
    const auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : it->second;
  }
  int32_t GetLoadPolicy() const override { return 0; }

 private:
  std::map<CString, std::shared_ptr<PictureImage>> m_images;
};

}  // namespace panetest
