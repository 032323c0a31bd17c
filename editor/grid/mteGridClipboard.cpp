// The clipboard object of one grid.
#include "mteGridClipboard.h"

#include "mteClipboardFactories.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/Clipboard.h"
#include "ui/mfc/CWnd.h"

namespace Weldment {

// Translates between the editor's format values and Windows clipboard ids, and passes reading,
// writing and delayed rendering to the object in charge of each format. Attach has to run first:
// until then the maps are empty and Read, Write and Render answer 0. WriteFormats lets each writer
// keep its block, and Render later finds that writer again from the clipboard id Windows asks for.
mteGridClipboard::mteGridClipboard(HINSTANCE libraryModule) : m_libraryModule(libraryModule) {}

mteGridClipboard::~mteGridClipboard() {
  // Each object goes back to the factory that created it instead of being deleted here.
  for (auto& [format, writer] : m_writers) mteClipboardWFactory::Instance().Destroy(format, writer);
  for (auto& [format, reader] : m_readers) mteClipboardRFactory::Instance().Destroy(format, reader);
}

void mteGridClipboard::Attach(CWnd* grid) {
  m_grid = grid;
  mteClipboardFactoriesRegistered();
  const struct {
    mteClipboardFormatsEnum format;
    UINT nameId;
  } registered[] = {{mteClipboardFormatPrivate, kClipboardPrivateNameId}, {mteClipboardFormatCSV, kClipboardCsvNameId}};
  for (const auto& r : registered) {
    CString name = mvuLoadString(m_libraryModule, r.nameId);
    // Windows gives the same id to every program that registers the same name, so changing a name
    // cuts the exchange with programs using the old one.
    if (name.IsEmpty()) name = r.format == mteClipboardFormatCSV ? CString(u"CSV") : CString(u"mteTEClipboardFormat");
    const UINT id = ::RegisterClipboardFormatW(name.GetString());
    // An id of 0 means registration failed; the format then stays out of the maps.
    if (id) m_formatById[id] = r.format;
  }
  // CF_TEXT is predefined by Windows and needs no registration.
  m_formatById[CF_TEXT] = mteClipboardFormatText;
  // Rebuilt from m_formatById, so both directions agree after a repeated Attach.
  m_idByFormat.clear();
  for (const auto& [id, format] : m_formatById) m_idByFormat[format] = id;
  for (mteClipboardFormatsEnum format : {mteClipboardFormatPrivate, mteClipboardFormatCSV, mteClipboardFormatText}) {
    // A second Attach keeps the existing objects. A format the factory cannot create gets no
    // entry, so a found entry is never null.
    if (!m_readers.count(format))
      if (auto* reader = mteClipboardRFactory::Instance().Create(format)) m_readers[format] = reader;
    if (!m_writers.count(format))
      if (auto* writer = mteClipboardWFactory::Instance().Create(format)) m_writers[format] = writer;
  }
}

UINT mteGridClipboard::GetFormatId(mteClipboardFormatsEnum format) const {
  auto it = m_idByFormat.find(format);
  return it == m_idByFormat.end() ? 0 : it->second;
}

HWND mteGridClipboard::OwnerWindow() const { return m_grid ? m_grid->m_hWnd : nullptr; }

int mteGridClipboard::Read(mteClipboardFormatsEnum format, mteCellArrayClipboardData& block) {
  auto it = m_readers.find(format);
  if (it == m_readers.end()) return 0;
  return it->second->Read(GetFormatId(format), block, OwnerWindow());
}

int mteGridClipboard::Write(mteClipboardFormatsEnum format, const mteCellArrayClipboardData& block) {
  auto it = m_writers.find(format);
  if (it == m_writers.end()) return 0;
  return it->second->Write(GetFormatId(format), block, OwnerWindow());
}

int mteGridClipboard::WriteFormats(
    const std::vector<std::pair<mteClipboardFormatsEnum, mteCellArrayClipboardData>>& blocks) {
  // An empty list returns before the clipboard is opened, leaving its present content alone.
  if (blocks.empty() || !::OpenClipboard(OwnerWindow())) return 0;
  ::EmptyClipboard();
  int announced = 0;
  for (const auto& [format, block] : blocks) {
    auto it = m_writers.find(format);
    // Blocks without a writer are skipped and not counted.
    if (it != m_writers.end()) announced += it->second->Keep(GetFormatId(format), block);
  }
  ::CloseClipboard();
  return announced;
}

int mteGridClipboard::Render(UINT formatId) {
  auto id = m_formatById.find(formatId);
  if (id == m_formatById.end()) return 0;
  auto it = m_writers.find(id->second);
  if (it == m_writers.end()) return 0;
  return it->second->Render(formatId);
}

void mteGridClipboard::FreeBuffers() {
  for (auto& [format, writer] : m_writers) writer->FreeBuffer();
}

}  // namespace Weldment
