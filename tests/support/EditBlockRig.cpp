/*
 * Builds a page-edit view status, a page scene and a text block tied to that scene with its own
 * graphics frame, then records the view states and edit kinds that the block and frame signal.
 * Key, Type and Commit hand input straight to the frame's KeyPress and InputText, ClickAt starts
 * editing through BeginEditAt, and LineTexts and Chars read the result back. Key presses that
 * reach the scene go to the frame only while it is editing.
 */
#include "support/EditBlockRig.h"

#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "edit/EditViewStatus.h"
#include "edit/TextBlockEditInfo.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

EditBlockRig::EditBlockRig(const QRectF &rect)
    : status(QSharedPointer<OfdViewStatus>::create())
    , scene(QSharedPointer<OfdPageScene>::create())
    , block(QSharedPointer<EditTextBlock>::create())
{
    status->SetModelType(OfdModelType_PageEdit);
    scene->SetViewStatus(status);
    QObject::connect(scene.data(), &OfdPageScene::SignalKeyPressEvent, scene.data(),
                     [this](OfdPageScene *, QKeyEvent *event) {
                         // The lambda runs for every key press the scene signals, so keys are
                         // dropped when there is no frame or the frame is not editing.
                         if (Frame() && Frame()->IsEditing())
                             Frame()->KeyPress(event);
                     });
    block->InitSelection();
    block->SetBlockRect(rect);
    block->SetPageScene(scene);
    // The frame exists only after CreateGraphicsBlock, which is why the connection to Frame()
    // below has to come after this call.
    block->CreateGraphicsBlock();
    QObject::connect(block.data(), &EditTextBlock::SignalViewStatus, block.data(),
                     [this](EditTextBlock *, const QSharedPointer<EditViewStatus> &viewStatus) {
                         // States are appended in arrival order, so a test can check the whole
                         // sequence, not only the last state.
                         viewStates << viewStatus->state;
                     });
    QObject::connect(Frame(), &EditGraphicsBlock::SignalEditStatus, Frame(),
                     [this](EditGraphicsBlock *, const QSharedPointer<TextBlockEditInfo> &info) {
                         editKinds << info->kind;
                     });
}

EditGraphicsBlock *EditBlockRig::Frame() const
{
    return block->GetGraphicsBlock();
}

QSharedPointer<EditCursorInfo> EditBlockRig::Caret() const
{
    return Frame()->GetCursorInfo();
}

void EditBlockRig::Key(int key, int modifiers, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    Frame()->KeyPress(&event);
}

void EditBlockRig::Keys(int key, int times, int modifiers)
{
    for (int i = 0; i < times; ++i)
        Key(key, modifiers);
}

void EditBlockRig::Type(const QString &text)
{
    for (uint code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        // Codes below 0x80 become Qt key codes through their upper case: 'a' (0x61) gives key
        // 0x41, Qt::Key_A, with text "a". Other code points are used as the key code unchanged.
        const int key = code < 0x80 ? QChar(code).toUpper().unicode() : static_cast<int>(code);
        Key(key, 0, one);
    }
}

void EditBlockRig::Commit(const QString &text)
{
    Frame()->InputText(text);
}

void EditBlockRig::ClickAt(double x, double y)
{
    Frame()->BeginEditAt(0, x, y);
    // The rest of the click's event-loop turn.
    QCoreApplication::processEvents();
}

QStringList EditBlockRig::LineTexts() const
{
    auto lines = block->GetLines();
    // Sorting by Top gives top-to-bottom order whatever order the block stores its lines in; the
    // stable sort keeps lines with equal tops in stored order.
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a->Top() < b->Top(); });
    QStringList texts;
    for (const QSharedPointer<EditTextLine> &line : qAsConst(lines)) {
        QString text;
        for (const QSharedPointer<EditCharInfo> &c : line->GetChars())
            text += c->GetText();
        texts << text;
    }
    return texts;
}

QVector<QSharedPointer<EditCharInfo>> EditBlockRig::Chars() const
{
    return block->GetChars();
}
