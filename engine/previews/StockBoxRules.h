// The rules the block and plate previews share: conversion between the owner's template length unit and
// metres, and the checks every change of the stock box passes (no negative offset, the overall size below
// 500 m per axis, and in fixed-size mode a change of one side moving the opposite one).
#pragma once

#include "PreviewBodyManager.h"
#include "StockPreviewOwnerInterface.h"

namespace Weldment {

// Template units <-> metres. Without an owner, a template or a known unit the value stays as it is: a
// zero here would be stored as the user's stock margin.
double StockToMetres(StockPreviewOwnerInterface* owner, double value);
double StockFromMetres(StockPreviewOwnerInterface* owner, double value);
mvuVec3d StockToMetres(StockPreviewOwnerInterface* owner, const mvuVec3d& value);
mvuVec3d StockFromMetres(StockPreviewOwnerInterface* owner, const mvuVec3d& value);

// New offsets (metres) for one side; `freeAxis` is the component whose sign is not checked (-1: none).
// Nothing changes when they break a rule.
void ApplyStockSideOffsets(PreviewBodyManager& manager, const mvuVec3d& offsets, bool plusSide, int freeAxis);
// New overall sizes (metres): only a fixed-size stock takes them, centred on the body.
void ApplyStockSize(PreviewBodyManager& manager, const mvuVec3d& size);

}  // namespace Weldment
