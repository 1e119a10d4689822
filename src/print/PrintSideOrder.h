#ifndef PRINTSIDEORDER_H
#define PRINTSIDEORDER_H

#include <QVector>

// The order in which a print job puts its pages on sheet sides.
class PrintSideOrder
{
public:
    enum class Mode {
        OneSided,
        // The user turns the stack over between the fronts and the backs.
        ManualTwoSided,
        // The printer prints both sides itself.
        PrinterTwoSided,
    };

    // A blank side in a pass.
    static constexpr int BlankSide = -1;

    // The passes of a job over pageCount pages (0-based indexes or BlankSide): one pass,
    // or two for the manual mode (fronts, then backs). Copies repeat the whole sequence of
    // each pass, one complete set after the other.
    static QVector<QVector<int>> Passes(Mode mode, int pageCount, int copies, bool reverse);
};

#endif // PRINTSIDEORDER_H
