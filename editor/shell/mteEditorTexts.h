// The texts of the editor library's own string table: template extensions and the names of the default
// multibody templates and of their folders. They are file names, never translated.
#pragma once

namespace Weldment::mteEditorTexts {

inline constexpr const char16_t* kSheetMetalExtension = u"mrvcts";  // kind 1
inline constexpr const char16_t* kMachiningExtension = u"mrvctm";   // kind 2
inline constexpr const char16_t* kMultibodyExtension = u"mrvctc";   // kind 3
inline constexpr const char16_t* kDefaultMultibodyEnglish = u"MultiBodyTemplate_default(EnglishStandard)";
inline constexpr const char16_t* kDefaultMultibodyMetric = u"MultiBodyTemplate_default(Metric)";
inline constexpr const char16_t* kLanguagesFolder = u"lang";
inline constexpr const char16_t* kTemplatesFolder = u"Costing templates";

// The extension of a template kind (1, 2, 3); empty for another kind.
inline const char16_t* ExtensionOfKind(int kind) {
  switch (kind) {
    case 1: return kSheetMetalExtension;
    case 2: return kMachiningExtension;
    case 3: return kMultibodyExtension;
    default: return u"";
  }
}

}  // namespace Weldment::mteEditorTexts
