// Expands the checked-in postal-code list (postal code, department, commune number a line)
// into the two statement resources of the postal-code update, one statement a line, CR LF,
// and writes the Qt resource file that carries them with the merger resource.
// Usage: make_postal_resources <codes_postaux.tsv> <merger resource> <departments> <folder>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

// Exits with 2 on a wrong argument count, 1 when the list cannot be read or a result cannot be
// written, 0 otherwise; skipped lines do not change the exit code.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(
            stderr,
            "usage: make_postal_resources <tsv> <merger resource> <departments> <folder>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[4]);
    QDir().mkpath(folder);
    // The delete comes first so that the work table is empty before the inserts, even when an
    // earlier update left rows in it.
    QByteArray insee = "DELETE FROM COMM_PTT_TMP\r\n";
    QByteArray villes;
    while (!in.atEnd()) {
        // trimmed() takes off the line end but also outer tabs, so a line whose first or last
        // field is empty no longer splits into three and is skipped like a blank one.
        const QList<QByteArray> f = in.readLine().trimmed().split('\t');
        if (f.size() != 3)
            continue;
        const QByteArray& code = f[0];
        const QByteArray& dep = f[1];
        // Goes through int to drop leading zeros, as the number is compared with a numeric column:
        // 01110, 01, 080 gives CODE_DEP LIKE '01%' AND C.COM_CO = 80.
        const QByteArray number = QByteArray::number(f[2].toInt());
        insee += "INSERT INTO COMM_PTT_TMP(COM_PTT, CD_DEP, CODE_PTT) SELECT C.CD_CO, C.CD_DEP, '" +
                 code +
                 "' FROM INS_COMMUNE C, INS_DEPARTEMENT D WHERE C.CD_DEP = D.CD_DEP AND "
                 "D.CODE_DEP LIKE '" +
                 dep + "%' AND C.COM_CO = " + number + "\r\n";
        villes += "UPDATE VILLES SET CODE_PTT='" + code + "' WHERE CODE_DEP LIKE '" + dep +
                  "%' AND CD_INS_V=" + number + "\r\n";
    }
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile out(folder + u'/' + name);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size())
            return false;
        return true;
    };
    // rcc resolves relative paths from the folder of the .qrc, not from the working directory, so
    // the two inputs are made absolute; the generated files sit beside the .qrc and keep bare
    // names.
    const QString merger = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString departments = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    const QByteArray qrc = "<RCC>\n  <qresource prefix=\"/dbupgrade/RCDATA\">\n"
                           "    <file alias=\"CP_2016_INS_COMMUNE\">CP_2016_INS_COMMUNE</file>\n"
                           "    <file alias=\"CP_2016_VILLES\">CP_2016_VILLES</file>\n"
                           "    <file alias=\"ResCommNouvActuelles\">" +
                           merger.toUtf8() + "</file>\n    <file alias=\"departements\">" +
                           departments.toUtf8() + "</file>\n  </qresource>\n</RCC>\n";
    if (!write(QStringLiteral("CP_2016_INS_COMMUNE"), insee) ||
        !write(QStringLiteral("CP_2016_VILLES"), villes) ||
        !write(QStringLiteral("reference.qrc"), qrc)) {
        std::fprintf(stderr, "cannot write into %s\n", argv[4]);
        return 1;
    }
    return 0;
}
