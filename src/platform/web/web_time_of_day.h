#pragma once

namespace sormilot {

// Seconds since midnight to hundredths, as the desktop clock gives them, from the page's
// milliseconds since the midnight before it started; past a midnight it starts again at 0.
float secondsOfDayFromMilliseconds(double milliseconds);

}  // namespace sormilot
