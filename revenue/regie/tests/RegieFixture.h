#pragma once
// A revenue office at 06 made by the updater on SQLite or PostgreSQL: one office, a cheque and
// a cash mode, two services, the agent "AGENT" (password "secret") with the administrators'
// group, and helpers that add payments. Questions are answered from a script.

#include "Dialogs.h"
#include "KalmoraGuiApp.h"
#include "ProductFixture.h"
#include "UClasses.h"
#include "UDroits.h"
#include "UMajFrame.h"
#include "UReportgen.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

class RegieFixture : public ProductFixture {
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
        cnx->RefreshTables();
        exec("UPDATE UTILIS SET PASSW_UT = '" + cnx->PasswordForm("secret") +
             "' WHERE N_UT = 'AGENT';"
             "INSERT INTO RG_ZUZOV (ID_R, NUM_R, LIB_R, REG_R, REG_SUP_R, SIGN_R, MAXBORD_ESP_R, "
             "MAXBORD_CHQ_R, MAXNB_CHQ_R) VALUES (1, 'R-01', 'Zavid principale', 'Jean Caisse', "
             "'Marie Relais', 1, 0, 0, 0);"
             "INSERT INTO RG_MODE_REGLT (ID_M, LIB_M, TYPE_M) VALUES (1, 'Chèque', 1);"
             "INSERT INTO RG_MODE_REGLT (ID_M, LIB_M, TYPE_M) VALUES (2, 'Espèces', 2);"
             "INSERT INTO RG_SERVICE (ID_S, LIB_S) VALUES (1, 'Cimetière');"
             "INSERT INTO RG_SERVICE (ID_S, LIB_S) VALUES (2, 'Salle d''accueil')");
        cnx->Login().User = "AGENT";
        cnx->Login().Pwd = "secret";
        reference.Connexion = cnx.get();
        regie::Reference = &reference;
        regie::Droits = nullptr;
        reference.Regies.Load();
        reference.Modes.Load();
        reference.Services.Load();
        reference.Param.Load();
    }
    void TearDown() override {
        regie::Reference = nullptr;
        regie::Droits = nullptr;
        ProductFixture::TearDown();
    }
    void pay(int id, int mode, const QString& amount, const QString& date,
             const QString& service = "Cimetière", const QString& cheque = {}) {
        exec(QString("INSERT INTO RG_PAIEMENT (ID_P, DT_SAISIE_P, DT_PAIE_P, MONTANT_P, "
                     "SERVICE_P, CHQ_NUM_P, CHQ_COMPTE_P, CHQ_BANQ_NUM_P, ID_R, ID_M) VALUES "
                     "(%1, '%2', '%2', %3, '%4', '%5', 'C1', 'B1', 1, %6)")
                 .arg(id)
                 .arg(date, amount, QString(service).replace("'", "''"), cheque)
                 .arg(mode));
    }
    const regie::TMode_Reglt& mode(int key) {
        for (int i = 0; i < reference.Modes.Count(); ++i)
            if (reference.Modes.Items(i)->Key == key)
                return *reference.Modes.Items(i);
        throw std::runtime_error("no such mode");
    }
    regie::TZuzov& office() { return *reference.Regies.Items(0); }
    // Merges the data written into a PDF file through reportgen's PDF mode, the file kept in
    // the demonstration's folder when it asks for one; the PDF's text.
    QString mergeToPdf(commun::TReportgen& report, const QString& layout, const QString& name) {
        const QString shots = qEnvironmentVariable("REGIE_SHOTS");
        const QString pdf = (shots.isEmpty() ? dir.path() : shots) + "/" + name;
        QFile::remove(pdf);
        answers.push(dialogs::Answer::ok(pdf));
        // The library asks through its own copy of the dialogs layer, which this responder
        // does not reach: on a real display its end message is a real box, read and answered
        // here once it is up (offscreen the library answers it unseen).
        bool seen = false;
        if (dialogs::onScreen())
            kalmora::test::OnNextModal<QMessageBox>([&seen](QMessageBox* box) {
                seen = !box->text().isEmpty();
                if (QPushButton* ok = box->defaultButton())
                    ok->click();
                else
                    box->accept();
            });
        EXPECT_EQ(report.Run(4, regie::ReportPath(layout), 1, QString(), QString()), 0)
            << name.toStdString();
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        EXPECT_EQ(seen, dialogs::onScreen()) << "the end message of " << name.toStdString();
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished(60000));
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    regie::TReferenceData reference;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
};
