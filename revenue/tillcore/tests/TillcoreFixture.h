#pragma once
// A revenue office at 06 made by the updater on SQLite or PostgreSQL, reachable by the payment
// library through the named connection "Caisse test" (the registry trees in the test's folder):
// two régies, régie 1 numbering receipts from a null counter, a cheque and a cash mode.

#include "Dialogs.h"
#include "ProductFixture.h"
#include "UAdoConfig.h"
#include "UMajFrame.h"

#include "UCommonClasses.h"
#include "UDataModule.h"
#include "UZuzov.h"

#include <QProcess>

// This process's library objects on a named connection, on régie 1, as a station's host;
// folder: the host program's folder (its traces).
inline bool connectStation(const QString& connection, const QString& folder) {
    using namespace tillcore;
    FDataModule = new TFDataModule;
    Zuzov = new TZuzov;
    Fonctions = new cFonctions(folder);
    FDataModule->AdoCnx.ShowPrompt = false;
    if (!Zuzov->Connect("\"" + connection + "\"") || !FDataModule->FinishConnection())
        return false;
    Zuzov->Regie = 1;
    return true;
}

inline void stopStation() {
    using namespace tillcore;
    delete Zuzov;
    Zuzov = nullptr;
    delete Fonctions;
    Fonctions = nullptr;
    delete FDataModule;
    FDataModule = nullptr;
}

class TillcoreFixture : public ProductFixture {
protected:
    void SetUp() override {
        ProductFixture::SetUp();
        if (postgres() && !kalmora::test::postgresSettings()) {
            KALMORA_REQUIRE_POSTGRES(pg);
            (void)pg;
        }
        ASSERT_TRUE(open(QString(OlderRightsLayout) +
                         ";CREATE TABLE KM_PARAM (NM_COM_PA VARCHAR(100), NM_V_PA VARCHAR(100));"
                         "INSERT INTO KM_PARAM (NM_COM_PA, NM_V_PA) VALUES ('x', 'Valbrune')"));
        detect();
        ASSERT_EQ(dbupgrade::InstallIfAbsent(globals->run(), "REG"), 0)
            << failedRows().join("\n").toStdString();
        exec("INSERT INTO RG_ZUZOV (ID_R, NUM_R, LIB_R, MAXBORD_ESP_R, MAXBORD_CHQ_R, "
             "AUTONB_QUIT_R) VALUES (1, 'R-01', 'Régie des cimetières', 100, 0, 1);"
             "INSERT INTO RG_ZUZOV (ID_R, NUM_R, LIB_R) VALUES (2, 'R-02', 'Régie annexe');"
             "INSERT INTO RG_MODE_REGLT (ID_M, LIB_M, TYPE_M) VALUES (1, 'Chèque', 1);"
             "INSERT INTO RG_MODE_REGLT (ID_M, LIB_M, TYPE_M) VALUES (2, 'Espèces', 2)");
        commun::TAdoInfo entry(QString(), data->ADOCnx.connectionString(), false);
        if (postgres()) {
            const auto server = kalmora::test::postgresSettings();
            entry.User = server->user;
            entry.Pwd = server->password;
            entry.Schema = "public";
        }
        entry.Save(QStringLiteral("Caisse test"));
    }

    static QString libraryPath() { return QStringLiteral(KALMORA_BIN_DIR "/tillcore.so"); }

    // Runs the C host on a phase and returns its "key=value" lines.
    QMap<QString, QString> host(const QString& phase) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(KALMORA_BIN_DIR "/../tests/tillcore_host"),
                {libraryPath(), QStringLiteral("\"Caisse test\""), phase});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        QMap<QString, QString> values;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromLatin1(line.left(eq)),
                              QString::fromLatin1(line.mid(eq + 1)));
        }
        return values;
    }

    void TearDown() override {
        stopLibrary();
        TillcoreFixture_base_TearDown();
    }
    void TillcoreFixture_base_TearDown() { ProductFixture::TearDown(); }

    // The library's objects in this process, connected as Zuzov_Connect does, on régie 1.
    void startLibrary() {
        ASSERT_TRUE(connectStation(QStringLiteral("Caisse test"), dir.path() + "/host"))
            << answers.texts().join("\n").toStdString();
        tillcore::Zuzov->LoadSettings();
    }
    void stopLibrary() { stopStation(); }

    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
};
