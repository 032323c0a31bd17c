// One control of a dialog layout as the rescaling reads it.
#include "DPIDlgItem_c.h"

// Copies one resource control into fields, keeping its rectangle as edges (x 10 with cx 40 gives
// right 50) and a pointer to the source item, which must outlive uses of that pointer.
DPIDlgItem_c::DPIDlgItem_c(const mrv::res::DialogItem& item, bool extended)
    : m_bClassIsName(item.classOrdinal == 0 ? 1 : 0),
      m_bTitleIsName(item.titleIsOrdinal ? 0 : 1),
      m_wId(static_cast<WORD>(item.id & 0xFFFFu)),
      m_wClass(item.classOrdinal),
      m_dwStyle(item.style),
      m_wTitle(item.titleOrdinal),
      m_bExtended(extended ? 1 : 0),
      m_rcItem(item.x, item.y, item.x + item.cx, item.y + item.cy),
      m_pData(&item) {
  if (m_bClassIsName) m_strClass = item.className;
  if (m_bTitleIsName) m_strTitle = item.title;
}
