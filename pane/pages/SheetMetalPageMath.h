// The sheet-metal page's arithmetic, apart from its windows: display factors, blank areas, the nesting
// fit of a footprint on a sheet and the limits of the blank offset.
#pragma once

namespace Weldment::sheetpage {

// 12 for English units (0), 1000 for metric (1), 1 for any other unit system.
double DisplayFactor(int unitSystem);

// The blank area of type 0 bounding box `boxArea`, 1 flat pattern `flatArea`, 2 custom sheet `width` x
// `length`, 3 custom `area`, with `allowancePercent` added; 0 for any other type.
double BlankArea(int type, double boxArea, double flatArea, double width, double length, double area,
                 double allowancePercent);

// Whether a footprint (larger side g, smaller side f) lies on a sheet u x v as rotation mode 0
// (lengthwise), 1 (turned) or 2 (either) allows; other modes never fit.
bool FootprintFits(double g, double f, double u, double v, int mode);

// Whether the footprint with its offset on every side and the gaps gx, gy leaves room on the sheet u x v
// in the rotation mode; other modes answer false.
bool NestingFits(double g, double f, double offset, double gx, double gy, double u, double v, int mode);

// Whether a blank offset is within the template units' limit (100 inch, 1,000,000 mm) and not negative.
bool OffsetAccepted(double offset, int templateUnits);

// Whether an area allowance in percent is accepted (0 to 100).
bool AllowanceAccepted(double percent);

}  // namespace Weldment::sheetpage
