// The node base's defaults and its value and time texts.
#include "TreeViewNode.h"

#include <cmath>

#include "EstimateTreeServices.h"
#include "TreeViewNodePool.h"
#include "UnitSystemInterface.h"
#include "mvuDateTimeHelpers.h"

#include "base/Time.h"

// Supplies what a tree row does when its class overrides nothing: queries answer with neutral
// values, several setters ignore their argument, and the name, flags and child list are plain
// members. Text building goes through the virtual getters, so a class that overrides GetValue or
// GetTime still gets its text formatted here. Linking is one-sided: neither the constructor nor
// SetParent enters the node in the parent's child list, and AddChild leaves the child's parent as
// it was, so callers keep both sides in step.
TreeViewNode::TreeViewNode(TreeViewNode* parent) : m_parent(parent) {}

TreeViewNode::~TreeViewNode() = default;

// The address sanitizer keeps its own watch over the heap (a node used after its delete, a node never
// deleted), which places reused inside the pool would hide from it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MRV_NODES_FROM_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MRV_NODES_FROM_HEAP 1
#endif

// The same macro must switch both operators, since memory from one allocator cannot be handed back
// to the other.
void* TreeViewNode::operator new(std::size_t size) {
#ifdef MRV_NODES_FROM_HEAP
  return ::operator new(size);
#else
  return TreeViewNodePool::OfThread().Allocate(size);
#endif
}

// The pool picks its free list by `size`: 200 bytes map to class 12, whose places hold 208.
void TreeViewNode::operator delete(void* node, std::size_t size) noexcept {
#ifdef MRV_NODES_FROM_HEAP
  (void)size;
  ::operator delete(node);
#else
  TreeViewNodePool::OfThread().Deallocate(node, size);
#endif
}

uintptr_t TreeViewNode::GetKey() { return 0; }
void TreeViewNode::Activate() {}
void TreeViewNode::Extension3() {}
void TreeViewNode::AddChild(TreeViewNode* child) { m_children.push_back(child); }
TreeViewNode* TreeViewNode::GetParent() { return m_parent; }
CString TreeViewNode::GetToolTip(int) { return CString(); }
void TreeViewNode::ShowContextMenu(mvcTreeView*, CPoint*) {}

void TreeViewNode::GetChildren(std::list<TreeViewNode*>& out) {
  if (&out == &m_children) return;
  out = m_children;
}

bool TreeViewNode::HasChildren() { return !m_children.empty(); }
// Counts the stored list, null entries included; a class whose GetChildren answers other nodes
// must override this and HasChildren to agree.
int TreeViewNode::GetChildCount() { return static_cast<int>(m_children.size()); }
bool TreeViewNode::HidesValueWhenExpanded() { return false; }

// The base row selects nothing itself; it only passes the call down, walking the live list, which
// a child must therefore not change meanwhile.
void TreeViewNode::SelectInModel() {
  for (TreeViewNode* child : m_children)
    if (child) child->SelectInModel();
}

bool TreeViewNode::SetName(const CString& name) {
  m_name = name;
  return true;
}

void TreeViewNode::GetName(CString& out) { out = m_name; }
void TreeViewNode::GetDisplayName(CString& out) { GetName(out); }
void TreeViewNode::SetChanged(bool changed) { m_changed = changed; }
bool TreeViewNode::IsChanged() { return m_changed; }
void TreeViewNode::SetValue(double) {}
double TreeViewNode::GetValue() { return 0.0; }
void TreeViewNode::GetValueHitText(CString& out) { GetName(out); }
void TreeViewNode::GetEditText(CString&) {}

CString TreeViewNode::FormatDuration(double minutes, bool overridden) {
  CTimeSpan span;
  mvuMinutesToTimeSpan(minutes, span);
  long long seconds = span.GetTotalSeconds();
  // The sign comes off first because division and remainder truncate toward zero: -90 seconds
  // would give -1 and -30, while this prints [-00:01:30].
  const bool negative = seconds < 0;
  if (negative) seconds = -seconds;
  CString text;
  text.Format(u"[%s%02lld:%02lld:%02lld]%s", negative ? u"-" : u"", seconds / 3600, (seconds / 60) % 60,
              seconds % 60, overridden ? u"*" : u"");
  return text;
}

void TreeViewNode::GetValueText(CString& out) {
  out.Empty();
  if (IsTimeMode()) {
    double minutes = 0;
    GetTime(minutes);
    out = FormatDuration(minutes, IsTimeOverridden());
    return;
  }
  const double value = GetValue();
  // Written as a negation so that NaN also leaves the text empty; -0.5 is still shown, -1 is not.
  if (!(value > -1.0)) return;
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return;
  const CString number = units->Format(3, value, 2);
  // The star stands inside the bracket here, whereas FormatDuration puts it after.
  out.Format(IsValueOverridden() ? u"[%s*]" : u"[%s]", static_cast<const char16_t*>(number));
}

bool TreeViewNode::CanRename() { return true; }
bool TreeViewNode::IsValueEditable() { return true; }
bool TreeViewNode::IsTimeEditable() { return false; }
CString TreeViewNode::GetTimeText() { return u"[00:00:00]"; }
void TreeViewNode::GetTime(double& minutes) { minutes = 0; }
void TreeViewNode::SetTime(double) {}
int TreeViewNode::GetMemberCount() { return 1; }
bool TreeViewNode::IsTimeOverridden() { return false; }
bool TreeViewNode::IsValueOverridden() { return false; }
bool TreeViewNode::ShowsNameItalic() { return false; }
int TreeViewNode::GetNodeKind() { return 0; }
bool TreeViewNode::CanDropOn(TreeViewNode*) { return false; }
bool TreeViewNode::DropOn(TreeViewNode*) { return false; }
CString TreeViewNode::GetImageName() { return CString(); }
bool TreeViewNode::Extension37() { return false; }
void TreeViewNode::SetOperationId(int) {}
int TreeViewNode::GetOperationId() { return 0; }
std::vector<TreeViewNode*> TreeViewNode::Extension40() { return {}; }
void TreeViewNode::Accept(TreeViewNodeVisitor& visitor) { visitor.VisitPlainNode(*this); }
void TreeViewNode::SetParent(TreeViewNode* parent) { m_parent = parent; }
void TreeViewNode::SetNoCost(bool) {}
bool TreeViewNode::IsNoCost() { return false; }
void TreeViewNode::SetConfigurationNoCost() {}
void TreeViewNode::SetAuxFlag(bool flag) { m_auxFlag = flag; }
void TreeViewNode::SetEnabled(bool enabled) { m_enabled = enabled; }
void TreeViewNode::SetMarked(bool marked) { m_marked = marked; }
bool TreeViewNode::IsMarked() { return m_marked; }
void TreeViewNode::ClearChildren() { m_children.clear(); }
std::vector<std::pair<int, CString>> TreeViewNode::GetChoices() { return {}; }

// Walks a copy obtained through the virtual GetChildren, so children supplied by an override are
// reached too. Rows added later start with the flag off until this is called again.
void TreeViewNode::SetTimeMode(bool timeMode) {
  m_timeMode = timeMode;
  std::list<TreeViewNode*> children;
  GetChildren(children);
  for (TreeViewNode* child : children)
    if (child) child->SetTimeMode(timeMode);
}
