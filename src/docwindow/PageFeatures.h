#ifndef PAGEFEATURES_H
#define PAGEFEATURES_H

// Plugs the features of the page into the page scenes of the whole process: the seal and
// annotation layer providers every scene builds, and the annotation tool of scenes that no
// document window gave one. Call before the first scene is made.
class PageFeatures
{
public:
    // Safe to call again: later calls change nothing.
    static void Install();
};

#endif // PAGEFEATURES_H
