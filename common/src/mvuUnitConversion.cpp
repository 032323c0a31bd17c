// Unit conversion over two fixed tables of factors per metre and per kilogram. The factors are the
// rounded values stored costs were computed with (an inch is 39.3701 per metre), so they stay rounded.
#include "mvuUnitConversion.h"

#include <map>

namespace {

using FactorTable = std::map<int, double>;

const FactorTable& LengthFactors() {
  static const FactorTable table = {{0, 1000.0}, {1, 100.0}, {2, 1.0}, {3, 39.3701}, {4, 3.2808}, {11, 1.0936}};
  return table;
}

const FactorTable& MassFactors() {
  static const FactorTable table = {{0, 1000000.0}, {1, 1000.0}, {2, 1.0}, {3, 2.2046}};
  return table;
}

// Ratio factor(to) / factor(from), computed as (1 / factor(from)) * factor(to); false for an unknown code.
bool Ratio(const FactorTable& table, int from, int to, double& ratio) {
  const auto f = table.find(from);
  const auto t = table.find(to);
  if (f == table.end() || t == table.end()) return false;
  ratio = (1.0 / f->second) * t->second;
  return true;
}

double ConvertByLengthPower(int from, int to, double x, int power) {
  double r = 0.0;
  if (from == to || !Ratio(LengthFactors(), from, to, r)) return x;
  switch (power) {
    case 1: return x * r;
    case 2: return x * r * r;
    case 3: return x * r * r * r;
    default: return x / (r * r * r);  // per volume
  }
}

}  // namespace

double mvuConvertLength(int from, int to, double x) { return ConvertByLengthPower(from, to, x, 1); }

double mvuConvertArea(int from, int to, double x) { return ConvertByLengthPower(from, to, x, 2); }

double mvuConvertVolume(int from, int to, double x) { return ConvertByLengthPower(from, to, x, 3); }

double mvuConvertPerVolume(int from, int to, double x) { return ConvertByLengthPower(from, to, x, -3); }

double mvuConvertMass(int from, int to, double x) {
  double m = 0.0;
  if (from == to || !Ratio(MassFactors(), from, to, m)) return x;
  return x * m;
}

double mvuConvertDensity(int lengthFrom, int massFrom, int lengthTo, int massTo, double x) {
  if (lengthFrom == lengthTo && massFrom == massTo) return x;
  double r = 0.0;
  double m = 0.0;
  if (!Ratio(LengthFactors(), lengthFrom, lengthTo, r) || !Ratio(MassFactors(), massFrom, massTo, m)) return x;
  return x * m / (r * r * r);
}
