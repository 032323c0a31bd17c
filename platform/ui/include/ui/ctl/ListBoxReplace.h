// The stand-in list box's own message, with no Win32 counterpart: the items replaced in one step, so that a
// list refilled with thousands of rows (rows moving to another list, the rest kept) costs one message
// instead of one per row.
//
// lParam points to wParam LBREPLACEITEM entries, in the list's new order. An entry whose `keep` is the index
// of a current item keeps that item (its text and its selection; its data becomes `data`); an entry with
// `keep` -1 adds `text` unselected. The items no entry keeps are deleted as LB_DELETESTRING deletes them
// (WM_DELETEITEM for each that carries data, with its former index). The single selection, caret and anchor
// follow their items; the top index stays within the list. The answer is the new count, or LB_ERR with
// nothing changed when a `keep` is out of range or names an item twice.
#pragma once

#include "ui/ctl/ListBoxControl.h"

#define LB_MRV_REPLACEITEMS 0x01C0

struct LBREPLACEITEM {
  LPCWSTR text;
  ULONG_PTR data;
  int keep;
};
