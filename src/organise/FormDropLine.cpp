/*
 * Builds the drop-line widget: a narrow box whose width is held between 5 and 20 px and whose
 * height stretches, holding one sunken vertical frame that is styled through its object name
 * "line".
 */
#include "organise/FormDropLine.h"

#include <QFrame>
#include <QHBoxLayout>

FormDropLine::FormDropLine(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormDropLine"));
    setWindowTitle(QStringLiteral("Form"));
    resize(16, 650);
    // Fixed width with expanding height, because the card sets this widget's geometry itself in
    // its resizeEvent to a thin strip as tall as the card.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The card places the line itself; hidden, it keeps its place in any layout.
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setMinimumSize(5, 200);
    setMaximumSize(20, QWIDGETSIZE_MAX);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    line->setMinimumSize(5, 100);
    line->setMaximumSize(5, QWIDGETSIZE_MAX);
    // The "#line" selector matches the inner frame's object name set above, not this widget's
    // name.
    line->setStyleSheet(QStringLiteral("#line\n{\n background-color: rgb(252,85,49);\n border:1px solid #f0f0f0;\n}"));
    layout->addWidget(line);
}
