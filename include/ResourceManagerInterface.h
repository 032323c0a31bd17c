// Named images of the resource folder ("resources.txt"), as every deliverable gets them from the bridge's
// resource manager. A resource is asked for by name; pictures come through ResourceImageInterface, which
// clients reach from a ResourceInterface with dynamic_cast.
#pragma once

#include <cstdint>
#include <memory>

#include "mrvExport.h"

#include "base/CString.h"

namespace Gdiplus {
class Bitmap;
}

class MRV_EXPORT_CLASS ResourceInterface {
 public:
  virtual ~ResourceInterface() = default;
  virtual CString GetName() const = 0;
  virtual void Load() = 0;
};

class MRV_EXPORT_CLASS ResourceImageInterface {
 public:
  virtual ~ResourceImageInterface() = default;
  // The picture, loaded first when the manager loads on first use. A picture file that could not be read
  // still gives a bitmap; its GetLastStatus tells why.
  virtual std::shared_ptr<Gdiplus::Bitmap> GetImage() = 0;
};

class MRV_EXPORT_CLASS ResourceManagerInterface {
 public:
  virtual ~ResourceManagerInterface() = default;
  // Exact (case-sensitive) name; empty when the name is not listed.
  virtual std::shared_ptr<ResourceInterface> GetResource(const CString& name) const = 0;
  // 0: every image is loaded when it is listed; 1: an image is loaded when it is first asked for.
  virtual int32_t GetLoadPolicy() const = 0;
};
