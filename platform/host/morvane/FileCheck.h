// `morvane run`'s "expect file" lines: a file the session wrote is there and shows a text, read as a user
// reads it (a document's text, a workbook's cells) through the Office stand-in's own readers.
#pragma once

#include <ostream>
#include <string>

namespace morvane {

// "<path> [contains|lacks <text>]"; the path and the text may be in double quotes, "\t" in the text is a
// tab (between two cells). A relative path is
// taken in `folder` (the script's) and may not climb out of it with ".."; an absolute one is taken as
// given, or refused when `absolute` is false. False with `problem` when the line is malformed, the file is missing or unreadable, or its text
// does (lacks) or does not (contains) hold the text; the text read is then printed to `out`.
bool CheckFile(const std::string& argument, const std::string& folder, std::ostream& out, std::string& problem,
               bool absolute = true);

// What a user reads in the file: a .docx/.doc document's paragraphs (cells separated by tabs), a
// .xlsx/.xls workbook's cells row by row (tab-separated, each sheet after its name), other files as they
// are. Throws std::runtime_error naming the file when it cannot be read.
std::string ReadableText(const std::string& path);

}  // namespace morvane
