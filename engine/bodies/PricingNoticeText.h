// The sentences the bodies' pricing notices are made of, kept in the engine's language module so that each
// language says them in its own words; %s holds the material, feature or shape a sentence names.
#pragma once

#include "base/CString.h"
#include "base/WinTypes.h"
#include "mrvExport.h"

namespace Weldment {

constexpr UINT kNoMachiningTemplateNotice = 3236;
constexpr UINT kNoSheetMetalTemplateNotice = 3237;
constexpr UINT kMaterialNotInTemplateNotice = 3238;
constexpr UINT kMaterialStandsInNotice = 3239;
constexpr UINT kNoBlockPriceNotice = 3240;
constexpr UINT kNoPlatePriceNotice = 3241;
constexpr UINT kNoCylinderPriceNotice = 3242;
constexpr UINT kNoStockPriceNotice = 3243;
constexpr UINT kNoMaterialPriceNotice = 3244;
constexpr UINT kNoSheetThicknessNotice = 3245;
constexpr UINT kNoSheetPriceNotice = 3246;
constexpr UINT kFeatureNotPricedNotice = 3247;
constexpr UINT kNoMoldCostNotice = 3248;
constexpr UINT kItsMaterialText = 3249;
// A molding or printing process the template or the body gives no time or rate for (%s: the process).
constexpr UINT kNoProcessMachineNotice = 3285;
constexpr UINT kNoCycleTimeNotice = 3286;
constexpr UINT kNoCoolingDataNotice = 3289;
constexpr UINT kNoPrintingSpeedNotice = 3290;
// What a report prints in place of the figures of a component that is not costed.
constexpr UINT kComponentNotCostedText = 3278;
// What a report prints after a figure that leaves out bodies that could not be costed (%s: their names).
constexpr UINT kPartialFigureText = 3293;

// The sentence `id` of the engine's language module with `subject` in place of its %s; empty when the
// add-in's bridge or its module is missing.
MRV_EXPORT CString PricingNoticeText(UINT id, const CString& subject = CString());

// The notice of a body whose model names `modelMaterial`, which the template lacks, while `pricedMaterial`
// (none when empty) would be priced in its place.
MRV_EXPORT CString StandInNotice(const CString& modelMaterial, const CString& pricedMaterial);

// A material name for a sentence: the name, or "its material" when the body has none.
MRV_EXPORT CString NoticeMaterial(const CString& name);

// A figure's text as a report prints it: "not costed" when `notCosted`, else the text followed by the mark
// of a partial figure when `leftOut` names the bodies it leaves out, else the text as it is.
MRV_EXPORT CString ReportFigureText(const CString& text, bool notCosted, const CString& leftOut);

}  // namespace Weldment
