#ifndef EDITOBJECTBASE_H
#define EDITOBJECTBASE_H

// What the page editor does alike to a picture or a shape, whichever item carries it:
// selecting, moving by scene pixels and deleting (hiding, so that undo can bring it back).
class EditObjectBase
{
public:
    virtual ~EditObjectBase();

    virtual void SetSelected(bool selected) = 0;
    virtual void MoveBy(double dx, double dy) = 0;
    virtual void SetDeleted(bool deleted) = 0;
};

#endif // EDITOBJECTBASE_H
