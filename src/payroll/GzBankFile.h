#pragma once
// The bank's salary transfer file of a salary sheet: one line (or workbook row) per employee
// in a layout of gz_bankformat. Everything is checked before a byte is written, and every
// problem is reported together, each with its row and employee:
//  - an empty account number, one that is not 12 to 30 digits, one used by two employees;
//  - an amount that is zero or negative, or that has more than two decimals;
//  - a text holding the delimiter or a line break (delimited text), a text that does not fit
//    its width (fixed width), a text the encoding cannot hold (GBK), never written as '?';
//  - the file's total differing from the sheet's total of the amount to the cent.
// The file is written under a temporary name and renamed when complete, so a failed run leaves
// no file (and an existing one as it was).
#include "payroll/GzBankFormat.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class TgzAccountableSet;

struct TgzBankProblem {
    int Row = 0;             // 1-based row of the sheet; 0 for the layout or the file as a whole
    QString Employee;
    QString Text;
    // "第3行 张三: 工资帐号为空", or the text alone.
    QString Line() const;
};

struct TgzBankResult {
    bool Ok = false;
    int Count = 0;           // employees written
    qint64 TotalCents = 0;   // the total of the amount column as written
    QVector<TgzBankProblem> Problems;
    QString Error;           // the file could not be written
    // "已生成 186 笔, 合计 1,234,567.89 元"
    QString DoneText() const;
    // The problems, one per line, under a heading that says nothing was written.
    QString ProblemsText() const;
};

class TgzBankFile {
public:
    // rows: 0-based rows of the sheet to pay, in order; empty = every row of the sheet.
    TgzBankFile(const RgzBankFormat &format, const TgzAccountableSet &sheet, QVector<int> rows = {});

    QString Company;                         // {单位}
    QDate Date = QDate::currentDate();       // {日期}

    // Every problem of the rows and the layout (empty when the file can be written).
    QVector<TgzBankProblem> Check();
    // Checks, then writes. Nothing is written while a problem stands.
    TgzBankResult Write(const QString &fileName);
    // The content of a text file as it would be written (after Check found nothing).
    QByteArray TextContent() const;

private:
    struct TLine {
        int row = 0;
        QStringList cells;
    };
    void problem(int row, const QString &employee, const QString &text);
    bool encodable(const QString &text) const;
    int byteLength(const QString &text) const;
    QByteArray encode(const QString &text) const;
    QString fillPlaceholders(const QString &line) const;
    QString fixedCell(const RgzBankColumn &c, const QString &text) const;

    RgzBankFormat m_format;
    const TgzAccountableSet &m_sheet;
    QVector<int> m_rows;
    QVector<TgzBankProblem> m_problems;
    QVector<TLine> m_lines;
    qint64 m_fileCents = 0;
};

// 1234567.89 as "1,234,567.89".
QString GzMoneyText(qint64 cents);
