// A named picture of the resource folder.
#include "ImageResource.h"

#include "ui/draw/GdiplusImage.h"

ImageResource::ImageResource(const CString& name, const CString& filePath, const ResourceManagerInterface* manager)
    : m_name(name), m_filePath(filePath), m_manager(manager) {}

CString ImageResource::GetName() const { return m_name; }

void ImageResource::Load() {
  if (m_bitmap) return;
  // A file that cannot be read still gives a bitmap object; its status says why, and it is not retried.
  m_bitmap = std::make_shared<Gdiplus::Bitmap>(m_filePath.GetString());
}

std::shared_ptr<Gdiplus::Bitmap> ImageResource::GetImage() {
  if (m_manager && m_manager->GetLoadPolicy() == 1) Load();
  return m_bitmap;
}
