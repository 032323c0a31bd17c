// The fifteen pages of a machining template document in their order: caption, dialog, place in the
// command tree and how each is made. Pages whose class belongs to a library part that is not there yet are
// made as blank pages that keep their caption and dialog id, so that the tree, the navigation lock and the
// save state of the document are complete without them.
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "costingDelegateDefine.h"
#include "pages/mteMachiningTab.h"

#include "base/CString.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::Machining {

// Where a page sits in the document.
enum class MachiningPageRole { General, Material, Machines, Operation, Rules };

using MachiningPageCreator = mteTabBase* (*)(CWnd* pParent, const CString& caption,
                                              MachiningTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
                                              HINSTANCE hLibraryResources, UINT dialogId);
// The event a material page raises after its row scan; null for a page without one.
using MachiningStateEvent = costingDelegateDefine::delegate<void()>* (*)(mteTabBase* page);

struct MachiningPageEntry {
  UINT captionId;
  UINT dialogId;
  MachiningPageRole role;
  MachiningPageCreator create;
  MachiningStateEvent stateEvent;
};

// The maker of a page and the event it raises after its row scan. The table names the material pages only by a
// declaration (their sources keep the material grids' names out of its one); each such page's source
// instantiates its maker from MachiningPageMaker.h.
template <class Page>
struct MachiningPageMaker {
  static mteTabBase* Create(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                            HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, UINT dialogId);
  static costingDelegateDefine::delegate<void()>* StateEvent(mteTabBase* page);
};

// The pages in creation order (the order of the page list).
const std::vector<MachiningPageEntry>& MachiningPageTable();

// The text with each "%s" replaced, in order, by the next value; the values are never read as formats,
// so a path holding "%" stays as it is. Placeholders without a value are left as they are.
CString FillTextPlaceholders(const CString& text, std::initializer_list<CString> values);

}  // namespace Weldment::Machining
