// What the multiple-selection and weldment pages share: the multibody template files the project lists,
// the check a template path from a document or a template row must pass before it is added, opened or
// handed to the editor, and the strict reading of a number typed into a field.
#pragma once

#include <memory>
#include <vector>

#include "base/CString.h"

class CWnd;

namespace Weldment {

class WeldmentTemplateInterface;

// The project's multibody template files ("mrvctc"), in the project's order; empty without a project.
std::vector<CString> MultibodyTemplateFiles();

// An existing regular file whose extension is `extension` (".mrvctc", any case).
bool IsTemplateFileOf(const CString& path, const char16_t* extension);

// The sub-template a multibody template names, as the engine resolves it: the file the store opens, else a
// regular file of the same title and the sub-template's extension beside the multibody template. Empty
// when neither exists (the sub-template is missing).
CString SubTemplatePathOf(WeldmentTemplateInterface& multibody, bool machining);

// The number a field holds: the text must start with a finite number; a unit or "%" may follow.
bool ReadTypedNumber(const CWnd* field, double& value);

// Strict form for costs: the whole text (trimmed) is one finite number.
bool ReadWholeNumber(const CString& text, double& value);

}  // namespace Weldment
