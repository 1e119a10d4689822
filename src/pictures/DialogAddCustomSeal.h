#ifndef DIALOGADDCUSTOMSEAL_H
#define DIALOGADDCUSTOMSEAL_H

#include "model/SealInfo.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// "添加图片印章": a PNG or JPEG file of at most 2 MiB becomes a custom stamp record with a size
// in millimetres (free, a square preset, or keeping the picture's proportions).
class DialogAddCustomSeal : public QDialog
{
    Q_OBJECT

public:
    static constexpr qint64 MaxFileBytes = 2 * 1024 * 1024;

    explicit DialogAddCustomSeal(QWidget *parent = nullptr);

    // The record made by "确定"; null otherwise.
    QSharedPointer<SealInfo> GetSealInfo() const { return _sealInfo; }
    // Loads the picture file as the load button does; false (with its warning) when refused.
    bool LoadImageFile(const QString &path);

private slots:
    void onLoadImageClicked();
    void onOKClicked();
    void onComboSizeChanged(int index);
    void onSpinWidthChanged(double value);
    void onSpinHeightChanged(double value);

private:
    void BuildForm();

    QImage _image;
    double _aspectRatio = 1.0;
    bool _updating = false;
    QSharedPointer<SealInfo> _sealInfo;

    QLabel *labelPreview = nullptr;
    QComboBox *comboBoxSize = nullptr;
    QDoubleSpinBox *spinWidth = nullptr;
    QDoubleSpinBox *spinHeight = nullptr;
    QCheckBox *checkLockRatio = nullptr;
};

#endif // DIALOGADDCUSTOMSEAL_H
