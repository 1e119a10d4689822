/*
 * Builds the stamp dialog and redraws the stamp each time its text, serial number, date format,
 * font, size, colour, bold, italic or model changes. Every control's signal ends in drawPicture or
 * DrawModel. These read the controls, paint the stamp on a transparent canvas the size of the
 * preview label, and keep the cut-out stamp in picture. The font and colour members hold the style
 * the controls have set, so each redraw uses the latest choices. OnOk writes picture to a new PNG
 * and accepts only after that succeeds.
 */
#include "pictures/DialogStampAnnot.h"
#include "pictures/DialogTitleRow.h"

#include "core/FramelessHelper.h"
#include "core/OfdNotifier.h"
#include "pictures/PictureFiles.h"
#include "pictures/PicturesLog.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegExpValidator>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// int() cuts each coordinate toward zero, so 12.9 becomes 12.
QRect TruncatedRect(double x, double y, double w, double h)
{
    return QRect(int(x), int(y), int(w), int(h));
}

} // namespace

DialogStampAnnot::DialogStampAnnot(QWidget *parent)
    : QDialog(parent)
    , font(QApplication::font())
{
    // Starts at 12 points to match the size box's first value of 12.
    font.setPointSizeF(12.0);
    BuildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    FramelessHelper::AttachMoveOnly(this, 45);
    // The first drawing happens at the preview's minimum size, before the dialog is shown.
    labelInput->resize(labelInput->minimumSize());
    // Model one, because BuildForm selects the first model in the tree.
    DrawModel(0);
    // Connected only after the first drawing, so the values BuildForm gave the controls send no
    // redraws of their own.
    ConnectControls();
}

QString DialogStampAnnot::SerialText(const QString &index)
{
    // An empty index gives a blank cell of fixed text, keeping the cell's width.
    if (index.isEmpty())
        return QStringLiteral("第       号");
    // A positive field width pads on the left to five characters, so "12" gives "第    12 号" and a
    // full five-digit index fills it exactly.
    return QStringLiteral("第 %1 号").arg(index, 5, QLatin1Char(' '));
}

void DialogStampAnnot::BuildForm()
{
    setObjectName(QStringLiteral("DialogStampAnnot"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(666, 587);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    DialogTitleRow::Add(this, layout, tr(" 戳记"));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(8, 5, 8, 8);
    auto *top = new QHBoxLayout;
    treeWidget = new QTreeWidget(this);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setHeaderHidden(true);
    treeWidget->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: white; } QTreeWidget::item { margin: 4px; } "
        "QTreeWidget::item:hover { background: rgba(0, 160, 230, 40); } "
        "QTreeWidget::item:selected { background: rgb(0, 160, 230); } QTreeWidget::branch { background: transparent; }"));
    // The top-level item is only a group with no model data; its children carry model 0 or 1 under
    // Qt::UserRole, which drawPicture and treewidgetItemclicked read.
    auto *models = new QTreeWidgetItem(QStringList(tr("戳记模型样式")));
    treeWidget->addTopLevelItem(models);
    const QString names[] = {tr("戳记模型一"), tr("戳记模型二")};
    for (int model = 0; model < 2; ++model) {
        auto *item = new QTreeWidgetItem(QStringList(names[model]));
        item->setData(0, Qt::UserRole, model);
        models->addChild(item);
    }
    treeWidget->expandAll();
    // A selection must exist from the start, because drawPicture draws nothing without one.
    models->child(0)->setSelected(true);
    top->addWidget(treeWidget);
    labelInput = new QLabel(this);
    labelInput->setObjectName(QStringLiteral("labelInput"));
    labelInput->setMinimumSize(350, 350);
    labelInput->setFrameShape(QFrame::Box);
    labelInput->setAlignment(Qt::AlignCenter);
    labelInput->setMargin(1);
    top->addWidget(labelInput, 1);
    content->addLayout(top, 1);

    auto *group = new QGroupBox(tr("设置"), this);
    auto *grid = new QGridLayout(group);
    lineEditMark = new QLineEdit(group);
    lineEditMark->setObjectName(QStringLiteral("lineEditMark"));
    lineEditMark->setMaxLength(20);
    lineEditIndex = new QLineEdit(QStringLiteral("00001"), group);
    lineEditIndex->setObjectName(QStringLiteral("lineEditIndex"));
    lineEditIndex->setMaxLength(5);
    // Digits only, at most five (the length limit above), so the index always fits SerialText's
    // five-character field.
    lineEditIndex->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), lineEditIndex));
    comboBoxDate = new QComboBox(group);
    comboBoxDate->setObjectName(QStringLiteral("comboBoxDate"));
    comboBoxDate->setMinimumWidth(150);
    comboBoxDate->setMaximumWidth(200);
    const QDateTime now = QDateTime::currentDateTime();
    // Each entry is today's date already formatted, not the pattern, and the drawing uses the
    // shown text. The date therefore stays the one current when the dialog was built.
    for (const char *pattern : {"yyyy年MM月dd日", "MM月dd日", "yyyy/MM/dd", "MM/dd", "yyyy.MM.dd", "MM.dd", "yyyy-MM-dd", "MM-dd"})
        comboBoxDate->addItem(now.toString(QString::fromUtf8(pattern)));
    fontComboBox = new QFontComboBox(group);
    fontComboBox->setObjectName(QStringLiteral("fontComboBox"));
    fontComboBox->setMaximumWidth(120);
    doubleSpinBoxFontSize = new QDoubleSpinBox(group);
    doubleSpinBoxFontSize->setObjectName(QStringLiteral("doubleSpinBoxFontSize"));
    doubleSpinBoxFontSize->setValue(12);
    auto makeTool = [group](const char *name, const QString &text, const char *icon, bool checkable) {
        auto *button = new QToolButton(group);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(text);
        button->setIcon(QIcon(QLatin1String(icon)));
        button->setIconSize(QSize(32, 32));
        button->setCheckable(checkable);
        return button;
    };
    auto *colourButton = makeTool("toolButtonColor", tr("颜色"), ":/res/ofdview/textColor.png", false);
    auto *boldButton = makeTool("toolButtonBold", tr("粗体"), ":/res/ofdview/textBold.png", true);
    auto *italicButton = makeTool("toolButtonItalic", tr("斜体"), ":/res/ofdview/textItalic.png", true);
    auto rightLabel = [group](const QString &text) {
        auto *label = new QLabel(text, group);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    grid->addWidget(rightLabel(tr("戳记内容")), 0, 0);
    grid->addWidget(lineEditMark, 0, 1);
    grid->addWidget(rightLabel(tr("批示序号")), 0, 2);
    grid->addWidget(lineEditIndex, 0, 3);
    grid->addWidget(rightLabel(tr("字体")), 1, 0);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(fontComboBox);
    fontRow->addWidget(new QLabel(tr("字号"), group));
    fontRow->addWidget(doubleSpinBoxFontSize);
    grid->addLayout(fontRow, 1, 1);
    grid->addWidget(rightLabel(tr("颜色")), 1, 2);
    auto *toolRow = new QHBoxLayout;
    toolRow->addWidget(colourButton);
    toolRow->addWidget(boldButton);
    toolRow->addWidget(italicButton);
    toolRow->addStretch();
    grid->addLayout(toolRow, 1, 3);
    grid->addWidget(rightLabel(tr("日期格式")), 2, 0);
    grid->addWidget(comboBoxDate, 2, 1);
    content->addWidget(group);

    auto *bottom = new QHBoxLayout;
    auto *cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    cancel->setMinimumHeight(30);
    auto *ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("pushButtonOk"));
    ok->setMinimumHeight(30);
    bottom->addStretch(2);
    bottom->addWidget(cancel);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addStretch(1);
    content->addLayout(bottom);
    layout->addLayout(content, 1);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &DialogStampAnnot::OnOk);
    connect(colourButton, &QToolButton::clicked, this, &DialogStampAnnot::ChooseColor);
    connect(boldButton, &QToolButton::clicked, this, [this] {
        // Weights above 57 (QFont::Medium) count as bold. A medium or heavier font goes back to
        // Normal, and any lighter one becomes Bold.
        font.setWeight(font.weight() > 57 ? QFont::Normal : QFont::Bold);
        drawPicture();
    });
    connect(italicButton, &QToolButton::clicked, this, [this] {
        font.setStyle(font.style() == QFont::StyleNormal ? QFont::StyleItalic : QFont::StyleNormal);
        drawPicture();
    });
}

void DialogStampAnnot::ConnectControls()
{
    connect(treeWidget, &QTreeWidget::itemClicked, this, &DialogStampAnnot::treewidgetItemclicked);
    connect(lineEditMark, &QLineEdit::textChanged, this, &DialogStampAnnot::drawPicture);
    connect(lineEditIndex, &QLineEdit::textChanged, this, &DialogStampAnnot::drawPicture);
    connect(comboBoxDate, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DialogStampAnnot::drawPicture);
    connect(fontComboBox, &QFontComboBox::currentFontChanged, this, [this](const QFont &chosen) {
        // The whole font is replaced by the chosen one, so the size, weight and italic set earlier
        // are not carried over.
        font = chosen;
        drawPicture();
    });
    connect(doubleSpinBoxFontSize, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this](double size) {
        // A font's point size must be positive, and the spin box can reach 0.
        if (size <= 0)
            return;
        font.setPointSizeF(size);
        drawPicture();
    });
}

void DialogStampAnnot::ChooseColor()
{
    // Made once and reused. open() does not block, and colorSelected comes only when the user
    // accepts, so cancelling keeps the old colour.
    if (!colourDialog) {
        colourDialog = new QColorDialog(this);
        connect(colourDialog, &QColorDialog::colorSelected, this, [this](const QColor &chosen) {
            colour = chosen;
            drawPicture();
        });
    }
    colourDialog->setCurrentColor(colour);
    colourDialog->open();
}

void DialogStampAnnot::drawPicture()
{
    const QList<QTreeWidgetItem *> selected = treeWidget->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem *item = selected.first();
    // The group item has no parent, and any item whose data is not 1 falls back to model one.
    DrawModel(item->parent() && item->data(0, Qt::UserRole).toInt() == 1 ? 1 : 0);
}

void DialogStampAnnot::treewidgetItemclicked(QTreeWidgetItem *item, int)
{
    // Clicks on the group item are ignored, so the current drawing stays.
    if (item && item->parent())
        DrawModel(item->data(0, Qt::UserRole).toInt() == 1 ? 1 : 0);
}

void DialogStampAnnot::DrawModel(int model)
{
    // Before layout the label can be 0×0, and a canvas needs at least one pixel each way.
    const QSize canvasSize = labelInput->size().expandedTo(QSize(1, 1));
    if (model == 1)
        DrawModelTwo(canvasSize);
    else
        DrawModelOne(canvasSize);
}

void DialogStampAnnot::DrawModelOne(const QSize &canvasSize)
{
    QString mark = lineEditMark->text();
    // Two spaces give two blank lines, so the box still has a height when no text is entered.
    if (mark.isEmpty())
        mark = QStringLiteral("  ");
    // Puts each character on a line of its own for vertical text: "ABC" becomes "A\nB" at i=1,
    // then "A\nB\nC" at i=3, and the loop stops at i=5 because the length is 5.
    for (int i = 1; i < mark.size(); i += 2)
        mark.insert(i, QLatin1Char('\n'));
    const QString date = comboBoxDate->currentText();
    const QString serial = SerialText(lineEditIndex->text());
    QImage canvas(canvasSize, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setPen(QPen(colour, 2));
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetrics metrics(font);
    // c is the width of the right column: the wider of the date and the serial, plus 10.
    const int c = std::max(metrics.horizontalAdvance(date), metrics.horizontalAdvance(serial)) + 10;
    QRect drawn;
    // The text is centred in the area left of that column, and drawn receives the rectangle it
    // actually covers.
    painter.drawText(QRect(0, 0, canvasSize.width() - c, canvasSize.height()), Qt::AlignCenter, mark, &drawn);
    // The box pads the text by 10 on each side: drawn (100,150,20,60) gives a box of
    // (90,140,40,80).
    const QRectF box(drawn.x() - 10, drawn.y() - 10, drawn.width() + 20, drawn.height() + 20);
    painter.drawRect(box);
    const double r = box.x() + box.width();
    // The right column hangs off the box's right edge r: top, right and bottom sides, then a line
    // across the middle.
    painter.drawLine(QPointF(r, box.y()), QPointF(r + c, box.y()));
    painter.drawLine(QPointF(r + c, box.y()), QPointF(r + c, box.y() + box.height()));
    painter.drawLine(QPointF(r + c, box.y() + box.height()), QPointF(r, box.y() + box.height()));
    painter.drawLine(QPointF(r, box.y() + box.height() / 2), QPointF(r + c, box.y() + box.height() / 2));
    // Serial in the upper half of the column, date in the lower half.
    painter.drawText(TruncatedRect(r, box.y(), c, box.height() / 2), Qt::AlignCenter, serial);
    painter.drawText(TruncatedRect(r, box.y() + box.height() / 2, c, box.height() / 2), Qt::AlignCenter, date);
    painter.end();
    // Cuts the box and the column out of the canvas, with 2 extra pixels on each side so the
    // 2-pixel pen is not clipped.
    picture = canvas.copy(int(box.x()) - 2, int(box.y()) - 2, int(c + box.width()) + 4, int(box.height()) + 4);
    // In this model the preview shows the cut-out picture.
    labelInput->setPixmap(QPixmap::fromImage(picture));
}

void DialogStampAnnot::DrawModelTwo(const QSize &canvasSize)
{
    const QString mark = lineEditMark->text();
    const QString date = comboBoxDate->currentText();
    const QString serial = SerialText(lineEditIndex->text());
    QImage canvas(canvasSize, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setPen(QPen(colour, 2));
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetrics metrics(font);
    // In this model one column holds all three texts, so its width comes from the widest of them.
    const int c = std::max({metrics.horizontalAdvance(serial), metrics.horizontalAdvance(mark), metrics.horizontalAdvance(date)}) + 10;
    const int h = metrics.height();
    // A text row of height h, centred horizontally and placed so that three rows of h would be
    // centred vertically.
    const QRect first((canvasSize.width() - c) / 2, (canvasSize.height() - 3 * h) / 2, c, h);
    painter.drawText(first, Qt::AlignCenter, mark);
    const QRectF box(first.x() - 5, first.y() - 5, first.width() + 10, first.height() + 10);
    painter.drawRect(box);
    // r is the height of one cell: the text height plus 5 above and 5 below. Cells two and three
    // stack below the first at r and 2r.
    const double r = box.height();
    painter.drawLine(QPointF(box.x(), box.y() + r), QPointF(box.x(), box.y() + 3 * r));
    painter.drawLine(QPointF(box.x() + box.width(), box.y() + r), QPointF(box.x() + box.width(), box.y() + 3 * r));
    painter.drawLine(QPointF(box.x(), box.y() + 3 * r), QPointF(box.x() + box.width(), box.y() + 3 * r));
    painter.drawLine(QPointF(box.x(), box.y() + 2 * r), QPointF(box.x() + box.width(), box.y() + 2 * r));
    painter.drawText(TruncatedRect(box.x(), box.y() + r, c, r), Qt::AlignCenter, serial);
    painter.drawText(TruncatedRect(box.x(), box.y() + 2 * r, c, r), Qt::AlignCenter, date);
    painter.end();
    // Here the preview shows the whole canvas, while picture keeps only the three cells plus a
    // 2-pixel margin.
    labelInput->setPixmap(QPixmap::fromImage(canvas));
    picture = canvas.copy(int(box.x()) - 2, int(box.y()) - 2, int(box.width()) + 4, int(3 * r) + 4);
}

void DialogStampAnnot::OnOk()
{
    // A timestamp down to milliseconds; SaveNewPng appends "_2" and so on if the name is still
    // taken.
    const QString base = QStringLiteral("stamp_%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")));
    QString error;
    const QString path = PictureFiles::SaveNewPng(picture, PictureFiles::UserFolder(QStringLiteral("stampannot")), base, &error);
    // Only a written picture may be handed on, so the dialog warns and stays open.
    if (path.isEmpty()) {
        // Only a written picture may be handed on: warn and stay open.
        qCWarning(lcPictures).noquote() << "[DialogStampAnnot::OnOk] not saved:" << error;
        OfdNotifier::Instance()->Warning(this, tr("提示"), tr("保存戳记图片失败：%1").arg(error));
        return;
    }
    // Set before accept(), so GetStampImagePath is filled for whoever reads it after exec returns.
    imagePath = path;
    accept();
}
