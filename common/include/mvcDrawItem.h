// The library's owner-draw service, stored by the library's creation code and read by the controls each
// time they paint.
#pragma once

#include <memory>

#include "mvcDrawItemInterface.h"

void SetDrawItem(std::shared_ptr<mvcDrawItemInterface> drawItem);
// A copy of the stored service; empty before one was stored or after it was cleared.
std::shared_ptr<mvcDrawItemInterface> GetDrawItem();
