/*
 * Lays out one vertical column of eight tool buttons from a fixed table. InitView then gives each
 * button its action type, icon and click handler. A click builds a toolbar action carrying the
 * button's stored type and emits it through signalAction, which tells the window which export was
 * asked for. Hidden buttons are still built and connected, and they keep their places in the
 * button list.
 */
#include "docwindow/OfdViewConvert.h"

#include "core/FitToolButtonToText.h"
#include "view/MainToolbarAction.h"

#include <QFont>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include <iterator>

namespace {
// A dynamic property that carries each button's action type from InitView to OnButtonClicked.
const char *const ActionProperty = "ActionType";

// One table row per button; shown false hides the button in InitView, after it has been built and
// connected.
struct ConvertButton
{
    const char *objectName;
    const char *text;
    int actionType;
    const char *icon;
    bool shown;
};

// Row order is button order: InitView pairs buttons and rows by index.
const ConvertButton Buttons[] = {
    {"toolButtonToPdf", "转为PDF", ToolbarAction_ExportPdf, ":/res/zorvin/2-2pdf.svg", true},
    {"toolButtonToText", "转为文本", ToolbarAction_ExportText, ":/res/zorvin/2-2txt.svg", true},
    {"toolButtonToBmp", "转为BMP", ToolbarAction_ExportBmp, ":/res/zorvin/2-2bmp.svg", false},
    {"toolButtonToPng", "转为PNG", ToolbarAction_ExportPng, ":/res/zorvin/2-2png.svg", true},
    {"toolButtonToJpg", "转为JPG", ToolbarAction_ExportJpg, ":/res/zorvin/2-2jpg.svg", true},
    {"toolButtonToGif", "转为GIF", ToolbarAction_ExportGif, ":/res/ofdview/convertToGif.svg", false},
    {"toolButtonToTiff", "转为TIFF", ToolbarAction_ExportTiff, ":/res/ofdview/convertToTiff.svg", false},
    {"toolButtonToSvg", "转为SVG", ToolbarAction_ExportSvg, ":/res/ofdview/convertToTiff.svg", false},
};

const char StyleSheet[] = R"(
QToolButton { background-color: rgb(243, 242, 241); border: none; }
QToolButton:hover { background-color: rgb(250, 249, 248); }
QToolButton:checked { background-color: rgb(226, 226, 226); }
)";
} // namespace

// The buttons exist from construction; their icons, types and connections wait for InitView.
OfdViewConvert::OfdViewConvert(QWidget *parent)
    : OfdViewBase(parent)
{
    BuildForm();
}

void OfdViewConvert::BuildForm()
{
    setObjectName(QStringLiteral("OfdViewConvert"));
    setStyleSheet(QString::fromUtf8(StyleSheet));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(4);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 2, margins.right(), 2);
    QFont font(QStringLiteral("微软雅黑"), 8, QFont::Normal);
    for (const ConvertButton &entry : Buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(entry.objectName));
        button->setText(QString::fromUtf8(entry.text));
        button->setFixedSize(56, 56);
        button->setFont(font);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        layout->addWidget(button);
        buttons.append(button);
    }
    layout->addStretch();
}

void OfdViewConvert::InitView()
{
    // BuildForm appended one button per row, so both sequences have the same length.
    for (int row = 0; row < buttons.size(); ++row) {
        QToolButton *button = buttons.at(row);
        const ConvertButton &entry = Buttons[row];
        button->setProperty(ActionProperty, entry.actionType);
        FitToolButtonToText(button);
        button->setIcon(QIcon(QLatin1String(entry.icon)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The button is the context object, so the connection ends with it, and the direct
        // connection emits the action inside the click.
        connect(button, &QToolButton::clicked, button, [this, button] { OnButtonClicked(button); }, Qt::DirectConnection);
        // Hidden only after wiring, so showing it later needs nothing else.
        if (!entry.shown)
            button->hide();
    }
}

void OfdViewConvert::OnButtonClicked(QToolButton *button)
{
    auto action = QSharedPointer<MainToolbarAction>::create();
    // The type comes from the property set in InitView; a button without it would send type 0,
    // because toInt gives 0 for an empty variant.
    action->type = button->property(ActionProperty).toInt();
    emit signalAction(action);
}
