#pragma once
// What the windows tell screen readers beyond Qt's defaults: the result
// boxes as texts, the About window as a dialog read in the order it is
// seen, and the failure box as an alert. Safe to call more than once; every window calls it before it exists
// for assistive technology.

namespace ladder {

void InstallAccessibleInterfaces();

}  // namespace ladder
