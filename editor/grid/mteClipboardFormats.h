// The editor's clipboard formats, and the limits every reader applies to text from other programs.
#pragma once

#include <cstddef>

namespace Weldment {

enum mteClipboardFormatsEnum : int {
  mteClipboardFormatPrivate = 1,  // registered by name; no reader or writer carries it
  mteClipboardFormatCSV = 2,      // registered by name ("CSV")
  mteClipboardFormatText = 3,     // CF_TEXT
};

// String resources of the editor library naming the registered formats.
constexpr unsigned kClipboardPrivateNameId = 163;
constexpr unsigned kClipboardCsvNameId = 164;

// Text from another program is refused above these sizes before any cell is made: a paste can never
// build a block a grid could not hold.
constexpr size_t kMaxClipboardTextBytes = 16u * 1024u * 1024u;
constexpr size_t kMaxClipboardCells = 200000u;

}  // namespace Weldment
