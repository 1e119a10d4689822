#ifndef FRAMELESSHITTEST_H
#define FRAMELESSHITTEST_H

// Where a screen point lies against a frameless window's edges and title band.
struct FramelessHitTest
{
    // On an edge or corner that resizes; the top edge alone does not count.
    bool any = false;
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    bool topLeft = false;
    bool bottomLeft = false;
    bool topRight = false;
    bool bottomRight = false;
    bool title = true;

    // Clears the edge flags; the title flag stays.
    void Clear()
    {
        const bool inTitle = title;
        *this = FramelessHitTest();
        title = inTitle;
    }
};

#endif // FRAMELESSHITTEST_H
