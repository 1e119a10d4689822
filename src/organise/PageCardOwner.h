#ifndef PAGECARDOWNER_H
#define PAGECARDOWNER_H

// What a page card asks of the workspace that holds it; an interface keeps the card
// usable without the workspace.
class PageCardOwner
{
public:
    virtual ~PageCardOwner() = default;
    // Whether copied pages wait to be pasted.
    virtual bool HasClipboardPages() const = 0;
};

#endif // PAGECARDOWNER_H
