// Conversion of lengths, areas, volumes, per-volume quantities, masses and densities between the unit
// codes that templates, host documents and settings carry. An unknown code leaves the value unconverted.
#pragma once

// Length codes: 0 mm, 1 cm, 2 m, 3 in, 4 ft, 11 yd. Mass codes: 0 mg, 1 g, 2 kg, 3 lb.
double mvuConvertLength(int from, int to, double x);
// The factor mvuConvertLength multiplies a length by: 1 for the same or an unknown code. Many values of
// one pair of units convert at the cost of one lookup, with the same results.
double mvuLengthFactor(int from, int to);
double mvuConvertArea(int from, int to, double x);
double mvuConvertVolume(int from, int to, double x);
// A quantity per cubic length unit, such as a cost per volume.
double mvuConvertPerVolume(int from, int to, double x);
double mvuConvertMass(int from, int to, double x);
double mvuConvertDensity(int lengthFrom, int massFrom, int lengthTo, int massTo, double x);
