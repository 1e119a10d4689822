#ifndef DIALOGPRESTAMP_H
#define DIALOGPRESTAMP_H

#include <QDialog>
#include <QImage>
#include <QMetaType>
#include <QSharedPointer>

class QLabel;
class QLineEdit;

// One pre-seal impression: its picture at width × height millimetres on this screen.
struct StampInfo
{
    QImage image;
    QString name;
    QString id;
    int height = 0;
    int width = 0;
};
Q_DECLARE_METATYPE(StampInfo)

// "添加印模": an impression's picture, name, ID and size (1 to 500 mm each way).
class DialogPreStamp : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxMm = 500;

    explicit DialogPreStamp(QWidget *parent = nullptr);

    // Filled when the dialog was accepted.
    QSharedPointer<StampInfo> GetStampInfo() const { return stampInfo; }
    // Shows the picture of the file as the load button does; false when it holds none.
    bool LoadImageFile(const QString &path);

private slots:
    void on_pushButtonLoadImage_clicked();
    void on_pushButtonOk();
    void on_pushButtonImport_clicked();

private:
    void BuildForm();
    // The millimetres of a size box, or 0 (after the warning) when they are not 1 to MaxMm.
    double ReadMm(QLineEdit *edit, const QString &what);

    QLabel *labelImage = nullptr;
    QLineEdit *lineEditName = nullptr;
    QLineEdit *lineEditID = nullptr;
    QLineEdit *lineEditWidth = nullptr;
    QLineEdit *lineEditHeight = nullptr;
    QImage loaded;
    QSharedPointer<StampInfo> stampInfo;
};

#endif // DIALOGPRESTAMP_H
