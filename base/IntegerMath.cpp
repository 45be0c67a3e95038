#include "IntegerMath.h"

#include <climits>
#include <cmath>

int NextPowerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

int RoundToInt(float f) {
    if (std::isnan(f))
        return 0;
    // Converting a float outside the int range is undefined; INT_MAX itself is not exact in a float.
    if (f >= 2147483648.0f)
        return INT_MAX;
    if (f <= -2147483648.0f)
        return INT_MIN;
    int whole = static_cast<int>(f);
    return f - static_cast<float>(whole) > 0.5f && whole < INT_MAX ? whole + 1 : whole;
}
