#ifndef PAGEFEATURES_H
#define PAGEFEATURES_H

// Plugs the features of the page into the page scenes of the whole process: the seal and
// annotation layer providers every scene builds, the annotation tool of scenes that no
// document window gave one, and the link dialog. Call before the first scene is made.
class PageFeatures
{
public:
    // Safe to call again: later calls change nothing.
    static void Install();
};

#endif // PAGEFEATURES_H
