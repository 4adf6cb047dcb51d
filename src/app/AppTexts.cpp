/*
 * Holds the program's title, edition and build texts, finds the program's folder, and installs
 * Qt's Chinese translations. BuildText starts as the built-in build text and is only replaced when
 * InitAppTexts is called with a cfg.ini path, so anything that reads it earlier sees the built-in
 * value.
 */
#include "AppTexts.h"

#include "config/IniFile.h"
#include "data/hxLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

const QString AppTitle = QStringLiteral("澄岳人力资源管理系统");   // not AppTitleText: no order between static initialisers of two units
const QString EditionText = QStringLiteral("单机版 2.5.111222");
const QString EditionCode = QStringLiteral("ORGBOOKDJ");
// Until InitAppTexts runs, this holds the plain built-in text without brackets.
QString BuildText = QString::fromLatin1(BuiltInBuildText);

QString ProgramDir()
{
    // Falls back to the current working directory when no QCoreApplication exists yet, because
    // applicationDirPath needs one.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString ComposeBuildText(const QString &cfgIniPath)
{
    const QString built = QString::fromLatin1(BuiltInBuildText);
    if (!QFileInfo::exists(cfgIniPath))
        return built;
    const TIniFile ini(cfgIniPath);
    // A missing "b" key reads as empty, so a cfg.ini without it still changes the text to
    // "(Build111222)", with brackets.
    return QStringLiteral("(%1%2)").arg(built, ini.ReadString(QStringLiteral("publish"), QStringLiteral("b")));
}

void InitAppTexts(const QString &cfgIniPath) { BuildText = ComposeBuildText(cfgIniPath); }

void LoadQtTranslations()
{
    // The static pointer makes this run at most once per process; a call made before the
    // application object exists returns early and creates nothing, so a later call can still set
    // it up.
    static QTranslator *translator = nullptr;
    if (translator || !QCoreApplication::instance())
        return;
    // Parented to the application object, so it is freed with it. Once created it is never
    // recreated, so if no directory loads the file, later calls do not retry.
    translator = new QTranslator(QCoreApplication::instance());
    // Directories are tried in order, and only the first one that loads is installed.
    const QStringList dirs = {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("/usr/share/qt6/translations")};
    for (const QString &dir : dirs) {
        if (translator->load(QStringLiteral("qtbase_zh_CN"), dir)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
}
