// Unit conversion over two fixed tables of factors per metre and per kilogram. The factors are the
// rounded values stored costs were computed with (an inch is 39.3701 per metre), so they stay rounded.
#include "mvuUnitConversion.h"

#include <optional>

namespace {

// Switches rather than lookup tables: a costing converts every row value of every pass.
std::optional<double> LengthFactor(int code) {
  switch (code) {
    case 0: return 1000.0;
    case 1: return 100.0;
    case 2: return 1.0;
    case 3: return 39.3701;
    case 4: return 3.2808;
    case 11: return 1.0936;
    default: return std::nullopt;
  }
}

std::optional<double> MassFactor(int code) {
  switch (code) {
    case 0: return 1000000.0;
    case 1: return 1000.0;
    case 2: return 1.0;
    case 3: return 2.2046;
    default: return std::nullopt;
  }
}

using FactorOf = std::optional<double> (*)(int);

// Ratio factor(to) / factor(from), computed as (1 / factor(from)) * factor(to); false for an unknown code.
bool Ratio(FactorOf factor, int from, int to, double& ratio) {
  const std::optional<double> f = factor(from);
  const std::optional<double> t = factor(to);
  if (!f || !t) return false;
  ratio = (1.0 / *f) * *t;
  return true;
}

double ConvertByLengthPower(int from, int to, double x, int power) {
  double r = 0.0;
  if (from == to || !Ratio(LengthFactor, from, to, r)) return x;
  switch (power) {
    case 1: return x * r;
    case 2: return x * r * r;
    case 3: return x * r * r * r;
    default: return x / (r * r * r);  // per volume
  }
}

}  // namespace

double mvuConvertLength(int from, int to, double x) { return ConvertByLengthPower(from, to, x, 1); }

double mvuLengthFactor(int from, int to) {
  double r = 1.0;
  if (from == to || !Ratio(LengthFactor, from, to, r)) return 1.0;
  return r;
}

double mvuConvertArea(int from, int to, double x) { return ConvertByLengthPower(from, to, x, 2); }

double mvuConvertVolume(int from, int to, double x) { return ConvertByLengthPower(from, to, x, 3); }

double mvuConvertPerVolume(int from, int to, double x) { return ConvertByLengthPower(from, to, x, -3); }

double mvuConvertMass(int from, int to, double x) {
  double m = 0.0;
  if (from == to || !Ratio(MassFactor, from, to, m)) return x;
  return x * m;
}

double mvuConvertDensity(int lengthFrom, int massFrom, int lengthTo, int massTo, double x) {
  if (lengthFrom == lengthTo && massFrom == massTo) return x;
  double r = 0.0;
  double m = 0.0;
  if (!Ratio(LengthFactor, lengthFrom, lengthTo, r) || !Ratio(MassFactor, massFrom, massTo, m)) return x;
  return x * m / (r * r * r);
}
