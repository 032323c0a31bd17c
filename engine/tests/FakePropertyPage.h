// A property-manager page for the page tests, with no host behind it: controls keep what they were told
// (enabled, checked, texts, items, selection, filter, balloons, placement), ids come from one page-wide
// sequence, and each group box keeps its event record, which the tests raise directly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PropertyPageGroupBoxInterface.h"
#include "PropertyPageInterface.h"

namespace pagetest {

// One class stands in for eight control interfaces, so a single override serves each base that
// declares the same method, and the tests read the outcome from the public fields. The kind is
// fixed at construction and changes behaviour in GetText alone.
class FakeControl : public PropertyPageLabelInterface,
                    public PropertyPageButtonInterface,
                    public PropertyPageRadioButtonInterface,
                    public PropertyPageTextBoxInterface,
                    public PropertyPageComboBoxInterface,
                    public PropertyPageNumberBoxInterface,
                    public PropertyPageSelectionBoxInterface,
                    public PropertyPageBitmapButtonInterface {
 public:
  enum class Kind { Label, Button, Radio, Text, Combo, Number, Selection, Bitmap };
  FakeControl(Kind kind, int32_t id) : kind(kind), id(id) {}

  void SetEnabled(bool value) override { enabled = value; }
  bool IsEnabled() override { return enabled; }
  void SetLeft(int16_t value) override { left = value; }
  void SetTop(int16_t value) override { top = value; }
  void SetWidth(int16_t value) override { width = value; }
  void SetPosition(int16_t l, int16_t t) override {
    left = l;
    top = t;
  }
  int16_t GetTop() override { return top; }
  int16_t GetLeft() override { return left; }
  void SetStandardPicture(int32_t value) override { standardPicture = value; }
  void SetPictureFile(const CString& path) override { picture = path; }
  int32_t ShowBalloon(const CString&, const CString& message, const CString&) override {
    // Only the message is kept; the other two texts are dropped, so a test can check how many
    // balloons came and what they said, not their titles.
    balloons.push_back(message);
    return 0;
  }
  void SetBackgroundColor(uint32_t) override {}
  void SetVisible(bool value) override { visible = value; }
  void SetStyle(int32_t value) override { style = value; }
  void SetCaption(const CString& value) override { caption = value; }
  CString GetCaption() override { return caption; }
  void SetChecked(bool value) override { checked = value; }
  bool IsChecked() override { return checked; }
  CString GetText() override {
    // A combo answers with its selected item, so a text given to it through SetText is stored but
    // does not come back here.
    if (kind == Kind::Combo) return GetSelectedText();
    return text;
  }
  void SetText(const CString& value) override { text = value; }
  void HighlightBackground() override {}
  void ResetBackground() override {}
  void SetItems(const std::vector<CString>& values) override {
    items = values;
    // An index into the old list means nothing in the new one, so the selection falls back to none
    // and has to be set again after the items.
    selected = -1;
  }
  int16_t GetSelectedIndex() override { return selected; }
  CString GetSelectedText() override {
    // The sign is tested before the cast, since -1 as size_t would be a huge number. With three
    // items, index 2 gives the last one, while 3 and -1 give empty text.
    return selected >= 0 && static_cast<size_t>(selected) < items.size() ? items[static_cast<size_t>(selected)]
                                                                        : CString();
  }
  void InsertItem(int16_t, const CString&) override {}
  // 65535 and -1 are the same 16 bits: no selection.
  void SetSelectedIndex(int16_t index) override { selected = index; }
  // The selected index stays as it was; the range check in GetSelectedText then answers with empty
  // text.
  void Clear() override { items.clear(); }
  double GetValue() override { return 0.0; }
  // Each filter call replaces the whole list instead of adding to it, so the field shows the last
  // call made.
  void SetFaceFilter() override { filter = {2}; }
  void SetEdgeFilter() override { filter = {1}; }
  void SetBodyFilter() override { filter = {76}; }
  void SetEdgeAndFaceFilter() override { filter = {1, 2}; }
  // A cleared filter holds a single 0, while a control whose filter was never touched has an empty
  // list, so tests can tell the two apart.
  void ClearFilter() override { filter = {0}; }
  void SetHeight(int16_t value) override { height = value; }
  void SetComponentFilter() override { filter = {20}; }
  void SetAssemblyFilter() override { filter = {20, 37}; }
  void SetFocus() override { ++focusCount; }
  std::vector<CString> GetSelection() override { return {}; }
  void SetBitmaps(const CString& path) override { picture = path; }

  Kind kind;
  int32_t id;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  // In the placement fields -1 means never set, which differs from a control placed at 0.
  int16_t left = -1;
  int16_t top = -1;
  int16_t width = -1;
  int16_t height = -1;
  int32_t style = 0;
  int32_t standardPicture = -1;
  int focusCount = 0;
  CString caption;
  CString text;
  CString picture;
  std::vector<CString> items;
  int16_t selected = -1;
  std::vector<int> filter;
  std::vector<CString> balloons;
};

class FakePage;

// The box owns its controls, and whoever asked the page for the box owns the box. The page must
// outlive it, because the destructor reaches back into the page's list.
class FakeGroupBox : public PropertyPageGroupBoxInterface {
 public:
  FakeGroupBox(FakePage& page, int32_t id, CString caption) : page(page), id(id), caption(std::move(caption)) {}
  ~FakeGroupBox() override;

  PropertyPageEvents* GetEvents() override { return events.get(); }
  PropertyPageButtonInterface* AddButton(int32_t a, int32_t* id) override { return Add(FakeControl::Kind::Button, a, id); }
  PropertyPageComboBoxInterface* AddComboBox(int32_t a, int32_t* id) override { return Add(FakeControl::Kind::Combo, a, id); }
  PropertyPageLabelInterface* AddLabel(int32_t a, int32_t* id) override { return Add(FakeControl::Kind::Label, a, id); }
  PropertyPageNumberBoxInterface* AddNumberBox(int32_t a, int32_t* id) override { return Add(FakeControl::Kind::Number, a, id); }
  PropertyPageTextBoxInterface* AddTextBox(int32_t a, int32_t* id) override { return Add(FakeControl::Kind::Text, a, id); }
  PropertyPageRadioButtonInterface* AddRadioButton(int32_t a, int32_t* id) override { return Add(FakeControl::Kind::Radio, a, id); }
  PropertyPageSelectionBoxInterface* AddSelectionBox(int32_t a, int32_t* id) override {
    return Add(FakeControl::Kind::Selection, a, id);
  }
  PropertyPageBitmapButtonInterface* AddBitmapButton(int32_t a, int32_t* id) override {
    return Add(FakeControl::Kind::Bitmap, a, id);
  }
  void SetExpanded(bool value) override { expanded = value; }
  bool IsExpanded() override { return expanded; }
  void SetCaption(const CString& value) override { caption = value; }

  // The n-th control of a kind, in creation order.
  FakeControl* Nth(FakeControl::Kind kind, size_t n) {
    // n counts from zero and drops only on a control of the right kind, as && stops before n--
    // otherwise. For Label, Button, Label and n = 1, the first label lowers n to 0, the button
    // leaves it, and the second label is returned.
    for (auto& control : controls)
      if (control->kind == kind && n-- == 0) return control.get();
    return nullptr;
  }
  // Looks in this box alone: ids are unique across the page, so the id of another box's control
  // gives null.
  FakeControl* ById(int32_t wanted) {
    for (auto& control : controls)
      if (control->id == wanted) return control.get();
    return nullptr;
  }

  FakePage& page;
  int32_t id;
  CString caption;
  bool expanded = false;
  // Shared with the page, which outlives the box as the add-in's records do.
  std::shared_ptr<PropertyPageEvents> events = std::make_shared<PropertyPageEvents>();
  std::vector<std::unique_ptr<FakeControl>> controls;

 private:
  FakeControl* Add(FakeControl::Kind kind, int32_t, int32_t* id);
};

class FakePage : public PropertyPageInterface {
 public:
  // Showing a page before Create leaves it not shown.
  void Show() override { shown = created; }
  void Create(const CString& t, int32_t o) override {
    created = true;
    title = t;
    options = o;
  }
  PropertyPageGroupBoxInterface* AddGroupBox(const CString& caption) override {
    // A page not yet created refuses groups, so callers see null here if they add boxes before
    // Create.
    if (!created) return nullptr;
    // Boxes and controls draw from the same sequence: a first box gets 1, its two controls 2 and
    // 3, the next box 4. The page keeps a plain pointer, and the caller has to delete the box.
    auto* box = new FakeGroupBox(*this, nextId++, caption);
    boxes.push_back(box);
    // Held here as well as in the box, so the closing events still reach the handlers after the
    // box is deleted.
    records.push_back(box->events);
    return box;
  }

  // What the add-in's handler does with a close: every record's Closing, then every record's Closed.
  int32_t Close(int32_t reason) {
    int32_t result = 0;
    // Handlers may add groups while the events are raised, which would change records under the
    // loop; the copy also keeps each event record alive until the end.
    auto copies = records;
    for (auto& record : copies) record->Closing.Raise(reason, result);
    // A result of 1 refuses the close: no Closed is raised and the records stay for the next
    // attempt. Reason 6 cannot be refused, so Close(6) goes on and returns 0 even then.
    if (result == 1 && reason != 6) return 1;
    for (auto& record : copies) record->Closed.Raise();
    // A second Close after a completed one raises nothing, since no records are left.
    records.clear();
    return 0;
  }

  bool created = false;
  bool shown = false;
  CString title;
  int32_t options = 0;
  int32_t nextId = 1;
  std::vector<FakeGroupBox*> boxes;  // alive until the box is deleted
  std::vector<std::shared_ptr<PropertyPageEvents>> records;
};

// Takes the box off the page's list so that no dangling pointer stays there. It is defined down
// here because it needs the full FakePage.
inline FakeGroupBox::~FakeGroupBox() {
  for (auto it = page.boxes.begin(); it != page.boxes.end(); ++it)
    if (*it == this) {
      page.boxes.erase(it);
      // erase has made the iterator invalid, so the loop must not step on; a box is listed once.
      break;
    }
}

// The second argument is ignored and a null id is allowed, as the control keeps its own number.
// The returned pointer stays good while the box lives, because growing the vector moves the owning
// pointers, not the controls.
inline FakeControl* FakeGroupBox::Add(FakeControl::Kind kind, int32_t, int32_t* id) {
  const int32_t newId = page.nextId++;
  if (id) *id = newId;
  controls.push_back(std::make_unique<FakeControl>(kind, newId));
  return controls.back().get();
}

}  // namespace pagetest
