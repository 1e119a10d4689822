#ifndef DIALOGSEALCONFIG_H
#define DIALOGSEALCONFIG_H

#include "sign/SealConfig.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QWidget;

// The settings of the signing service: which back-end signs, the two gateways' address,
// App ID and Secret, a connection test per gateway. Saving writes the signing configuration
// and accepts; nothing is written otherwise.
class DialogSealConfig : public QDialog
{
    Q_OBJECT

public:
    // The rows of the mode list, each with its page of the same index.
    enum ModeRow : int {
        ModeRow_Mock = 0,
        ModeRow_KingGrid = 1,
        ModeRow_Internal = 2,
        ModeRow_Cloud = 3,
    };

    explicit DialogSealConfig(QWidget *parent = nullptr);
    ~DialogSealConfig() override;

    static ModeRow RowOfKind(SignBackendKind kind);
    static SignBackendKind KindOfRow(ModeRow row);

private slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();
    void on_listWidget_currentRowChanged(int currentRow);
    void on_btnTestInternal_clicked();
    void on_btnTestCloud_clicked();

private:
    // The widgets of one gateway page.
    struct GatewayPage
    {
        QLineEdit *editUrl = nullptr;
        QLineEdit *editAppId = nullptr;
        QLineEdit *editSecret = nullptr;
        QLabel *labelStatus = nullptr;
    };

    void SetupUi();
    QWidget *BuildHeader();
    QWidget *BuildBody();
    QWidget *BuildFooter();
    QWidget *AddTipPage(const QString &name, const QString &tipName, const QString &tip);
    QWidget *AddGatewayPage(const QString &name, const QString &prefix, const QString &urlLabel,
                            const QString &urlPlaceholder, const QString &tip, GatewayPage &page);
    void LoadConfig();
    void TestGateway(const GatewayPage &page);

    SealConfig config;
    QPushButton *pushButtonClose = nullptr;
    QListWidget *listWidget = nullptr;
    QLabel *labelTitle = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    GatewayPage internal;
    GatewayPage cloud;
};

#endif // DIALOGSEALCONFIG_H
