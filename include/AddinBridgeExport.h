// The add-in library's way to its costing bridge for a program that runs the host in its own process
// (the samples' costing tool): an exported C function looked up by this name in the loaded add-in. It
// answers the bridge of the add-in the host connected, or null when none is connected; the bridge stays
// the add-in's and lives until the host disconnects it.
#pragma once

class CostingAppBridgeInterface;

using mrvGetAddinBridgeFn = CostingAppBridgeInterface* (*)();

inline constexpr char kGetAddinBridgeExport[] = "mrvGetAddinBridge";
