#ifndef RELAYOUTOPTIONS_H
#define RELAYOUTOPTIONS_H

// How a text block re-fits itself to its text after a change.
struct RelayoutOptions
{
    // Update the frame and repaint even when the block size did not change.
    bool force = false;
    // Break the lines again at the block width.
    bool rewrap = false;
    // Recompute every line's end kind before re-wrapping.
    bool reclassify = false;
};

#endif // RELAYOUTOPTIONS_H
