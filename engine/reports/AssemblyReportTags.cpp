/*
 * Fills a cost report's lookup tables with the assembly report's fields, so that a field can be
 * reached by id, by bookmark key or by placeholder text. InitAssemblyReportTags walks the field
 * table, lets ArtPlaceholder derive the template text from id and key, and registers the result as
 * a single field or as a current and baseline pair, as ArtIsSingle decides. A second, smaller
 * table then adds placeholders that have an id but no bookmark key. The results live in the report
 * passed in, whose maps keep the first entry, so the order of registration matters.
 */
#include "AssemblyReportTags.h"

#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// The placeholder is not stored, since ArtPlaceholder derives it from the id and the key. Changing
// an id can therefore change the text looked for in the templates.
struct ArtField {
  int id;
  const char16_t* key;
  const char16_t* baseKey;  // null: a single field, or a pair without baseline side
};

// In registration order: where a placeholder comes twice the first id is kept.
constexpr ArtField kArtFields[] = {
    {0, u"file_name", nullptr},
    {1, u"model_nameTag", nullptr},
    {2, u"file_imgArrow", nullptr},
    {3, u"file_imgBars", nullptr},
    {4, u"baseline_section_start", nullptr},
    {7, u"assembly_DateTime", u"base_DateTime"},
    {9, u"assembly_StockWeight", u"base_stockWeight"},
    {8, u"assembly_Weight", u"base_Weight"},
    {14, u"assembly_imgIsometric", u"base_imgIsometric"},
    {5, u"estimated_costTag", nullptr},
    {6, u"total_QuantTag", nullptr},
    {10, u"assembly_numParts", u"base_numParts"},
    {11, u"assembly_lotSize", u"base_lotSize"},
    {12, u"assembly_costpp", u"base_costpp"},
    {13, u"assembly_MainTemplateName", u"base_MainTemplateName"},
    {15, u"assembly_costCalculated", u"base_costCalculated"},
    {16, u"assembly_percentCalculated", u"base_percentCalculated"},
    {17, u"assembly_costCustom", u"base_costCustom"},
    {18, u"assembly_percentCustom", u"base_percentCustom"},
    {19, u"assembly_costPartshelf", u"base_costPartshelf"},
    {20, u"assembly_percentPartshelf", u"base_percentPartshelf"},
    {21, u"assembly_costOperations", u"base_costOperations"},
    {22, u"assembly_percentOperations", u"base_percentOperations"},
    {23, u"assembly_MarkupDiscountLabel", u"base_MarkupDiscountLabel"},
    {24, u"assembly_costMD", u"base_costMD"},
    {25, u"assembly_percentMD", u"base_percentMD"},
    {26, u"calculated_Label", u"baseCalculated_Label"},
    {27, u"purchased_Label", u"basePurchased_Label"},
    {28, u"partshelf_Label", u"basePartshelf_Label"},
    {29, u"operations_Label", u"baseOperations_Label"},
    {31, u"componentCost_impactTbl", u"baseComponentCost_impactTbl"},
    {32, u"partCost_Brkdown", u"basePartCost_Brkdown"},
    {33, u"assembly_CalculatedPartsCostTbl", u"base_CalculatedPartsCostTbl"},
    {34, u"assembly_PurchasedPartsCostTbl", u"base_PurchasedPartsCostTbl"},
    {35, u"assembly_PartshelfPartsCostTbl", u"base_PartshelfPartsCostTbl"},
    {109, u"assemblyCost_Brkdown", u"baseAssemblyCost_Brkdown"},
    {110, u"assembly_CalculatedAssemblyCostTbl", u"base_CalculatedAssemblyCostTbl"},
    {111, u"assembly_PurchasedAssemblyCostTbl", u"base_PurchasedAssemblyCostTbl"},
    {112, u"assembly_ExcludedAssemblyCostTbl", u"base_ExcludedAssemblyCostTbl"},
    {36, u"assembly_SetupCostTbl", u"base_SetupCostTbl"},
    {37, u"assembly_Welding", u"base_Welding"},
    {38, u"assembly_WeldOpSize", u"base_WeldOpSize"},
    {39, u"assembly_FilletOpSize", u"base_FilletOpSize"},
    {107, u"alternate_QuantitiesTbl", nullptr},
    {108, u"alternate_QuantityPage", nullptr},
    {40, u"assembly_CustOpTbl", u"base_CustOpTbl"},
    {41, u"assembly_CustOpFaceTbl", u"base_CustOpFaceTbl"},
    {42, u"assembly_CustOpEdgeTbl", u"base_CustOpEdgeTbl"},
    {43, u"assembly_CustOpWeightTbl", u"base_CustOpWeightTbl"},
    {44, u"assembly_CustOpStrokeTbl", u"base_CustOpStrokeTbl"},
    {45, u"assembly_CustOpTimeTbl", u"base_CustOpTimeTbl"},
    {46, u"assembly_CustOpAssemblyTbl", u"base_CustOpAssemblyTbl"},
    {47, u"assembly_CustOpVolumeTbl", u"base_CustOpVolumeTbl"},
    {132, u"assembly_OperationsTbl", u"base_assembly_OperationsTbl"},
    {48, u"assembly_NoCostTbl", u"base_NoCostTbl"},
    {49, u"assembly_tTlWeldLength", u"base_tTlWeldLength"},
    {50, u"assembly_tTlWeldlenCost", u"base_tTlWeldlenCost"},
    {51, u"assembly_tTlWeldVolume", u"base_tTlWeldVolume"},
    {52, u"assembly_tTlWeldVolCost", u"base_tTlWeldVolCost"},
    {53, u"assembly_costTtlSetupOp", u"base_costTtlSetupOp"},
    {54, u"assembly_numTtlWelds", u"base_numTtlWelds"},
    {55, u"assembly_costTtlWelds", u"base_tTlCutlistCost"},
    {66, u"assembly_costTotalCustOp", u"base_costTotalCustOp"},
    {67, u"assembly_costTotalCustOpFace", u"base_costTotalCustOpFace"},
    {68, u"assembly_costTotalCustOpEdge", u"base_costTotalCustOpEdge"},
    {69, u"assembly_costTotalCustOpWeight", u"base_costTotalCustOpWeight"},
    {70, u"assembly_costTotalCustOpStroke", u"base_costTotalCustOpStroke"},
    {71, u"assembly_costTotalCustOpTime", u"base_costTotalCustOpTime"},
    {72, u"assembly_costTotalCustOpAssembly", u"base_costTotalCustOpAssembly"},
    {73, u"assembly_costTotalCustOpVolume", u"base_costTotalCustOpVolume"},
    {134, u"assembly_operations_costTotal", u"base_assembly_operations_costTotal"},
    {58, u"assembly_qtyTotalCustOp", u"base_qtyTotalCustOp"},
    {59, u"assembly_qtyTotalCustOpFace", u"base_qtyTotalCustOpFace"},
    {60, u"assembly_qtyTotalCustOpEdge", u"base_qtyTotalCustOpEdge"},
    {61, u"assembly_qtyTotalCustOpWeight", u"base_qtyTotalCustOpWeight"},
    {62, u"assembly_qtyTotalCustOpStroke", u"base_qtyTotalCustOpStroke"},
    {63, u"assembly_qtyTotalCustOpTime", u"base_qtyTotalCustOpTime"},
    {64, u"assembly_qtyTotalCustOpAssembly", u"base_qtyTotalCustOpAssembly"},
    {65, u"assembly_qtyTotalCustOpVolume", u"base_qtyTotalCustOpVolume"},
    {133, u"assembly_operations_qtyTotal", u"base_assembly_operations_qtyTotal"},
    {74, u"assemblyPerPart_currency", u"basePerPart_currency"},
    {75, u"assembly_currency", u"base_currency"},
    {76, u"cost_currency", nullptr},
    {56, u"assembly_weldLength", u"base_weldLength"},
    {57, u"assembly_weldVolume", u"base_weldVolume"},
    {30, u"assembly_TopTenTbl", u"base_TopTenTbl"},
    {92, u"tt_MatCost_total", u"base_tt_MatCost_total"},
    {93, u"tt_MfgCost_total", u"base_tt_MfgCost_total"},
    {94, u"tt_TotalCost_total", u"base_tt_TotalCost_total"},
    {95, u"tt_MoldCost_total", u"base_tt_MoldCost_total"},
    {96, u"assembly_CalPartCost_total", u"base_CalPartCost_total"},
    {97, u"assembly_CalTotalCost_total", u"base_CalTotalCost_total"},
    {98, u"assembly_PurPartCost_total", u"base_PurPartCost_total"},
    {99, u"assembly_PurTotalCost_total", u"base_PurTotalCost_total"},
    {128, u"assembly_CalAssemblyCost_total", u"base_CalAssemblyCost_total"},
    {129, u"assembly_CalAssemblyTotalCost_total", u"base_CalAssemblyTotalCost_total"},
    {130, u"assembly_PurAssemblyCost_total", u"base_PurAssemblyCost_total"},
    {131, u"assembly_PurAssemblyTotalCost_total", u"base_PurAssemblyTotalCost_total"},
    {100, u"assembly_PSPartCost_total", u"base_PSPartCost_total"},
    {101, u"assembly_PSTotalCost_total", u"base_PSTotalCost_total"},
    {127, u"perAssembly_currency", u"basePerAssembly_currency"},
    {77, u"company_name", nullptr},
    {78, u"company_address", nullptr},
    {79, u"company_url", nullptr},
    {80, u"company_logo", nullptr},
    {81, u"person_name", nullptr},
    {82, u"person_title", nullptr},
    {83, u"person_email", nullptr},
    {84, u"person_phone", nullptr},
    {85, u"quote_number", nullptr},
    {86, u"rfq_number", nullptr},
    {87, u"customer_company", nullptr},
    {88, u"customer_contact_name", nullptr},
    {89, u"customer_contact_info", nullptr},
    {90, u"quote_prepared_by", nullptr},
    {91, u"quote_date", nullptr},
    {113, u"part_imgIsometric", u"base_imgIsometric"},
    {114, u"part_imgIsoWStock", u"base_imgIsoStock"},
    {115, u"part_DateTime", u"base_DateTime"},
    {116, u"part_numParts", u"base_numParts"},
    {117, u"part_LotSizeLabel", u"base_LotSizeLabel"},
    {118, u"part_lotSize", u"base_lotSize"},
    {119, u"part_costpp", u"base_costpp"},
    {120, u"part_TemplateName", u"base_TemplateName"},
    {121, u"part_currency", u"base_currency"},
    {122, u"part_costTTprice", u"base_costTTprice"},
    {123, u"part_Material", u"base_Material"},
    {124, u"part_timepp", u"base_timepp"},
    {125, u"part_SetupTime", u"base_SetupTime"},
    {126, u"part_OperationTime", u"base_OperationTime"},
};

// A field known by its placeholder alone. The texts are stored whole, angle brackets included,
// because there is no key to derive them from.
struct ArtPlaceholderOnly {
  int id;
  const char16_t* current;
  const char16_t* base;
};

// These ids go only into the two maps from placeholder to id, so the key tables MarkReportTags
// works on do not hold them. The side is set by the column and not by the text: base_cost_unit is
// the current placeholder of id 106.
constexpr ArtPlaceholderOnly kArtPlaceholderOnly[] = {
    {102, u"<assembly_Weight_unit/>", u"<base_Weight_unit/>"},
    {103, u"<cost_unit/>", u"<baseline_cost_unit/>"},
    {104, u"<assembly_percentChange/>", u"<base_percentChange/>"},
    {105, u"<assembly_baselineCost/>", u"<baseline_cost/>"},
    {106, u"<base_cost_unit/>", u"<base_baseline_cost_unit/>"},
};

// Decides by id and not by a null baseKey: ids 1, 5, 6, 76, 107 and 108 have no baseline key
// either, yet they are registered as pairs with an empty baseline and so end up in currentIds. A
// new single field has to be added to this test, or its key will be missing from singleIds.
bool ArtIsSingle(int id) { return id == 0 || id == 2 || id == 3 || id == 4 || (id >= 77 && id <= 91); }

// Turns an id and a key into the text the template carries. The special ids are tested first; the
// rest get the key in angle brackets with a closing slash.
CString ArtPlaceholder(int id, const CString& key, bool base, HMODULE resources) {
  // Has to come first: the baseline side of a field without one, such as id 5, arrives here with
  // an empty key and must give an empty placeholder, not bare brackets.
  if (key.IsEmpty()) return CString();
  // The baseline key of id 9 is base_stockWeight with a small s, while this placeholder has a
  // capital S. Texts are compared by their UTF-16 units, so a placeholder derived from the key
  // would be a different map entry.
  if (base && id == 9) return u"<base_StockWeight/>";
  // These ids have placeholders without the closing slash: id 92 gives tt_MatCost_total between
  // plain angle brackets.
  if ((id >= 92 && id <= 101) || (id >= 128 && id <= 131)) return u"<" + key + u">";
  // The key plays no part here, the text comes from the resource module: id 80 joins strings 3399,
  // 3395 and 3400. Another module can therefore give other placeholders for the same ids.
  if (id >= 77 && id <= 83)
    return mvuLoadString(resources, 3399) + mvuLoadString(resources, static_cast<UINT>(3392 + id - 77)) +
           mvuLoadString(resources, 3400);
  if (id == 84) return u"(###) ###-####";
  // Numbered from 1 with two digits: id 85 gives input_01 and id 91 gives input_07.
  if (id >= 85 && id <= 91) {
    CString text;
    text.Format(u"<input_%02d/>", id - 84);
    return text;
  }
  return u"<" + key + u"/>";
}

}  // namespace

void InitAssemblyReportTags(CostReportBase& report, HMODULE resources, ModelInterface* owner) {
  if (!owner) return;
  // Both are kept for later calls: GetReportName asks the owner for its name, and ShowMessage
  // loads its texts from this module.
  report.owner = owner;
  report.resourceModule = resources;
  for (const ArtField& field : kArtFields) {
    const CString key = field.key;
    const CString placeholder = ArtPlaceholder(field.id, key, false, resources);
    if (ArtIsSingle(field.id)) {
      report.RegisterTag(field.id, placeholder, key);
      continue;
    }
    const CString baseKey = field.baseKey ? CString(field.baseKey) : CString();
    // Both sides share the id. Several ids also share a baseline placeholder, and the by-tag map
    // keeps the first: base_DateTime is registered for 7 and then for 115, so looking it up gives
    // 7, while baseIds still holds the key for both.
    report.RegisterTagPair(field.id, placeholder, key, ArtPlaceholder(field.id, baseKey, true, resources), baseKey);
  }
  // Runs after the fields, so if a text were in both tables the field's id would stay. The maps
  // are filled directly because RegisterTag and RegisterTagPair would also enter a key.
  for (const ArtPlaceholderOnly& field : kArtPlaceholderOnly) {
    report.currentIdsByTag.emplace(field.current, field.id);
    report.baseIdsByTag.emplace(field.base, field.id);
  }
}

}  // namespace Weldment
