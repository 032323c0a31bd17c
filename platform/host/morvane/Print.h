// The print-out of `morvane print`: a host document as a person reads it, with names for the host's
// codes and units on every measure.
#pragma once

#include <ostream>
#include <string>

#include "host/ModelDescription.h"

namespace morvane {

// A number in the one style of the print-out: at most 15 significant digits, trailing zeros dropped, so a
// value stored as 0.0006 prints as "0.0006" and not with the noise of its last binary digit.
std::string Number(double value);

// The name of a document kind ("part", "assembly", "drawing"), or "unknown kind N".
std::string DocumentKindName(int type);

void PrintDocument(std::ostream& out, const Morvhost::ModelDescription& document);

}  // namespace morvane
