// The template's rules over a sheet-metal body that add a template custom operation, set its markup or
// add a fixed or percentage cost, each under a condition on the body's material, weight or size. A full
// cost computation first revises what earlier rules made, then applies every rule again.
#pragma once

namespace Weldment {

class SheetMetalBody;

void CleanUpRuleResults(SheetMetalBody& body);
void ApplyRules(SheetMetalBody& body);
// Both steps of a full computation on one reading of the template's rules.
void ApplyRulePass(SheetMetalBody& body);
// The bends' weight rules, then the rule pass, on one reading of the template's rules.
void ApplyRulePassWithBends(SheetMetalBody& body);

}  // namespace Weldment
