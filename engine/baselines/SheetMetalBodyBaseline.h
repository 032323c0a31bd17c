// The baseline a sheet-metal body holds, and how a new one replaces it: the document hears the change
// before and after, the new baseline and its pictures are made first, and the former one goes only when
// the new one exists. The sheet-metal baseline class installs the function that makes one from a body;
// until it does, no baseline is made and the body keeps what it had.
#pragma once

#include <functional>
#include <memory>

#include "SheetMetalSnapshots.h"

namespace Weldment {

class PartInterface;
class SheetMetalBodyInterface;

// The folded, flattened and nesting pictures of a body, each null when none could be taken.
struct SheetMetalBaselinePictures {
  std::unique_ptr<Gdiplus::Bitmap> folded;
  std::unique_ptr<Gdiplus::Bitmap> flattened;
  std::unique_ptr<Gdiplus::Bitmap> nesting;
};

class SheetMetalBodyBaseline {
 public:
  // Makes a new baseline of the body, owned by the caller; it may throw.
  using Maker = std::unique_ptr<SheetMetalBaselineInterface> (*)(SheetMetalBodyInterface& body);
  // Null removes it.
  static void InstallMaker(Maker maker);

  SheetMetalBodyBaseline();
  ~SheetMetalBodyBaseline();
  SheetMetalBodyBaseline(const SheetMetalBodyBaseline&) = delete;
  SheetMetalBodyBaseline& operator=(const SheetMetalBodyBaseline&) = delete;

  // Raises the document's before- and after-baseline events around taking the pictures and making the
  // baseline; nothing thrown leaves it. False when no new baseline was made (the former one stays).
  bool Set(SheetMetalBodyInterface& body, PartInterface* document,
           const std::function<SheetMetalBaselinePictures()>& takePictures);
  void Clear();
  // A baseline read with the body's record replaces the one held.
  void Adopt(std::unique_ptr<SheetMetalBaselineInterface> baseline) { m_baseline = std::move(baseline); }
  SheetMetalBaselineInterface* Get() const { return m_baseline.get(); }

 private:
  std::unique_ptr<SheetMetalBaselineInterface> m_baseline;
};

}  // namespace Weldment
