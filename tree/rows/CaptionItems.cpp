// The caption rows of bodies and parts.
#include "CaptionItems.h"

#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "MachiningBodyInterface.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "RowTexts.h"

namespace Weldment {

namespace {
using mrv::tree::rows::LoadText;
using namespace mrv::tree::rows::texts;


// Works out the names, tooltips and pictures of rows that describe a body or a part, reading the
// model afresh on each call and storing no text. A part goes through ResolvePart and
// ConfigurationOf, and then DescribedBody or PartTemplatePath picks what to show. Where a row has
// both a body and a part, the part decides. The exclusion mark is read from the row's own part,
// not from the resolved one, and its text replaces the ordinary tooltip. Type and kind numbers
// become texts by their place in a table, and a number outside the table gives an empty text.
CString MethodText(HMODULE module, int32_t type) {
  static constexpr unsigned kTexts[] = {3193, 3194, 3179, 3195, 3196, 3197, 3198};
  if (type < 0 || type >= static_cast<int32_t>(std::size(kTexts))) return CString();
  return LoadText(module, kTexts[type]);
}

// The kind is the index into the table, so the order of the entries is the mapping: kind 2 loads
// text 3095, while -1 or 7 gives an empty text. Both bounds are tested before indexing because the
// kind is signed.
CString CostBasisKindText(HMODULE module, int32_t kind) {
  static constexpr unsigned kTexts[] = {3091, 3105, 3095, 3098, 3103, 3123, 3125};
  if (kind < 0 || kind >= static_cast<int32_t>(std::size(kTexts))) return CString();
  return LoadText(module, kTexts[kind]);
}

ConfigInterface* ConfigurationOf(PartInterface* part) { return part ? part->GetConfiguration(-1) : nullptr; }

// The template path a part row shows: the configuration's, or its single body's.
CString PartTemplatePath(ConfigInterface* configuration) {
  if (!configuration) return CString();
  // Only a configuration with exactly one body shows that body's own template; with none, or with
  // two or more, the configuration's path is used.
  if (configuration->GetBodies().size() != 1) return configuration->GetTemplatePath();
  BodyInterface* single = configuration->GetBodies().front();
  return single ? CString(single->GetTemplatePath()) : CString();
}
}  // namespace

// Falls back to the given part when there is no assembly or when the resolved object is not a
// PartInterface. A non-null argument therefore never gives null, and CostingMethodItem::GetName
// relies on that when it uses the result unchecked.
PartInterface* ResolvePart(PartInterface* part) {
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  if (!assembly || !part) return part;
  auto* resolved = dynamic_cast<PartInterface*>(assembly->ResolvePartWrapper(part));
  return resolved ? resolved : part;
}

// An active body wins even when it is not the first in the list. The result is null for a null
// configuration or one without bodies, so callers must test it.
BodyInterface* DescribedBody(ConfigInterface* configuration) {
  if (!configuration) return nullptr;
  if (BodyInterface* active = configuration->GetActiveBody()) return active;
  return configuration->GetBodies().empty() ? nullptr : configuration->GetBodies().front();
}

// ---- costing method ----

CostingMethodItem::CostingMethodItem(BodyInterface* body, PartInterface* part, HMODULE resourceModule)
    : TreeViewNode(nullptr), body(body), part(part), resourceModule(resourceModule) {}

// The body's text is only a first answer: with a part set, every path below replaces or empties
// it.
void CostingMethodItem::GetName(CString& out) {
  out.Empty();
  if (body) out = MethodText(resourceModule, body->GetBodyType());
  if (!part) return;
  PartInterface* resolved = ResolvePart(part);
  if (!resolved->IsSingleBody()) {
    out = LoadText(resourceModule, kMultibodyMethodText);
    return;
  }
  BodyInterface* single = DescribedBody(ConfigurationOf(resolved));
  if (!single) {
    out.Empty();
    return;
  }
  const int32_t type = single->GetBodyType();
  out = MethodText(resourceModule, type);
  CString detail;
  single->GetStockTypeText(&detail);
  // Type 2 shows the method alone, and so does an empty detail. GetToolTip takes this text apart
  // again at the dash, so the separator here and the split there must stay in step.
  if (type != 2 && !detail.IsEmpty()) out += u" - " + detail;
}

CString CostingMethodItem::GetToolTip(int) {
  CString name;
  GetName(name);
  if (part) {
    if (part->GetInstanceMark()) return LoadText(resourceModule, kExcludedTip);
    if (!part->IsSingleBody()) return LoadText(resourceModule, kPartTypeTip) + name;
    // Splits at the first dash, so later dashes stay in the detail: "A - B-C" gives "A" and "B-C"
    // once trimmed. Without a dash the whole name is the method and the detail line ends empty.
    const int dash = name.Find(u'-');
    CString before = dash < 0 ? name : name.Left(dash);
    CString after = dash < 0 ? CString() : name.Mid(dash + 1);
    before.TrimRight();
    after.TrimLeft();
    return LoadText(resourceModule, kMethodTip) + u": " + before + u"\n" + LoadText(resourceModule, kMethodDetailTip) +
           u": " + after;
  }
  if (body) {
    // Exclusion is tested before pending costs, so an excluded body shows the exclusion text even
    // when both apply.
    if (body->IsExcluded()) return LoadText(resourceModule, kExcludedTip);
    if (body->GetCostsPending() != 0) return LoadText(resourceModule, kBodyProblemTip);
    return LoadText(resourceModule, kMethodTip) + u": " + name;
  }
  return CString();
}

// ---- template ----

TemplateItem::TemplateItem(BodyInterface* body, PartInterface* part, HMODULE resourceModule)
    : TreeViewNode(nullptr), body(body), part(part), resourceModule(resourceModule) {}

CString TemplateItem::TemplatePath(bool& found) {
  found = false;
  // A part without a configuration leaves found false and does not fall back to the body. An empty
  // path with found true is a different case: GetName still passes it to TemplateFileTitle.
  if (part) {
    ConfigInterface* configuration = ConfigurationOf(ResolvePart(part));
    found = configuration != nullptr;
    return PartTemplatePath(configuration);
  }
  if (body) {
    found = true;
    return body->GetTemplatePath();
  }
  return CString();
}

void TemplateItem::GetName(CString& out) {
  bool found = false;
  const CString path = TemplatePath(found);
  out = found ? mrv::tree::rows::TemplateFileTitle(path) : CString();
}

CString TemplateItem::GetToolTip(int) {
  if (part) {
    if (part->GetInstanceMark()) return LoadText(resourceModule, kExcludedTip);
  } else if (body) {
    if (body->IsExcluded()) return LoadText(resourceModule, kExcludedTip);
    if (body->GetCostsPending() != 0) return LoadText(resourceModule, kBodyProblemTip);
  }
  bool found = false;
  const CString path = TemplatePath(found);
  return found ? path : CString();
}

// ---- material ----

MaterialItem::MaterialItem(PartInterface* part, HMODULE resourceModule)
    : TreeViewNode(nullptr), part(part), resourceModule(resourceModule) {}

void MaterialItem::GetName(CString& out) {
  out.Empty();
  if (!part) return;
  if (BodyInterface* described = DescribedBody(ConfigurationOf(ResolvePart(part)))) out = described->GetMaterialName();
}

// GetImageName and GetToolTip both use this, so picture and tooltip follow the same test. Only the
// first notice is taken. An excluded part returns its tooltip earlier, though its picture can
// still be the warning.
CString MaterialItem::MaterialNotice() {
  BodyInterface* described = part ? DescribedBody(ConfigurationOf(ResolvePart(part))) : nullptr;
  if (!described) return CString();
  const PricingState state = described->GetPricingState();
  return state.notCosted || state.materialNotPriced ? state.notices.front() : CString();
}

CString MaterialItem::GetToolTip(int) {
  if (!part) return CString();
  if (part->GetInstanceMark()) return LoadText(resourceModule, kExcludedTip);
  CString name;
  GetName(name);
  CString tip = LoadText(resourceModule, kMaterialTip) + u": " + name;
  // The material's figure is no price: the tooltip says why beside its name.
  const CString notice = MaterialNotice();
  if (!notice.IsEmpty()) tip += u"\n" + notice;
  return tip;
}

CString MaterialItem::GetImageName() { return MaterialNotice().IsEmpty() ? CString(u"MaterialItem") : CString(u"WarningImage"); }

// ---- cost basis of a custom-cost body ----

CustomBodyFeatureItem::CustomBodyFeatureItem(BodyInterface* body, HMODULE resourceModule)
    : TreeViewNode(nullptr), body(body), resourceModule(resourceModule) {}

void CustomBodyFeatureItem::GetDisplayName(CString& out) {
  out.Empty();
  if (!body) return;
  // The order of the tests matters: a custom density hides an imported cost index, and the general
  // text is left for bodies with neither.
  if (body->HasCustomDensity()) {
    out = LoadText(resourceModule, kCostPerVolumeText) + u" - " +
          mrv::tree::rows::FormatValue(14, body->GetCustomDensity(), 2);
    return;
  }
  if (body->HasImportedCostIndex()) {
    out = CostBasisKindText(resourceModule, body->GetImportedCostIndex());
    double diameter = 0.0;
    if (auto* machining = dynamic_cast<MachiningBodyInterface*>(body)) diameter = machining->GetImportedCostBasis();
    // A negative basis leaves the diameter out; zero is still shown.
    if (diameter >= 0.0) out += u" - \u00D8" + mrv::tree::rows::FormatValue(0, diameter, 2);
    return;
  }
  out = LoadText(resourceModule, kCustomCostMethodText);
}

CString CustomBodyFeatureItem::GetToolTip(int) {
  if (!body) return CString();
  // Matches the first two cases of GetDisplayName: those bodies show their volume, converted by
  // ToTemplateVolume, and the remaining ones their total cost.
  if (body->HasCustomDensity() || body->HasImportedCostIndex())
    return mrv::tree::rows::FormatValue(13, body->ToTemplateVolume(body->GetHostBodyVolume()), 6);
  return mrv::tree::rows::FormatValue(12, body->GetTotalCost(false, nullptr), 4);
}

// A custom cost alone replaces nothing, so the mark needs an imported cost as well.
bool CustomBodyFeatureItem::IsValueOverridden() { return body && body->HasImportedCost() && body->HasCustomCost(); }

}  // namespace Weldment
