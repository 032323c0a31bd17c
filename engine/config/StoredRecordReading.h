// Pieces the configuration records of parts and assemblies share: the checks that stop a damaged record
// before it allocates or misreads, the stored custom operations, and the template rows weld features keep
// in the reduced template copy.
#pragma once

#include <cstdint>

#include "ConfigInterface.h"
#include "WeldmentTemplateInterface.h"

class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

class CostEntityInterface;
class CustomOperationInterface;

// A count read from the stream for a list whose entries take at least `entryBytes` each; a negative count
// or one the remaining bytes cannot hold is a read error naming `what`.
int ReadStoredCount(mvuStreamReader& reader, uint64_t entryBytes, const char16_t* what);

[[noreturn]] void ThrowUnknownStoredKind(const char16_t* what, int kind);

// A new custom operation of the stored `kind` for `owner`; a kind nothing makes is a read error.
CustomOperationInterface* MakeStoredCustomOperation(int kind, CostEntityInterface* owner);

// The custom operations as a record stores them: the count, then each operation's kind and record.
void WriteStoredCustomOperations(mvuStreamWriter& writer, const CustomOperations& operations);

// The weld features as a record stores them: the count, then each feature's kind, host feature id and record.
void WriteStoredWeldFeatures(mvuStreamWriter& writer, const WeldFeatureList& features);
// Reads that section into `into`, the caller's pending objects, so a failed read frees what it made.
void ReadStoredWeldFeatures(mvuStreamReader& reader, CostEntityInterface* owner, WeldFeatureList& into);

// Adds the template rows of the weld features to `used`: cosmetic welds to the weld beads, the others to
// the fillet bead costs, each list sorted and without repeats.
void AddWeldFeatureRows(const WeldFeatureList& features, WeldmentUsedData& used);

}  // namespace Weldment
