#ifndef OFDPAINTOPTIONS_H
#define OFDPAINTOPTIONS_H

// How an item wants the placement step to clip. No options at all means
// clipToBoundary on and clipsAfterCtm off.
struct OfdPaintOptions
{
    // Intersect the clip with the Boundary grown by 10 pixels on every side.
    bool clipToBoundary = true;
    // Apply every clip of the object after the CTM, whatever its TransFlag.
    bool clipsAfterCtm = false;
};

#endif // OFDPAINTOPTIONS_H
