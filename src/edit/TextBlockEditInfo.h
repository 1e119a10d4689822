#ifndef TEXTBLOCKEDITINFO_H
#define TEXTBLOCKEDITINFO_H

// What a text block's frame item reports about editing: a click started it, or the caret
// lost focus; with the keyboard modifiers of that moment.
class TextBlockEditInfo
{
public:
    enum Kind { KindEditStarted = 0, KindFocusLost = 1 };

    TextBlockEditInfo() = default;
    TextBlockEditInfo(int kind, int modifiers) : kind(kind), modifiers(modifiers) {}

    int kind = KindEditStarted;
    int modifiers = 0;
};

#endif // TEXTBLOCKEDITINFO_H
