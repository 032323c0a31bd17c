// Registers a report's table of tags into its report, making the company placeholders from resource texts.
#include "ReportTagTable.h"

#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// Turns each row of a report's tag table into registrations on that report, in table order; the
// row's kind decides which of its fields are read and which call or map receives them.
constexpr UINT kCompanyOpeningText = 3399;
constexpr UINT kCompanyClosingText = 3400;

// Lets a Pair row leave its baseline texts null: they are registered as empty strings, and no
// CString is built from a null pointer.
CString TextOrEmpty(const char16_t* text) { return text ? CString(text) : CString(); }

}  // namespace

void RegisterReportTagRows(CostReportBase& report, HMODULE module, std::span<const ReportTagRow> rows) {
  const CString opening = mvuLoadString(module, kCompanyOpeningText);
  const CString closing = mvuLoadString(module, kCompanyClosingText);
  for (const ReportTagRow& row : rows) {
    switch (row.kind) {
      case TagKind::Single:
        report.RegisterTag(row.id, row.placeholder, row.key);
        break;
      case TagKind::Company:
        report.RegisterTag(row.id, opening + mvuLoadString(module, row.textId) + closing, row.key);
        break;
      case TagKind::Pair:
        report.RegisterTagPair(row.id, row.placeholder, row.key, TextOrEmpty(row.basePlaceholder),
                               TextOrEmpty(row.baseKey));
        break;
      // A unit has no key, so only the two placeholder-to-id maps learn of it.
      case TagKind::Unit:
        report.currentIdsByTag.emplace(row.placeholder, row.id);
        report.baseIdsByTag.emplace(row.basePlaceholder, row.id);
        break;
    }
  }
}

}  // namespace Weldment
