// The texts of the two clipboard formats: comma-separated values both ways (quoted as RFC 4180 has it)
// and plain text (one cell).
#pragma once

#include "base/CString.h"
#include "mteCellArrayClipboardData.h"

namespace Weldment {

// Every row padded or cut to the first row's width; a field with a comma, a quote or a line break in
// double quotes (inner quotes doubled); each row ends with CR LF.
CString mteBlockToCsv(const mteCellArrayClipboardData& block);
// Rows split at line breaks outside quotes (CR LF, LF); a last line without a line break is a row too.
// Quoted fields may hold commas, doubled quotes and line breaks; "a," ends with an empty field. Answers
// false (the block cleared) when the text holds more than kMaxClipboardCells cells.
bool mteCsvToBlock(const CString& text, mteCellArrayClipboardData& block);
// An empty block gives "", a single cell its text, a larger block "" (plain text carries one cell).
CString mteBlockToText(const mteCellArrayClipboardData& block);
// The whole text becomes one cell of row 0.
void mteTextToBlock(const CString& text, mteCellArrayClipboardData& block);

}  // namespace Weldment
