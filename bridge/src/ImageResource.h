// One named picture of the resource folder, loaded from its file at most once.
#pragma once

#include <memory>

#include "ResourceManagerInterface.h"

#include "base/CString.h"

class ImageResource : public ResourceImageInterface, public ResourceInterface {
 public:
  // manager: the owning manager, whose load policy decides whether GetImage loads.
  ImageResource(const CString& name, const CString& filePath, const ResourceManagerInterface* manager);

  CString GetName() const override;
  void Load() override;
  std::shared_ptr<Gdiplus::Bitmap> GetImage() override;

  const CString& GetFilePath() const { return m_filePath; }
  bool IsLoaded() const { return m_bitmap != nullptr; }

 private:
  std::shared_ptr<Gdiplus::Bitmap> m_bitmap;
  CString m_name;
  CString m_filePath;
  const ResourceManagerInterface* m_manager;
};
