#ifndef PAGECARDOWNER_H
#define PAGECARDOWNER_H

// What a page card asks of the workspace that owns it.
class PageCardOwner
{
public:
    virtual ~PageCardOwner() = default;
    virtual bool HasClipboardPages() const = 0;
};

#endif // PAGECARDOWNER_H
