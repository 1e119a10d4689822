#ifndef AISETTINGSDIALOG_H
#define AISETTINGSDIALOG_H

#include <QDialog>
#include <QMap>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

// "AI 模型设置": the provider, and a model and a key for each provider, edited side by side; the
// key field masks its text except while it is edited. Nothing is written unless accepted.
class AiSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AiSettingsDialog(QWidget *parent = nullptr);

    // Writes every provider's fields and the chosen provider; the provider written.
    int Save();
    // The notice the side bar shows after a save.
    QString SavedNotice() const;

private:
    void LoadFields();
    void StoreFields();
    void RefreshHints();

    QComboBox *providerBox = nullptr;
    QLineEdit *modelEdit = nullptr;
    QLineEdit *keyEdit = nullptr;
    QLabel *endpointLabel = nullptr;
    QLabel *hintLabel = nullptr;
    QMap<QString, QString> dialogKeys;
    QMap<QString, QString> dialogModels;
    QString dialogProviderId;
};

#endif // AISETTINGSDIALOG_H
