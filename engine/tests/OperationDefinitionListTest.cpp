// The edit-operation box's list: which rows list, in which texts, and which record each entry finds.
#include <gtest/gtest.h>

#include "OperationDefinitionList.h"

#include "CustomOperationPageTestSupport.h"

namespace {

using Weldment::CustomOperationInfo;
using Weldment::OperationDefinitionList;

// Plays the template's row reader from a vector. Rows come out through ReadNext alone: GetNext
// returns null and Step does nothing, so a list that read by those would stay without template
// rows.
class RowReader : public Weldment::TemplateReaderInterface<CustomOperationInfo> {
 public:
  explicit RowReader(std::vector<CustomOperationInfo> rows) : m_rows(std::move(rows)) {}
  void Reset() override { m_next = 0; }
  std::unique_ptr<CustomOperationInfo> GetNext() override { return nullptr; }
  // Copies the next row out and moves on. At the end it returns false and leaves the caller's
  // record as it was.
  bool ReadNext(CustomOperationInfo& record) override {
    if (m_next >= m_rows.size()) return false;
    record = m_rows[m_next++];
    return true;
  }
  void Step() override {}

 private:
  std::vector<CustomOperationInfo> m_rows;
  size_t m_next = 0;
};

// Fills in only the fields the list looks at in these tests; the defaults give a row with no
// material classes and no unit.
CustomOperationInfo DefinitionRow(int id, const char16_t* name, int kind, double cost,
                                  const char16_t* classes = u"", int unitType = -1) {
  CustomOperationInfo row;
  row.id = id;
  row.name = name;
  row.type = kind;
  row.cost = cost;
  row.material_class = classes;
  row.unit_type = unitType;
  return row;
}

// Holds the settings between tests' changes and the fill: a test alters them first, then calls
// Fill, which hands them over with the rows.
struct ListFixture {
  pagetest::PageEnvironment environment;
  OperationDefinitionList list;
  OperationDefinitionList::Settings settings;
  ListFixture() {
    settings.newOperationText = u"<New>";
    settings.anyMaterialText = u"All";
  }
  void Fill(std::vector<CustomOperationInfo> rows, std::vector<CustomOperationInfo> document = {}) {
    // The reader lives only for this call, so whatever the tests read afterwards must be held by
    // the list itself.
    RowReader reader(std::move(rows));
    list.Fill(&reader, std::move(document), settings, environment.units.get());
  }
};

// Entries run in three blocks: template rows at 0 and 1, the switch entry at 2, document
// definitions from 3. Kinds 9 and 10 are not listed for the default owner, so "Ship" and "Weld"
// take up no index.
TEST(OperationDefinitionList, ListsTemplateRowsTheSwitchEntryAndDocumentDefinitions) {
  ListFixture f;
  f.Fill({DefinitionRow(1, u"Paint", 2, 4.0, u"", 4), DefinitionRow(2, u"Pack", 0, 3.0),
          DefinitionRow(3, u"Ship", 9, 9.0)},
         {DefinitionRow(0, u"Deburr", 1, 2.5, u"", 1), DefinitionRow(0, u"Weld", 10, 60.0)});
  const auto units = f.environment.units;
  // A rate per unit shows the number with its unit symbol, as for kinds 2 and 1; the kind 0 row is
  // formatted as money. The leading "> " marks a document definition.
  const std::vector<CString> expected = {
      CString(u"Paint [4.00 ") + units->GetRateUnitSymbol(7, 4) + u"]",
      CString(u"Pack [") + units->Format(9, 3.0, 2) + u"]",
      u"<New>",
      CString(u"> Deburr [2.50 ") + units->GetRateUnitSymbol(7, 1) + u"]",
  };
  EXPECT_EQ(f.list.Texts(), expected);
  EXPECT_TRUE(f.list.IsNewOperationEntry(2));
  EXPECT_EQ(f.list.Resolve(2).definition, nullptr);
  // An assertion, since the next checks follow the pointer.
  ASSERT_NE(f.list.Resolve(3).definition, nullptr);
  EXPECT_TRUE(f.list.Resolve(3).isDocument);
  EXPECT_EQ(f.list.Resolve(3).definition->name, CString(u"Deburr"));
  // "None" from the host (-1) and its 16-bit twin find nothing.
  EXPECT_EQ(f.list.Resolve(-1).definition, nullptr);
  EXPECT_EQ(f.list.Resolve(65535).definition, nullptr);
}

TEST(OperationDefinitionList, AnAssemblySkipsBodyRowsAndListsPartRowsAsComponents) {
  ListFixture f;
  f.settings.owner = OperationDefinitionList::OwnerKind::Assembly;
  f.Fill({DefinitionRow(1, u"Per body", 6, 1.0), DefinitionRow(2, u"Pack", 0, 3.0),
          DefinitionRow(3, u"Ship", 9, 9.0)});
  ASSERT_EQ(f.list.TemplateDefinitions().size(), 2u);
  // The part row of kind 0 is kept in the list as kind 8, while kind 9 stays 9 and the body row of
  // kind 6 is dropped. A caller gets the changed kind, not the one in the template.
  EXPECT_EQ(f.list.TemplateDefinitions()[0].type, 8);
  EXPECT_EQ(f.list.TemplateDefinitions()[1].type, 9);
}

TEST(OperationDefinitionList, ABodyListsRowsWhoseMaterialClassesAdmitItsOwn) {
  ListFixture f;
  f.settings.owner = OperationDefinitionList::OwnerKind::Body;
  f.settings.bodyMaterialClass = u"7";
  // The template editor writes "3, 7" as well as "3,7".
  f.Fill({DefinitionRow(1, u"A", 0, 1.0, u"3,7"), DefinitionRow(2, u"B", 0, 1.0, u""),
          DefinitionRow(3, u"C", 0, 1.0, u"0"), DefinitionRow(4, u"D", 0, 1.0, u"All"),
          DefinitionRow(5, u"E", 0, 1.0, u"0,5"), DefinitionRow(6, u"F", 0, 1.0, u"5"),
          DefinitionRow(7, u"G", 0, 1.0, u"3, 7"), DefinitionRow(8, u"H", 0, 1.0, u"3, 17")});
  // Classes are compared as whole numbers after trimming blanks: "3, 7" admits class 7 and "3, 17"
  // does not. A lone 0 admits the body, yet "0,5" does not, so 0 has no special meaning inside a
  // longer list.
  std::vector<CString> names;
  for (const auto& row : f.list.TemplateDefinitions()) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<CString>{u"A", u"B", u"C", u"D", u"G"}));
}

TEST(OperationDefinitionList, HiddenRatesAndAlternateModeLeaveBareEntries) {
  ListFixture f;
  f.settings.rateShown = false;
  f.settings.alternateMode = true;
  f.Fill({DefinitionRow(1, u"Paint", 2, 4.0)}, {DefinitionRow(0, u"Deburr", 1, 2.5)});
  // With both settings in force the value in brackets, the switch entry and the document rows are
  // all gone, so the entry indexes match the template rows alone.
  EXPECT_EQ(f.list.Texts(), (std::vector<CString>{u"Paint"}));
  EXPECT_TRUE(f.list.DocumentDefinitions().empty());
}

TEST(OperationDefinitionList, EveryEntryFindsItsOwnRow) {
  ListFixture f;
  // Two rows of one description, and one whose description holds "[".
  f.Fill({DefinitionRow(1, u"Paint", 0, 4.0), DefinitionRow(2, u"Paint", 0, 6.0),
          DefinitionRow(3, u"Coat [outer]", 0, 8.0)});
  // Resolve goes by index, which is the only way to tell the two "Paint" rows apart; their names
  // are equal.
  EXPECT_EQ(f.list.Resolve(0).definition->id, 1);
  EXPECT_EQ(f.list.Resolve(1).definition->id, 2);
  EXPECT_EQ(f.list.Resolve(2).definition->id, 3);
  // The bracket here is part of the name. Finding the entry by cutting its text at the first "["
  // would look for "Coat" and miss it.
  EXPECT_EQ(*f.list.FindEntry(u"Coat [outer]", false), 2);
  // For a name used twice the first entry wins. With the second argument true, the template rows
  // are passed over and nothing is found.
  EXPECT_EQ(*f.list.FindEntry(u"Paint", false), 0);
  EXPECT_FALSE(f.list.FindEntry(u"Paint", true));
}

TEST(OperationDefinitionList, StripValueSuffix) {
  EXPECT_EQ(OperationDefinitionList::StripValueSuffix(u"Paint [4.00]"), CString(u"Paint"));
  // A text that starts with the bracket has no name in front of it, so nothing remains; the blank
  // before the bracket goes too when there is one.
  EXPECT_EQ(OperationDefinitionList::StripValueSuffix(u"[4.00]"), CString());
  EXPECT_EQ(OperationDefinitionList::StripValueSuffix(u"Paint"), CString(u"Paint"));
}

}  // namespace
