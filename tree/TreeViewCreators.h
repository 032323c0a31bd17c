// The view classes behind the library's create functions. The part and the assembly tree views register
// their makers here; until one is registered the matching create function answers null and the engine
// costs without a tree.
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

}  // namespace Weldment
