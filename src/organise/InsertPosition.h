#ifndef INSERTPOSITION_H
#define INSERTPOSITION_H

// Where inserted pages go relative to a page of the organiser.
enum InsertMode { InsertMode_Before = 0, InsertMode_After = 1 };

struct InsertPosition
{
    int mode = 0;
    // -1 means the last page.
    int pageIndex = 0;
};

#endif // INSERTPOSITION_H
