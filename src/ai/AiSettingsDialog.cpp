/*
 * A dialog that edits the provider choice plus a key and a model for every provider in one window.
 * The constructor reads every provider's key and model into two maps keyed by provider id, while
 * the two line edits show only the current provider's pair. Switching providers first stores the
 * edits under the old id, then loads the new id's pair, so the edits for several providers are
 * kept together until Save writes all of them. Nothing touches the file until Save is called.
 */
#include "ai/AiSettingsDialog.h"

#include "ai/AiSettings.h"
#include "ai/DeepSeekApi.h"

#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

AiSettingsDialog::AiSettingsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aiSettingsDialog"));
    setWindowTitle(QStringLiteral("AI 模型设置"));
    setFixedWidth(460);
    // Migration runs before reading, so the dialog also shows values that exist only in the older
    // store.
    QSettings settings(AiSettings::aiSettingsFilePath(), QSettings::IniFormat);
    AiSettings::migrateAiSettings(settings);
    const int provider = AiSettings::readProviderSetting(settings);
    for (int p : DeepSeekApi::providers()) {
        dialogKeys.insert(DeepSeekApi::providerId(p), AiSettings::readApiKeySetting(settings, p));
        dialogModels.insert(DeepSeekApi::providerId(p), AiSettings::readModelSetting(settings, p));
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *intro = new QLabel(QStringLiteral("可分别为 DeepSeek、Kimi 和 豆包 设置 API Key 和模型名。未填写 API Key "
                                            "的服务商不会发起任何网络请求。"),
                             this);
    intro->setWordWrap(true);
    intro->setStyleSheet(QStringLiteral("color: #475569; font-size: 12px;"));
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignTop);
    form->setSpacing(10);
    providerBox = new QComboBox(this);
    providerBox->setObjectName(QStringLiteral("aiProviderBox"));
    for (int p : DeepSeekApi::providers())
        providerBox->addItem(DeepSeekApi::providerDisplayName(p), DeepSeekApi::providerId(p));
    // The saved provider is looked up by its id. providerFromString maps unknown text to 0, and
    // that id is always in the list.
    providerBox->setCurrentIndex(providerBox->findData(DeepSeekApi::providerId(provider)));
    modelEdit = new QLineEdit(this);
    modelEdit->setObjectName(QStringLiteral("aiModelEdit"));
    keyEdit = new QLineEdit(this);
    keyEdit->setObjectName(QStringLiteral("aiKeyEdit"));
    // The key is masked except while it is being edited.
    keyEdit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    endpointLabel = new QLabel(this);
    endpointLabel->setWordWrap(true);
    endpointLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    endpointLabel->setStyleSheet(QStringLiteral("color: #475569; background: #f8fafc; border: 1px solid #e2e8f0; "
                                                "border-radius: 6px; padding: 6px 8px;"));
    form->addRow(QStringLiteral("服务商"), providerBox);
    form->addRow(QStringLiteral("模型名"), modelEdit);
    form->addRow(QStringLiteral("API Key"), keyEdit);
    form->addRow(QStringLiteral("接口地址"), endpointLabel);
    layout->addLayout(form);
    hintLabel = new QLabel(this);
    hintLabel->setObjectName(QStringLiteral("aiSettingsHint"));
    hintLabel->setWordWrap(true);
    hintLabel->setStyleSheet(QStringLiteral("color: #64748b; font-size: 12px;"));
    layout->addWidget(hintLabel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The tracked id starts as the shown provider; LoadFields sets it again from the same combo
    // box.
    dialogProviderId = providerBox->currentData().toString();
    LoadFields();
    // The signals are connected only after the first LoadFields, so filling the fields triggers
    // neither a hint refresh nor a store; LoadFields calls RefreshHints itself.
    connect(keyEdit, &QLineEdit::textChanged, this, &AiSettingsDialog::RefreshHints);
    // StoreFields must run first, because it writes under dialogProviderId, which still holds the
    // old provider's id; LoadFields then moves it to the new one. In the other order the old edits
    // would be lost and the new provider's entries overwritten with them.
    connect(providerBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        StoreFields();
        LoadFields();
    });
}

void AiSettingsDialog::LoadFields()
{
    const int p = DeepSeekApi::providerFromString(providerBox->currentData().toString());
    dialogProviderId = DeepSeekApi::providerId(p);
    // A model cleared by the user and stored as empty comes back as the default when the provider
    // is shown again.
    const QString model = dialogModels.value(dialogProviderId).trimmed();
    modelEdit->setText(model.isEmpty() ? DeepSeekApi::providerDefaultModel(p) : model);
    modelEdit->setPlaceholderText(DeepSeekApi::providerDefaultModel(p));
    keyEdit->setText(dialogKeys.value(dialogProviderId));
    keyEdit->setPlaceholderText(QStringLiteral("填写 %1 API Key").arg(DeepSeekApi::providerDisplayName(p)));
    endpointLabel->setText(DeepSeekApi::providerEndpoint(p));
    RefreshHints();
}

void AiSettingsDialog::StoreFields()
{
    dialogKeys.insert(dialogProviderId, keyEdit->text().trimmed());
    dialogModels.insert(dialogProviderId, modelEdit->text().trimmed());
}

void AiSettingsDialog::RefreshHints()
{
    // The name comes from dialogProviderId, the provider whose fields are on screen.
    const QString name = DeepSeekApi::providerDisplayName(DeepSeekApi::providerFromString(dialogProviderId));
    hintLabel->setText(keyEdit->text().trimmed().isEmpty()
                           ? QStringLiteral("未填写 %1 API Key：选择它时 AI 助手不会发起网络请求。").arg(name)
                           : QStringLiteral("将使用你填写的 %1 API Key，文档内容只发往 %1。").arg(name));
}

int AiSettingsDialog::Save()
{
    // The fields still on screen must reach the maps first; without this, the current provider's
    // last edits would not be written.
    StoreFields();
    const int provider = DeepSeekApi::providerFromString(providerBox->currentData().toString());
    QSettings settings(AiSettings::aiSettingsFilePath(), QSettings::IniFormat);
    AiSettings::migrateAiSettings(settings);
    AiSettings::writeProviderSetting(settings, provider);
    for (int p : DeepSeekApi::providers()) {
        // writeModelSetting turns an emptied model into the default, and writeApiKeySetting
        // mirrors provider 0's key into the legacy entry.
        AiSettings::writeApiKeySetting(settings, p, dialogKeys.value(DeepSeekApi::providerId(p)));
        AiSettings::writeModelSetting(settings, p, dialogModels.value(DeepSeekApi::providerId(p)));
    }
    settings.sync();
    // A failed write is only logged; the provider is still returned.
    if (settings.status() != QSettings::NoError)
        qWarning().noquote() << "[AiSettingsDialog::Save] settings not written:" << settings.fileName();
    return provider;
}

QString AiSettingsDialog::SavedNotice() const
{
    // The notice checks the key in the map, not the field. Save has already stored the field into
    // the map, so after a save the two agree.
    const int provider = DeepSeekApi::providerFromString(providerBox->currentData().toString());
    if (!dialogKeys.value(DeepSeekApi::providerId(provider)).trimmed().isEmpty())
        return QStringLiteral("AI 设置已保存，当前使用 %1。").arg(DeepSeekApi::providerDisplayName(provider));
    return QStringLiteral("AI 设置已保存；当前未填写 API Key，AI 助手不会发起网络请求。");
}
