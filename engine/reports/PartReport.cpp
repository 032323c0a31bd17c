// The part's report builder: its field table and the Word or Excel report made from it.
#include "PartReport.h"

#include "PartDoc.h"
#include "PartExcelReport.h"
#include "ReportMailer.h"
#include "ReportTagTable.h"
#include "mvuPathHelpers.h"

namespace Weldment {

namespace {

// SendReport passes this id to ShowMessage whenever the mailer returns false, so one text has to
// suit each way in which mailing can fail.
constexpr UINT kPartNoReportToSendText = 3107;

// In registration order. Ids 90 to 96 are known to the workbook only.
constexpr ReportTagRow kPartReportTags[] = {
    {TagKind::Single, 0, u"<file_name/>", u"file_name", nullptr, nullptr, 0},
    {TagKind::Pair, 1, u"<model_nameTag/>", u"model_nameTag", nullptr, nullptr, 0},
    {TagKind::Single, 2, u"<file_imgArrow/>", u"file_imgArrow", nullptr, nullptr, 0},
    {TagKind::Single, 3, u"<file_imgBars/>", u"file_imgBars", nullptr, nullptr, 0},
    {TagKind::Single, 4, u"<baseline_section_start/>", u"baseline_section_start", nullptr, nullptr, 0},
    {TagKind::Pair, 7, u"<part_DateTime/>", u"part_DateTime", u"<base_DateTime/>", u"base_DateTime", 0},
    {TagKind::Pair, 8, u"<part_Weight/>", u"part_Weight", u"<base_Weight/>", u"base_Weight", 0},
    // Its baseline placeholder and key differ in case.
    {TagKind::Pair, 9, u"<part_StockWeight/>", u"part_StockWeight", u"<base_StockWeight/>", u"base_stockWeight", 0},
    {TagKind::Pair, 14, u"<part_imgIsometric/>", u"part_imgIsometric", u"<base_imgIsometric/>", u"base_imgIsometric", 0},
    {TagKind::Pair, 5, u"<estimated_costTag/>", u"estimated_costTag", nullptr, nullptr, 0},
    {TagKind::Pair, 6, u"<total_QuantTag/>", u"total_QuantTag", nullptr, nullptr, 0},
    {TagKind::Pair, 10, u"<part_numParts/>", u"part_numParts", u"<base_numParts/>", u"base_numParts", 0},
    {TagKind::Pair, 11, u"<part_lotSize/>", u"part_lotSize", u"<base_lotSize/>", u"base_lotSize", 0},
    {TagKind::Pair, 12, u"<part_costpp/>", u"part_costpp", u"<base_costpp/>", u"base_costpp", 0},
    {TagKind::Pair, 13, u"<part_MainTemplateName/>", u"part_MainTemplateName", u"<base_MainTemplateName/>", u"base_MainTemplateName", 0},
    {TagKind::Pair, 15, u"<part_costMat/>", u"part_costMat", u"<base_costMat/>", u"base_costMat", 0},
    {TagKind::Pair, 16, u"<part_percentMat/>", u"part_percentMat", u"<base_percentMat/>", u"base_percentMat", 0},
    {TagKind::Pair, 17, u"<part_costMfg/>", u"part_costMfg", u"<base_costMfg/>", u"base_costMfg", 0},
    {TagKind::Pair, 18, u"<part_percentMfg/>", u"part_percentMfg", u"<base_percentMfg/>", u"base_percentMfg", 0},
    {TagKind::Pair, 19, u"<part_costCustom/>", u"part_costCustom", u"<base_costCustom/>", u"base_costCustom", 0},
    {TagKind::Pair, 20, u"<part_percentCustom/>", u"part_percentCustom", u"<base_percentCustom/>", u"base_percentCustom", 0},
    {TagKind::Pair, 21, u"<part_MoldCostLabel/>", u"part_MoldCostLabel", u"<base_MoldCostLabel/>", u"base_MoldCostLabel", 0},
    {TagKind::Pair, 22, u"<part_costMold/>", u"part_costMold", u"<base_costMold/>", u"base_costMold", 0},
    {TagKind::Pair, 23, u"<part_percentMold/>", u"part_percentMold", u"<base_percentMold/>", u"base_percentMold", 0},
    {TagKind::Pair, 24, u"<part_MarkupDiscountLabel/>", u"part_MarkupDiscountLabel", u"<base_MarkupDiscountLabel/>", u"base_MarkupDiscountLabel", 0},
    {TagKind::Pair, 25, u"<part_costMD/>", u"part_costMD", u"<base_costMD/>", u"base_costMD", 0},
    {TagKind::Pair, 26, u"<part_percentMD/>", u"part_percentMD", u"<base_percentMD/>", u"base_percentMD", 0},
    {TagKind::Pair, 27, u"<part_BodyCostTbl/>", u"part_BodyCostTbl", u"<base_BodyCostTbl/>", u"base_BodyCostTbl", 0},
    {TagKind::Pair, 28, u"<part_SheetmetalBodyCostTbl/>", u"part_SheetmetalBodyCostTbl", u"<base_SheetmetalBodyCostTbl/>", u"base_SheetmetalBodyCostTbl", 0},
    {TagKind::Pair, 32, u"<part_CustomBodyCostTbl/>", u"part_CustomBodyCostTbl", u"<base_CustomBodyCostTbl/>", u"base_CustomBodyCostTbl", 0},
    {TagKind::Pair, 97, u"<alternate_QuantitiesTbl/>", u"alternate_QuantitiesTbl", nullptr, nullptr, 0},
    {TagKind::Pair, 98, u"<alternate_QuantityPage/>", u"alternate_QuantityPage", nullptr, nullptr, 0},
    {TagKind::Pair, 33, u"<part_SetupCostTbl/>", u"part_SetupCostTbl", u"<base_SetupCostTbl/>", u"base_SetupCostTbl", 0},
    {TagKind::Pair, 34, u"<part_Welding/>", u"part_Welding", u"<base_Welding/>", u"base_Welding", 0},
    {TagKind::Pair, 29, u"<part_StructuralCutListTbl/>", u"part_StructuralCutListTbl", u"<base_StructuralCutListTbl/>", u"base_StructuralCutListTbl", 0},
    {TagKind::Pair, 35, u"<part_CustOpTbl/>", u"part_CustOpTbl", u"<base_CustOpTbl/>", u"base_CustOpTbl", 0},
    {TagKind::Pair, 30, u"<part_WeldOpSize/>", u"part_WeldOpSize", u"<base_WeldOpSize/>", u"base_WeldOpSize", 0},
    {TagKind::Pair, 31, u"<part_FilletOpSize/>", u"part_FilletOpSize", u"<base_FilletOpSize/>", u"base_FilletOpSize", 0},
    {TagKind::Pair, 36, u"<part_CustOpFaceTbl/>", u"part_CustOpFaceTbl", u"<base_CustOpFaceTbl/>", u"base_CustOpFaceTbl", 0},
    {TagKind::Pair, 37, u"<part_CustOpEdgeTbl/>", u"part_CustOpEdgeTbl", u"<base_CustOpEdgeTbl/>", u"base_CustOpEdgeTbl", 0},
    {TagKind::Pair, 38, u"<part_CustOpWeightTbl/>", u"part_CustOpWeightTbl", u"<base_CustOpWeightTbl/>", u"base_CustOpWeightTbl", 0},
    {TagKind::Pair, 39, u"<part_CustOpStrokeTbl/>", u"part_CustOpStrokeTbl", u"<base_CustOpStrokeTbl/>", u"base_CustOpStrokeTbl", 0},
    {TagKind::Pair, 40, u"<part_CustOpTimeTbl/>", u"part_CustOpTimeTbl", u"<base_CustOpTimeTbl/>", u"base_CustOpTimeTbl", 0},
    {TagKind::Pair, 41, u"<part_CustOpBodyTbl/>", u"part_CustOpBodyTbl", u"<base_CustOpBodyTbl/>", u"base_CustOpBodyTbl", 0},
    {TagKind::Pair, 42, u"<part_CustOpVolumeTbl/>", u"part_CustOpVolumeTbl", u"<base_CustOpVolumeTbl/>", u"base_CustOpVolumeTbl", 0},
    {TagKind::Pair, 43, u"<part_NoCostTbl/>", u"part_NoCostTbl", u"<base_NoCostTbl/>", u"base_NoCostTbl", 0},
    {TagKind::Pair, 44, u"<part_tTlStructcont/>", u"part_tTlStructcont", u"<base_tTlStructcont/>", u"base_tTlStructcont", 0},
    {TagKind::Pair, 45, u"<part_tTlStockLen/>", u"part_tTlStockLen", u"<base_tTlStockLen/>", u"base_tTlStockLen", 0},
    {TagKind::Pair, 46, u"<part_tTlCutlistCost/>", u"part_tTlCutlistCost", u"<base_tTlCutlistCost/>", u"base_tTlCutlistCost", 0},
    {TagKind::Pair, 47, u"<part_tTlWeldLength/>", u"part_tTlWeldLength", u"<base_tTlWeldLength/>", u"base_tTlWeldLength", 0},
    {TagKind::Pair, 48, u"<part_tTlWeldlenCost/>", u"part_tTlWeldlenCost", u"<base_tTlWeldlenCost/>", u"base_tTlWeldlenCost", 0},
    {TagKind::Pair, 49, u"<part_tTlWeldVolume/>", u"part_tTlWeldVolume", u"<base_tTlWeldVolume/>", u"base_tTlWeldVolume", 0},
    {TagKind::Pair, 50, u"<part_tTlWeldVolCost/>", u"part_tTlWeldVolCost", u"<base_tTlWeldVolCost/>", u"base_tTlWeldVolCost", 0},
    {TagKind::Pair, 51, u"<part_costTtlSetupOp/>", u"part_costTtlSetupOp", u"<base_costTtlSetupOp/>", u"base_costTtlSetupOp", 0},
    {TagKind::Pair, 52, u"<part_numTtlWelds/>", u"part_numTtlWelds", u"<base_numTtlWelds/>", u"base_numTtlWelds", 0},
    // The welding total's base side shares the cut list total's base tag.
    {TagKind::Pair, 53, u"<part_costTtlWelds/>", u"part_costTtlWelds", u"<base_tTlCutlistCost/>", u"base_tTlCutlistCost", 0},
    {TagKind::Pair, 62, u"<part_costTotalCustOp/>", u"part_costTotalCustOp", u"<base_costTotalCustOp/>", u"base_costTotalCustOp", 0},
    {TagKind::Pair, 63, u"<part_costTotalCustOpFace/>", u"part_costTotalCustOpFace", u"<base_costTotalCustOpFace/>", u"base_costTotalCustOpFace", 0},
    {TagKind::Pair, 64, u"<part_costTotalCustOpEdge/>", u"part_costTotalCustOpEdge", u"<base_costTotalCustOpEdge/>", u"base_costTotalCustOpEdge", 0},
    {TagKind::Pair, 65, u"<part_costTotalCustOpWeight/>", u"part_costTotalCustOpWeight", u"<base_costTotalCustOpWeight/>", u"base_costTotalCustOpWeight", 0},
    {TagKind::Pair, 66, u"<part_costTotalCustOpStroke/>", u"part_costTotalCustOpStroke", u"<base_costTotalCustOpStroke/>", u"base_costTotalCustOpStroke", 0},
    {TagKind::Pair, 67, u"<part_costTotalCustOpTime/>", u"part_costTotalCustOpTime", u"<base_costTotalCustOpTime/>", u"base_costTotalCustOpTime", 0},
    {TagKind::Pair, 68, u"<part_costTotalCustOpBody/>", u"part_costTotalCustOpBody", u"<base_costTotalCustOpBody/>", u"base_costTotalCustOpBody", 0},
    {TagKind::Pair, 69, u"<part_costTotalCustOpVolume/>", u"part_costTotalCustOpVolume", u"<base_costTotalCustOpVolume/>", u"base_costTotalCustOpVolume", 0},
    {TagKind::Pair, 54, u"<part_qtyTotalCustOp/>", u"part_qtyTotalCustOp", u"<base_qtyTotalCustOp/>", u"base_qtyTotalCustOp", 0},
    {TagKind::Pair, 55, u"<part_qtyTotalCustOpFace/>", u"part_qtyTotalCustOpFace", u"<base_qtyTotalCustOpFace/>", u"base_qtyTotalCustOpFace", 0},
    {TagKind::Pair, 56, u"<part_qtyTotalCustOpEdge/>", u"part_qtyTotalCustOpEdge", u"<base_qtyTotalCustOpEdge/>", u"base_qtyTotalCustOpEdge", 0},
    {TagKind::Pair, 57, u"<part_qtyTotalCustOpWeight/>", u"part_qtyTotalCustOpWeight", u"<base_qtyTotalCustOpWeight/>", u"base_qtyTotalCustOpWeight", 0},
    {TagKind::Pair, 58, u"<part_qtyTotalCustOpStroke/>", u"part_qtyTotalCustOpStroke", u"<base_qtyTotalCustOpStroke/>", u"base_qtyTotalCustOpStroke", 0},
    {TagKind::Pair, 59, u"<part_qtyTotalCustOpTime/>", u"part_qtyTotalCustOpTime", u"<base_qtyTotalCustOpTime/>", u"base_qtyTotalCustOpTime", 0},
    {TagKind::Pair, 60, u"<part_qtyTotalCustOpBody/>", u"part_qtyTotalCustOpBody", u"<base_qtyTotalCustOpBody/>", u"base_qtyTotalCustOpBody", 0},
    {TagKind::Pair, 61, u"<part_qtyTotalCustOpVolume/>", u"part_qtyTotalCustOpVolume", u"<base_qtyTotalCustOpVolume/>", u"base_qtyTotalCustOpVolume", 0},
    {TagKind::Pair, 70, u"<part_currency/>", u"part_currency", u"<base_currency/>", u"base_currency", 0},
    {TagKind::Pair, 71, u"<cost_currency/>", u"cost_currency", nullptr, nullptr, 0},
    {TagKind::Pair, 72, u"<part_stockLength/>", u"part_stockLength", u"<base_stockLength/>", u"base_stockLength", 0},
    {TagKind::Pair, 73, u"<part_weldLength/>", u"part_weldLength", u"<base_weldLength/>", u"base_weldLength", 0},
    {TagKind::Pair, 74, u"<part_weldVolume/>", u"part_weldVolume", u"<base_weldVolume/>", u"base_weldVolume", 0},
    {TagKind::Company, 75, nullptr, u"company_name", nullptr, nullptr, 3392},
    {TagKind::Company, 76, nullptr, u"company_address", nullptr, nullptr, 3393},
    {TagKind::Company, 77, nullptr, u"company_url", nullptr, nullptr, 3394},
    {TagKind::Company, 78, nullptr, u"company_logo", nullptr, nullptr, 3395},
    {TagKind::Company, 79, nullptr, u"person_name", nullptr, nullptr, 3396},
    {TagKind::Company, 80, nullptr, u"person_title", nullptr, nullptr, 3397},
    {TagKind::Company, 81, nullptr, u"person_email", nullptr, nullptr, 3398},
    {TagKind::Single, 82, u"(###) ###-####", u"person_phone", nullptr, nullptr, 0},
    {TagKind::Single, 83, u"<input_01/>", u"quote_number", nullptr, nullptr, 0},
    {TagKind::Single, 84, u"<input_02/>", u"rfq_number", nullptr, nullptr, 0},
    {TagKind::Single, 85, u"<input_03/>", u"customer_company", nullptr, nullptr, 0},
    {TagKind::Single, 86, u"<input_04/>", u"customer_contact_name", nullptr, nullptr, 0},
    {TagKind::Single, 87, u"<input_05/>", u"customer_contact_info", nullptr, nullptr, 0},
    {TagKind::Single, 88, u"<input_06/>", u"quote_prepared_by", nullptr, nullptr, 0},
    {TagKind::Single, 89, u"<input_07/>", u"quote_date", nullptr, nullptr, 0},
    {TagKind::Unit, 90, u"<weight_unit/>", nullptr, u"<base_weight_unit/>", nullptr, 0},
    {TagKind::Unit, 91, u"<cost_unit/>", nullptr, u"<baseline_cost_unit/>", nullptr, 0},
    {TagKind::Unit, 92, u"<percent_change/>", nullptr, u"<base_percent_change/>", nullptr, 0},
    {TagKind::Unit, 93, u"<baseline_cost/>", nullptr, u"<base_baseline_cost/>", nullptr, 0},
    {TagKind::Unit, 96, u"<base_cost_unit/>", nullptr, u"<base_baseline_cost_unit/>", nullptr, 0},
    // Ids 99 to 112 repeat placeholders of earlier ids, whose ids the placeholder tables keep.
    {TagKind::Pair, 99, u"<part_imgIsometric/>", u"part_imgIsometric", u"<base_imgIsometric/>", u"base_imgIsometric", 0},
    {TagKind::Pair, 100, u"<part_imgIsoWStock/>", u"part_imgIsoWStock", u"<base_imgIsoStock/>", u"base_imgIsoStock", 0},
    {TagKind::Pair, 101, u"<part_DateTime/>", u"part_DateTime", u"<base_DateTime/>", u"base_DateTime", 0},
    {TagKind::Pair, 102, u"<part_numParts/>", u"part_numParts", u"<base_numParts/>", u"base_numParts", 0},
    {TagKind::Pair, 103, u"<part_LotSizeLabel/>", u"part_LotSizeLabel", u"<base_LotSizeLabel/>", u"base_LotSizeLabel", 0},
    {TagKind::Pair, 104, u"<part_lotSize/>", u"part_lotSize", u"<base_lotSize/>", u"base_lotSize", 0},
    {TagKind::Pair, 105, u"<part_costpp/>", u"part_costpp", u"<base_costpp/>", u"base_costpp", 0},
    {TagKind::Pair, 106, u"<part_TemplateName/>", u"part_TemplateName", u"<base_TemplateName/>", u"base_TemplateName", 0},
    {TagKind::Pair, 107, u"<part_currency/>", u"part_currency", u"<base_currency/>", u"base_currency", 0},
    {TagKind::Pair, 108, u"<part_costTTprice/>", u"part_costTTprice", u"<base_costTTprice/>", u"base_costTTprice", 0},
    {TagKind::Pair, 109, u"<part_Material/>", u"part_Material", u"<base_Material/>", u"base_Material", 0},
    {TagKind::Pair, 110, u"<part_timepp/>", u"part_timepp", u"<base_timepp/>", u"base_timepp", 0},
    {TagKind::Pair, 111, u"<part_SetupTime/>", u"part_SetupTime", u"<base_SetupTime/>", u"base_SetupTime", 0},
    {TagKind::Pair, 112, u"<part_OperationTime/>", u"part_OperationTime", u"<base_OperationTime/>", u"base_OperationTime", 0},
};

}  // namespace

// Ties a report to its part and registers the field table above with it. CreateReport and
// UpdateMultiBodyReport hand on what is stored here, and GetReportData and SendReport read the
// stored part, so this has to run before them. Taking the report by reference lets the table stay
// private to this source file while the member function of the same name still reaches it.
void InitPartReportTags(PartReport& report, HMODULE resources, PartInterface* part) {
  // With no part nothing at all is changed: a report set up earlier keeps its former part,
  // resource module and registered tags. The caller gets no sign of this, since the function
  // returns nothing.
  if (!part) return;
  report.part = part;
  // Both members receive the same pointer here. Code that later changes one of them has to decide
  // about the other too, because nothing in this function keeps them in step afterwards.
  report.owner = part;
  report.resourceModule = resources;
  // Rows are handed over in table order, and that order counts where a placeholder occurs twice.
  // For example part_lotSize stands in the rows of ids 11 and 104, and the placeholder tables keep
  // 11, so a repeating row belongs after the row whose id is to win. The id is the second column
  // and not the position: id 5 follows id 14. The workbook's value maps are keyed by these same
  // ids, so renumbering a row also means changing the code that produces its value. A Pair row may
  // have no baseline half, as with estimated_costTag.
  RegisterReportTagRows(report, resources, kPartReportTags);
}

// The member form, for callers that already hold the report object. It adds no checks of its own,
// so a null part leaves the report as it was, just as in the free function.
void PartReport::InitPartReportTags(HMODULE resources, PartInterface* owningPart) {
  // The namespace qualifier is needed. Inside a member function the unqualified name finds the
  // member first and lookup stops there, so the call with three arguments would be matched against
  // the version that takes two and would not compile.
  Weldment::InitPartReportTags(*this, resources, owningPart);
}

// Makes the report with a writer that lives only for this call: Word when the word flag is set,
// otherwise an Excel workbook. Each writer is a separate object, so this report first passes its
// registered data across and only then starts the run. The writer's own result is returned
// unchanged, and both paths, the value and the two remaining flags go to either writer, though the
// Excel one takes the flags in a different form.
bool PartReport::CreateReport(const CString& templatePath, const CString& outputPath, double value, bool quiet,
                              bool word, bool showDetailed) {
  // This branch always returns, so the Excel code below it is reached only when the flag is false
  // and no call makes both kinds of report.
  if (word) {
    PartWordReport writer;
    // This has to come before CreateFromTemplate: the writer was created on the line above and has
    // had no contact with this report until now.
    writer.TakeTags(*this);
    return writer.CreateFromTemplate(templatePath, outputPath, value, quiet, showDetailed);
  }
  // The workbook writer is itself a PartReport and so has its own copies of the inherited members.
  // Setting up this report does not fill them in, which is why the module, the part and the
  // placeholder maps are all passed explicitly.
  PartExcelReport writer;
  // The two maps lead from placeholder text to field id and have the same parameter type, so
  // swapping them would still compile. The current side goes first and the baseline second; the
  // other way round, each side's placeholders would be looked up against the wrong set of values.
  writer.SetData(resourceModule, part, currentIdsByTag, baseIdsByTag);
  // The quiet flag arrives as Generate's closeWhenDone, so a quiet run is one that asks for the
  // workbook to be closed at the end. The detail setting is an int there, hence the explicit 1 or
  // 0.
  return writer.Generate(templatePath, outputPath, value, quiet, showDetailed ? 1 : 0);
}

// Brings a report up to date through the Word writer only. Unlike CreateReport it has no format,
// quiet or detail argument, so a caller who needs one of those choices has to go through
// CreateReport.
bool PartReport::UpdateMultiBodyReport(const CString& templatePath, const CString& reportPath, double value) {
  PartWordReport writer;
  // The same handover as in CreateReport, and again before the run: the update works with the tags
  // registered on this object, so InitPartReportTags must have been called with a part.
  writer.TakeTags(*this);
  return writer.UpdateFromTemplate(templatePath, reportPath, value);
}

// Gathers and stores nothing; it only answers whether there is something to report on. One source
// is enough: a part with a baseline but no current configuration gives true, and only when both
// are missing is the result false. The baseline is looked up only if there is no current
// configuration. The answer is worked out anew on each call, so it follows changes to the part.
bool PartReport::GetReportData() { return CurrentConfigurationOf(part) != nullptr || BaselineOf(part) != nullptr; }

// Mails a report that already exists; it does not create one. The file is the one whose path the
// part returns, not an output path remembered from CreateReport, which stores none. Success is
// silent, while failure shows a message before false is returned, so a caller need not report it
// again.
bool PartReport::SendReport() {
  // The test on the part guards the member call on a null pointer. Without a part the mailer is
  // still called, with an empty path, and its answer decides the outcome like any other.
  if (ReportMailer::MailReportFile(resourceModule, part ? part->GetMultibodyReportPath() : CString())) return true;
  // Reached only after the mailer has returned false, because success has already left the
  // function.
  ShowMessage(kPartNoReportToSendText, CString());
  return false;
}

}  // namespace Weldment
