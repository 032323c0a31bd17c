// The view classes behind the library's create functions: the library's own part and assembly views unless
// another maker is registered (tests put theirs); without a maker the create function answers null and the
// engine costs without a tree.
#pragma once

#include "mrvExport.h"

class CWnd;

namespace Weldment {

class WeldmentTreeViewInterface;

enum class TreeViewKind { Part, Assembly };

// Makes a view whose window is a child of `parent` and shown; null when it could not be made.
using TreeViewCreator = WeldmentTreeViewInterface* (*)(CWnd* parent);

// Replaces the maker of a kind (null removes it). Exported so that a view library or a test can fill it.
MRV_EXPORT void RegisterTreeViewCreator(TreeViewKind kind, TreeViewCreator creator);
// The maker a kind has now (null when none).
MRV_EXPORT TreeViewCreator GetTreeViewCreator(TreeViewKind kind);

}  // namespace Weldment
