#pragma once
// The template workbook offered on the wizard's first page: one sheet whose first row holds
// the captions of the 55 import fields, so that every column is matched by its title. Text
// columns are text-formatted (ID and phone numbers keep every digit, "0012" its zeros), date
// columns show yyyy-mm-dd.
#include <QString>

class TImportTemplate {
public:
    // employee.xlsx next to the program.
    static QString DefaultPath();
    // Writes the template with the captions in force now (renamed labels included).
    static bool Write(const QString &path, QString *error = nullptr);
};
