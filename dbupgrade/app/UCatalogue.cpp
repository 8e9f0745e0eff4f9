#include "UCatalogue.h"

#include "UApplications.h"
#include "UMajRegistry.h"
#include "UOptions.h"

#include <QFile>

namespace dbupgrade {

namespace {

bool takeOption(const QString& argument, const char* name, QString& value) {
    const QString prefixes[] = {u'-' + QLatin1String(name) + u'=',
                                u'/' + QLatin1String(name) + u'='};
    for (const QString& p : prefixes)
        if (argument.startsWith(p, Qt::CaseInsensitive)) {
            value = argument.mid(p.size());
            return true;
        }
    return false;
}

// The first line of the file, without its line end.
void readPasswordFile(TUnattendedOptions& u) {
    QFile f(u.PasswordFile);
    QByteArray line;
    if (f.open(QIODevice::ReadOnly))
        line = f.readLine();
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        u.Password.clear(); // the file was asked for: no other password stands in
        u.PasswordError = QStringLiteral("Le fichier du mot de passe \"") + u.PasswordFile +
                          QStringLiteral("\" ne peut pas être lu : ") + f.errorString();
        return;
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    u.Password = QString::fromUtf8(line);
}

} // namespace

bool IsSwitchItem(const QString& item) {
    // Only the switches themselves: "TEST=03" is a target asked for the test product.
    return item.compare(QLatin1String("SCRIPT=1"), Qt::CaseInsensitive) == 0 ||
           item.compare(QLatin1String("TEST=1"), Qt::CaseInsensitive) == 0;
}

void ReadCommandLine(const QStringList& arguments, TApplications& catalogue, TOptions& options,
                     TUnattendedOptions* unattended) {
    for (const QString& raw : arguments) {
        TUnattendedOptions ignored;
        TUnattendedOptions& u = unattended ? *unattended : ignored;
        if (takeOption(raw, "CNX", u.ConnectionString) ||
            takeOption(raw, "CONNEXION", u.ConnectionName) ||
            takeOption(raw, "UTILISATEUR", u.User) || takeOption(raw, "SCHEMA", u.Schema) ||
            takeOption(raw, "MOTDEPASSE_FICHIER", u.PasswordFile))
            continue;
        const QString arg = raw.toUpper();
        if (arg == QLatin1String("-SCRIPT=1") || arg == QLatin1String("/SCRIPT=1"))
            options.ScriptOnly = true;
        if (arg == QLatin1String("-TEST=1") || arg == QLatin1String("/TEST=1"))
            options.TestMode = true;
        if (arg.contains(u'='))
            catalogue.CommandLineVersions << QString(arg).remove(u'-').remove(u'/');
    }
    if (unattended) {
        unattended->Password = qEnvironmentVariable("DBUPGRADE_PASSWORD");
        if (!unattended->PasswordFile.isEmpty())
            readPasswordFile(*unattended);
    }
}

const QList<TRangeProduct>& RangeProducts() {
    static const QList<TRangeProduct> list = {
        {"TEST", "APPLICATION TEST", "01", "01.00.00", "03", "04", nullptr, nullptr, nullptr},
        {"RQ", "querydeskV2", "01", "02.04.00", "04", "04", nullptr, nullptr, nullptr},
        {"REG", "Zavid", "01", "02.04.00", "06", "06", nullptr, nullptr, nullptr},
        {"VQM", "Varnost", "01", "01.00.00", "01", "01", nullptr, nullptr, nullptr},
        {"VQCFG", "Abrilon", "01", "01.00.00", "01", "01", nullptr, nullptr, nullptr},
        {"VQO", "Gestion des rues et du découpage", "00", "02.00.00", "01", "02", nullptr, nullptr,
         nullptr},
        {"CNI", "Zororedizu Rudozozevazezed", "25", "04.19.00", "36", "36", nullptr, nullptr,
         nullptr},
        {"CODE", "Nom de l'application", "01", "01.00.00", "01", "01", nullptr, nullptr, nullptr},
        {"EC", "Jorvane", "19", "04.39.00", "41", "41", "QNT", "06.00.00", "08"},
        {"SLV", "Occupation du dommaine publique", "04", "01.07.00", "05", "05", nullptr, nullptr,
         nullptr},
        {"TRM", "Occupation du domaine public", "01", "02.09.00", "09", "09", nullptr, nullptr,
         nullptr},
        {"XG", "Sécurité et prévention", "02", "01.06.00", "06", "06", nullptr, nullptr, nullptr},
        {"ZU", "Brevantis", "01", "01.04.00", "06", "06", nullptr, nullptr, nullptr},
        {"CHW", "Chiens Dangereux", "04", "02.01.00", "09", "09", nullptr, nullptr, nullptr},
        {"GPM", "Holmira", "44", "05.08.00", "54", "54", nullptr, nullptr, nullptr},
        {"EP", "Lunaver", "30", "08.09.00", "39", "39", "QNT", "04.04.00", "06"},
        {"RC", "Marvost", "11", "04.04.01", "22", "22", "QNT", "06.01.00", "09"},
        {"DRM", "Dremont", "11", "01.15.00", "15", "15", nullptr, nullptr, nullptr},
        {"PLM", "Dremont", "02", "01.11.00", "11", "11", nullptr, nullptr, nullptr},
        {"CIM", "Kalmora", "20", "04.04.00", "38", "38", nullptr, nullptr, nullptr},
        {"KMB", "Kalmora - Borne cimetières (KmBorne)", "1", "01.02.00", "2", "2", nullptr, nullptr,
         nullptr},
        {"KMBP", "Kalmora - Borne cimetières (KmImportBase)", "1", "01.02.00", "2", "2", nullptr,
         nullptr, nullptr},
        {"FW", "Fenwarda", "01", "01.04.00", "02", "02", nullptr, nullptr, nullptr},
        {"FRT", "Ferratil", "01", "01.00.02", "02", "02", nullptr, nullptr, nullptr},
        {"RSM", "Rasmira", "01", "01.00.01", "02", "02", nullptr, nullptr, nullptr},
        {"CSL", "Corsalis", "01", "01.05.00", "05", "05", nullptr, nullptr, nullptr},
        {"RES", "Belvoran", "03", "03.00.00", "06", "06", nullptr, nullptr, nullptr},
        {"QNT", "Sondrel", "00", "04.03.00", "05", "09", nullptr, nullptr, nullptr},
    };
    return list;
}

void RegisterApplications(TApplications& catalogue, bool testMode) {
    for (const TRangeProduct& p : RangeProducts()) {
        const QString code = QString::fromUtf8(p.Code);
        if (code == QLatin1String("TEST") && !testMode)
            continue;
        if (const TUpdaterClass* c = FindUpdaterClass(code); c && c->RegisterApplication) {
            c->RegisterApplication(catalogue);
            continue;
        }
        TDbupgradeApplication& r =
            catalogue.Add(code, QString::fromUtf8(p.Name), QString::fromUtf8(p.MinDbVersion),
                          QString::fromUtf8(p.ProgramVersion),
                          QString::fromUtf8(testMode ? p.TestTargetDbVersion : p.TargetDbVersion));
        if (p.DependentCode)
            r.AddDependentApplication(QString::fromUtf8(p.DependentCode),
                                      QString::fromUtf8(p.DependentProgramVersion),
                                      QString::fromUtf8(p.DependentTargetDbVersion));
    }
}

} // namespace dbupgrade
