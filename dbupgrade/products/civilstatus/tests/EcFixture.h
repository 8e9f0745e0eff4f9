#pragma once
// A civil-status site at version 19 (the base script and the sample site: three sites, act and
// mention types, scenarios, a few acts) on a fresh SQLite file or PostgreSQL database, seen by
// the program's catalogue, with the updater of the product at hand and the mention data files
// in the program's folder.

#include "ProductFixture.h"
#include "UDbServices.h"
#include "UEcBaseSchema.h"
#include "UJorvaneV4Fonctions.h"
#include "UMajJorvaneV4.h"

#include <QDir>
#include <QFile>

class EcFixture : public ProductFixture {
protected:
    // Opens the site at version 19; false when the engine's server is absent.
    bool openSite(bool sample = true) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(dbupgrade::jorvane::ApplyBaseSchema(data->ADOCnx, error))
            << error.toStdString();
        if (sample)
            execFile(EC_SAMPLE_SITE);
        cnx->RefreshTables();
        detect();
        datas();
        return true;
    }
    // The four mention data files as shipped, in the program's folder.
    void datas() {
        const QString to = dir.path() + "/Datas/";
        QDir().mkpath(to);
        for (const char* name :
             {"EC_TYPE_MENTION.sql", "EC_MENT_PARAMETRES.sql", "EC_TYPE_ACTE.sql", "EC_SSTYPE.sql"})
            QFile::copy(QString(EC_DATAS_DIR) + "/" + name, to + name);
    }
    // Statements of a file, one per ";" at a line end.
    void execFile(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        QString current;
        for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
                continue;
            current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + line;
            if (line.endsWith(u';')) {
                current.chop(1);
                data->ADOCnx.execute(current);
                current.clear();
            }
        }
        cnx->RefreshTables();
    }
    // Sets the product's version in the application table and reads the catalogue again.
    void atVersion(int version) {
        exec(QStringLiteral("UPDATE VQ_APPLI SET VERSION_PRG = '%1', VERSION_BD = '%2' WHERE CODE "
                            "= 'EC'")
                 .arg(dbupgrade::TMajJorvaneV4::StepProgramVersion(version),
                      dbupgrade::TwoDigits(version)));
        detect();
    }
    std::unique_ptr<dbupgrade::TMajJorvaneV4> updater() {
        return std::make_unique<dbupgrade::TMajJorvaneV4>(record("EC"));
    }
    // The steps from the current version up to the version, each checked.
    void chainTo(dbupgrade::TMajJorvaneV4& maj, int last) {
        for (int v = maj.CurrentVersion() + 1; v <= last; ++v)
            step(maj, v, stepOf(v));
    }
    static quint8 (dbupgrade::TMajJorvaneV4::*stepOf(int v))() {
        using M = dbupgrade::TMajJorvaneV4;
        switch (v) {
        case 20:
            return &M::UpdateToVersion20;
        case 21:
            return &M::UpdateToVersion21;
        case 22:
            return &M::UpdateToVersion22;
        case 23:
            return &M::UpdateToVersion23;
        case 24:
            return &M::UpdateToVersion24;
        case 26:
            return &M::UpdateToVersion26;
        case 27:
            return &M::UpdateToVersion27;
        case 28:
            return &M::UpdateToVersion28;
        case 29:
            return &M::UpdateToVersion29;
        case 30:
            return &M::UpdateToVersion30;
        case 31:
            return &M::UpdateToVersion31;
        case 32:
            return &M::UpdateToVersion32;
        case 33:
            return &M::UpdateToVersion33;
        case 34:
            return &M::UpdateToVersion34;
        default:
            return &M::UpdateToVersion25;
        }
    }
    int ecApplication() { return int(number("SELECT ID_APPLI FROM VQ_APPLI WHERE CODE = 'EC'")); }
    // The reads sent from now on counted, until the trace is switched off.
    void countReads(int& reads) {
        reads = 0;
        dbupgrade::Services().SqlTraceOn = [] { return true; };
        dbupgrade::Services().WriteSqlTrace = [&reads](const QString& sql, const QString&) {
            reads += sql.startsWith("select", Qt::CaseInsensitive);
        };
    }
    void traceOff() {
        dbupgrade::Services().SqlTraceOn = [] { return false; };
    }
    // One side of a list sent together against the calls one by one, in a transaction rolled
    // back after: the server refusing the value when one is given (see refuse), the reads
    // counted, the statements matching failing made to fail; the result and log rows of the
    // call, then the rows read.
    struct TRefusal {
        const char *When, *Table, *Column, *Value;
    };
    // Its cases: nothing refused, every write matching failing failed, the value refused.
    struct TRefusalCase {
        bool Refused;
        const char* Failing;
    };
    static std::vector<TRefusalCase> refusalCases(const char* failing) {
        return {{false, ""}, {false, failing}, {true, ""}};
    }
    // The calls one by one, their results combined as a step combines them.
    template <class Items, class Call> static quint8 oneByOne(const Items& items, Call call) {
        quint8 r = 0;
        for (const auto& item : items)
            r = dbupgrade::TMaj::CombineResults(r, call(item));
        return r;
    }
    QStringList outcomeOf(const TRefusal* refusal, const char* failing, int& reads,
                          const std::function<quint8()>& call, const QString& read) {
        data->ADOCnx.beginTrans();
        if (refusal)
            refuse(refusal->When, refusal->Table, refusal->Column, refusal->Value);
        countReads(reads);
        failOn(failing);
        const int from = log.Count();
        const quint8 r = call();
        failOn({});
        traceOff();
        QStringList out = outcomeLines(r, from);
        out << rows(read);
        data->ADOCnx.rollbackTrans();
        return out;
    }
    // Both sides of a refusal case, each on an updater of its own: the calls one by one, then
    // the list sent together, expected alike; gives the first side, reads left as the list's.
    QStringList sidesAlike(const TRefusal& refusal, const TRefusalCase& c, int& reads,
                           const std::function<quint8(dbupgrade::TMajJorvaneV4&, bool)>& call,
                           const QString& read) {
        const auto side = [&](bool together) {
            auto maj = updater();
            return outcomeOf(
                c.Refused ? &refusal : nullptr, c.Failing, reads,
                [&] { return call(*maj, together); }, read);
        };
        const QStringList alone = side(false);
        EXPECT_EQ(side(true), alone);
        return alone;
    }
    // The result, then the log rows from one on: text, status and details.
    QStringList outcomeLines(quint8 result, int from) const {
        QStringList out{QString::number(result)};
        for (int i = from; i < log.Count(); ++i)
            out << log.Rows[size_t(i)].Text + " | " + QString::number(log.Rows[size_t(i)].Status) +
                       " | " + log.Rows[size_t(i)].Details.join(" / ");
        return out;
    }
};
