#ifndef OPENINGPAGEPICTURE_H
#define OPENINGPAGEPICTURE_H

#include "view/OfdPageRenderer.h"
#include "view/PageTurnPictures.h"

// The page a document view opens on, drawn on the pool as its tile would be while the window
// was still being made: the view shows it until the page's scene is built, then takes it as the
// page's tile. Like every tile it leaves out seals and annotations, which the scene adds.
struct OpeningPagePicture
{
    // The page and the resolution it was drawn from.
    OfdPageRenderer::OffscreenPage page;
    double zoom = 1.0;
    PageTurnPictures::Picture picture;
};

#endif // OPENINGPAGEPICTURE_H
