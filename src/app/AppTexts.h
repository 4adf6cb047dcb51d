#pragma once
// The application's own texts (title, edition, build) and the files next to the program.
#include <QString>

extern const QString AppTitle;      // "澄岳人力资源管理系统"
extern const QString EditionText;   // "单机版 2.5.111222"
extern const QString EditionCode;   // "ORGBOOKDJ"
extern QString BuildText;           // "Build111222", or "(Build111222" + [publish] b + ")" with a cfg.ini

inline constexpr const char *BuiltInBuildText = "Build111222";

// The program's folder (cfg.ini, help pages and desk pictures are there).
QString ProgramDir();

// BuildText for a cfg.ini: without the file the built-in text; with it "(%s%s)" of the
// built-in text and [publish] "b" (empty when missing).
QString ComposeBuildText(const QString &cfgIniPath);
// Sets BuildText from a cfg.ini.
void InitAppTexts(const QString &cfgIniPath);

// Loads Qt's own Chinese texts so that the standard dialogs speak Chinese.
void LoadQtTranslations();
