// Conversion of lengths, areas, volumes, per-volume quantities, masses and densities between the unit
// codes that templates, host documents and settings carry. An unknown code leaves the value unconverted.
#pragma once

// Length codes: 0 mm, 1 cm, 2 m, 3 in, 4 ft, 11 yd. Mass codes: 0 mg, 1 g, 2 kg, 3 lb.
double mvuConvertLength(int from, int to, double x);
double mvuConvertArea(int from, int to, double x);
double mvuConvertVolume(int from, int to, double x);
// A quantity per cubic length unit, such as a cost per volume.
double mvuConvertPerVolume(int from, int to, double x);
double mvuConvertMass(int from, int to, double x);
double mvuConvertDensity(int lengthFrom, int massFrom, int lengthTo, int massTo, double x);
