#ifndef OFDVIEWSIGN_H
#define OFDVIEWSIGN_H

#include "docwindow/OfdViewBase.h"

#include <QList>
#include <QString>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The ribbon panel of the tool tab "电子签名": the user's signature pictures as cards to
// place, the text sign-off and mark tools, and the button that starts sealing with a digital
// seal. It places nothing itself: every request leaves through signalAction.
class OfdViewSign : public OfdViewBase
{
    Q_OBJECT

public:
    // The widgets of the form, named as the style sheet selects them.
    struct Form
    {
        QLabel *labelToolTitle = nullptr;
        QToolButton *btnCloseToolPanel = nullptr;
        QLabel *labelMsg = nullptr;
        QLabel *lblSection = nullptr;
        QToolButton *btnToolText = nullptr;
        QToolButton *btnToolCross = nullptr;
        QToolButton *btnToolCheck = nullptr;
        QToolButton *btnToolDot = nullptr;
        QScrollArea *scrollArea = nullptr;
        QWidget *scrollContent = nullptr;
        QVBoxLayout *signListLayout = nullptr;
        QLabel *lblSaveHint = nullptr;
        QPushButton *btnDigitalSign = nullptr;
    };

    explicit OfdViewSign(QWidget *parent = nullptr);
    ~OfdViewSign() override;

    const Form *GetForm() const { return ui; }
    QStringList GetSignaturePaths() const { return signaturePaths; }

    void InitView() override;
    // Emits the placing of the picture when the file exists, and shows the save hint.
    void PlaceSignature(const QString &path);
    void PlaceSymbol(const QString &symbol, const QString &name);
    void HideSaveHint();
    // Reads the signature pictures of every signature folder again.
    void LoadSignaturePaths();
    void RebuildSignList();
    // Asks first; removes the file only on Yes.
    void DeleteSignature(const QString &path);
    void AddSignature();

    // A 48-pixel PNG of the mark text, made once in the user's symbols folder and reused;
    // empty when it cannot be made.
    static QString SymbolImagePath(const QString &symbol, const QString &name);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    QToolButton *AddToolButton(const char *name, const QString &tip);
    void ApplyStyles();
    void ConnectTools();
    QFrame *CreateSignCard(const QString &path);
    QFrame *CreateAddCard(const QString &text, const QString &cardType);
    void ShowCardMenu(QToolButton *button, const QString &path);
    void Emit(const QSharedPointer<MainToolbarAction> &action);

    Form *ui = nullptr;
    QButtonGroup *toolGroup = nullptr;
    QStringList signaturePaths;
};

#endif // OFDVIEWSIGN_H
