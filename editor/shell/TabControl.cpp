// The main window's document strip.
#include "TabControl.h"

#include <algorithm>

#include "mteCostingDocument.h"
#include "mvuTextHelpers.h"

#include "GetUiFaceName.h"
#include "mvcDPIScaling.h"

#include "ui/WinUser.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

namespace Weldment {

// Holds the open costing documents, shows one of them at a time and draws a tab for each above the
// document area. The strip owns the documents, and m_selected, an index into that list or -1 for
// none, decides both which window is shown and which tab is drawn as open. Adding, removing or
// selecting a document changes this state first, then places the windows, shows the selected one,
// requests a repaint and raises LayoutChanged last, so listeners see the finished state. Paint
// works from the same item rectangles that place the windows.
TabControl::TabControl(HINSTANCE languageModule, HINSTANCE libraryModule)
    : m_languageModule(languageModule), m_libraryModule(libraryModule) {}

TabControl::~TabControl() { CloseAllDocuments(); }

// Takes ownership of the document; null is ignored. The strip holds one document per template
// kind, so a document of a kind already present takes over that slot and its tab position, and a
// new kind goes to the end.
void TabControl::AddDocument(std::unique_ptr<mteCostingDocument> document) {
  if (!document) return;
  document->SetMainWindow(this, m_languageModule, m_libraryModule);
  document->CreateDocumentWindow(m_parent);
  // Read before the moves below, which leave `document` empty.
  const int kind = document->GetTemplateKind();
  bool replaced = false;
  for (auto& held : m_documents) {
    if (held && held->GetTemplateKind() == kind) {
      // The window has to go first: the assignment on the next line deletes the old document
      // object.
      held->DestroyDocumentWindow();
      held = std::move(document);
      replaced = true;
      break;
    }
  }
  if (!replaced) m_documents.push_back(std::move(document));
  m_selected = 0;
  iLayoutDocuments();
  iShowSelected();
  iInvalidate();
  LayoutChanged();
}

// Destroys the windows while their objects still exist, then frees the objects. Unlike adding or
// removing one document, this does not raise LayoutChanged.
void TabControl::CloseAllDocuments() {
  for (auto& held : m_documents)
    if (held) held->DestroyDocumentWindow();
  m_documents.clear();
  m_selected = -1;
  iInvalidate();
}

void TabControl::RemoveDocument(const mteCostingDocument* document) {
  for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
    if (it->get() != document) continue;
    if (*it) (*it)->DestroyDocumentWindow();
    m_documents.erase(it);
    // Later documents have moved one place left, so the old index may no longer fit; selection
    // restarts at the first, or at -1 when none is left.
    m_selected = m_documents.empty() ? -1 : 0;
    iLayoutDocuments();
    iShowSelected();
    iInvalidate();
    LayoutChanged();
    return;
  }
}

// Returns null for a bad index, including the -1 of "nothing selected", and for a document whose
// window does not exist. Callers looping over the list must therefore expect gaps.
mteCostingDocument* TabControl::GetDocumentAt(int index) const {
  if (index < 0 || index >= static_cast<int>(m_documents.size())) return nullptr;
  mteCostingDocument* document = m_documents[index].get();
  return document && ::IsWindow(document->m_hWnd) ? document : nullptr;
}

mteCostingDocument* TabControl::GetSelectedDocument() const { return GetDocumentAt(m_selected); }

mteCostingDocument* TabControl::GetDocumentOfKind(int kind) const {
  for (int i = 0; i < static_cast<int>(m_documents.size()); ++i) {
    mteCostingDocument* document = GetDocumentAt(i);
    if (document && document->GetTemplateKind() == kind) return document;
  }
  return nullptr;
}

bool TabControl::SelectDocument(int index) {
  if (index < 0 || index >= static_cast<int>(m_documents.size())) return false;
  // A handler refuses the change by setting a negative answer; nothing has been altered by then.
  // Left at 0, the switch goes ahead.
  int answer = 0;
  SelectionChanging(answer);
  if (answer < 0) return false;
  // Must run before m_selected changes, since GetSelectedDocument reads it.
  if (mteCostingDocument* old = GetSelectedDocument()) old->ShowWindow(SW_HIDE);
  m_selected = index;
  iLayoutDocuments();
  iShowSelected();
  iInvalidate();
  LayoutChanged();
  return true;
}

// Keeps m_selected while hidden, so the same document returns when the strip is shown again.
void TabControl::SetVisible(bool visible) {
  m_visible = visible;
  iShowSelected();
  iInvalidate();
}

void TabControl::iShowSelected() {
  for (int i = 0; i < static_cast<int>(m_documents.size()); ++i) {
    mteCostingDocument* document = GetDocumentAt(i);
    if (document) document->ShowWindow(i == m_selected && m_visible ? SW_SHOW : SW_HIDE);
  }
}

void TabControl::SetArea(const RECT& area) {
  m_area = area;
  iLayoutDocuments();
  iInvalidate();
}

void TabControl::iInvalidate() const {
  // The strip has no window of its own: its parent paints it.
  if (m_parent && m_parent->m_hWnd && ::IsWindow(m_parent->m_hWnd)) ::InvalidateRect(m_parent->m_hWnd, &m_area, FALSE);
}

// All tabs share the width of the selected document's command tree. Without a selected window it
// is 0, and Paint then skips the tabs.
int TabControl::iTabWidth() const {
  const mteCostingDocument* selected = GetSelectedDocument();
  return selected ? std::max(selected->GetCommandTreeWidth(), 0) : 0;
}

// With the area's left at 100 and a tab width of 250, index 2 spans 600 to 850.
RECT TabControl::GetItemRect(int index) const {
  if (index < 0 || index >= GetDocumentCount()) return RECT{};
  const int width = iTabWidth();
  const LONG left = m_area.left + index * width;
  return RECT{left, m_area.top, left + width, m_area.top + kTabHeight};
}

void TabControl::iLayoutDocuments() {
  // Each document hangs one pixel into its tab's bottom so the selected tab opens onto it.
  for (int i = 0; i < GetDocumentCount(); ++i) {
    mteCostingDocument* document = GetDocumentAt(i);
    if (!document) continue;
    const RECT item = GetItemRect(i);
    const int top = item.bottom - 1;
    // One column stays free at the right: an area from 0 to 800 gives 799. The lower bound of 0
    // covers an area too small for the strip.
    const int width = std::max<int>(m_area.right - m_area.left - 1, 0);
    const int height = std::max<int>(m_area.bottom - top, 0);
    document->MoveWindow(m_area.left, top, width, height);
  }
}

namespace {

UINT TitleId(int kind) {
  switch (kind) {
    case 1: return 4315;
    case 2: return 4316;
    default: return 4314;
  }
}

// The tab's outline: a rounded top over a square foot; the inner one is one pixel smaller on every side.
HRGN TabRegion(const RECT& item, int inset) {
  HRGN region = ::CreateRoundRectRgn(item.left + inset, item.top + inset, item.right - inset, item.bottom - 6, 10, 6);
  // Starts four pixels above the round part's end, so the union squares off its lower corners. The
  // caller must delete the returned region.
  HRGN foot = ::CreateRectRgn(item.left + inset, item.bottom - 10, item.right - 1 - inset, item.bottom - 2);
  ::CombineRgn(region, region, foot, RGN_OR);
  ::DeleteObject(foot);
  return region;
}

COLORREF Blend(COLORREF from, COLORREF to, int step, int steps) {
  // Multiplies before dividing to keep integer precision: from 179 to 235 at step 5 of 10 gives
  // 179 + 280 / 10 = 207. A step count of 0 is raised to 1 to avoid dividing by zero.
  const auto mix = [&](int a, int b) { return a + (b - a) * step / std::max(steps, 1); };
  return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
             mix(GetBValue(from), GetBValue(to)));
}

}  // namespace

void TabControl::Paint(HDC hdc) const {
  if (!m_visible || GetDocumentCount() == 0) return;
  const RECT first = GetItemRect(0);
  // The band covers the item's last two pixel rows, exactly where the tab outlines stop.
  const int bandTop = first.bottom - 2;
  HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
  HBRUSH band = ::CreateSolidBrush(RGB(179, 185, 204));
  HBRUSH outline = ::CreateSolidBrush(RGB(0, 0, 0));
  const RECT above{m_area.left, m_area.top, m_area.right, bandTop};
  const RECT bandRect{m_area.left, bandTop, m_area.right, first.bottom};
  ::FillRect(hdc, &above, white);
  ::FillRect(hdc, &bandRect, band);
  // The documents leave the strip's last column free; with no window of its own the strip shows the frame
  // colour there rather than the main window's background.
  const RECT page{m_area.left, first.bottom, m_area.right, m_area.bottom};
  ::FillRect(hdc, &page, band);

  HFONT font = ::CreateFontW(-mvcScaleX(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, GetUiFaceName());
  // The previous font, mode and colour are restored at the end; the font must be out of the device
  // context before it is deleted.
  HGDIOBJ previousFont = ::SelectObject(hdc, font);
  const int previousMode = ::SetBkMode(hdc, TRANSPARENT);
  const COLORREF previousColor = ::SetTextColor(hdc, RGB(0, 0, 0));
  for (int i = 0; i < GetDocumentCount(); ++i) {
    mteCostingDocument* document = GetDocumentAt(i);
    if (!document) continue;
    const RECT item = GetItemRect(i);
    if (item.right <= item.left) continue;
    HRGN outer = TabRegion(item, 0);
    HRGN inner = TabRegion(item, 1);
    // CombineRgn needs an existing region as its destination, hence the empty one.
    HRGN ring = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(ring, outer, inner, RGN_DIFF);
    ::FrameRgn(hdc, ring, outline, 1, 1);
    if (i == m_selected) {
      HBRUSH fill = ::CreateSolidBrush(RGB(252, 252, 252));
      ::FillRgn(hdc, inner, fill);
      ::DeleteObject(fill);
    } else {
      // A vertical gradient over the item, one row at a time inside the inner outline.
      const int rows = item.bottom - item.top;
      HRGN row = ::CreateRectRgn(0, 0, 0, 0);
      for (int y = 0; y < rows; ++y) {
        HRGN line = ::CreateRectRgn(item.left, item.top + y, item.right, item.top + y + 1);
        // Rows outside the outline, such as the two below its foot, give an empty region and are
        // skipped.
        if (::CombineRgn(row, inner, line, RGN_AND) != NULLREGION) {
          HBRUSH fill = ::CreateSolidBrush(Blend(RGB(179, 185, 204), RGB(235, 237, 250), y, rows - 1));
          ::FillRgn(hdc, row, fill);
          ::DeleteObject(fill);
        }
        ::DeleteObject(line);
      }
      ::DeleteObject(row);
    }
    ::DeleteObject(ring);
    ::DeleteObject(inner);
    ::DeleteObject(outer);
    const CString title = mvuLoadString(m_languageModule, TitleId(document->GetTemplateKind()));
    RECT textRect{item.left + 5, item.top + 6, item.right - 5, item.bottom};
    ::DrawTextW(hdc, title, title.GetLength(), &textRect, DT_CENTER | DT_SINGLELINE);
  }
  ::SetTextColor(hdc, previousColor);
  ::SetBkMode(hdc, previousMode);
  ::SelectObject(hdc, previousFont);
  ::DeleteObject(font);
  ::DeleteObject(outline);
  ::DeleteObject(band);
  ::DeleteObject(white);
}

}  // namespace Weldment
