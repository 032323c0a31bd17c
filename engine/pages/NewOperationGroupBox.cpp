// The new-operation box's code, compiled once for its three owners: a part configuration, a body and an
// assembly configuration.
#include "NewOperationGroupBox.h"

namespace Weldment {

// Makes no controls; CreateControls does. `timeAllowed` has to be known by then, because both the
// kind list and the time controls depend on it.
NewOperationGroupBoxBase::NewOperationGroupBoxBase(HINSTANCE resources, bool timeAllowed)
    : m_resources(resources), m_timeAllowed(timeAllowed) {}

// The options hold plain pointers to controls made through the group box, so they go first and the
// group box after them.
NewOperationGroupBoxBase::~NewOperationGroupBoxBase() {
  m_optionsByKindText.clear();
  m_groupBox.reset();
}

// The steps build on each other: the combo must exist before it gets its items, and the options
// must be registered before SelectOption can find one. Without a page or a group box nothing is
// built, and the other methods meet null controls.
void NewOperationGroupBoxBase::CreateControls(PropertyPageInterface* page) {
  m_page = page;
  if (!page) return;
  m_groupBox.reset(page->AddGroupBox(Text(m_loadedOperation ? pagetext::kLoadedOperationCaption
                                                            : pagetext::kNewOperationCaption)));
  if (!m_groupBox) return;
  // Collapsed from the start: RefreshSummary and the option and combo handlers return while the
  // box is collapsed, so events raised during set-up calculate nothing.
  m_groupBox->SetExpanded(false);
  CreateValueControls();
  m_kindCombo = m_groupBox->AddComboBox(2, &m_kindComboId);
  m_kindCombo->SetPosition(45, 115);
  m_kindCombo->SetWidth(60);
  BindEvents();
  // Kept as a member because KindItemIndex searches this same list to turn an operation's kind
  // into a combo index.
  m_kindItems = KindItems();
  m_kindCombo->SetItems(m_kindItems);
  CreateOptions();
  SelectOption(Text(pagetext::kKindPart), true);
}

// Needs CreateControls to have run. Fills the page from the operation without changing the
// operation itself.
void NewOperationGroupBoxBase::LoadOperation(CustomOperationInterface* operation) {
  if (!operation || !m_groupBox) return;
  // From here on accepting the page replaces this operation instead of adding a new one. Only the
  // pointer is kept, so the operation has to stay alive until then.
  m_loadedOperation = operation;
  m_groupBox->SetCaption(Text(pagetext::kLoadedOperationCaption));
  auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation);
  const int32_t unitKind = geometric ? geometric->GetUnitType() : -1;
  const int32_t kind = operation->GetKind();
  // The item of the kind in this box's own list, so a list without the time item stays in range.
  const int index = KindItemIndex(kind);
  // A kind without an item in this list, such as time where time is not allowed, has no option to
  // show it, so the value boxes are left as they are.
  if (index < 0 || !m_kindCombo) return;
  m_kindCombo->SetSelectedIndex(static_cast<int16_t>(index));
  const CString kindText = m_kindItems[static_cast<size_t>(index)];
  const auto units = GetUnitSystem();
  // Set before UpdateUnitChoices, which compares it with the units on offer to preselect the
  // operation's own.
  m_loadedUnitText = unitKind == -1 || !units ? CString() : units->GetUnitSymbol(unitKind);
  // Passing the kind combo's id makes this act as if the user had just chosen the kind, so the
  // unit list is rebuilt.
  UpdateUnitChoices(kindText, m_kindComboId);
  auto* part = PartWrapperOf(Document());
  // True only for a volume operation in a part with an active body. The body option then leaves
  // its controls disabled, so the selection must be made for the user.
  SelectOption(kindText, part && part->GetActiveBody() && kind == 7);
  if (m_descriptionBox) m_descriptionBox->SetText(operation->GetDescription());
  // Seven decimals where the setup cost gets two: the text is read back as the rate on accept.
  // With two decimals a rate of 0.0012 would come back as 0.
  if (m_rateBox) m_rateBox->SetText(FormatNumber(operation->GetRate(), 7));
  if (m_setupCostBox) m_setupCostBox->SetText(FormatNumber(operation->GetSetupCostValue(), 2));
  // Works because the items stand in the order total, lot, none, which matches the values 0, 1 and
  // 2 of GetSetupDistributionOfText.
  if (m_distributionCombo)
    m_distributionCombo->SetSelectedIndex(static_cast<int16_t>(operation->GetSetupDistribution()));
  LoadKindValues(operation, kind);
  // A definition several operations use keeps its kind.
  if (HasOwner() && CountOwnerOperationsNamed(operation->GetName()) > 1 && m_kindCombo)
    m_kindCombo->SetVisible(false);
  RefreshSummary();
}

// The common end of the event handlers. It reads everything anew from the controls, so no cached
// input can go stale.
void NewOperationGroupBoxBase::RefreshSummary() {
  if (!m_groupBox || !m_groupBox->IsExpanded() || !m_currentOption) return;
  const double rate = ReadRate();
  const double setupCost = ReadSetupCost();
  const int32_t unitKind = GetUnitKindOfText(m_unitText);
  // A negative value is ReadAmount's sign for a refused text. The old summary then stays in place
  // until the input is valid again.
  if (rate < 0.0 || setupCost < 0.0 || !m_currentOption->Validate()) return;
  const CString distribution = m_distributionCombo ? m_distributionCombo->GetSelectedText() : CString();
  m_currentOption->UpdateSummary(rate, setupCost, GetSetupDistributionOfText(distribution), unitKind);
}

void NewOperationGroupBoxBase::SelectOption(const CString& kindText, bool activate) {
  auto it = m_optionsByKindText.find(kindText);
  // Choosing the current option again does nothing, so the user's selection and radios survive. An
  // unknown text keeps the current option too.
  if (it == m_optionsByKindText.end() || it->second.get() == m_currentOption) return;
  // The old option has to go first: body and volume share controls, and deactivating afterwards
  // would disable what the new option has just enabled.
  if (m_currentOption) m_currentOption->Deactivate();
  it->second->Activate(activate);
  m_currentOption = it->second.get();
  RefreshSummary();
}

// A change of kind rebuilds the unit list and `m_unitText`; a change in the unit combo only reads
// the new unit. Any other control id is ignored, so callers may pass on whatever id their event
// had.
void NewOperationGroupBoxBase::UpdateUnitChoices(const CString& kindText, int32_t controlId) {
  const auto units = GetUnitSystem();
  auto symbol = [&](int32_t kind) { return units ? units->GetUnitSymbol(kind) : CString(); };
  if (controlId == m_kindComboId) {
    struct Choice {
      UINT item;
      UINT unitTexts[2][3];  // [system 0][...], [other systems][...]
      // Runs parallel to the columns of `unitTexts`: the combo item at position i stands for the
      // unit kind at position i.
      int32_t unitKinds[3];
    };
    static const Choice kChoices[] = {
        {pagetext::kKindFace, {{3561, 3564, 3567}, {3570, 3573, 3576}}, {4, 21, 24}},
        {pagetext::kKindEdge, {{3560, 3563, 3566}, {3569, 3572, 3575}}, {0, 20, 23}},
        {pagetext::kKindVolume, {{3562, 3565, 3568}, {3571, 3574, 3577}}, {17, 22, 25}},
    };
    for (const Choice& choice : kChoices) {
      if (kindText != Text(choice.item)) continue;
      Enable(m_unitLabel, true);
      Enable(m_unitCombo, true);
      const int system = units && units->GetUnitSystem() != 0 ? 1 : 0;
      if (m_unitCombo)
        m_unitCombo->SetItems({Text(choice.unitTexts[system][0]), Text(choice.unitTexts[system][1]),
                               Text(choice.unitTexts[system][2])});
      // The first unit is the default. For a loaded face operation of unit kind 21,
      // `m_loadedUnitText` equals the symbol of the second entry and the index becomes 1.
      int index = 0;
      if (!m_loadedUnitText.IsEmpty() && m_loadedUnitText == symbol(choice.unitKinds[1]))
        index = 1;
      else if (!m_loadedUnitText.IsEmpty() && m_loadedUnitText == symbol(choice.unitKinds[2]))
        index = 2;
      if (m_unitCombo) m_unitCombo->SetSelectedIndex(static_cast<int16_t>(index));
      // Lets ChosenUnitSymbol and ReadInputs go from the combo index to the unit kind without
      // interpreting the displayed text.
      m_unitChoiceKinds.assign(std::begin(choice.unitKinds), std::end(choice.unitKinds));
      m_unitText = symbol(choice.unitKinds[index]);
      return;
    }
    // Compared with the composed text because the weight item carries its unit symbol in brackets;
    // the bare heading would never match.
    if (kindText == WeightItemText())
      m_unitText = symbol(1);
    else if (kindText == Text(pagetext::kKindStroke))
      m_unitText = symbol(3);
    else if (kindText == Text(pagetext::kKindTime))
      m_unitText = symbol(10);
    else
      m_unitText = CString();
    // Kinds without a choice of units must not leave the former kind's list behind, or an index
    // would be looked up in the wrong units.
    m_unitChoiceKinds.clear();
    Enable(m_unitLabel, false);
    Enable(m_unitCombo, false);
  } else if (controlId == m_unitComboId && m_unitCombo) {
    m_unitText = ChosenUnitSymbol();
  }
}

// Compares with the localised item texts, ignoring case. Anything else, including an empty text,
// counts as the total distribution, 0.
int32_t NewOperationGroupBoxBase::GetSetupDistributionOfText(const CString& text) const {
  if (text.CompareNoCase(Text(pagetext::kDistributionLot).GetString()) == 0) return 1;
  if (text.CompareNoCase(Text(pagetext::kDistributionNone).GetString()) == 0) return 2;
  return 0;
}

// Returns the first kind whose symbol matches, so where two kinds share a symbol the lower number
// wins. ReadInputs therefore prefers the combo index when it has one.
int32_t NewOperationGroupBoxBase::GetUnitKindOfText(const CString& text) {
  const auto units = GetUnitSystem();
  if (!units || text.IsEmpty()) return -1;
  for (int32_t kind = 0; kind <= 30; ++kind) {
    // Kind 28 is never returned, even if its symbol matches.
    if (kind == 28) continue;
    if (text.CompareNoCase(units->GetUnitSymbol(kind).GetString()) == 0) return kind;
  }
  return -1;
}

// Makes the name from the description and the document's next number: "Deburr" with number 2
// becomes "Deburr <2>", while number 0 leaves "Deburr" as it is.
CString NewOperationGroupBoxBase::MakeOperationName(const CString& description) {
  ModelInterface* document = Document();
  if (!document) return description;
  const int32_t number = document->NextCustomOperationNumber(description);
  if (number == 0) return description;
  return description + u" <" + IntText(number) + u">";
}

void NewOperationGroupBoxBase::Expand(bool expanded) {
  if (!m_groupBox) return;
  // Comes before the refresh below, which does nothing while the box is collapsed.
  m_groupBox->SetExpanded(expanded);
  if (!m_currentOption) return;
  if (expanded) {
    // Activating starts the option afresh, and the body options also select all bodies because of
    // the argument.
    m_currentOption->Activate(true);
    RefreshSummary();
  } else {
    // The option stays the current one, so expanding the box again brings the same kind back.
    m_currentOption->Deactivate();
  }
}

// The radio's id is not needed: the options that are not current have their radios disabled, so
// the change belongs to the current one.
void NewOperationGroupBoxBase::iOnOptionChecked(int32_t) {
  if (!m_groupBox || !m_groupBox->IsExpanded() || !m_currentOption) return;
  m_currentOption->OnModeChanged();
  RefreshSummary();
}

// Only the rate and the setup cost are rewritten into normal form. Other texts, such as the time
// or the count, are checked by the option during the refresh.
void NewOperationGroupBoxBase::iOnTextChanged(int32_t controlId, const CString&) {
  if (controlId == m_setupCostBoxId)
    NormaliseBox(m_setupCostBox);
  else if (controlId == m_rateBoxId)
    NormaliseBox(m_rateBox);
  RefreshSummary();
}

// Only fills the host selection; the summary is refreshed by iOnSelectionChanged, not here.
void NewOperationGroupBoxBase::iOnButtonPressed(int32_t controlId) {
  ModelInterface* document = Document();
  if (!document) return;
  if (controlId == m_faceButtonId)
    pageselection::SelectAllFaces(document);
  else if (controlId == m_edgeButtonId)
    pageselection::SelectAllEdges(document);
}

// Enter in the rate or setup cost box updates the summary. For other keys and controls `handled`
// is left untouched, so the host can process them as usual.
void NewOperationGroupBoxBase::iOnKeyStroke(int32_t key, int32_t, int32_t, int32_t controlId, bool& handled) {
  if (key != newopbox::kEnterKey) return;
  if (controlId == m_rateBoxId)
    NormaliseBox(m_rateBox);
  else if (controlId == m_setupCostBoxId)
    NormaliseBox(m_setupCostBox);
  else
    return;
  RefreshSummary();
  handled = true;
}

void NewOperationGroupBoxBase::iOnSelectionChanged(int32_t, int32_t) { RefreshSummary(); }

void NewOperationGroupBoxBase::iOnComboSelectionChanged(int32_t controlId, int32_t) {
  if (!m_groupBox || !m_groupBox->IsExpanded() || !m_kindCombo) return;
  // The kind is read from its own combo whichever combo raised the event, so a new unit or
  // distribution leads SelectOption to the current option, where it stops.
  const CString text = m_kindCombo->GetSelectedText();
  // Before SelectOption, because a switch refreshes the summary at once and needs the new kind's
  // unit text.
  UpdateUnitChoices(text, controlId);
  SelectOption(text, true);
  // SelectOption refreshes only when the option really changes; a new unit or distribution depends
  // on this call.
  RefreshSummary();
}

void NewOperationGroupBoxBase::iOnPageClosing(int32_t reason, int32_t& keepOpen) {
  // A collapsed box adds nothing, even when the page is accepted. The tests also guarantee the
  // current option that ReadInputs and FillOperation use unchecked.
  if (!m_groupBox || !m_groupBox->IsExpanded() || !HasOwner() || !m_currentOption) return;
  // With any other reason the page closes without an operation being made or replaced.
  if (reason != 1 && reason != 6) return;
  const bool done = m_loadedOperation ? ApplyToLoadedOperation() : AddNewOperation();
  if (!done) {
    // The failing step has left the owner's operations as they were, so the user can correct the
    // input and accept again.
    keepOpen = 1;
    return;
  }
  keepOpen = 0;
  // After reason 6 the option stays active, so its controls remain usable for another operation.
  if (reason != 6) m_currentOption->Deactivate();
  RefreshAndRecalculateOwner();
}

// Marked as handled even when there is no document and no topic is shown.
void NewOperationGroupBoxBase::iOnHelp(bool& handled) {
  handled = true;
  ModelInterface* document = Document();
  if (!document) return;
  uint32_t topic = newopbox::kHelpGeneral;
  if (auto* part = PartWrapperOf(document))
    if (BodyInterface* body = part->GetActiveBody(); body && body->GetBodyCategory() == 0)
      topic = newopbox::kHelpSheetMetal;
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowHelp(topic);
}

void NewOperationGroupBoxBase::iOnWhatsNew() {
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowWhatsNew(newopbox::kWhatsNewTopic);
}

void NewOperationGroupBoxBase::iOnPageClosed() {
  // The project only retires the page here: it is deleted once this dispatch has finished.
  if (WeldmentPrj* project = PeekWeldmentPrj()) project->CloseOperationPage();
}

// Reads, creates, registers, fills and attaches, in that order. Each step that can refuse comes
// before the operation reaches the owner, so a false result leaves the owner unchanged.
bool NewOperationGroupBoxBase::AddNewOperation() {
  Inputs inputs;
  if (!ReadInputs(inputs)) return false;
  ModelInterface* document = Document();
  CustomOperationInterface* operation = document ? document->CreateCustomOperation(inputs.kind, OwnerEntity()) : nullptr;
  if (!operation) {
    ShowMessage(m_kindCombo, newopbox::kKindRefused);
    return false;
  }
  if (!document->AddCustomOperationDefinition(inputs.description, inputs.rate, inputs.kind, inputs.setupCost,
                                              inputs.distribution, inputs.unitKind)) {
    // Not attached to anything yet, so nobody else would free it.
    DestroyCustomOperation(operation);
    ShowMessage(m_descriptionBox, pagetext::kDescriptionTaken);
    return false;
  }
  FillOperation(operation, inputs, MakeOperationName(inputs.description));
  AddToOwner(operation);
  return true;
}

// Builds a full replacement rather than editing the shown operation, because the kind may have
// changed and with it the operation's type. Needs a loaded operation, which iOnPageClosing makes
// sure of.
bool NewOperationGroupBoxBase::ApplyToLoadedOperation() {
  Inputs inputs;
  if (!ReadInputs(inputs)) return false;
  ModelInterface* document = Document();
  CustomOperationInterface* replacement = document ? document->CreateCustomOperation(inputs.kind, OwnerEntity()) : nullptr;
  if (!replacement) {
    ShowMessage(m_kindCombo, newopbox::kKindRefused);
    return false;
  }
  // Read before the replacement starts: the definition is looked up by the description it had
  // until now, which the user may have edited in the box.
  const CString oldDescription = m_loadedOperation->GetDescription();
  // Updating comes first; if it is refused, a definition is added under the new description. Only
  // when both are refused does the page stay open.
  if (!document->UpdateCustomOperationDefinition(oldDescription, inputs.description, inputs.rate, inputs.kind,
                                                 inputs.setupCost, inputs.distribution, inputs.unitKind) &&
      !document->AddCustomOperationDefinition(inputs.description, inputs.rate, inputs.kind, inputs.setupCost,
                                              inputs.distribution, inputs.unitKind)) {
    DestroyCustomOperation(replacement);
    ShowMessage(m_descriptionBox, pagetext::kDescriptionTaken);
    return false;
  }
  // The replacement takes over the name, so it doesn't move on to a new number. Only an operation
  // without a name gets a fresh one.
  const CString keptName = m_loadedOperation->GetName();
  FillOperation(replacement, inputs, keptName.IsEmpty() ? MakeOperationName(inputs.description) : keptName);
  // The new one is in the owner's list before the old one goes, so the definition they share stays.
  AddToOwner(replacement);
  CustomOperationInterface* replaced = m_loadedOperation;
  // Emptied before the removal, so the box no longer points to the operation when it goes. The
  // next accept adds a new operation.
  m_loadedOperation = nullptr;
  RemoveFromOwner(replaced);
  return true;
}

// Collects and checks all inputs without touching the document. The current option must be set. On
// false `inputs` may be partly filled and must not be used.
bool NewOperationGroupBoxBase::ReadInputs(Inputs& inputs) {
  inputs.description = m_descriptionBox ? m_descriptionBox->GetText() : CString();
  inputs.rate = ReadRate();
  inputs.setupCost = ReadSetupCost();
  // No message is needed here: ReadAmount has already shown the balloon at the box it refused.
  if (inputs.rate < 0.0 || inputs.setupCost < 0.0) return false;
  if (inputs.description.IsEmpty()) {
    ShowMessage(m_descriptionBox, pagetext::kEmptyDescription);
    return false;
  }
  // Comes before the kind and unit are read, so a refused time or count stops here with its own
  // balloon.
  if (!m_currentOption->Validate()) return false;
  inputs.distribution =
      GetSetupDistributionOfText(m_distributionCombo ? m_distributionCombo->GetSelectedText() : CString());
  inputs.kind = m_currentOption->GetKind();
  if (m_unitCombo && m_unitCombo->IsEnabled()) m_unitText = ChosenUnitSymbol();
  // A kind without a unit leaves its own item text here. GetUnitKindOfText returns -1 for it
  // unless it happens to equal a unit symbol.
  if (m_unitText.IsEmpty() && m_kindCombo) m_unitText = m_kindCombo->GetSelectedText();
  inputs.unitKind = GetUnitKindOfText(m_unitText);
  // The chosen position overrides the search by symbol, as it names the unit kind exactly. A
  // disabled combo gives -1 and the search result stands.
  if (const int16_t index = m_unitCombo && m_unitCombo->IsEnabled() ? m_unitCombo->GetSelectedIndex() : -1;
      index >= 0 && static_cast<size_t>(index) < m_unitChoiceKinds.size())
    inputs.unitKind = m_unitChoiceKinds[static_cast<size_t>(index)];
  return true;
}

void NewOperationGroupBoxBase::FillOperation(CustomOperationInterface* operation, const Inputs& inputs,
                                             const CString& name) {
  // Takes the selection or the typed value from the page, so it has to run while the option is
  // still active and the host selection is intact.
  m_currentOption->ApplyToOperation(operation);
  operation->SetDescription(inputs.description);
  operation->SetRate(inputs.rate);
  operation->SetSetupCostValue(inputs.setupCost);
  operation->SetSetupDistribution(inputs.distribution);
  operation->SetName(name);
  if (auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation))
    geometric->SetUnitType(inputs.unitKind);
  operation->SetUserDefined();
}

// Goes from the combo position to the unit kind and its symbol. When the position is outside the
// list or there is no unit system, the displayed text is returned instead.
CString NewOperationGroupBoxBase::ChosenUnitSymbol() const {
  const int16_t index = m_unitCombo ? m_unitCombo->GetSelectedIndex() : -1;
  const auto units = GetUnitSystem();
  if (index < 0 || static_cast<size_t>(index) >= m_unitChoiceKinds.size() || !units)
    return m_unitCombo ? m_unitCombo->GetSelectedText() : CString();
  return units->GetUnitSymbol(m_unitChoiceKinds[static_cast<size_t>(index)]);
}

// Returns -1 for a missing box or a refused text. Accepted amounts are never negative, so callers
// can test for below zero without confusing the two.
double NewOperationGroupBoxBase::ReadAmount(PropertyPageTextBoxInterface* box) {
  if (!box) return -1.0;
  const auto units = GetUnitSystem();
  const std::optional<double> value = ReadTypedAmount(box->GetText(), units.get());
  if (value) return *value;
  ShowMessage(box, pagetext::kNotANumber);
  return -1.0;
}

void NewOperationGroupBoxBase::NormaliseBox(PropertyPageTextBoxInterface* box) {
  if (!box) return;
  const auto units = GetUnitSystem();
  CString text = box->GetText();
  // The text is written back only when NormaliseNumberText returns true; otherwise the box keeps
  // what was typed.
  if (NormaliseNumberText(text, units && units->UsesDecimalComma())) box->SetText(text);
}

void NewOperationGroupBoxBase::ShowMessage(PropertyPageControlInterface* control, UINT id) {
  if (control) control->ShowBalloon(CString(), Text(id), CString());
}

CString NewOperationGroupBoxBase::FormatNumber(double value, int decimals) const {
  const auto units = GetUnitSystem();
  return units ? units->Format(12, value, decimals) : mvuFormatDouble(value, decimals, true, -1e5, 1e5);
}

CString NewOperationGroupBoxBase::Text(UINT id) const { return mvuLoadString(m_resources, id); }

// Serves as list item and as comparison text, so each place has to build it through this method.
// Without a unit system the brackets stay empty.
CString NewOperationGroupBoxBase::WeightItemText() const {
  const auto units = GetUnitSystem();
  return Text(pagetext::kKindWeight) + u" (" + (units ? units->GetUnitSymbol(1) : CString()) + u")";
}

// The positions depend on the owner: with time and body items volume is at index 7, without them
// at 5. Code that needs an index should get it from KindItemIndex.
std::vector<CString> NewOperationGroupBoxBase::KindItems() const {
  std::vector<CString> items = {Text(pagetext::kKindPart), Text(pagetext::kKindFace), Text(pagetext::kKindEdge),
                                WeightItemText(), Text(pagetext::kKindStroke)};
  if (m_timeAllowed) items.push_back(Text(pagetext::kKindTime));
  if (IsConfiguration()) items.push_back(Text(pagetext::kKindBody));
  items.push_back(Text(pagetext::kKindVolume));
  return items;
}

// Goes from the kind to its text and from there to the position. The result is -1 for an unknown
// kind and for a known one whose item this box doesn't list.
int NewOperationGroupBoxBase::KindItemIndex(int32_t kind) const {
  CString text;
  switch (kind) {
    // The part item makes kind 0 in a part and kind 9 (once for the assembly) in an assembly.
    case 0: case 8: case 9: text = Text(pagetext::kKindPart); break;
    case 1: text = WeightItemText(); break;
    case 2: text = Text(pagetext::kKindFace); break;
    case 3: text = Text(pagetext::kKindEdge); break;
    case 4: text = Text(pagetext::kKindStroke); break;
    case 5: text = Text(pagetext::kKindTime); break;
    case 6: text = Text(pagetext::kKindBody); break;
    case 7: text = Text(pagetext::kKindVolume); break;
    default: return -1;
  }
  for (size_t i = 0; i < m_kindItems.size(); ++i)
    if (m_kindItems[i] == text) return static_cast<int>(i);
  return -1;
}

PropertyPageLabelInterface* NewOperationGroupBoxBase::AddLabel(int32_t alignment, UINT textId) {
  return newopbox::AddCaptionedLabel(m_groupBox.get(), alignment, Text(textId));
}

void NewOperationGroupBoxBase::CreateValueControls() {
  const auto units = GetUnitSystem();
  // The amount boxes start with a valid zero, so the first refresh doesn't greet the user with a
  // balloon.
  const CString zero = FormatNumber(0.0, 2);
  const CString money = (units ? units->GetUnitSymbol(7) : CString()) + u"/";
  Place(AddLabel(1, pagetext::kDescription), 0, 5);
  m_descriptionBox = Place(m_groupBox->AddTextBox(2, nullptr), 0, 25);
  Place(AddLabel(1, pagetext::kSetupCostPerPart), 0, 55);
  m_setupCostBox = Place(m_groupBox->AddTextBox(2, &m_setupCostBoxId), 0, 75, 20);
  if (m_setupCostBox) m_setupCostBox->SetText(zero);
  if (auto* label = Place(m_groupBox->AddLabel(1, nullptr), 31, 75, 12)) {
    label->SetStyle(4);
    label->SetCaption(money);
  }
  m_distributionCombo = Place(m_groupBox->AddComboBox(2, nullptr), 45, 75, 60);
  if (m_distributionCombo)
    m_distributionCombo->SetItems({Text(pagetext::kDistributionTotal), Text(pagetext::kDistributionLot),
                                   Text(pagetext::kDistributionNone)});
  Place(AddLabel(1, pagetext::kOperationCost), 0, 95);
  m_rateBox = Place(m_groupBox->AddTextBox(2, &m_rateBoxId), 0, 115, 20);
  if (m_rateBox) m_rateBox->SetText(zero);
  if (auto* label = Place(m_groupBox->AddLabel(1, nullptr), 31, 115, 12)) {
    label->SetStyle(4);
    label->SetCaption(money);
  }
  // The stored id is how iOnComboSelectionChanged and UpdateUnitChoices tell this combo from the
  // kind combo.
  m_unitCombo = Place(m_groupBox->AddComboBox(2, &m_unitComboId), 45, 130, 60);
  // The box opens on the part kind, which has no choice of units. UpdateUnitChoices enables the
  // combo for faces, edges and volumes.
  Enable(m_unitCombo, false);
  m_unitLabel = Place(AddLabel(1, pagetext::kUnit), 0, 130, 43);
  if (m_unitLabel) {
    m_unitLabel->SetStyle(4);
    m_unitLabel->SetEnabled(false);
  }
}

PropertyPageSelectionBoxInterface* NewOperationGroupBoxBase::AddSelectionBox(int32_t picture) {
  return newopbox::AddOptionSelectionBox(m_groupBox.get(), picture);
}

PropertyPageRadioButtonInterface* NewOperationGroupBoxBase::AddRadio(UINT textId) {
  return newopbox::AddCaptionedRadio(m_groupBox.get(), Text(textId));
}

PropertyPageButtonInterface* NewOperationGroupBoxBase::AddSelectAllButton(int32_t* id) {
  return newopbox::AddCaptionedButton(m_groupBox.get(), id, Text(pagetext::kSelectAll));
}

// Makes the controls of all kinds up front and lets the options share the space by enabling and
// disabling them. Stroke, time and body controls use the same rows at 650 and 700.
void NewOperationGroupBoxBase::CreateOptions() {
  OptionControls c;
  c.weightLabel = m_groupBox->AddLabel(2, nullptr);
  if (c.weightLabel) c.weightLabel->SetCaption(Text(pagetext::kWeightHeading) + u" ");
  c.faceA = AddRadio(pagetext::kFaceWhole);
  c.faceB = AddRadio(pagetext::kFaceSelected);
  c.faceBox = AddSelectionBox(6);
  // The id is kept because iOnButtonPressed decides by it whether faces or edges are selected.
  c.faceButton = AddSelectAllButton(&m_faceButtonId);
  c.edgeA = AddRadio(pagetext::kEdgeWhole);
  c.edgeB = AddRadio(pagetext::kEdgeSelected);
  c.edgeBox = AddSelectionBox(7);
  c.edgeButton = AddSelectAllButton(&m_edgeButtonId);
  c.strokeA = AddRadio(pagetext::kStrokeSelected);
  if (c.strokeA) c.strokeA->SetLeft(10);
  c.strokeB = AddRadio(pagetext::kStrokeTyped);
  if (c.strokeB) {
    c.strokeB->SetWidth(50);
    c.strokeB->SetLeft(10);
    c.strokeB->SetPosition(10, 650);
  }
  c.strokeBox = AddSelectionBox(-1);
  if (c.strokeBox) c.strokeBox->SetTop(700);
  c.strokeLabel = AddLabel(2, pagetext::kStrokeCount);
  if (c.strokeLabel) c.strokeLabel->SetTop(700);
  c.strokeCount = Place(m_groupBox->AddTextBox(2, nullptr), 65, 650);
  c.timeLabel = Place(AddLabel(2, pagetext::kTimeHours), 20, 700, 35);
  c.timeBox = Place(m_groupBox->AddTextBox(2, nullptr), 55, 700);
  // The time controls are made even where time is not allowed, but stay disabled; KindItems then
  // offers no item that leads to them.
  Enable(c.timeLabel, m_timeAllowed);
  Enable(c.timeBox, m_timeAllowed);
  c.bodyA = Place(AddRadio(pagetext::kBodyWhole), 20, 650);
  c.bodyB = AddRadio(pagetext::kBodySelected);
  if (c.bodyB) c.bodyB->SetLeft(20);
  c.bodyBox = AddSelectionBox(9);
  if (c.bodyBox) c.bodyBox->SetTop(700);
  c.summary = Place(m_groupBox->AddLabel(1, nullptr), 20, 800);
  if (c.summary) c.summary->SetPictureFile(newopbox::SummaryPicturePath());
  // Comes last because the options copy the control pointers when they are constructed; a control
  // made later would reach them as null.
  CreateKindOptions(c);
}

// Each option starts deactivated, so only the one SelectOption activates has live controls. The
// key has to equal the combo's item text exactly, or choosing that item finds no option.
void NewOperationGroupBoxBase::RegisterOption(const CString& kindText, std::unique_ptr<NewOpOptionBase> option) {
  option->Deactivate();
  m_optionsByKindText[kindText] = std::move(option);
}

// The handlers are bound through pointers to virtual members, so an override in a derived box,
// such as its own iOnButtonPressed, is the one that runs.
void NewOperationGroupBoxBase::BindEvents() {
  PropertyPageEvents* events = m_groupBox->GetEvents();
  if (!events) return;
  using Self = NewOperationGroupBoxBase;
  BindEvent(events->ComboSelectionChanged, this, &Self::iOnComboSelectionChanged);
  BindEvent(events->OptionChecked, this, &Self::iOnOptionChecked);
  BindEvent(events->Closing, this, &Self::iOnPageClosing);
  BindEvent(events->SelectionListChanged, this, &Self::iOnSelectionChanged);
  BindEvent(events->TextChanged, this, &Self::iOnTextChanged);
  BindEvent(events->WhatsNewRequested, this, &Self::iOnWhatsNew);
  BindEvent(events->HelpRequested, this, &Self::iOnHelp);
  BindEvent(events->Closed, this, &Self::iOnPageClosed);
  BindEvent(events->KeyPressed, this, &Self::iOnKeyStroke);
  BindEvent(events->ButtonPressed, this, &Self::iOnButtonPressed);
}

// Compiles the template's members here for the three owner types; a box for another owner type
// needs its own line.
template class NewOperationGroupBox<ConfigInterface>;
template class NewOperationGroupBox<BodyInterface>;
template class NewOperationGroupBox<AssemblyConfigInterface>;

}  // namespace Weldment
