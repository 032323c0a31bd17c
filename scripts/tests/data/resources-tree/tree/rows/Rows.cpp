// The rows of the checker's test tree: the names their GetImageName returns, directly and through a helper.
CString KindImage(int kind) { return kind == 1 ? CString(u"Shipped") : CString(u"RowNotListed"); }

CString ShippedRow::GetImageName() { return u"Shipped"; }

CString KindRow::GetImageName() { return m_missing ? CString(u"Shipped") : KindImage(m_kind); }
