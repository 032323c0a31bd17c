// The sheet-metal report's fields as one table of tags, its report state and message boxes.
#include "SheetMetalCostReport.h"

#include <list>
#include <utility>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "ReportFormat.h"
#include "ReportTagTable.h"
#include "SheetMetalBodyInterface.h"
#include "mvcMessageBox.h"
#include "mvcSetupCostInterface.h"
#include "mvuTextHelpers.h"

#include "base/Time.h"
#include "ui/mfc/MessageBoxes.h"

namespace Weldment {

namespace {

// Holds the tag vocabulary of the sheet-metal cost report, together with the report's set-up, its
// user messages and a lookup of setup times. InitSheetMetalReportTags stores the body and the
// resource module in the report and passes the static table to RegisterReportTagRows; the message
// methods later read their texts from the stored module, and the time lookup reads the stored
// body. SheetMetalDocumentReport takes another path: it registers nothing itself but receives
// finished key tables through AdoptTagMaps. Both keep plain pointers to the body, so the body has
// to outlive their use of it.
constexpr UINT kSheetMetalReportTitleText = 3046;
constexpr UINT kSheetMetalReportHeadingText = 3038;
constexpr UINT kSheetMetalReportButtonText = 3068;
// ShowOpenFailedMessage looks for a "%s" in this text and puts the path there; a translation that
// drops the marker still shows, only without the path.
constexpr UINT kSheetMetalOpenFailedText = 3069;

// In registration order; where a placeholder repeats (ids 125 to 131 repeat earlier ones, and ids 11,
// 121 and 122 share the empty baseline side) the first registration stays. Texts are kept as the
// shipped templates spell them.
constexpr ReportTagRow kSheetMetalReportTags[] = {
    {TagKind::Single, 0, u"<file_name/>", u"fileName", nullptr, nullptr, 0},
    {TagKind::Single, 1, u"<model_nameTag/>", u"model_nameTag", nullptr, nullptr, 0},
    {TagKind::Single, 2, u"<file_imgArrow/>", u"file_imgArrow", nullptr, nullptr, 0},
    {TagKind::Single, 3, u"<file_imgBars/>", u"file_imgBars", nullptr, nullptr, 0},
    {TagKind::Single, 4, u"<baseline_section_start/>", u"baseline_section_start", nullptr, nullptr, 0},
    {TagKind::Single, 5, u"<estimated_costTag/>", u"estimated_costTag", nullptr, nullptr, 0},
    {TagKind::Single, 6, u"<total_QuantTag/>", u"total_QuantTag", nullptr, nullptr, 0},
    {TagKind::Pair, 7, u"<part_imgFolded/>", u"part_imgFolded", u"<base_imgFolded/>", u"base_imgFolded", 0},
    {TagKind::Pair, 8, u"<part_imgFlattened/>", u"part_imgFlattened", u"<base_imgFlattened/>", u"base_imgFlattened", 0},
    {TagKind::Pair, 9, u"<part_imgNestingPreview/>", u"part_imgNestingPreview", u"<base_imgNestingPreview/>", u"base_imgNestingPreview", 0},
    {TagKind::Pair, 12, u"<part_DateTime/>", u"part_DateTime", u"<base_DateTime/>", u"base_DateTime", 0},
    {TagKind::Pair, 13, u"<part_material/>", u"part_material", u"<base_material/>", u"base_material", 0},
    {TagKind::Pair, 14, u"<part_thickness/>", u"part_thickness", u"<base_thickness/>", u"base_thickness", 0},
    {TagKind::Pair, 15, u"<part_stock_type_lable/>", u"part_stock_type_lable", u"<base_stock_type_lable/>", u"base_stock_type_lable", 0},
    {TagKind::Pair, 16, u"<part_stock_type_info/>", u"part_stock_type_info", u"<base_stock_type_info/>", u"base_stock_type_info", 0},
    {TagKind::Pair, 17, u"<part_blankSize/>", u"part_blankSize", u"<base_blankSize/>", u"base_blankSize", 0},
    {TagKind::Pair, 18, u"<part_matCostLabel/>", u"part_matCostLabel", u"<base_matCostLabel/>", u"base_matCostLabel", 0},
    {TagKind::Pair, 19, u"<part_matCost/>", u"part_matCost", u"<base_matCost/>", u"base_matCost", 0},
    {TagKind::Pair, 95, u"<part_ShopRate/>", u"part_ShopRate", u"<base_ShopRate/>", u"base_ShopRate", 0},
    {TagKind::Pair, 96, u"<part_shopRateLabel/>", u"part_shopRateLabel", u"<base_shopRateLabel/>", u"base_shopRateLabel", 0},
    {TagKind::Pair, 97, u"<part_ScrapRate/>", u"part_ScrapRate", u"<base_ScrapRate/>", u"base_ScrapRate", 0},
    {TagKind::Pair, 20, u"<part_numParts/>", u"part_numParts", u"<base_numParts/>", u"base_numParts", 0},
    {TagKind::Pair, 21, u"<part_lotSize/>", u"part_lotSize", u"<base_lotSize/>", u"base_lotSize", 0},
    {TagKind::Pair, 22, u"<part_MaximumPartsPerSheet/>", u"part_MaximumPartsPerSheet", u"<base_MaximumPartsPerSheet/>", u"base_MaximumPartsPerSheet", 0},
    {TagKind::Pair, 23, u"<part_totalNoOfSheetsForLotSize/>", u"part_totalNoOfSheetsForLotSize", u"<base_totalNoOfSheetsForLotSize/>", u"base_totalNoOfSheetsForLotSize", 0},
    {TagKind::Pair, 24, u"<part_costpp/>", u"part_costpp", u"<base_costpp/>", u"base_costpp", 0},
    {TagKind::Pair, 25, u"<part_TemplateName/>", u"part_TemplateName", u"<base_TemplateName/>", u"base_TemplateName", 0},
    {TagKind::Pair, 26, u"<part_TemplateType/>", u"part_TemplateType", u"<base_TemplateType/>", u"base_TemplateType", 0},
    {TagKind::Pair, 27, u"<part_costMat/>", u"part_costMat", u"<base_costMat/>", u"base_costMat", 0},
    {TagKind::Pair, 28, u"<part_percentMat/>", u"part_percentMat", u"<base_percentMat/>", u"base_percentMat", 0},
    {TagKind::Pair, 29, u"<part_costMfg/>", u"part_costMfg", u"<base_costMfg/>", u"base_costMfg", 0},
    {TagKind::Pair, 30, u"<part_percentMfg/>", u"part_percentMfg", u"<base_percentMfg/>", u"base_percentMfg", 0},
    {TagKind::Pair, 31, u"<part_costMD/>", u"part_costMD", u"<base_costMD/>", u"base_costMD", 0},
    {TagKind::Pair, 32, u"<part_percentMD/>", u"part_percentMD", u"<base_percentMD/>", u"base_percentMD", 0},
    {TagKind::Pair, 33, u"<part_MarkupDiscountLabel/>", u"part_MarkupDiscountLabel", u"<base_MarkupDiscountLabel/>", u"base_MarkupDiscountLabel", 0},
    {TagKind::Pair, 34, u"<part_manufacturingprocess/>", u"part_manufacturingprocess", u"<base_manufacturingprocess/>", u"base_manufacturingprocess", 0},
    {TagKind::Pair, 35, u"<part_SetupCostTable/>", u"part_SetupCostTable", u"<base_SetupCostTable/>", u"base_SetupCostTable", 0},
    {TagKind::Pair, 36, u"<part_MachiningSetupCostTbl/>", u"part_MachiningSetupCostTbl", u"<base_MachiningSetupCostTbl/>", u"base_MachiningSetupCostTbl", 0},
    {TagKind::Pair, 37, u"<part_customSetupCostTbl/>", u"part_customSetupCostTbl", u"<base_customSetupCostTbl/>", u"base_customSetupCostTbl", 0},
    {TagKind::Pair, 38, u"<part_OperationSetupCostTbl/>", u"part_OperationSetupCostTbl", u"<base_OperationSetupCostTbl/>", u"base_OperationSetupCostTbl", 0},
    {TagKind::Pair, 121, u"<alternate_QuantitiesTbl/>", u"alternate_QuantitiesTbl", u"", u"", 0},
    {TagKind::Pair, 122, u"<alternate_QuantityPage/>", u"alternate_QuantityPage", u"", u"", 0},
    {TagKind::Pair, 70, u"<part_timeTtlHoleOp/>", u"part_timeTtlHoleOp", u"<base_timeTtlHoleOp/>", u"base_timeTtlHoleOp", 0},
    {TagKind::Pair, 71, u"<part_machiningTimeTtlSetupOp/>", u"part_machiningTimeTtlSetupOp", u"<base_machiningTimeTtlSetupOp/>", u"base_machiningTimeTtlSetupOp", 0},
    {TagKind::Pair, 72, u"<part_costTtlHoleOp/>", u"part_costTtlHoleOp", u"<base_costTtlHoleOp/>", u"base_costTtlHoleOp", 0},
    {TagKind::Pair, 73, u"<part_machiningCostTtlSetupOp/>", u"part_machiningCostTtlSetupOp", u"<base_machiningCostTtlSetupOp/>", u"base_machiningCostTtlSetupOp", 0},
    {TagKind::Pair, 75, u"<part_customCostTtlSetupOp/>", u"part_customCostTtlSetupOp", u"<base_customCostTtlSetupOp/>", u"base_customCostTtlSetupOp", 0},
    {TagKind::Pair, 39, u"<part_CutTbl/>", u"part_CutTbl", u"<base_CutTbl/>", u"base_CutTbl", 0},
    {TagKind::Pair, 40, u"<part_EndCutOpearationsTbl/>", u"part_EndCutOpearationsTbl", u"<base_EndCutOpearationsTbl/>", u"base_EndCutOpearationsTbl", 0},
    {TagKind::Pair, 41, u"<part_BendsTable/>", u"part_BendsTable", u"<base_BendsTable/>", u"base_BendsTable", 0},
    {TagKind::Pair, 42, u"<part_PunchFeatures/>", u"part_PunchFeatures", u"<base_PunchFeatures/>", u"base_PunchFeatures", 0},
    {TagKind::Pair, 43, u"<part_CustomOperations/>", u"part_CustomOperations", u"<base_CustomOperations/>", u"base_CustomOperations", 0},
    {TagKind::Pair, 44, u"<part_CustOpWeightTbl/>", u"part_CustOpWeightTbl", u"<base_CustOpWeightTbl/>", u"base_CustOpWeightTbl", 0},
    {TagKind::Pair, 45, u"<part_qtyTotalCustOpWeight/>", u"part_qtyTotalCustOpWeight", u"<base_qtyTotalCustOpWeight/>", u"base_qtyTotalCustOpWeight", 0},
    {TagKind::Pair, 46, u"<part_costTotalCustOpWeight/>", u"part_costTotalCustOpWeight", u"<base_costTotalCustOpWeight/>", u"base_costTotalCustOpWeight", 0},
    {TagKind::Pair, 47, u"<part_CustOpFaceTbl/>", u"part_CustOpFaceTbl", u"<base_CustOpFaceTbl/>", u"base_CustOpFaceTbl", 0},
    {TagKind::Pair, 48, u"<part_qtyTotalCustOpFace/>", u"part_qtyTotalCustOpFace", u"<base_qtyTotalCustOpFace/>", u"base_qtyTotalCustOpFace", 0},
    {TagKind::Pair, 49, u"<part_costTotalCustOpFace/>", u"part_costTotalCustOpFace", u"<base_costTotalCustOpFace/>", u"base_costTotalCustOpFace", 0},
    {TagKind::Pair, 50, u"<part_CustOpEdgeTbl/>", u"part_CustOpEdgeTbl", u"<base_CustOpEdgeTbl/>", u"base_CustOpEdgeTbl", 0},
    {TagKind::Pair, 51, u"<part_qtyTotalCustOpEdge/>", u"part_qtyTotalCustOpEdge", u"<base_qtyTotalCustOpEdge/>", u"base_qtyTotalCustOpEdge", 0},
    {TagKind::Pair, 52, u"<part_costTotalCustOpEdge/>", u"part_costTotalCustOpEdge", u"<base_costTotalCustOpEdge/>", u"base_costTotalCustOpEdge", 0},
    {TagKind::Pair, 53, u"<part_CustOpStrokeTbl/>", u"part_CustOpStrokeTbl", u"<base_CustOpStrokeTbl/>", u"base_CustOpStrokeTbl", 0},
    {TagKind::Pair, 54, u"<part_qtyTotalCustOpStroke/>", u"part_qtyTotalCustOpStroke", u"<base_qtyTotalCustOpStroke/>", u"base_qtyTotalCustOpStroke", 0},
    {TagKind::Pair, 55, u"<part_costTotalCustOpStroke/>", u"part_costTotalCustOpStroke", u"<base_costTotalCustOpStroke/>", u"base_costTotalCustOpStroke", 0},
    {TagKind::Pair, 56, u"<part_CustOpTimeTbl/>", u"part_CustOpTimeTbl", u"<base_CustOpTimeTbl/>", u"base_CustOpTimeTbl", 0},
    {TagKind::Pair, 57, u"<part_qtyTotalCustOpTime/>", u"part_qtyTotalCustOpTime", u"<base_qtyTotalCustOpTime/>", u"base_qtyTotalCustOpTime", 0},
    {TagKind::Pair, 58, u"<part_costTotalCustOpTime/>", u"part_costTotalCustOpTime", u"<base_costTotalCustOpTime/>", u"base_costTotalCustOpTime", 0},
    {TagKind::Pair, 59, u"<part_CustOpVolumeTbl/>", u"part_CustOpVolumeTbl", u"<base_CustOpVolumeTbl/>", u"base_CustOpVolumeTbl", 0},
    {TagKind::Pair, 60, u"<part_qtyTotalCustOpVolume/>", u"part_qtyTotalCustOpVolume", u"<base_qtyTotalCustOpVolume/>", u"base_qtyTotalCustOpVolume", 0},
    {TagKind::Pair, 61, u"<part_costTotalCustOpVolume/>", u"part_costTotalCustOpVolume", u"<base_costTotalCustOpVolume/>", u"base_costTotalCustOpVolume", 0},
    {TagKind::Pair, 62, u"<part_HoleTbl/>", u"part_HoleTbl", u"<base_HoleTbl/>", u"base_HoleTbl", 0},
    {TagKind::Pair, 66, u"<part_VolumeRemoved/>", u"part_volumeRemovedUnit", u"<base_VolumeRemoved/>", u"base_volumeRemovedUnit", 0},
    {TagKind::Pair, 67, u"<part_costpervolume/>", u"part_costperVolumeUnit", u"<base_costpervolume/>", u"base_costperVolumeUnit", 0},
    {TagKind::Pair, 63, u"<part_VolumeRemovedTtlHoleOp/>", u"part_VolumeRemovedTtlHoleOp", u"<base_VolumeRemovedTtlHoleOp/>", u"base_VolumeRemovedTtlHoleOp", 0},
    {TagKind::Pair, 64, u"<part_MillTbl/>", u"part_MillTbl", u"<base_MillTbl/>", u"base_MillTbl", 0},
    {TagKind::Pair, 10, u"<part_currency/>", u"part_currency", u"<base_currency/>", u"base_currency", 0},
    {TagKind::Pair, 11, u"<cost_currency/>", u"cost_currency", u"", u"", 0},
    {TagKind::Pair, 69, u"<part_timeTotalSetupOp/>", u"part_timeTotalSetupOp", u"<base_timeTotalSetupOp/>", u"base_timeTotalSetupOp", 0},
    {TagKind::Pair, 68, u"<part_costTotalSetupOp/>", u"part_costTotalSetupOp", u"<base_costTotalSetupOp/>", u"base_costTotalSetupOp", 0},
    {TagKind::Pair, 74, u"<part_customTimeTtlSetupOp/>", u"part_customTimeTtlSetupOp", u"<base_customTimeTtlSetupOp/>", u"base_customTimeTtlSetupOp", 0},
    {TagKind::Pair, 76, u"<part_operationTimeTtlSetupOp/>", u"part_operationTimeTtlSetupOp", u"<base_operationTimeTtlSetupOp/>", u"base_operationTimeTtlSetupOp", 0},
    {TagKind::Pair, 77, u"<part_VolumeRemovedTtlMillOp/>", u"part_VolumeRemovedTtlMillOp", u"<base_VolumeRemovedTtlMillOp/>", u"base_VolumeRemovedTtlMillOp", 0},
    {TagKind::Pair, 78, u"<part_timeTtlMillOp/>", u"part_timeTtlMillOp", u"<base_timeTtlMillOp/>", u"base_timeTtlMillOp", 0},
    {TagKind::Pair, 79, u"<part_costTtlMillOp/>", u"part_costTtlMillOp", u"<base_costTtlMillOp/>", u"base_costTtlMillOp", 0},
    {TagKind::Pair, 80, u"<part_operationCostTtlSetupOp/>", u"part_operationCostTtlSetupOp", u"<base_operationCostTtlSetupOp/>", u"base_operationCostTtlSetupOp", 0},
    {TagKind::Pair, 81, u"<part_numTtlCutOp/>", u"part_numTtlCutOp", u"<base_numTtlCutOp/>", u"base_numTtlCutOp", 0},
    {TagKind::Pair, 82, u"<part_cutLengthTtlCutOp/>", u"part_cutLengthTtlCutOp", u"<base_cutLengthTtlCutOp/>", u"base_cutLengthTtlCutOp", 0},
    {TagKind::Pair, 83, u"<part_cutlength/>", u"part_cutLength", u"<base_cutlength/>", u"base_cutLength", 0},
    {TagKind::Pair, 84, u"<part_timeTtlCutOp/>", u"part_timeTtlCutOp", u"<base_timeTtlCutOp/>", u"base_timeTtlCutOp", 0},
    {TagKind::Pair, 86, u"<part_costTtlCutOp/>", u"part_costTtlCutOp", u"<base_costTtlCutOp/>", u"base_costTtlCutOp", 0},
    {TagKind::Pair, 87, u"<part_numTotalCutOp/>", u"part_numTotalCutOp", u"<base_numTotalCutOp/>", u"base_numTotalCutOp", 0},
    {TagKind::Pair, 88, u"<part_costTtlEndCutOp/>", u"part_costTtlEndCutOp", u"<base_costTtlEndCutOp/>", u"base_costTtlEndCutOp", 0},
    {TagKind::Pair, 85, u"<part_timeTtlEndCutOp/>", u"lpart_timeTtlEndCutOp", u"<base_timeTtlEndCutOp/>", u"base_timeTtlEndCutOp", 0},
    {TagKind::Pair, 89, u"<part_costTotalBendOp/>", u"part_costTotalBendOp", u"<base_costTotalBendOp/>", u"base_costTotalBendOp", 0},
    {TagKind::Pair, 90, u"<part_numTotalBendOp/>", u"part_numTotalBendOp", u"<base_numTotalBendOp/>", u"base_numTotalBendOp", 0},
    {TagKind::Pair, 91, u"<part_costTotalPunchOp/>", u"part_costTotalPunchOp", u"<base_costTotalPunchOp/>", u"base_costTotalPunchOp", 0},
    {TagKind::Pair, 92, u"<part_numTotalPunchOp/>", u"part_numTotalPunchOp", u"<base_numTotalPunchOp/>", u"base_numTotalPunchOp", 0},
    {TagKind::Pair, 93, u"<part_costTotalCustomOp/>", u"part_costTotalCustomOp", u"<base_costTotalCustomOp/>", u"base_costTotalCustomOp", 0},
    {TagKind::Pair, 94, u"<part_qtyTotalCustOp/>", u"part_qtyTotalCustOp", u"<base_qtyTotalCustOp/>", u"base_qtyTotalCustOp", 0},
    {TagKind::Pair, 65, u"<part_NoCostTable/>", u"part_NoCostTable", u"<base_NoCostTable/>", u"base_NoCostTable", 0},
    {TagKind::Company, 98, nullptr, u"company_name", nullptr, nullptr, 3392},
    {TagKind::Company, 99, nullptr, u"company_address", nullptr, nullptr, 3393},
    {TagKind::Company, 100, nullptr, u"company_url", nullptr, nullptr, 3394},
    {TagKind::Company, 101, nullptr, u"company_logo", nullptr, nullptr, 3395},
    {TagKind::Company, 102, nullptr, u"person_name", nullptr, nullptr, 3396},
    {TagKind::Company, 103, nullptr, u"person_title", nullptr, nullptr, 3397},
    {TagKind::Company, 104, nullptr, u"person_email", nullptr, nullptr, 3398},
    {TagKind::Single, 105, u"(###) ###-####", u"person_phone", nullptr, nullptr, 0},
    {TagKind::Single, 106, u"<input_01/>", u"quote_number", nullptr, nullptr, 0},
    {TagKind::Single, 107, u"<input_02/>", u"rfq_number", nullptr, nullptr, 0},
    {TagKind::Single, 108, u"<input_03/>", u"customer_company", nullptr, nullptr, 0},
    {TagKind::Single, 109, u"<input_04/>", u"customer_contact_name", nullptr, nullptr, 0},
    {TagKind::Single, 110, u"<input_05/>", u"customer_contact_info", nullptr, nullptr, 0},
    {TagKind::Single, 111, u"<input_06/>", u"quote_prepared_by", nullptr, nullptr, 0},
    {TagKind::Single, 112, u"<input_07/>", u"quote_date", nullptr, nullptr, 0},
    {TagKind::Unit, 113, u"<part_thickness_unit/>", nullptr, u"<base_thickness_unit/>", nullptr, 0},
    {TagKind::Unit, 114, u"<part_stock_type_info_unit/>", nullptr, u"<base_stock_type_info_unit/>", nullptr, 0},
    {TagKind::Unit, 115, u"<part_blankSize_unit/>", nullptr, u"<base_blankSize_unit/>", nullptr, 0},
    {TagKind::Unit, 116, u"<part_matCost_unit/>", nullptr, u"<base_matCost_unit/>", nullptr, 0},
    {TagKind::Unit, 117, u"<part_costpp_unit/>", nullptr, u"<base_costpp_unit/>", nullptr, 0},
    {TagKind::Unit, 118, u"<percent_change/>", nullptr, u"<base_percent_change/>", nullptr, 0},
    {TagKind::Unit, 119, u"<baseline_cost/>", nullptr, u"<base_baseline_cost/>", nullptr, 0},
    {TagKind::Unit, 120, u"<baseline_unit/>", nullptr, u"<base_baseline_cost_unit/>", nullptr, 0},
    {TagKind::Pair, 123, u"<part_imgIsometric/>", u"part_imgIsometric", u"<base_imgIsometric/>", u"base_imgIsometric", 0},
    {TagKind::Pair, 124, u"<part_imgIsoWStock/>", u"part_imgIsoWStock", u"<base_imgIsoStock/>", u"base_imgIsoStock", 0},
    {TagKind::Pair, 125, u"<part_DateTime/>", u"part_DateTime", u"<base_DateTime/>", u"base_DateTime", 0},
    {TagKind::Pair, 126, u"<part_numParts/>", u"part_numParts", u"<base_numParts/>", u"base_numParts", 0},
    {TagKind::Pair, 127, u"<part_LotSizeLabel/>", u"part_LotSizeLabel", u"<base_LotSizeLabel/>", u"base_LotSizeLabel", 0},
    {TagKind::Pair, 128, u"<part_lotSize/>", u"part_lotSize", u"<base_lotSize/>", u"base_lotSize", 0},
    {TagKind::Pair, 129, u"<part_costpp/>", u"part_costpp", u"<base_costpp/>", u"base_costpp", 0},
    {TagKind::Pair, 130, u"<part_TemplateName/>", u"part_TemplateName", u"<base_TemplateName/>", u"base_TemplateName", 0},
    {TagKind::Pair, 131, u"<part_currency/>", u"part_currency", u"<base_currency/>", u"base_currency", 0},
    {TagKind::Pair, 132, u"<part_timepp/>", u"part_timepp", u"<base_timepp/>", u"base_timepp", 0},
    {TagKind::Pair, 133, u"<part_costTTprice/>", u"part_costTTprice", u"<base_costTTprice/>", u"base_costTTprice", 0},
    {TagKind::Pair, 134, u"<part_SetupTime/>", u"part_SetupTime", u"<base_SetupTime/>", u"base_SetupTime", 0},
    {TagKind::Pair, 135, u"<part_OperationTime/>", u"part_OperationTime", u"<base_OperationTime/>", u"base_OperationTime", 0},
};

// The body's setups in the order the report lists them: feature setups, then the stored lists (those the
// template always includes, the user's own, the template setups the user added).
SheetMetalSetupList ListSheetMetalSetups(SheetMetalBodyInterface& body) {
  // Collects pointers, not setups: the objects stay with whoever owns them, and nothing here
  // releases them. The order matters beyond the layout, because GetSetupTimeByName takes the first
  // setup whose name fits.
  SheetMetalSetupList setups;
  body.GetFeatureSetups(setups);
  // One list serves the three calls below, and after each call its whole content is appended to
  // the result. This relies on each getter replacing what the list held. With lists of 2, 1 and 3
  // setups the result grows by 6; getters that added to the list instead would make it grow by 2 +
  // 3 + 6 = 11.
  SheetMetalSetupList stored;
  // The braces hold pointers to member functions, called in the order written, so that order is
  // the report's order. The loop variable's type is deduced from them, which requires all the
  // getters to have exactly the same signature; a further list with a different parameter or
  // return type needs a call of its own.
  for (auto list : {&SheetMetalBodyInterface::GetTemplateSetupCosts, &SheetMetalBodyInterface::GetLocalSetupCosts,
                    &SheetMetalBodyInterface::GetSetupCosts}) {
    (body.*list)(stored);
    // Appends at the end, so earlier entries keep their place. Entries are neither compared nor
    // filtered: null pointers and setups with equal names pass through, and the reader of the list
    // has to deal with them.
    setups.insert(setups.end(), stored.begin(), stored.end());
  }
  // Empty when the body has no setups; callers need no special case, since a loop over it simply
  // does nothing.
  return setups;
}

}  // namespace

// Prepares a report for one sheet-metal body, and comes before ShowMessage, ShowOpenFailedMessage
// and GetSetupTimeByName, which read the fields set here. A null body is accepted: the tags do not
// depend on it, and the time lookup then answers 0.
void InitSheetMetalReportTags(SheetMetalCostReport& report, HMODULE module, SheetMetalBodyInterface* body) {
  // This call names no report, so the module it sets is not tied to this one, and preparing
  // another report with a different module sets it anew. The report's own resourceModule, assigned
  // below, is what its message methods use.
  SetReportResourceModule(module);
  report.body = body;
  // A report has one body to describe. Clearing the machining pointer keeps an object that served
  // a machining body before from carrying two bodies at once.
  report.machiningBody = nullptr;
  report.resourceModule = module;
  // Table order is part of the behaviour where placeholders repeat: <part_currency/> comes first
  // with id 10 and again with id 131, and <part_costpp/> first with id 24 and again with id 129.
  // Moving a later row above the earlier one changes which id the placeholder leads to, so new
  // rows should not be sorted in by number.
  RegisterReportTagRows(report, module, kSheetMetalReportTags);
}

// Shows the text with the given id from the report's own module and returns once the user has
// closed the box. Two modules are involved: title, heading and message come from the report's
// module, the dialog and its button text from the bridge's, so an id is only meaningful together
// with its module.
void SheetMetalCostReport::ShowMessage(UINT messageId) {
  // Title and heading are used by the report box alone; the plain box further down shows just the
  // message.
  const CString title = mvuLoadString(resourceModule, kSheetMetalReportTitleText);
  const CString heading = mvuLoadString(resourceModule, kSheetMetalReportHeadingText);
  const CString message = mvuLoadString(resourceModule, messageId);
  // The bridge may be absent, and a bridge may also have no resource module. Both cases end in the
  // same null module and therefore in the same plain box.
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  // The report box's dialog and button live in the bridge's resources; without them the message still
  // reaches the user in a plain box.
  HMODULE bridgeModule = bridge ? bridge->GetBridgeResourceModule() : nullptr;
  // Leaving here also keeps the resource scope and the dialog from being set up with a null
  // module. The two zeros ask MFC for a plain OK box without a help topic.
  if (!bridgeModule) {
    AfxMessageBox(message, 0, 0);
    return;
  }
  // The scope needs a name: an unnamed temporary would end at the semicolon, before the dialog is
  // created. Being declared ahead of the box, it is also destroyed after it, so it covers the
  // box's whole life, DoModal included.
  const mvuResourceScope scope(bridgeModule);
  mvcMessageBox box(nullptr);
  // Content and button are set before DoModal, because that call comes back only after the box has
  // closed.
  box.SetContent(title, heading, message, 1, 0);
  // The text id belongs to the bridge's module, unlike the three texts above; loading it from
  // resourceModule would look up a different string table.
  box.AddButton(mvuLoadString(bridgeModule, kSheetMetalReportButtonText), 0);
  // The result is dropped: only one button is added here, so there is no answer to act on.
  box.DoModal();
}

// Goes straight to the plain MFC box, so it works without the bridge and has no report title or
// heading.
void SheetMetalCostReport::ShowOpenFailedMessage(const CString& path) {
  CString text = mvuLoadString(resourceModule, kSheetMetalOpenFailedText);
  // Find gives the index of the first marker or -1, and index 0 is a valid hit for a text that
  // begins with it; hence the test for >= 0 below.
  const int at = text.Find(u"%s");
  // The 2 skips the marker's two characters. For "Open %s now" the marker is at 5: Left(5) gives
  // "Open ", Mid(7) gives " now", and the path goes between them. Joining the pieces instead of
  // using the text as a format string leaves percent signs in the path as they are. Only the first
  // marker is replaced.
  if (at >= 0) text = text.Left(at) + path + text.Mid(at + 2);
  AfxMessageBox(text, 0, 0);
}

// Finds the time of the first setup with this name, ignoring case, in the order
// ListSheetMetalSetups gives. The result 0 is ambiguous: there is no body, no setup has the name,
// or the setup found takes no time.
double SheetMetalCostReport::GetSetupTimeByName(CString name) {
  if (!body) return 0.0;
  // The list is built anew on every call, so setups added to the body since the last call are
  // seen, at the price of four getter calls per lookup. The loop keeps the returned list alive
  // until it ends.
  for (mvcSetupCostInterface* setup : ListSheetMetalSetups(*body)) {
    // The null test must stay in front, since the lists may hold null entries. With a feature
    // setup "Laser" of 5 and a stored setup "LASER" of 8, asking for "laser" gives 5: feature
    // setups come first, and times are not added up.
    if (setup && setup->GetName().CompareNoCase(name) == 0) return setup->GetTime();
  }
  return 0.0;
}

// Only the path is stored here; the key tables, the module and the body arrive with AdoptTagMaps.
SheetMetalDocumentReport::SheetMetalDocumentReport(const CString& path) : activeDocPath(path) {}

// Takes over tables built elsewhere. They come by value and are moved on, so a caller that moves
// them in pays for no copy, while one that passes its own variables keeps them unchanged. Several
// parameters share a type, so the compiler does not notice singles, parts and bases given in the
// wrong order. All six should stem from the same registration, or a placeholder and its id may
// lead to different keys.
void SheetMetalDocumentReport::AdoptTagMaps(HMODULE module, SheetMetalBodyInterface* reportBody,
                                            ReportKeyTable singles, ReportKeyTable parts, ReportKeyTable bases,
                                            std::map<int, CString> singleKeyIds, std::map<int, CString> partKeyIds,
                                            std::map<int, CString> baseKeyIds) {
  // Each assignment replaces the table held before; nothing is merged, so a second call leaves no
  // tags of the first.
  placeholderToKey = std::move(singles);
  partPlaceholderToKey = std::move(parts);
  basePlaceholderToKey = std::move(bases);
  idToKey = std::move(singleKeyIds);
  // Part and baseline need a map each because a pair shares one id: id 7 stands for part_imgFolded
  // on one side and base_imgFolded on the other, and a single map could hold just one of them.
  idToPartKey = std::move(partKeyIds);
  idToBaseKey = std::move(baseKeyIds);
  // Unlike InitSheetMetalReportTags, this does not call SetReportResourceModule; only this
  // object's own module changes.
  resourceModule = module;
  body = reportBody;
}

// Overwrites the caller's string and returns that same string, so the call can stand inside an
// expression. The reference is good for as long as the caller's variable lives, and earlier
// content is lost, not extended.
CString& FormatMinutesAsHMS(CString& text, double minutes) {
  text = FormatMinutesHMS(minutes);
  return text;
}

}  // namespace Weldment
