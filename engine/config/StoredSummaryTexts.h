// The stock size text a body's summary entry held when the configuration was read. A body whose stock is
// not yet taken up from the model (its previews have not been given the stored stock) cannot work the text
// out again, and a part saved again before its next costing must write what it read.
#pragma once

#include "base/CString.h"

namespace Weldment {

class StoredSummaryTexts {
 public:
  void KeepStoredStockSizeText(const CString& text) {
    storedStockSizeText = text;
    stockSizeTextKept = true;
  }

 protected:
  CString storedStockSizeText;
  bool stockSizeTextKept = false;
};

}  // namespace Weldment
