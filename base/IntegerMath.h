// Integer helpers of texture sizes and layout.
#pragma once

// The smallest power of two that is at least n; 1 for n <= 1. Sizes above 2^30 give 2^30.
int NextPowerOfTwo(int n);

// (int)f, plus 1 when the dropped fraction is above 0.5: 2.5 gives 2, -2.7 gives -2.
// NaN gives 0; values beyond the int range give its ends.
int RoundToInt(float f);
