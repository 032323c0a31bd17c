// The general report's fields as one table of tags, and the tag maps one report run adopts.
#include "GeneralReportTags.h"

#include <utility>

#include "ReportTagTable.h"

namespace Weldment {

namespace {

// In registration order; where a placeholder repeats, the first registration stays. Texts are kept as
// the shipped templates spell them, the blank after id 13's placeholders and the misspellings included.
constexpr ReportTagRow kGeneralReportTags[] = {
    {TagKind::Single, 0, u"<file_name/>", u"file_name", nullptr, nullptr, 0},
    {TagKind::Single, 2, u"<file_imgArrow/>", u"file_imgArrow", nullptr, nullptr, 0},
    {TagKind::Single, 3, u"<file_imgBars/>", u"file_imgBars", nullptr, nullptr, 0},
    {TagKind::Single, 4, u"<baseline_section_start/>", u"baseline_section_start", nullptr, nullptr, 0},
    {TagKind::Pair, 1, u"<model_nameTag/>", u"model_nameTag", u"", u"", 0},
    {TagKind::Pair, 5, u"<estimated_costTag/>", u"estimated_costTag", u"", u"", 0},
    {TagKind::Pair, 6, u"<total_QuantTag/>", u"total_QuantTag", u"", u"", 0},
    {TagKind::Pair, 7, u"<part_DateTime/>", u"part_DateTime", u"<base_DateTime/>", u"base_DateTime", 0},
    {TagKind::Pair, 8, u"<part_MfgProcess/>", u"part_MfgProcess", u"<base_MfgProcess/>", u"base_MfgProcess", 0},
    {TagKind::Pair, 9, u"<part_Material/>", u"part_Material", u"<base_Material/>", u"base_Material", 0},
    {TagKind::Pair, 10, u"<part_Weight/>", u"part_Weight", u"<base_Weight/>", u"base_Weight", 0},
    {TagKind::Pair, 11, u"<part_StockTypeLabel/>", u"part_StockTypeLabel", u"<base_StockTypeLabel/>", u"base_StockTypeLabel", 0},
    {TagKind::Pair, 12, u"<part_StockType/>", u"part_StockType", u"<base_StockType/>", u"base_StockType", 0},
    {TagKind::Pair, 13, u"<part_StockSizeLabel/> ", u"part_StockSizeLabel", u"<base_StockSizeLabel/> ", u"base_StockSizeLabel", 0},
    {TagKind::Pair, 14, u"<part_StockSize/>", u"part_StockSize", u"<base_StockSize/>", u"base_StockSize", 0},
    {TagKind::Pair, 15, u"<part_MaterialCostLabel/>", u"part_MaterialCostLabel", u"<base_MaterialCostLabel/>", u"base_MaterialCostLabel", 0},
    {TagKind::Pair, 16, u"<part_MatCost/>", u"part_MatCost", u"<base_MatCost/>", u"base_MatCost", 0},
    {TagKind::Pair, 17, u"<part_shopRateLabel/>", u"part_shopRateLabel", u"<base_shopRateLabel/>", u"base_shopRateLabel", 0},
    {TagKind::Pair, 18, u"<part_ShopRate/>", u"part_ShopRate", u"<base_ShopRate/>", u"base_ShopRate", 0},
    {TagKind::Pair, 19, u"<part_numParts/>", u"part_numParts", u"<base_numParts/>", u"base_numParts", 0},
    {TagKind::Pair, 115, u"<part_LotSizeLabel/>", u"part_LotSizeLabel", u"<base_LotSizeLabel/>", u"base_LotSizeLabel", 0},
    {TagKind::Pair, 20, u"<part_lotSize/>", u"part_lotSize", u"<base_lotSize/>", u"base_lotSize", 0},
    {TagKind::Pair, 21, u"<part_costpp/>", u"part_costpp", u"<base_costpp/>", u"base_costpp", 0},
    {TagKind::Pair, 22, u"<part_TemplateName/>", u"part_TemplateName", u"<base_TemplateName/>", u"base_TemplateName", 0},
    {TagKind::Pair, 23, u"<part_costMat/>", u"part_costMat", u"<base_costMat/>", u"base_costMat", 0},
    {TagKind::Pair, 24, u"<part_percentMat/>", u"part_percentMat", u"<base_percentMat/>", u"base_percentMat", 0},
    {TagKind::Pair, 25, u"<part_costMfg/>", u"part_costMfg", u"<base_costMfg/>", u"base_costMfg", 0},
    {TagKind::Pair, 26, u"<part_percentMfg/>", u"part_percentMfg", u"<base_percentMfg/>", u"base_percentMfg", 0},
    {TagKind::Pair, 27, u"<part_MarkupDiscountLabel/>", u"part_MarkupDiscountLabel", u"<base_MarkupDiscountLabel/>", u"base_MarkupDiscountLabel", 0},
    {TagKind::Pair, 28, u"<part_costMD/>", u"part_costMD", u"<base_costMD/>", u"base_costMD", 0},
    {TagKind::Pair, 29, u"<part_percentMD/>", u"part_percentMD", u"<base_percentMD/>", u"base_percentMD", 0},
    {TagKind::Pair, 30, u"<part_costMold/>", u"part_costMold", u"<base_costMold/>", u"base_costMold", 0},
    {TagKind::Pair, 31, u"<part_percentMold/>", u"part_percentMold", u"<base_percentMold/>", u"base_percentMold", 0},
    {TagKind::Pair, 32, u"<part_timepp/>", u"part_timepp", u"<base_timepp/>", u"base_timepp", 0},
    {TagKind::Pair, 33, u"<part_SetupTime/>", u"part_SetupTime", u"<base_SetupTime/>", u"base_SetupTime", 0},
    {TagKind::Pair, 34, u"<part_OperationTime/>", u"part_OperationTime", u"<base_OperationTime/>", u"base_OperationTime", 0},
    {TagKind::Pair, 35, u"<part_imgIsometric/>", u"part_imgIsometric", u"<base_imgIsometric/>", u"base_imgIsometric", 0},
    {TagKind::Pair, 36, u"<part_imgIsoWStock/>", u"part_imgIsoWStock", u"<base_imgIsoStock/>", u"base_imgIsoStock", 0},
    {TagKind::Pair, 37, u"<part_numTtlCutOp/>", u"part_numTtlCutOp", u"<base_numTtlCutOp/>", u"base_numTtlCutOp", 0},
    {TagKind::Pair, 38, u"<part_cutLengthTtlCutOp/>", u"part_cutLengthTtlCutOp", u"<base_cutLengthTtlCutOp/>", u"base_cutLengthTtlCutOp", 0},
    {TagKind::Pair, 39, u"<part_cutLengthUnit/>", u"part_cutLengthUnit", u"<base_cutLengthUnit/>", u"base_cutLengthUnit", 0},
    {TagKind::Pair, 41, u"<part_timeTtlSetupOp/>", u"ppart_timeTtlSetupOp", u"<base_timeTtlSetupOp/>", u"base_timeTtlSetupOp", 0},
    {TagKind::Pair, 40, u"<part_OperationtimeTtlSetupOp/>", u"ppart_OperationtimeTtlSetupOp", u"<base_OperationtimeTtlSetupOp/>", u"base_OperationtimeTtlSetupOp", 0},
    {TagKind::Pair, 42, u"<part_CustomtimeTtlSetupOp/>", u"ppart_CustomtimeTtlSetupOp", u"<base_CustomtimeTtlSetupOp/>", u"base_CustomtimeTtlSetupOp", 0},
    {TagKind::Pair, 131, u"<alternate_QuantitiesTbl/>", u"alternate_QuantitiesTbl", u"", u"", 0},
    {TagKind::Pair, 132, u"<alternate_QuantityPage/>", u"alternate_QuantityPage", u"", u"", 0},
    {TagKind::Pair, 43, u"<part_timeTtlEndCutOp/>", u"lpart_timeTtlEndCutOp", u"<base_timeTtlEndCutOp/>", u"base_timeTtlEndCutOp", 0},
    {TagKind::Pair, 44, u"<part_timeTtlCutOp/>", u"part_timeTtlCutOp", u"<base_timeTtlCutOp/>", u"base_timeTtlCutOp", 0},
    {TagKind::Pair, 45, u"<part_timeTtlMillOp/>", u"part_timeTtlMillOp", u"<base_timeTtlMillOp/>", u"base_timeTtlMillOp", 0},
    {TagKind::Pair, 46, u"<part_VolumeRemovedTtlMillOp/>", u"part_volumeRemovedTtlMillOp", u"<base_VolumeRemovedTtlMillOp/>", u"base_volumeRemovedTtlMillOp", 0},
    {TagKind::Pair, 47, u"<part_VolumeRemoved/>", u"part_volumeRemovedUnit", u"<base_VolumeRemoved/>", u"base_volumeRemovedUnit", 0},
    {TagKind::Pair, 48, u"<part_costpervolume/>", u"part_costperVolumeUnit", u"<base_costpervolume/>", u"base_costperVolumeUnit", 0},
    {TagKind::Pair, 49, u"<part_timeTtlHoleOp/>", u"part_timeTtlHoleOp", u"<base_timeTtlHoleOp/>", u"base_timeTtlHoleOp", 0},
    {TagKind::Pair, 51, u"<part_timeTtlTurnOp/>", u"part_timeTtlTurnOp", u"<base_timeTtlTurnOp/>", u"base_timeTtlTurnOp", 0},
    {TagKind::Pair, 50, u"<part_VolumeRemovedTtlHoleOp/>", u"part_volumeRemovedTtlHoleOp", u"<base_VolumeRemovedTtlHoleOp/>", u"base_volumeRemovedTtlHoleOp", 0},
    {TagKind::Pair, 52, u"<part_VolumeRemovedTtlTurnOp/>", u"part_volumeRemovedTtlTurnOp", u"<base_VolumeRemovedTtlTurnOp/>", u"base_volumeRemovedTtlTurnOp", 0},
    {TagKind::Pair, 54, u"<part_costTtlSetupOp/>", u"part_costTtlSetupOp", u"<base_costTtlSetupOp/>", u"base_costTtlSetupOp", 0},
    {TagKind::Pair, 53, u"<part_OperationcostTtlSetupOp/>", u"part_OperationcostTtlSetupOp", u"<base_OperationcostTtlSetupOp/>", u"base_OperationcostTtlSetupOp", 0},
    {TagKind::Pair, 55, u"<part_CustomcostTtlSetupOp/>", u"part_CustomcostTtlSetupOp", u"<base_CustomcostTtlSetupOp/>", u"base_CustomcostTtlSetupOp", 0},
    {TagKind::Pair, 56, u"<part_costTtlEndCutOp/>", u"part_costTtlEndCutOp", u"<base_costTtlEndCutOp/>", u"base_costTtlEndCutOp", 0},
    {TagKind::Pair, 57, u"<part_costTtlCutOp/>", u"part_costTtlCutOp", u"<base_costTtlCutOp/>", u"base_costTtlCutOp", 0},
    {TagKind::Pair, 58, u"<part_costTtlMillOp/>", u"part_costTtlMillOp", u"<base_costTtlMillOp/>", u"base_costTtlMillOp", 0},
    {TagKind::Pair, 59, u"<part_costTtlHoleOp/>", u"part_costTtlHoleOp", u"<base_costTtlHoleOp/>", u"base_costTtlHoleOp", 0},
    {TagKind::Pair, 60, u"<part_costTotalLibOp/>", u"part_costTotalLibOp", u"<base_costTotalLibOp/>", u"base_costTotalLibOp", 0},
    {TagKind::Pair, 61, u"<part_qtyTotalLibFeat/>", u"part_qtyTotalLibOp", u"<base_qtyTotalLibFeat/>", u"base_qtyTotalLibOp", 0},
    {TagKind::Pair, 69, u"<part_costTotalCustOp/>", u"part_costTotalCustOp", u"<base_costTotalCustOp/>", u"base_costTotalCustOp", 0},
    {TagKind::Pair, 70, u"<part_costTotalCustOpFace/>", u"part_costTotalCustOpFace", u"<base_costTotalCustOpFace/>", u"base_costTotalCustOpFace", 0},
    {TagKind::Pair, 71, u"<part_costTotalCustOpEdge/>", u"part_costTotalCustOpEdge", u"<base_costTotalCustOpEdge/>", u"base_costTotalCustOpEdge", 0},
    {TagKind::Pair, 72, u"<part_costTotalCustOpWeight/>", u"part_costTotalCustOpWeight", u"<base_costTotalCustOpWeight/>", u"base_costTotalCustOpWeight", 0},
    {TagKind::Pair, 73, u"<part_costTotalCustOpStroke/>", u"part_costTotalCustOpStroke", u"<base_costTotalCustOpStroke/>", u"base_costTotalCustOpStroke", 0},
    {TagKind::Pair, 74, u"<part_costTotalCustOpTime/>", u"part_costTotalCustOpTime", u"<base_costTotalCustOpTime/>", u"base_costTotalCustOpTime", 0},
    {TagKind::Pair, 75, u"<part_costTotalCustOpVolume/>", u"part_costTotalCustOpVolume", u"<base_costTotalCustOpVolume/>", u"base_costTotalCustOpVolume", 0},
    {TagKind::Pair, 62, u"<part_qtyTotalCustOp/>", u"part_qtyTotalCustOp", u"<base_qtyTotalCustOp/>", u"base_qtyTotalCustOp", 0},
    {TagKind::Pair, 63, u"<part_qtyTotalCustOpFace/>", u"part_qtyTotalCustOpFace", u"<base_qtyTotalCustOpFace/>", u"base_qtyTotalCustOpFace", 0},
    {TagKind::Pair, 64, u"<part_qtyTotalCustOpEdge/>", u"part_qtyTotalCustOpEdge", u"<base_qtyTotalCustOpEdge/>", u"base_qtyTotalCustOpEdge", 0},
    {TagKind::Pair, 65, u"<part_qtyTotalCustOpWeight/>", u"part_qtyTotalCustOpWeight", u"<base_qtyTotalCustOpWeight/>", u"base_qtyTotalCustOpWeight", 0},
    {TagKind::Pair, 66, u"<part_qtyTotalCustOpStroke/>", u"part_qtyTotalCustOpStroke", u"<base_qtyTotalCustOpStroke/>", u"base_qtyTotalCustOpStroke", 0},
    {TagKind::Pair, 67, u"<part_qtyTotalCustOpTime/>", u"part_qtyTotalCustOpTime", u"<base_qtyTotalCustOpTime/>", u"base_qtyTotalCustOpTime", 0},
    {TagKind::Pair, 68, u"<part_qtyTotalCustOpVolume/>", u"part_qtyTotalCustOpVolume", u"<base_qtyTotalCustOpVolume/>", u"base_qtyTotalCustOpVolume", 0},
    {TagKind::Pair, 76, u"<part_costTtlTurnOp/>", u"part_costTtlTurnOp", u"<base_costTtlTurnOp/>", u"base_costTtlTurnOp", 0},
    {TagKind::Pair, 77, u"<part_OperationSetupCostTbl/>", u"part_OperationSetupCostTbl", u"<base_OperationSetupCostTbl/>", u"base_OperationSetupCostTbl", 0},
    {TagKind::Pair, 78, u"<part_SetupCostTbl/>", u"part_SetupCostTbl", u"<base_SetupCostTbl/>", u"base_SetupCostTbl", 0},
    {TagKind::Pair, 79, u"<part_CustomSetupCostTbl/>", u"part_CustomSetupCostTbl", u"<base_CustomSetupCostTbl/>", u"base_CustomSetupCostTbl", 0},
    {TagKind::Pair, 80, u"<part_AdditiveOpeartionTbl/>", u"part_AdditiveOpeartionTbl", u"<base_AdditiveOpeartionTbl/>", u"base_AdditiveOpeartionTbl", 0},
    {TagKind::Pair, 81, u"<part_MoldOpeartionTbl/>", u"part_MoldOpeartionTbl", u"<base_MoldOpeartionTbl/>", u"base_MoldOpeartionTbl", 0},
    {TagKind::Pair, 82, u"<part_CutTbl/>", u"part_CutTbl", u"<base_CutTbl/>", u"base_CutTbl", 0},
    {TagKind::Pair, 83, u"<part_EndCutOpearationsTbl/>", u"part_EndCutOpearationsTbl", u"<base_EndCutOpearationsTbl/>", u"base_EndCutOpearationsTbl", 0},
    {TagKind::Pair, 84, u"<part_MillTbl/>", u"part_MillTbl", u"<base_MillTbl/>", u"base_MillTbl", 0},
    {TagKind::Pair, 85, u"<part_HoleTbl/>", u"part_HoleTbl", u"<base_HoleTbl/>", u"base_HoleTbl", 0},
    {TagKind::Pair, 86, u"<part_LibFeatTbl/>", u"part_LibFeatTbl", u"<base_LibFeatTbl/>", u"base_LibFeatTbl", 0},
    {TagKind::Pair, 87, u"<part_CustOpTbl/>", u"part_CustOpTbl", u"<base_CustOpTbl/>", u"base_CustOpTbl", 0},
    {TagKind::Pair, 88, u"<part_CustOpFaceTbl/>", u"part_CustOpFaceTbl", u"<base_CustOpFaceTbl/>", u"base_CustOpFaceTbl", 0},
    {TagKind::Pair, 89, u"<part_CustOpEdgeTbl/>", u"part_CustOpEdgeTbl", u"<base_CustOpEdgeTbl/>", u"base_CustOpEdgeTbl", 0},
    {TagKind::Pair, 90, u"<part_CustOpWeightTbl/>", u"part_CustOpWeightTbl", u"<base_CustOpWeightTbl/>", u"base_CustOpWeightTbl", 0},
    {TagKind::Pair, 91, u"<part_CustOpStrokeTbl/>", u"part_CustOpStrokeTbl", u"<base_CustOpStrokeTbl/>", u"base_CustOpStrokeTbl", 0},
    {TagKind::Pair, 92, u"<part_CustOpTimeTbl/>", u"part_CustOpTimeTbl", u"<base_CustOpTimeTbl/>", u"base_CustOpTimeTbl", 0},
    {TagKind::Pair, 93, u"<part_CustOpVolumeTbl/>", u"part_CustOpVolumeTbl", u"<base_CustOpVolumeTbl/>", u"base_CustOpVolumeTbl", 0},
    {TagKind::Pair, 95, u"<part_NoCostTbl/>", u"part_NoCostTbl", u"<base_NoCostTbl/>", u"base_NoCostTbl", 0},
    {TagKind::Pair, 94, u"<part_TurnTbl/>", u"part_TurnTbl", u"<base_TurnTbl/>", u"base_TurnTbl", 0},
    {TagKind::Pair, 96, u"<part_SetupTreeList/>", u"part_SetupTreeList", u"<base_SetupTreeList/>", u"base_SetupTreeList", 0},
    {TagKind::Pair, 97, u"<part_currency/>", u"part_currency", u"<base_currency/>", u"base_currency", 0},
    {TagKind::Pair, 98, u"<cost_currency/>", u"cost_currency", u"", u"", 0},
    {TagKind::Company, 99, nullptr, u"company_name", nullptr, nullptr, 3392},
    {TagKind::Company, 100, nullptr, u"company_address", nullptr, nullptr, 3393},
    {TagKind::Company, 101, nullptr, u"company_url", nullptr, nullptr, 3394},
    {TagKind::Company, 102, nullptr, u"company_logo", nullptr, nullptr, 3395},
    {TagKind::Company, 103, nullptr, u"person_name", nullptr, nullptr, 3396},
    {TagKind::Company, 104, nullptr, u"person_title", nullptr, nullptr, 3397},
    {TagKind::Company, 105, nullptr, u"person_email", nullptr, nullptr, 3398},
    {TagKind::Single, 106, u"(###) ###-####", u"person_phone", nullptr, nullptr, 0},
    {TagKind::Single, 107, u"<input_01/>", u"quote_number", nullptr, nullptr, 0},
    {TagKind::Single, 108, u"<input_02/>", u"rfq_number", nullptr, nullptr, 0},
    {TagKind::Single, 109, u"<input_03/>", u"customer_company", nullptr, nullptr, 0},
    {TagKind::Single, 110, u"<input_04/>", u"customer_contact_name", nullptr, nullptr, 0},
    {TagKind::Single, 111, u"<input_05/>", u"customer_contact_info", nullptr, nullptr, 0},
    {TagKind::Single, 112, u"<input_06/>", u"quote_prepared_by", nullptr, nullptr, 0},
    {TagKind::Single, 113, u"<input_07/>", u"quote_date", nullptr, nullptr, 0},
    {TagKind::Pair, 114, u"<part_CostingModeUsed/>", u"part_CostingModeUsed", u"<base_CostingModeUsed/>", u"base_CostingModeUsed", 0},
    {TagKind::Unit, 116, u"<weight_unit/>", nullptr, u"<base_weight_unit/>", nullptr, 0},
    {TagKind::Unit, 117, u"<block_unit/>", nullptr, u"<base_block_unit/>", nullptr, 0},
    {TagKind::Unit, 118, u"<material_unit/>", nullptr, u"<base_material_unit/>", nullptr, 0},
    {TagKind::Unit, 119, u"<shoprate_unit/>", nullptr, u"<base_shoprate_unit/>", nullptr, 0},
    {TagKind::Unit, 121, u"<percent_change/>", nullptr, u"<base_percent_change/>", nullptr, 0},
    {TagKind::Unit, 122, u"<baseline_cost/>", nullptr, u"<base_baseline_cost/>", nullptr, 0},
    {TagKind::Unit, 124, u"<length_Unit/>", nullptr, u"<base_length_Unit/>", nullptr, 0},
    {TagKind::Unit, 125, u"<feed_Rate_Unit/>", nullptr, u"<base_feed_Rate_Unit/>", nullptr, 0},
    {TagKind::Unit, 126, u"<speed_Unit/>", nullptr, u"<base_speed_Unit/>", nullptr, 0},
    {TagKind::Unit, 127, u"<part_StockSizeLabel/>", nullptr, u"<base_StockSizeLabel/>", nullptr, 0},
    {TagKind::Unit, 130, u"<time_perLength_unit/>", nullptr, u"<base_time_perLength_unit/>", nullptr, 0},
    {TagKind::Unit, 129, u"<part_timeTtlLength/>", nullptr, u"<base_timeTtlLength/>", nullptr, 0},
    {TagKind::Unit, 120, u"<cost_unit/>", nullptr, u"<base_cost_unit/>", nullptr, 0},
    {TagKind::Unit, 123, u"<baseline_unit/>", nullptr, u"<base_baseline_unit/>", nullptr, 0},
    {TagKind::Unit, 128, u"<structural_matrl_unit/>", nullptr, u"<base_structural_matrl_unit/>", nullptr, 0},
    {TagKind::Pair, 133, u"<part_costTTprice/>", u"part_costTTprice", u"<base_costTTprice/>", u"base_costTTprice", 0},
};

}  // namespace

// Fills a report with the vocabulary that later runs copy from. The three recorded values go in
// first and the rows last, so the report already has its module and owner while the rows are
// registered. The ids in the rows run from 0 to 133 with none missing and none used twice, but not
// in table order: 115 stands between 19 and 20, and 41 comes before 40. An id is therefore the
// row's identity, never its position, and a new row needs a number not yet taken, 134 being the
// next.
void InitGeneralReportTags(CostReportBase& report, HMODULE module, ModelInterface* owner) {
  // This setting belongs to the process, not to the report, so it outlasts this call and a later
  // call with another module replaces it for everyone who reads it. Each report also keeps its own
  // module in the member set next.
  SetReportResourceModule(module);
  report.resourceModule = module;
  // The pointer is stored as it comes, null included; nothing in this function reads through it.
  report.owner = owner;
  // Which columns of a row are filled depends on its kind, so a row has to be read by its kind
  // first: Single rows have null in the base columns, Unit rows have placeholders but null keys,
  // and Company rows have a key and a number but a null placeholder. The numbers of the Company
  // rows rise in step with their ids, from 3392 for id 99 to 3398 for id 105.
  RegisterReportTagRows(report, module, kGeneralReportTags);
}

// Sets the path and leaves the rest to the member initialisers: empty tables, zero times, template
// not protected, no body. The object is not ready for a run at this point. It still needs
// AdoptTagMaps for its tables and a body from the caller, since with a null body nothing is
// written. The constructor is explicit in the header, so a plain string does not turn into a
// report document by accident.
GeneralReportDocument::GeneralReportDocument(const CString& path) : activeDocPath(path) {}

// The six tables come in by value. A caller that passes its own tables by name gets them copied
// and keeps them; one that passes them with std::move gives them up, which must not happen to
// tables the body's report still needs. Both groups run single, part, base and the tables within a
// group share one type, so two swapped arguments compile without a warning. The path, the body and
// the picture members are left as they were.
void GeneralReportDocument::AdoptTagMaps(HMODULE module, ModelInterface* reportOwner, ReportKeyTable singles,
                                         ReportKeyTable parts, ReportKeyTable bases,
                                         std::map<int, CString> singleKeyIds, std::map<int, CString> partKeyIds,
                                         std::map<int, CString> baseKeyIds) {
  // Move assignment replaces the whole table and does not merge, so entries a former run added to
  // this object are gone after a second adoption. The same holds for the five tables below.
  placeholderToKey = std::move(singles);
  // This table and idToPartKey must come from the same registration. Marking turns a placeholder
  // into bookmarks named by its key, and writing finds the key again by id, so both have to give
  // the same spelling. Row 41 shows why the key cannot be derived from the placeholder:
  // <part_timeTtlSetupOp/> goes with the key ppart_timeTtlSetupOp, with a doubled p.
  partPlaceholderToKey = std::move(parts);
  // The base table is kept apart from the part table because the two columns are marked under
  // different keys: in row 10, <part_Weight/> has the key part_Weight and <base_Weight/> has
  // base_Weight.
  basePlaceholderToKey = std::move(bases);
  // The id tables lead the other way from the placeholder tables: code that writes a value knows
  // the id and needs the key of the bookmark. Unit rows carry no key in the table, so an id such
  // as 116 has no key text of its own there.
  idToKey = std::move(singleKeyIds);
  // One id names the same figure in both columns, and the choice of map decides the column. Id 7
  // stands for part_DateTime here and for base_DateTime in idToBaseKey, which is how WriteColumn
  // can serve either column with the key map it is handed.
  idToPartKey = std::move(partKeyIds);
  idToBaseKey = std::move(baseKeyIds);
  // The loop variable has to be a reference; a plain double would clear a copy and leave the array
  // as it was. Without the reset, an object adopted a second time would still hold the minutes of
  // its former run, say 12.5 in the first slot, before the new column is written.
  for (double& time : partTimes) time = 0.0;
  // The baseline has its own three slots, so its minutes never mix with those of the part, and
  // they need their own reset.
  for (double& time : baseTimes) time = 0.0;
  // The switch describes the template of one run, so a value left from a former template must not
  // carry over to the next.
  templateProtected = false;
  // Sets the module of this object alone. Unlike InitGeneralReportTags, adopting does not touch
  // the process report module, which stays as it was last set.
  resourceModule = module;
  owner = reportOwner;
}

// The workbook goes straight from placeholder to id and needs no bookmark keys, because its
// collected values are held by id. For example, <part_Weight/> and <base_Weight/> both belong to
// id 10, whose values sit in partValues and baseValues. This call sets four members and no more:
// the collected values, templateQueries and body keep what they had, so a run that must start with
// none of them needs a new object.
void CostReportWorkbook::AdoptTagMaps(HMODULE module, ModelInterface* reportOwner, std::map<CString, int> partIds,
                                      std::map<CString, int> baseIds) {
  // Taken by value and moved in, as in the document's version, so a caller that passes its table
  // by name keeps it. A map holds one id for each placeholder, while several placeholders may lead
  // to the same id.
  partPlaceholderIds = std::move(partIds);
  // Both maps have the same type, so the order of the arguments is all that tells part from base.
  basePlaceholderIds = std::move(baseIds);
  // The inherited module is set on this object and the process report module is left alone, as for
  // the document.
  resourceModule = module;
  owner = reportOwner;
}

}  // namespace Weldment
