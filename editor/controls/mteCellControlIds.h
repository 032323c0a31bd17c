// The editor's cell control ids. Each id is also the id of a string of the editor library whose text is
// the name the control is registered under; the table keeps those names for the grids and the tests.
#pragma once

#include <array>

#include "base/WinTypes.h"

namespace Weldment {

enum mteCellControlId : WORD {
  mteMaterialGeneralCmbId = 110,
  mteMaterialSpecificCmbId = 111,
  mteSelectionTypeCmbId = 121,
  mteSetupDistributionCmbId = 122,
  mteAlwaysIncludedCmbId = 123,
  mteRadioButtonId = 131,
  mteStockTypeCmbId = 137,
  mteMaterialUserNameCmbId = 139,
  mteLibraryFeaturesCmbId = 140,
  mteMachineOperationCmbId = 145,
  mteToolTypeCmbId = 146,
  mteSurfaceFinishingCmbId = 147,
  mteThicknessCmbId = 151,
  mteCutCmbId = 156,
  mteBendCmbId = 157,
  mtePunchCmbId = 158,
  mteEditCtrlId = 165,
  mteProcessTypeCmbId = 167,
  mteStandardCmbId = 169,
  mteShapeCmbId = 170,
  mteSizeCmbId = 171,
  mteCheckBoxId = 173,
  mteUnitSymbolCmbId = 174,
  mteStandardGridCmbId = 190,
  mteProfileGridCmbId = 191,
  mteProfileSizeGridCmbId = 192,
  mteWeldBeadsMethodsCmbId = 193,
  mteCutMethodCmbId = 195,
  mteUnitsCmbId = 196,
  mteSetupCategoryCmbId = 198,
  mteSetupStructureCmbId = 199,
  mteMaterialClassCmbId = 200,
};

// Window style of every combo cell: WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST.
constexpr DWORD mteComboCellStyle = 0x200103;

struct mteCellControlName {
  WORD id;
  const char16_t* name;
};

inline constexpr std::array<mteCellControlName, 32> mteCellControlNames{{
    {110, u"mvcTEMaterialGeneralCmb"},    {111, u"mvcTEMaterialSpecificCmb"},
    {121, u"mvcTESelectionTypeCmb"},      {122, u"mvcTESetupDistributionCmb"},
    {123, u"mvcTEAlwaysIncludedCmb"},     {131, u"mvcTERadioButton"},
    {137, u"mteTEStockTypeGridCmb"},      {139, u"mteTEMaterialUserNameGridCmb"},
    {140, u"mteTELibtaryFeaturesGridCmb"}, {145, u"mteTEMachineOperationGridCmb"},
    {146, u"mteTEToolTypeGridCmb"},       {147, u"mteTESurfaceFinishingGridCmb"},
    {151, u"mteTEThicknessGridCmb"},      {156, u"mteTECutGridCmb"},
    {157, u"mteTEBendGridCmb"},           {158, u"mteTEPunchGridCmb"},
    {165, u"mteEditCtrl"},                {167, u"WeldmentProcessTypeCmb"},
    {169, u"mteStandardCmb"},             {170, u"mteShapeCmb"},
    {171, u"mteSizeCmb"},                 {173, u"mvcTECheckBox"},
    {174, u"WeldmentUnitSmb"},            {190, u"mteTEStandardGridCmb"},
    {191, u"mteTEProfileGridCmb"},        {192, u"mteTEProfileSizeGridCmb"},
    {193, u"mteTEWeldBeadsMethods"},      {195, u"mteTECutMethodGridCmb"},
    {196, u"mvcTEUnitsCmb"},              {198, u"mvcTESetupCategoryCmb"},
    {199, u"mvcTESetupStructureCmb"},     {200, u"mvcTEMaterialClassCmb"},
}};

}  // namespace Weldment
