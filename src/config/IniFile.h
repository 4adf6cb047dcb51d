#pragma once
// The local settings file cfg.ini, read and written by the program itself. Values are kept byte
// for byte: scrambled values are arbitrary bytes (spaces at either end, "=", quotes, bytes of
// the GBK code page), which general-purpose settings classes would trim, quote or escape, and
// then older installations could no longer read them. The file holds passwords, so it is
// written with owner-only permissions (0600), replaced in one step.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TIniFile {
public:
    // Loads the file when it exists; a missing file reads as empty.
    explicit TIniFile(const QString &fileName);
    // Writes pending changes (errors are ignored here; call UpdateFile to learn about them).
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString FileName() const { return m_fileName; }
    bool FileExisted() const { return m_existed; }

    // Section and key names are matched without regard to letter case; the first match wins.
    // Like values, names are GBK bytes in the file.
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSection(const QString &section) const;   // the keys, in file order
    // The bytes after the first "=" up to the line end, untouched.
    QByteArray ReadBytes(const QString &section, const QString &key, const QByteArray &def = {}) const;
    // Text values are GBK bytes in the file, as the code page of older installations wrote them.
    QString ReadString(const QString &section, const QString &key, const QString &def = {}) const;
    // A whole number (surrounding blanks allowed); def when missing or not a number.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Stored as an integer: 0 is false, any other number true; def when missing or not a number.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // Changes are made in memory and written by UpdateFile. A value that holds a line break or a
    // NUL byte cannot be stored in the file: such a write is refused (false, nothing changed).
    bool WriteBytes(const QString &section, const QString &key, const QByteArray &value);
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);   // "1" / "0"
    void DeleteKey(const QString &section, const QString &key);
    // Forgets the changes not written yet (a save that failed half-way must not be written
    // later by the destructor).
    void DiscardChanges();

    // Writes the pending changes. The file is read again first and only this object's changes
    // are applied to it, so two objects on the same file (connection settings, login) do not
    // undo each other's writes. False with ErrorString() when the file cannot be written.
    bool UpdateFile();
    QString ErrorString() const { return m_error; }

private:
    struct Change { QString section, key; QByteArray value; bool remove; };
    void load();
    void apply(const Change &c);
    int findSection(const QString &section) const;    // line index of the header, or -1
    int sectionEnd(int header) const;                  // index after the section's last line
    int findKey(int header, const QString &key) const; // line index, or -1

    QString m_fileName;
    QList<QByteArray> m_lines;   // without line ends
    QByteArray m_eol = "\r\n";
    QList<Change> m_pending;
    QString m_error;
    bool m_existed = false;
};

// cfg.ini in the program's folder; tests point it elsewhere.
QString CfgIniPath();
void SetCfgIniPath(const QString &path);   // empty: back to the program's folder
