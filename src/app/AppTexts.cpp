#include "AppTexts.h"

#include "data/hxLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

const QString AppTitle = QStringLiteral("澄岳人力资源管理系统");   // not AppTitleText: no order between static initialisers of two units
const QString EditionText = QStringLiteral("单机版 2.5.111222");
const QString EditionCode = QStringLiteral("ORGBOOKDJ");
QString BuildText = QString::fromLatin1(BuiltInBuildText);

QString ProgramDir()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// Reads one key of one section as the file holds it (GBK text, like every value of cfg.ini).
static QString readIniValue(const QString &path, const QString &section, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    bool inSection = false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray t = line.trimmed();
        if (t.startsWith('[') && t.endsWith(']')) {
            inSection = FromAnsi(t.mid(1, t.size() - 2)).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const int eq = line.indexOf('=');
        if (eq < 0)
            continue;
        if (FromAnsi(line.left(eq)).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return FromAnsi(line.mid(eq + 1));
    }
    return QString();
}

QString ComposeBuildText(const QString &cfgIniPath)
{
    const QString built = QString::fromLatin1(BuiltInBuildText);
    if (!QFileInfo::exists(cfgIniPath))
        return built;
    return QStringLiteral("(%1%2)").arg(built, readIniValue(cfgIniPath, QStringLiteral("publish"), QStringLiteral("b")));
}

void InitAppTexts(const QString &cfgIniPath) { BuildText = ComposeBuildText(cfgIniPath); }

void LoadQtTranslations()
{
    static QTranslator *translator = nullptr;
    if (translator || !QCoreApplication::instance())
        return;
    translator = new QTranslator(QCoreApplication::instance());
    const QStringList dirs = {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("/usr/share/qt6/translations")};
    for (const QString &dir : dirs) {
        if (translator->load(QStringLiteral("qtbase_zh_CN"), dir)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
}
