// The structural stock description of a member: its profile, its length, how it is priced (per length or in
// whole stock bars) and the bars and scrap that pricing gives. Shared by bodies, baselines and reports.
#pragma once

#include <cmath>
#include <cstdint>

#include "UnitSystemInterface.h"

#include "base/CString.h"
#include "base/WideCrt.h"

namespace Weldment {

struct StockInfo {
  CString standard;
  CString type;
  CString size;
  bool perLength = false;   // the template prices this profile per length
  bool secondFlag = false;  // kept and persisted; nothing here sets it
  double memberLength = 0.0;  // feet for inch-based templates, metres for metric ones
  double totalLength = 0.0;   // member length times the members of the cut-list item
  int32_t costMethod = 1;     // 1 by length, 2 by stock bar
  CString stockLengthText;    // display only: never parsed back while stockLength is known
  int32_t stockBarCount = 0;
  CString scrapText{u"Scrap: "};
  bool profileChosen = false;     // once set, the profile no longer follows the host model
  bool costMethodChosen = false;  // once set, matching no longer forces the per-length method
  // The bar's unit length as a number, so that a unit symbol or a decimal comma in the display text cannot
  // change it; 0 when only the text is known.
  double stockLength = 0.0;
};

// The length a record's stock length text gives, as every reader of the text reads it (the member, the
// reports, the automation): read as the user typed it, by the unit system (its decimal separator honoured);
// without one a comma counts as the point. 0 for a text that starts with no finite number. The member
// writes the text (GeneralBodyInterface::FormatStockLength).
inline double ReadStockLengthText(const CString& text, const UnitSystemInterface* units) {
  double length = 0.0;
  if (units) {
    length = units->ParseNumber(text);
  } else {
    CString number = text;
    number.Replace(u",", u".");
    // The run-time's reading with "." as point, whatever the process locale.
    length = wcstod(number.GetString(), nullptr);
  }
  return std::isfinite(length) ? length : 0.0;
}

}  // namespace Weldment
