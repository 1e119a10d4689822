#ifndef FORMSEALSELECT_H
#define FORMSEALSELECT_H

#include "model/SealInfo.h"
#include "model/SealPlacement.h"

#include <QDialog>
#include <QSharedPointer>
#include <QString>

class CtrlListViewDelegate;
class FormOfdView;
class OfdSignBase;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QToolButton;

// Chooses the seal to apply and where: one page, a list of pages, riding a page edge, or at
// the places of a text. GetSealPlacements turns the choices into seal placements. The
// document window keeps one per window, so the choices stay between signings.
class FormSealSelect : public QDialog
{
    Q_OBJECT

public:
    // The widgets of the form, named as the style sheet selects them.
    struct Form
    {
        QLabel *labelTitle = nullptr;
        QToolButton *toolButtonConfig = nullptr;
        QPushButton *pushButtonClose = nullptr;
        QListView *listViewSeal = nullptr;
        QLabel *labelSealImage = nullptr;
        QCheckBox *checkSingleSign = nullptr;
        QComboBox *comboBoxSignPage = nullptr;
        QCheckBox *checkManyPageSign = nullptr;
        QLineEdit *editManyPage = nullptr;
        QCheckBox *checkTextSearch = nullptr;
        QLineEdit *editTextSearch = nullptr;
        QPushButton *btnTextSearch = nullptr;
        QCheckBox *checkRideSign = nullptr;
        QRadioButton *radioLeft = nullptr;
        QRadioButton *radioTop = nullptr;
        QRadioButton *radioRight = nullptr;
        QRadioButton *radioBottom = nullptr;
        QPushButton *pushButtonCancel = nullptr;
        QPushButton *pushButtonOk = nullptr;
    };

    static constexpr int PreviewSize = 200;

    explicit FormSealSelect(QWidget *parent = nullptr);
    ~FormSealSelect() override;

    const Form *GetForm() const { return ui; }
    void SetOfdView(FormOfdView *view) { ofdView = view; }
    void SetSignBackend(const QSharedPointer<OfdSignBase> &backend) { signBackend = backend; }
    // The back-end last set, or the one a reconfiguration brought in.
    QSharedPointer<OfdSignBase> GetSignBackend() const { return signBackend; }
    // The password the login after a reconfiguration took; empty when there was none.
    QString GetLoginPassword() const { return loginPassword; }
    // Appends the pages 1..n to the page list and selects the first.
    void SetPageCount(int n);
    // Asks the back-end for its seals; the first becomes the current seal.
    void RefreshSealList();
    QSharedPointer<SealInfo> GetCurrentSeal() const { return currentSeal; }
    // Null when no seal is chosen; else the placements of the checked options (maybe none).
    SealPlacementList GetSealPlacements();
    // The next group id: the time "hhmmss" and the count of ids drawn, modulo 10.
    QString DrawGroupId();

private:
    void SetupUi();
    QWidget *BuildHeader();
    QWidget *BuildBody();
    QWidget *BuildSettings();
    QWidget *BuildFooter();
    void SetBusy(bool busy);
    void ChooseSeal(const QModelIndex &index);
    // Why the checked options cannot be placed as typed; empty when they can.
    QString InputProblem() const;
    void AcceptChoices();
    void SearchTextInDocument();
    void Reconfigure();
    QSharedPointer<SealPlacement> NewPlacement(SealPlacementKind kind) const;
    void AddPagePlacements(QVector<QSharedPointer<SealPlacement>> &list);
    SealPlacementKind RidingSide() const;

    Form *ui = nullptr;
    FormOfdView *ofdView = nullptr;
    QSharedPointer<OfdSignBase> signBackend;
    int pageCount = 0;
    SealList sealList;
    SealPlacementList placements;
    QSharedPointer<SealInfo> currentSeal;
    QStandardItemModel *listModel = nullptr;
    CtrlListViewDelegate *delegate = nullptr;
    int groupCounter = 0;
    QString lastGroupId;
    QString loginPassword;
};

#endif // FORMSEALSELECT_H
