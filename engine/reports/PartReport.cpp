#include "PartReport.h"

#include "PartDoc.h"
#include "PartExcelReport.h"
#include "ReportMailer.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

constexpr UINT kPartNoReportToSendText = 3107;

CString PartTagPlaceholder(const char16_t* key) { return CString(u"<") + key + u"/>"; }

void RegisterPartPair(PartReport& report, int id, const char16_t* key, const char16_t* baseKey) {
  report.RegisterTagPair(id, PartTagPlaceholder(key), key, baseKey ? PartTagPlaceholder(baseKey) : CString(),
                         baseKey ? CString(baseKey) : CString());
}

void RegisterPartSingle(PartReport& report, int id, const char16_t* key) { report.RegisterTag(id, PartTagPlaceholder(key), key); }

struct PartPairEntry {
  int id;
  const char16_t* key;
  const char16_t* baseKey;  // null: no baseline side
};

// Ids 5 to 74, in the order they are registered.
constexpr PartPairEntry kPartValuePairs[] = {
    {7, u"part_DateTime", u"base_DateTime"},
    {8, u"part_Weight", u"base_Weight"},
    {9, u"part_StockWeight", nullptr},  // registered apart: its base key and placeholder differ in case
    {14, u"part_imgIsometric", u"base_imgIsometric"},
    {5, u"estimated_costTag", nullptr},
    {6, u"total_QuantTag", nullptr},
    {10, u"part_numParts", u"base_numParts"},
    {11, u"part_lotSize", u"base_lotSize"},
    {12, u"part_costpp", u"base_costpp"},
    {13, u"part_MainTemplateName", u"base_MainTemplateName"},
    {15, u"part_costMat", u"base_costMat"},
    {16, u"part_percentMat", u"base_percentMat"},
    {17, u"part_costMfg", u"base_costMfg"},
    {18, u"part_percentMfg", u"base_percentMfg"},
    {19, u"part_costCustom", u"base_costCustom"},
    {20, u"part_percentCustom", u"base_percentCustom"},
    {21, u"part_MoldCostLabel", u"base_MoldCostLabel"},
    {22, u"part_costMold", u"base_costMold"},
    {23, u"part_percentMold", u"base_percentMold"},
    {24, u"part_MarkupDiscountLabel", u"base_MarkupDiscountLabel"},
    {25, u"part_costMD", u"base_costMD"},
    {26, u"part_percentMD", u"base_percentMD"},
    {27, u"part_BodyCostTbl", u"base_BodyCostTbl"},
    {28, u"part_SheetmetalBodyCostTbl", u"base_SheetmetalBodyCostTbl"},
    {32, u"part_CustomBodyCostTbl", u"base_CustomBodyCostTbl"},
    {97, u"alternate_QuantitiesTbl", nullptr},
    {98, u"alternate_QuantityPage", nullptr},
    {33, u"part_SetupCostTbl", u"base_SetupCostTbl"},
    {34, u"part_Welding", u"base_Welding"},
    {29, u"part_StructuralCutListTbl", u"base_StructuralCutListTbl"},
    {35, u"part_CustOpTbl", u"base_CustOpTbl"},
    {30, u"part_WeldOpSize", u"base_WeldOpSize"},
    {31, u"part_FilletOpSize", u"base_FilletOpSize"},
    {36, u"part_CustOpFaceTbl", u"base_CustOpFaceTbl"},
    {37, u"part_CustOpEdgeTbl", u"base_CustOpEdgeTbl"},
    {38, u"part_CustOpWeightTbl", u"base_CustOpWeightTbl"},
    {39, u"part_CustOpStrokeTbl", u"base_CustOpStrokeTbl"},
    {40, u"part_CustOpTimeTbl", u"base_CustOpTimeTbl"},
    {41, u"part_CustOpBodyTbl", u"base_CustOpBodyTbl"},
    {42, u"part_CustOpVolumeTbl", u"base_CustOpVolumeTbl"},
    {43, u"part_NoCostTbl", u"base_NoCostTbl"},
    {44, u"part_tTlStructcont", u"base_tTlStructcont"},
    {45, u"part_tTlStockLen", u"base_tTlStockLen"},
    {46, u"part_tTlCutlistCost", u"base_tTlCutlistCost"},
    {47, u"part_tTlWeldLength", u"base_tTlWeldLength"},
    {48, u"part_tTlWeldlenCost", u"base_tTlWeldlenCost"},
    {49, u"part_tTlWeldVolume", u"base_tTlWeldVolume"},
    {50, u"part_tTlWeldVolCost", u"base_tTlWeldVolCost"},
    {51, u"part_costTtlSetupOp", u"base_costTtlSetupOp"},
    {52, u"part_numTtlWelds", u"base_numTtlWelds"},
    // The welding total's base side shares the cut list total's base tag.
    {53, u"part_costTtlWelds", u"base_tTlCutlistCost"},
    {62, u"part_costTotalCustOp", u"base_costTotalCustOp"},
    {63, u"part_costTotalCustOpFace", u"base_costTotalCustOpFace"},
    {64, u"part_costTotalCustOpEdge", u"base_costTotalCustOpEdge"},
    {65, u"part_costTotalCustOpWeight", u"base_costTotalCustOpWeight"},
    {66, u"part_costTotalCustOpStroke", u"base_costTotalCustOpStroke"},
    {67, u"part_costTotalCustOpTime", u"base_costTotalCustOpTime"},
    {68, u"part_costTotalCustOpBody", u"base_costTotalCustOpBody"},
    {69, u"part_costTotalCustOpVolume", u"base_costTotalCustOpVolume"},
    {54, u"part_qtyTotalCustOp", u"base_qtyTotalCustOp"},
    {55, u"part_qtyTotalCustOpFace", u"base_qtyTotalCustOpFace"},
    {56, u"part_qtyTotalCustOpEdge", u"base_qtyTotalCustOpEdge"},
    {57, u"part_qtyTotalCustOpWeight", u"base_qtyTotalCustOpWeight"},
    {58, u"part_qtyTotalCustOpStroke", u"base_qtyTotalCustOpStroke"},
    {59, u"part_qtyTotalCustOpTime", u"base_qtyTotalCustOpTime"},
    {60, u"part_qtyTotalCustOpBody", u"base_qtyTotalCustOpBody"},
    {61, u"part_qtyTotalCustOpVolume", u"base_qtyTotalCustOpVolume"},
    {70, u"part_currency", u"base_currency"},
    {71, u"cost_currency", nullptr},
    {72, u"part_stockLength", u"base_stockLength"},
    {73, u"part_weldLength", u"base_weldLength"},
    {74, u"part_weldVolume", u"base_weldVolume"},
};

// Ids 99 to 112; several repeat the placeholders of earlier ids, whose ids the placeholder tables keep.
constexpr PartPairEntry kPartQuotePairs[] = {
    {99, u"part_imgIsometric", u"base_imgIsometric"},
    {100, u"part_imgIsoWStock", u"base_imgIsoStock"},
    {101, u"part_DateTime", u"base_DateTime"},
    {102, u"part_numParts", u"base_numParts"},
    {103, u"part_LotSizeLabel", u"base_LotSizeLabel"},
    {104, u"part_lotSize", u"base_lotSize"},
    {105, u"part_costpp", u"base_costpp"},
    {106, u"part_TemplateName", u"base_TemplateName"},
    {107, u"part_currency", u"base_currency"},
    {108, u"part_costTTprice", u"base_costTTprice"},
    {109, u"part_Material", u"base_Material"},
    {110, u"part_timepp", u"base_timepp"},
    {111, u"part_SetupTime", u"base_SetupTime"},
    {112, u"part_OperationTime", u"base_OperationTime"},
};

// Fields only the workbook has: the part's placeholder, then the baseline's.
struct PartWorkbookEntry {
  int id;
  const char16_t* placeholder;
  const char16_t* basePlaceholder;
};
constexpr PartWorkbookEntry kPartWorkbookFields[] = {
    {90, u"<weight_unit/>", u"<base_weight_unit/>"},
    {91, u"<cost_unit/>", u"<baseline_cost_unit/>"},
    {92, u"<percent_change/>", u"<base_percent_change/>"},
    {93, u"<baseline_cost/>", u"<base_baseline_cost/>"},
    {96, u"<base_cost_unit/>", u"<base_baseline_cost_unit/>"},
};

constexpr UINT kPartCompanyPrefixText = 3399;
constexpr UINT kPartCompanySuffixText = 3400;
// The company field names of ids 75 to 81.
constexpr UINT kPartCompanyFieldTexts[] = {3392, 3393, 3394, 3395, 3396, 3397, 3398};
constexpr const char16_t* kPartCompanyKeys[] = {u"company_name", u"company_address", u"company_url", u"company_logo",
                                            u"person_name",  u"person_title",    u"person_email"};
constexpr const char16_t* kPartQuoteKeys[] = {u"quote_number",          u"rfq_number",            u"customer_company",
                                          u"customer_contact_name", u"customer_contact_info", u"quote_prepared_by",
                                          u"quote_date"};

}  // namespace

void InitPartReportTags(PartReport& report, HMODULE resources, PartInterface* part) {
  if (!part) return;
  report.part = part;
  report.owner = part;
  report.resourceModule = resources;

  RegisterPartSingle(report, 0, u"file_name");
  RegisterPartPair(report, 1, u"model_nameTag", nullptr);
  RegisterPartSingle(report, 2, u"file_imgArrow");
  RegisterPartSingle(report, 3, u"file_imgBars");
  RegisterPartSingle(report, 4, u"baseline_section_start");
  for (const PartPairEntry& entry : kPartValuePairs) {
    if (entry.id == 9) {
      report.RegisterTagPair(9, PartTagPlaceholder(u"part_StockWeight"), u"part_StockWeight", u"<base_StockWeight/>",
                             u"base_stockWeight");
      continue;
    }
    RegisterPartPair(report, entry.id, entry.key, entry.baseKey);
  }

  CString prefix = mvuLoadString(resources, kPartCompanyPrefixText);
  CString suffix = mvuLoadString(resources, kPartCompanySuffixText);
  CString names[7];
  for (int i = 0; i < 7; ++i) names[i] = mvuLoadString(resources, kPartCompanyFieldTexts[i]);
  for (int i = 0; i < 7; ++i) report.RegisterTag(75 + i, prefix + names[i] + suffix, kPartCompanyKeys[i]);
  report.RegisterTag(82, u"(###) ###-####", u"person_phone");
  for (int i = 0; i < 7; ++i) {
    CString placeholder;
    placeholder.Format(u"<input_%02d/>", i + 1);
    report.RegisterTag(83 + i, placeholder, kPartQuoteKeys[i]);
  }
  for (const PartWorkbookEntry& entry : kPartWorkbookFields) {
    report.currentIdsByTag.emplace(entry.placeholder, entry.id);
    report.baseIdsByTag.emplace(entry.basePlaceholder, entry.id);
  }
  for (const PartPairEntry& entry : kPartQuotePairs) RegisterPartPair(report, entry.id, entry.key, entry.baseKey);
}

void PartReport::InitPartReportTags(HMODULE resources, PartInterface* owningPart) {
  Weldment::InitPartReportTags(*this, resources, owningPart);
}

bool PartReport::CreateReport(const CString& templatePath, const CString& outputPath, double value, bool quiet,
                              bool word, bool showDetailed) {
  if (word) {
    PartWordReport writer;
    writer.TakeTags(*this);
    return writer.CreateFromTemplate(templatePath, outputPath, value, quiet, showDetailed);
  }
  PartExcelReport writer;
  writer.SetData(resourceModule, part, currentIdsByTag, baseIdsByTag);
  return writer.Generate(templatePath, outputPath, value, quiet, showDetailed ? 1 : 0);
}

bool PartReport::UpdateMultiBodyReport(const CString& templatePath, const CString& reportPath, double value) {
  PartWordReport writer;
  writer.TakeTags(*this);
  return writer.UpdateFromTemplate(templatePath, reportPath, value);
}

bool PartReport::GetReportData() { return CurrentConfigurationOf(part) != nullptr || BaselineOf(part) != nullptr; }

bool PartReport::SendReport() {
  if (ReportMailer::MailReportFile(resourceModule, part ? part->GetMultibodyReportPath() : CString())) return true;
  ShowMessage(kPartNoReportToSendText, CString());
  return false;
}

}  // namespace Weldment
