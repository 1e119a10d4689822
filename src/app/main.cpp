#include "app/AppLog.h"
#include "core/OfdUnits.h"
#include "core/RarEvuzurConfig.h"
#include "core/SharedCursors.h"
#include "core/StartupTrace.h"
#include "core/ThemeSettings.h"

#include <QApplication>
#include <QDebug>
#include <QTranslator>

namespace {
void InstallQtTranslation(QTranslator &translator)
{
    if (translator.load(QStringLiteral(":/res/qt_zh_CN.qm")))
        QCoreApplication::installTranslator(&translator);
    else
        qCWarning(lcApp) << "[main] cannot load the Qt translation :/res/qt_zh_CN.qm";
}
}

int main(int argc, char *argv[])
{
    InitStartupTrace();
    // The resources live in the core library, which the linker would otherwise drop.
    Q_INIT_RESOURCE(translations);
    QApplication app(argc, argv);
    QTranslator translator;
    InstallQtTranslation(translator);
    RarEvuzurConfig::Instance()->Load();
    ThemeSettings::Instance()->SetMode(RarEvuzurConfig::Instance()->GetAppThemeType());
    InitSharedCursors();
    InitScreenDpi();
    return 0;
}
