#ifndef OFDVIEWLIFECYCLE_H
#define OFDVIEWLIFECYCLE_H

// The loading life cycle of a document view.
class OfdViewLifecycle
{
public:
    enum State {
        Uninitialized = 0,
        Initializing = 1,
        StructureLoaded = 2,
        FirstPageReady = 3,
        FullyLoaded = 4,
        Error = 5,
    };

    static bool IsTransitionAllowed(State from, State to);
};

#endif // OFDVIEWLIFECYCLE_H
