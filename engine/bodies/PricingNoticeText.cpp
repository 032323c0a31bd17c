// Loads the bodies' pricing notices from the engine's language module.
#include "PricingNoticeText.h"

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "mvuTextHelpers.h"

namespace Weldment {

CString PricingNoticeText(UINT id, const CString& subject) {
  // Peek: a notice is read by every view and needs no registration message when the add-in is absent.
  CostingAppBridgeInterface* bridge = PeekCostingAppBridge();
  const CString sentence = bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
  CString text;
  text.Format(sentence.GetString(), subject);
  return text;
}

CString StandInNotice(const CString& modelMaterial, const CString& pricedMaterial) {
  CString notice = PricingNoticeText(kMaterialNotInTemplateNotice, modelMaterial);
  if (!pricedMaterial.IsEmpty()) notice += PricingNoticeText(kMaterialStandsInNotice, pricedMaterial);
  return notice;
}

CString NoticeMaterial(const CString& name) {
  return name.IsEmpty() ? PricingNoticeText(kItsMaterialText) : name;
}

CString ReportFigureText(const CString& text, bool notCosted, const CString& leftOut) {
  if (notCosted) return PricingNoticeText(kComponentNotCostedText);
  return leftOut.IsEmpty() ? text : text + u" " + PricingNoticeText(kPartialFigureText, leftOut);
}

}  // namespace Weldment
