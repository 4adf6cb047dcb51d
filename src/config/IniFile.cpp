/*
 * Reads and rewrites cfg.ini as a list of raw byte lines, so values keep every byte, including
 * leading and trailing spaces. Lookups match section and key names case-insensitively after
 * decoding them from the code page, and the first match wins. Each write or delete is applied to
 * the in-memory lines at once and also queued in m_pending. UpdateFile reloads the file from disk,
 * replays the queue onto it and replaces the file in one step with owner-only permissions, so
 * several objects editing the same file keep each other's changes.
 */
#include "IniFile.h"

#include "data/hxLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QString g_cfgPath;

// Only space and tab count as blanks; CR has already been removed by load.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray trimmed(const QByteArray &b)
{
    int s = 0, e = b.size();
    while (s < e && isBlank(b[s]))
        ++s;
    while (e > s && isBlank(b[e - 1]))
        --e;
    return b.mid(s, e - s);
}

// Names are GBK bytes like values ("人事服务器" as an alias name).
bool sameName(const QByteArray &a, const QString &b)
{
    return FromAnsi(a).compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" -> name; empty when the line is no section header.
bool sectionName(const QByteArray &line, QByteArray *name)
{
    const QByteArray t = trimmed(line);
    // "[ db ]" yields "db"; "[]" is also a header, with an empty name.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    *name = trimmed(t.mid(1, t.size() - 2));
    return true;
}

bool isComment(const QByteArray &line)
{
    const QByteArray t = trimmed(line);
    return t.startsWith(';') || t.startsWith('#');
}
}

QString CfgIniPath()
{
    if (!g_cfgPath.isEmpty())
        return g_cfgPath;
    // Without an application object, for example in a tool or some tests, the current directory is
    // used instead.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("cfg.ini"));
}

void SetCfgIniPath(const QString &path) { g_cfgPath = path; }

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    load();
    // Checked after load, so it reports whether the file existed at construction time.
    m_existed = QFileInfo::exists(fileName);
}

TIniFile::~TIniFile()
{
    // Errors are lost here. The destructor retries any changes a failed UpdateFile left pending,
    // unless DiscardChanges has cleared them.
    if (!m_pending.isEmpty())
        UpdateFile();
}

void TIniFile::load()
{
    m_lines.clear();
    QFile f(m_fileName);
    // An unreadable or missing file leaves no lines and keeps the previous m_eol.
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray all = f.readAll();
    // A file saved by an editor as UTF-8 may start with a byte-order mark, which would hide
    // the first section header.
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    if (all.isEmpty())
        return;
    // CR LF is chosen when the file contains any CR LF or has no LF at all. "a\nb\r\n" therefore
    // keeps CR LF, and "a\nb\n" keeps LF.
    m_eol = all.contains("\r\n") || !all.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    m_lines = all.split('\n');
    // The final line end would otherwise add an empty line, which would be written back as an
    // extra blank line at each save.
    if (all.endsWith('\n'))
        m_lines.removeLast();
    for (auto &l : m_lines)
        if (l.endsWith('\r'))
            l.chop(1);
}

int TIniFile::findSection(const QString &section) const
{
    QByteArray name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (sectionName(m_lines[i], &name) && sameName(name, section))
            return i;
    return -1;
}

int TIniFile::sectionEnd(int header) const
{
    QByteArray name;
    int i = header + 1;
    // The next header ends the section; comments and blank lines stay inside it.
    while (i < m_lines.size() && !sectionName(m_lines[i], &name))
        ++i;
    return i;
}

int TIniFile::findKey(int header, const QString &key) const
{
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QByteArray &l = m_lines[i];
        const int eq = l.indexOf('=');
        // Lines without '=' and comment lines are skipped, so ";mssqlPw=x" never matches the key
        // mssqlPw.
        if (eq < 0 || isComment(l))
            continue;
        if (sameName(trimmed(l.left(eq)), key))
            return i;
    }
    return -1;
}

bool TIniFile::SectionExists(const QString &section) const { return findSection(section) >= 0; }

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key) >= 0;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const int header = findSection(section);
    if (header < 0)
        return keys;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const int eq = m_lines[i].indexOf('=');
        if (eq > 0 && !isComment(m_lines[i]))
            keys << FromAnsi(trimmed(m_lines[i].left(eq)));
    }
    return keys;
}

QByteArray TIniFile::ReadBytes(const QString &section, const QString &key, const QByteArray &def) const
{
    const int at = findKey(findSection(section), key);
    if (at < 0)
        return def;
    const QByteArray &l = m_lines[at];
    // Nothing is trimmed after '=': "mssqlPw= ab " returns " ab ".
    return l.mid(l.indexOf('=') + 1);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    // ValueExists separates a missing key, which returns def, from a key with an empty value,
    // which returns "".
    return ValueExists(section, key) ? FromAnsi(ReadBytes(section, key)) : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // A missing key yields empty bytes, which fail toInt: " 5432 " gives 5432, while "abc" or a
    // missing key gives def.
    const int v = trimmed(ReadBytes(section, key)).toInt(&ok);
    return ok ? v : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // def is passed on as 1 or 0, so a missing or non-numeric value returns def itself, and "2"
    // reads as true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::WriteBytes(const QString &section, const QString &key, const QByteArray &value)
{
    // A CR or LF would split the value into a second line on the next load; a NUL is refused as
    // well.
    if (value.contains('\n') || value.contains('\r') || value.contains('\0'))
        return false;
    // A '=' in the key would move the split point on reading, and a ']' in the section would end
    // its header early.
    if (key.isEmpty() || key.contains(QLatin1Char('=')) || key.contains(QLatin1Char('\n')) || key.contains(QLatin1Char('\r'))
        || section.contains(QLatin1Char(']')) || section.contains(QLatin1Char('\n')) || section.contains(QLatin1Char('\r')))
        return false;
    Change c{section, key, value, false};
    // Applied at once so that reads through this object see it, and queued so that UpdateFile can
    // replay it onto a fresher copy of the file.
    apply(c);
    m_pending << c;
    return true;
}

bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    return WriteBytes(section, key, ToAnsi(value));
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteBytes(section, key, QByteArray::number(value));
}

bool TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteBytes(section, key, value ? "1" : "0");
}

void TIniFile::DiscardChanges()
{
    m_pending.clear();
    load();
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    // Unchecked, unlike writes: a name that matches nothing simply removes nothing, and only the
    // first matching key is removed.
    Change c{section, key, {}, true};
    apply(c);
    m_pending << c;
}

void TIniFile::apply(const Change &c)
{
    int header = findSection(c.section);
    const int at = findKey(header, c.key);
    if (c.remove) {
        if (at >= 0)
            m_lines.removeAt(at);
        return;
    }
    // The key is written as passed, so updating "MSSQLPW" also rewrites the stored key's letter
    // case.
    const QByteArray line = ToAnsi(c.key) + '=' + c.value;
    if (at >= 0) {
        m_lines[at] = line;
        return;
    }
    // A new section is appended at the end of the file, after a blank separator line unless the
    // file is empty or already ends blank.
    if (header < 0) {
        if (!m_lines.isEmpty() && !trimmed(m_lines.last()).isEmpty())
            m_lines << QByteArray();
        m_lines << '[' + ToAnsi(c.section) + ']';
        header = m_lines.size() - 1;
    }
    // After the section's last value, before blank lines that separate it from the next one.
    int end = sectionEnd(header);
    // With ["[db]", "a=1", "", "[alias]"], adding b gives end 3, then 2, and "b=…" is inserted
    // before the blank line.
    while (end > header + 1 && trimmed(m_lines[end - 1]).isEmpty())
        --end;
    m_lines.insert(end, line);
}

bool TIniFile::UpdateFile()
{
    m_error.clear();
    if (m_pending.isEmpty())
        return true;
    // Start again from what is on disk now, so changes other objects made since we loaded stay.
    load();
    for (const Change &c : std::as_const(m_pending))
        apply(c);

    const QFileInfo fi(m_fileName);
    if (!QDir().mkpath(fi.absolutePath())) {
        m_error = QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(fi.absolutePath()));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("无法写入文件 %1: %2").arg(QDir::toNativeSeparators(m_fileName), f.errorString());
        return false;
    }
    // Owner-only before any byte is written: the file holds (scrambled) passwords.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray out;
    for (const QByteArray &l : std::as_const(m_lines))
        out += l + m_eol;
    if (f.write(out) != out.size() || !f.commit()) {
        m_error = QStringLiteral("无法写入文件 %1: %2").arg(QDir::toNativeSeparators(m_fileName), f.errorString());
        return false;
    }
    // Set again by path on the file that now sits at m_fileName after the commit.
    QFile::setPermissions(m_fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Cleared only on success; after a failure the changes stay queued for a retry or for
    // DiscardChanges.
    m_pending.clear();
    m_existed = true;
    return true;
}
