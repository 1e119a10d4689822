#ifndef FORMEDITPATH_H
#define FORMEDITPATH_H

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

class EditActionEvent;
class EditPathManage;
class EditViewStatus_Path;
class FormAnnotColor;
class FramelessHelper;
class Ui_FormEditPath;

// The shape property panel: opacity, rotation, colour, line width, position and size of
// the selected path of an edited page. Opacity and rotation go live to the page's path
// manager; every other change leaves as an EditActionEvent_Path on SignalEditAction.
// Positions and sizes show in millimetres, the line width in pixels. GUI thread only.
class FormEditPath : public QWidget
{
    Q_OBJECT

public:
    // A change this soon after a shown status is the status's own echo and is dropped.
    static constexpr qint64 ActionGuardMs = 20;

    explicit FormEditPath(QWidget *parent = nullptr);
    ~FormEditPath() override;

    // Inside the edit tool panel: a plain child without its title row.
    void SetEmbedded(bool embedded);
    bool IsEmbedded() const { return embedded; }
    // Shows the selected path of the status; a status without one is forgotten and the
    // widgets keep what they show.
    void ShowEditStatus(const QSharedPointer<EditViewStatus_Path> &status);
    // More than ActionGuardMs since the last shown status.
    bool IsActionValidate() const;

    Ui_FormEditPath *GetUi() const { return ui; }
    QColor GetColor() const { return color; }
    // The colour popup once it was opened, else null.
    FormAnnotColor *GetColorPopup() const { return colorPopup; }

signals:
    void SignalEditAction(QSharedPointer<EditActionEvent> action);
    void SignalClickHide(FormEditPath *sender);

private:
    void InitSizes();
    void InitSpinRanges();
    void ConnectControls();
    // The stored status's manager while it has a selected path, else null.
    EditPathManage *SelectedPathManage() const;
    void UpdateColorIcon();
    void SendColor();
    void OnAlphaChanged(int value);
    void OnRotationChanged(int value);
    void OnLineWidthChanged(double value);
    void OnXChanged(double value);
    void OnYChanged(double value);
    void OnWidthChanged(double value);
    void OnHeightChanged(double value);
    void OnPulldownClicked();
    void OnColorChosen(const QColor &chosen);
    void OnCloseClicked();
    void PlaceColorPopup();

    Ui_FormEditPath *ui = nullptr;
    FramelessHelper *framelessHelper = nullptr;
    bool embedded = false;
    QDateTime lastStatusTime;
    QSharedPointer<EditViewStatus_Path> status;
    QColor color = Qt::black;
    // A child of the main window, deleted with the panel unless the window went first.
    QPointer<FormAnnotColor> colorPopup;
};

#endif // FORMEDITPATH_H
