/*
 * Builds a one-row form with two exclusive radio buttons and a range edit, and copies every change
 * of them into the shared PageRangeSpec it was given. SetPageRangeSpec loads a record into the
 * controls while no record is kept, so the signals that the loading fires write nowhere.
 * GetPageRangeSpec writes the current state once more before it hands the record back. With no
 * record, the controls still work but nothing is stored.
 */
#include "organise/FormFilePageRange.h"

#include "print/PageRangeSpec.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

FormFilePageRange::FormFilePageRange(QWidget *parent)
    : QWidget(parent)
{
    // Must run first, because the connections below need the buttons and the edit that it creates.
    BuildForm();
    // Both buttons write the same state, read from "所有页".
    for (QRadioButton *radio : {radioButtonAll, radioButtonSetting})
        connect(radio, &QRadioButton::toggled, this, [this] { WriteChoice(); });
    connect(lineEditRange, &QLineEdit::textChanged, this, [this] { WriteRangeText(); });
}

void FormFilePageRange::BuildForm()
{
    setObjectName(QStringLiteral("FormFilePageRange"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 30);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(400, 30);
    setMaximumSize(800, 30);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(5);
    layout->setContentsMargins(6, 0, 6, 0);
    radioButtonAll = new QRadioButton(tr("所有页"), this);
    radioButtonAll->setObjectName(QStringLiteral("radioButtonAll"));
    radioButtonSetting = new QRadioButton(tr("指定页"), this);
    radioButtonSetting->setObjectName(QStringLiteral("radioButtonSetting"));
    // The group makes the two buttons exclusive, so checking one unchecks the other and both fire
    // toggled.
    buttonGroup = new QButtonGroup(this);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    for (QRadioButton *radio : {radioButtonAll, radioButtonSetting}) {
        radio->setStyleSheet(QStringLiteral("background:transparent;"));
        buttonGroup->addButton(radio);
        layout->addWidget(radio);
    }
    lineEditRange = new QLineEdit(this);
    lineEditRange->setObjectName(QStringLiteral("lineEditRange"));
    lineEditRange->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lineEditRange->setMinimumWidth(120);
    lineEditRange->setMaximumWidth(180);
    // Blanks are dropped when the text is read: "1 2" names page 12.
    lineEditRange->setPlaceholderText(tr("例：1,3,5-8（用逗号分隔）"));
    layout->addWidget(lineEditRange, 1);
    layout->addStretch();
}

void FormFilePageRange::SetPageRangeSpec(const QSharedPointer<PageRangeSpec> &newSpec)
{
    // Showing a record does not write into it, nor into the one shown before.
    spec.reset();
    // Any nonzero useRange, for example 2, shows "指定页"; a null record shows "所有页" with an empty
    // text.
    if (newSpec && newSpec->useRange != 0)
        radioButtonSetting->setChecked(true);
    else
        radioButtonAll->setChecked(true);
    lineEditRange->setText(newSpec ? newSpec->rangeText : QString());
    spec = newSpec;
}

QSharedPointer<PageRangeSpec> FormFilePageRange::GetPageRangeSpec() const
{
    // Both fields are rewritten from the controls before the record is returned, so the result
    // matches what is on screen.
    WriteControls();
    return spec;
}

void FormFilePageRange::WriteControls() const
{
    WriteChoice();
    WriteRangeText();
}

void FormFilePageRange::WriteChoice() const
{
    if (spec)
        spec->useRange = radioButtonAll->isChecked() ? 0 : 1;
}

void FormFilePageRange::WriteRangeText() const
{
    if (spec)
        spec->rangeText = lineEditRange->text().trimmed();
}
