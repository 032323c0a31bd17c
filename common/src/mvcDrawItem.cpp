// One owner-draw service per library; the user-interface thread alone reads and writes it.
#include "mvcDrawItem.h"

namespace {
std::shared_ptr<mvcDrawItemInterface>& Stored() {
  static std::shared_ptr<mvcDrawItemInterface> drawItem;
  return drawItem;
}
}  // namespace

void SetDrawItem(std::shared_ptr<mvcDrawItemInterface> drawItem) { Stored() = std::move(drawItem); }

std::shared_ptr<mvcDrawItemInterface> GetDrawItem() { return Stored(); }
