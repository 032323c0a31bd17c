// Report options in the registry key "Report Options" and in the document, and the assembly switch
// "Process Partshelf".
#include "ReportOptions.h"

#include <utility>
#include <vector>

#include "SettingsRegistry.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Tells a load which values to look at: Always on each load, Company and Quote only when the
// caller asks for that block. Saving ignores it and writes all three.
enum class ReportBlock { Always, Company, Quote };

// One registry value of the record; exactly one of number and text is set.
struct ReportValue {
  const char16_t* name;
  ReportBlock block;
  // Both pointers lead into the ReportOptions the table was built from, so the table may be used
  // only while that record stays alive and in place.
  int* number;
  CString* text;
};

// The values in the order they are saved; loading follows the same order block by block.
std::vector<ReportValue> ReportValues(ReportOptions& o) {
  // The place in this list is how a value read from the registry finds its field again, so it must
  // not depend on the record's contents. The values without a block take places 0 to 12, company
  // 13 to 30 and quote 31 to 44.
  std::vector<ReportValue> values = {
      {u"Show report on publish", ReportBlock::Always, &o.showReportOnPublish, nullptr},
      {u"Detailed Report", ReportBlock::Always, &o.detailedReport, nullptr},
      {u"Quote Report", ReportBlock::Always, &o.quoteReport, nullptr},
  };
  static const char16_t* const kQuantities[5] = {u"Quantity1", u"Quantity2", u"Quantity3", u"Quantity4",
                                                  u"Quantity5"};
  static const char16_t* const kPublishQuantities[5] = {u"Publish quantity1", u"Publish quantity2",
                                                        u"Publish quantity3", u"Publish quantity4",
                                                        u"Publish quantity5"};
  for (int i = 0; i < 5; ++i) values.push_back({kQuantities[i], ReportBlock::Always, nullptr, &o.quantity[i]});
  for (int i = 0; i < 5; ++i)
    values.push_back({kPublishQuantities[i], ReportBlock::Always, &o.publishQuantity[i], nullptr});
  // Address2 must stay directly behind Address1: the reader files the second line under the place
  // of the first plus one, here 14 and 15.
  const std::vector<ReportValue> company = {
      {u"Company", ReportBlock::Company, nullptr, &o.company},
      {u"Address1", ReportBlock::Company, nullptr, &o.address1},
      {u"Address2", ReportBlock::Company, nullptr, &o.address2},
      {u"URL", ReportBlock::Company, nullptr, &o.webAddress},
      {u"Logo", ReportBlock::Company, nullptr, &o.logoFile},
      {u"Name", ReportBlock::Company, nullptr, &o.contactName},
      {u"Title", ReportBlock::Company, nullptr, &o.contactTitle},
      {u"Phone", ReportBlock::Company, nullptr, &o.contactPhone},
      {u"Email", ReportBlock::Company, nullptr, &o.contactEmail},
      {u"Publish company", ReportBlock::Company, &o.publishCompany, nullptr},
      {u"Publish address", ReportBlock::Company, &o.publishAddress, nullptr},
      {u"Publish url", ReportBlock::Company, &o.publishUrl, nullptr},
      {u"Publish logo", ReportBlock::Company, &o.publishLogo, nullptr},
      {u"Publish logo for Word", ReportBlock::Company, &o.publishLogoForWord, nullptr},
      {u"Publish name", ReportBlock::Company, &o.publishName, nullptr},
      {u"Publish title", ReportBlock::Company, &o.publishTitle, nullptr},
      {u"Publish phone", ReportBlock::Company, &o.publishPhone, nullptr},
      {u"Publish email", ReportBlock::Company, &o.publishEmail, nullptr},
  };
  values.insert(values.end(), company.begin(), company.end());
  // The names run parallel to quoteText, and those below to publishQuote: the same index i links
  // name and field, so "Quote date" and "Publish quote date" both belong to index 6.
  static const char16_t* const kQuoteTexts[7] = {
      u"Quote number",          u"RFQ",      u"Customer company", u"Customer contact name",
      u"Customer contact info", u"Quote by", u"Quote date"};
  static const char16_t* const kQuoteSwitches[7] = {u"Publish quote",
                                                    u"Publish rfq",
                                                    u"Publish customer company",
                                                    u"Publish customer contact name",
                                                    u"Publish customer contact info",
                                                    u"Publish quote by",
                                                    u"Publish quote date"};
  for (int i = 0; i < 7; ++i) values.push_back({kQuoteTexts[i], ReportBlock::Quote, nullptr, &o.quoteText[i]});
  for (int i = 0; i < 7; ++i) values.push_back({kQuoteSwitches[i], ReportBlock::Quote, &o.publishQuote[i], nullptr});
  return values;
}

// Joined without a separator, so the root has to end in a backslash: a root of "A\" gives
// "A\Costing Options\Report Options".
CString ReportKey(const CString& registryRoot) { return registryRoot + u"Costing Options\\Report Options"; }

// The values a load finds in the registry, each by its place in ReportValues.
struct ReportReads {
  // Places rather than pointers, because the result is applied to other records than the one whose
  // table was used for reading.
  std::vector<std::pair<size_t, int>> numbers;
  std::vector<std::pair<size_t, CString>> texts;
};

// Notes only the values that are really there. A missing one gets no entry, so LoadFromRegistry
// leaves the caller's field as it was instead of clearing it.
void ReadReportValues(bool companyBlock, bool quoteBlock, const CString& registryRoot, ReportReads& found) {
  SettingsKeyReader key(ReportKey(registryRoot));
  // Serves only to build the table and to recognise the address fields by their pointers; no
  // registry value is stored in it.
  ReportOptions scratch;
  const std::vector<ReportValue> values = ReportValues(scratch);
  for (size_t i = 0; i < values.size(); ++i) {
    const ReportValue& value = values[i];
    if (value.block == ReportBlock::Company && !companyBlock) continue;
    if (value.block == ReportBlock::Quote && !quoteBlock) continue;
    // Without this skip a second line found alone would be taken by the general branch below, and
    // a record could end up with lines from two different addresses.
    if (value.text == &scratch.address2) continue;  // read together with the first line
    if (value.text == &scratch.address1) {
      // The two address lines change only together.
      CString first, second;
      // If either line is missing, neither is noted and the record keeps both of its own.
      if (key.ReadString(u"Address1", first) && key.ReadString(u"Address2", second)) {
        found.texts.emplace_back(i, first);
        found.texts.emplace_back(i + 1, second);
      }
      continue;
    }
    if (value.number) {
      int number = 0;
      if (key.ReadDword(value.name, number)) found.numbers.emplace_back(i, number);
    } else {
      CString text;
      if (key.ReadString(value.name, text)) found.texts.emplace_back(i, text);
    }
  }
}

}  // namespace

void ReportOptions::SaveToRegistry(const CString& registryRoot) const {
  const CString key = ReportKey(registryRoot);
  // The table needs writable pointers because loading shares it; saving only reads through them,
  // so the const record is not changed.
  for (const ReportValue& value : ReportValues(const_cast<ReportOptions&>(*this))) {
    if (value.number)
      WriteSettingDword(key, value.name, *value.number);
    else
      WriteSettingString(key, value.name, *value.text);
  }
}

void ReportOptions::LoadFromRegistry(bool companyBlock, bool quoteBlock, const CString& registryRoot) {
  // One store serves all calls, so the key below has to name everything the reads depend on: the
  // root and both block choices. With root "A\", company alone gives "A\|company|" and both give
  // "A\|company|quote", so a narrow read is not taken for a full one.
  static KeptSettings<ReportReads> kept;
  const CString what = registryRoot + (companyBlock ? u"|company" : u"|") + (quoteBlock ? u"|quote" : u"|");
  const std::shared_ptr<const ReportReads> reads = kept.Get(
      what, [&](ReportReads& found) { ReadReportValues(companyBlock, quoteBlock, registryRoot, found); });
  // Built anew over this record, so a place found with the scratch table now points to the
  // matching field here. Fields of blocks that were not asked for have no entries and stay
  // untouched.
  const std::vector<ReportValue> values = ReportValues(*this);
  for (const auto& [index, number] : reads->numbers) *values[index].number = number;
  for (const auto& [index, text] : reads->texts) *values[index].text = text;
}

// The document carries only the output settings and the quote block; quantities and company
// details are not part of this record. No names or counts are written, so Read must take the
// fields in exactly this order.
void ReportOptions::Write(mvuStreamWriter& writer) const {
  writer << ReportFormat << OutputFolder << OutputFileName;
  for (const CString& text : quoteText) writer << text;
  for (int value : publishQuote) writer << value;
}

// Has no version test or presence flag of its own, so the caller must have the stream standing at
// the start of a record made by Write.
void ReportOptions::Read(mvuStreamReader& reader) {
  reader >> ReportFormat >> OutputFolder >> OutputFileName;
  for (CString& text : quoteText) reader >> text;
  for (int& value : publishQuote) reader >> value;
}

void SaveProcessPartshelf(const CString& registryRoot, int value) {
  // Lies in "Costing Options" itself, one level above the report values, and the root again needs
  // its closing backslash.
  WriteSettingDword(registryRoot + u"Costing Options", u"Process Partshelf", value);
}

void LoadProcessPartshelf(const CString& registryRoot, int& value) {
  // Drops whatever the caller passed in, so the result starts from 0, unlike the report values,
  // which keep the caller's content when nothing is found.
  value = 0;
  ReadSettingDword(registryRoot + u"Costing Options", u"Process Partshelf", value);
}

}  // namespace Weldment
