// Any bytes as an INI file: every listed section and key reads back, the in-memory index agrees
// with a fresh reading of the text after each change, and nothing outgrows the input.
#include "IniFiles.h"
#include "RtlStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace rtl;

namespace {

// One path for the whole run; each input overwrites the file.
QString g_path;

void check(bool ok) {
    if (!ok)
        std::abort();
}

// The same questions to two files must get the same answers.
void sameAnswers(const TCustomIniFile& a, const TCustomIniFile& b) {
    const QStringList sections = a.ReadSections();
    check(sections == b.ReadSections());
    for (const QString& s : sections) {
        check(a.SectionHeaderExists(s) && b.SectionHeaderExists(s));
        const QStringList keys = a.ReadSection(s);
        check(keys == b.ReadSection(s));
        // A section counts as existing only when it has keys; a bare header does not.
        check(a.SectionExists(s) == !keys.isEmpty());
        for (const QString& k : keys) {
            check(a.ValueExists(s, k));
            // The defaults differ, so a key that both files fail to find still stops the run.
            check(a.ReadString(s, k, QStringLiteral("\x01")) ==
                  b.ReadString(s, k, QStringLiteral("\x02")));
        }
        check(a.ReadSectionValues(s) == b.ReadSectionValues(s));
    }
}

// The caller owns the result. The device file supplies no lines, so the copy's index is built from
// the given text alone.
TMemIniFile* reread(const TMemIniFile& ini) {
    TStringList lines;
    ini.GetStrings(lines);
    auto* copy = new TMemIniFile(QStringLiteral("/dev/null"));
    copy->SetStrings(lines);
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Static, because the folder is deleted with the object and must outlive this call.
    static QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("fuzz.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile f(g_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        // The enclosing block closes the file, which flushes these bytes before the reader opens
        // it.
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TMemIniFile ini(g_path);
    const QStringList sections = ini.ReadSections();
    // Each section needs a header of its own in the input.
    check(qsizetype(sections.size()) <= qsizetype(size));
    for (const QString& s : sections) {
        // The values are ignored: malformed numbers and dates only have to be read without a crash
        // or an exception.
        for (const QString& k : ini.ReadSection(s)) {
            ini.ReadInteger(s, k, 0);
            ini.ReadFloat(s, k, 0);
            ini.ReadBool(s, k, false);
            ini.ReadDateTime(s, k, 0);
        }
    }
    std::unique_ptr<TMemIniFile> copy(reread(ini));
    sameAnswers(ini, *copy);

    // Changes named after what the file holds: the index must follow the text.
    const QString first = sections.isEmpty() ? QStringLiteral("S") : sections.first();
    const QString last = sections.isEmpty() ? QStringLiteral("T") : sections.last();
    const QStringList keys = ini.ReadSection(last);
    // The fallback starts with a bracket, so the line written for it resembles a section header.
    const QString key = keys.isEmpty() ? QStringLiteral("[x") : keys.first();
    ini.WriteString(first, key + QStringLiteral("2"), QStringLiteral("v"));
    ini.WriteString(last, key, QStringLiteral("w"));
    // Reading back is demanded only of keys that a line can hold unchanged. A key "a=b" would be
    // written as "a=b=w", whose name ends at the first separator.
    if (AnsiTextKey(key) == AnsiTextKey(key.trimmed()) && !key.contains(u'=') &&
        !key.startsWith(u';') && !key.startsWith(u'['))
        check(ini.ReadString(last, key, QString()) == QStringLiteral("w"));
    ini.DeleteKey(first, key);
    ini.EraseSection(sections.size() > 1 ? sections[1] : QStringLiteral("none"));
    ini.AppendLine(QString());
    // Raw text, which may open a new section or repeat an existing one.
    ini.AppendLine(QStringLiteral("[") + key + QStringLiteral("]"));
    copy.reset(reread(ini));
    sameAnswers(ini, *copy);
    check(ini.ToText() == copy->ToText());
    return 0;
}
