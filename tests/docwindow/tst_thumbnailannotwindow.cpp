#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/DragOnPage.h"
#include "support/TestMain.h"

#include "docwindow/FormOfdView.h"
#include "panels/FormOfdThumbnail.h"
#include "panels/OfdThumbnailPage.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

namespace {

const int OpenTimeoutMs = 30000;

// The invoice with the thumbnail pane open, as a user opens it.
struct ThumbWindow : HostedDocumentWindow
{
    // As the main window does once it holds the document window.
    ThumbWindow() { window->BuildViewModeMenu(); }

    OfdDocumentView *View() const { return window->GetPageManage()->findChild<OfdDocumentView *>(); }
    OfdPageScene *Scene() const { return window->GetPageManage()->GetPageAt(0)->GetPageScene().data(); }
    OfdThumbnailPage *FirstThumb() const
    {
        FormOfdThumbnail *panel = window->GetThumbnailPanel();
        return panel && panel->GetSlotCount() > 0 ? panel->GetSlot(0).thumbnail : nullptr;
    }
    bool FirstThumbReady() const
    {
        return FirstThumb() && FirstThumb()->GetState() == OfdThumbnailPage::State_Ready;
    }
    QImage Picture() const { return FirstThumb()->GetPicture().toImage(); }
};

// Pixels whose colour, not only their grey level, differs between two pictures of the same size;
// -1 when the sizes differ. The black and white barcode is drawn from the image's smoothed copy
// or from the image itself, whichever is ready then: only the red rectangle changes a colour.
int ColourChanges(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            const int red = qRed(p) - qRed(q);
            const int green = qGreen(p) - qGreen(q);
            const int blue = qBlue(p) - qBlue(q);
            count += qMax(qAbs(red - green), qMax(qAbs(red - blue), qAbs(green - blue))) > 40;
        }
    }
    return count;
}

} // namespace

class TestThumbnailAnnotWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // A rectangle drawn on the page shows in its thumbnail; undo and redo take it out and back.
    void DrawnRectangleShowsInTheThumbnail()
    {
        ThumbWindow shot;
        QVERIFY(shot.exposed);
        QVERIFY(shot.window->OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(shot.WaitOpenReady(OpenTimeoutMs));
        // Built, so that every picture of the page is drawn from the page's own scene the same way.
        QTRY_VERIFY_WITH_TIMEOUT(shot.Scene() && shot.Scene()->IsSceneBuilt(), OpenTimeoutMs);
        QTest::mouseClick(shot.window->GetForm()->btnThumb, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shot.FirstThumbReady(), OpenTimeoutMs);
        const QImage before = shot.Picture();

        shot.window->DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_Rect));
        DragOnPage(shot.View(), shot.Scene(), QPointF(60, 60), QPointF(600, 380));
        QTRY_VERIFY_WITH_TIMEOUT(shot.FirstThumbReady() && ColourChanges(shot.Picture(), before) > 100,
                                 OpenTimeoutMs);

        const QImage drawn = shot.Picture();

        // Undo takes it out of the picture, redo puts it back.
        QTest::keyClick(shot.View()->viewport(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(shot.FirstThumbReady() && ColourChanges(shot.Picture(), before) == 0,
                                 OpenTimeoutMs);
        QTest::keyClick(shot.View()->viewport(), Qt::Key_Y, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(shot.FirstThumbReady() && ColourChanges(shot.Picture(), drawn) == 0,
                                 OpenTimeoutMs);
    }
};

OFD_TEST_MAIN(TestThumbnailAnnotWindow)
#include "tst_thumbnailannotwindow.moc"
