// Every print of the cash desk merged by the real reportgen.so with the layouts delivered beside
// the program, read back from the PDF; and the layout each print runs, in which mode.
#include "RegieFixture.h"
#include "UReportgen.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>

using namespace regie;

// Checks the printed reports from stored data to PDF text. SetUp records four payments, stored()
// turns the waiting ones of a mode into a saved slip, and the tests then have slips, their list,
// the journal and the balance write their data through a TReportgen. mergeToPdf joins that data
// with a layout and gives back the text to search, so a merge shows whatever was written last. The
// last test swaps in a fake library and reads the call it received instead of a PDF.
class RegieReports : public RegieFixture {
protected:
    void SetUp() override {
        RegieFixture::SetUp();
        // The real layouts by default; PrintRunsItsLayoutInPreviewOrDesigner points this at
        // another folder.
        reference.ReportFolder = QStringLiteral(KALMORA_BIN_DIR);
        // A cash month and two cheques, one of them on the other service.
        pay(1, 2, "20.10", "20100301");
        // The expected totals rest on these amounts: cash 20.10 + 40.40 = 60.50, cheques 25 +
        // 12.30 = 37.30, together 97.80. Changing one means changing the texts searched for below.
        pay(2, 2, "40.40", "20100302");
        pay(3, 1, "25", "20100305", "Salle d'accueil", "CHQ-0007");
        pay(4, 1, "12.30", "20100306", "Cimetière", "CHQ-0008");
        // Mode 1 is the cheques, so both get the same bank and drawer.
        exec("UPDATE RG_PAIEMENT SET CHQ_BANQUE_P = 'Banque du Lac', CHQ_TIREUR_P = 'M. Durand' "
             "WHERE ID_M = 1");
    }
    // A slip of the mode's waiting payments, stored.
    std::unique_ptr<TBordereau> stored(int modeKey, const QTime& at) {
        auto s = std::make_unique<TBordereau>();
        // This names the slip's service for its heading only. The payments are loaded without a
        // service, which is why the cheque slip also holds CHQ-0007 from the other one.
        s->Service = "Cimetière";
        s->SetZuzov(&office());
        s->SetMode(mode(modeKey));
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function.
        EXPECT_TRUE(s->Payments.Load(0, &office(), nullptr, &mode(modeKey), {}, {}));
        if (modeKey == 2) {
            // The index picks the denomination and the value is the number of pieces: 3 x 20 + 1 x
            // 0.50 = 60.50, the sum of the two cash payments.
            s->Counts[10] = 3; // 3 x 20 euros
            s->Counts[5] = 1;  // 1 x 50 cents
        }
        // The last day of March keeps the slip inside the month that the journal and the balance
        // are asked for.
        s->When = QDateTime(QDate(2010, 3, 31), at);
        // Queued before Save, which takes the answer while it runs.
        answers.push(dialogs::Answer::ok("0")); // the office's first slip of the mode
        EXPECT_EQ(s->Save(), TBordereau::SaveResult::Saved);
        return s;
    }
};

// The prints are checked on SQLite alone, so each test here runs once.
INSTANTIATE_TEST_SUITE_P(Engines, RegieReports, ::testing::Values(Engine::SQLite), EngineName);

// Both slips are stored first because the list, the journal and the balance read them back from
// the database.
TEST_P(RegieReports, EveryPrintMergedToPdf) {
    commun::TReportgen report(KALMORA_BIN_DIR, dir.path(), "RG");
    ASSERT_TRUE(report.Loaded());
    auto cash = stored(2, QTime(17, 5));
    auto cheque = stored(1, QTime(17, 30));

    struct Case {
        QString layout, pdf;
        QStringList texts;
    };
    // The layout argument comes from a WriteReport call, so the data is already written when the
    // body merges it. The merge uses the expected layout name, and a wrong returned name is
    // reported separately.
    auto check = [&](const QString& layout, const Case& c) {
        EXPECT_EQ(layout, c.layout);
        const QString text = mergeToPdf(report, c.layout, c.pdf);
        for (const QString& t : c.texts)
            EXPECT_TRUE(text.contains(t)) << c.pdf.toStdString() << ": " << t.toStdString() << "\n"
                                          << text.toStdString();
    };
    // The printed number is the year followed by six digits: 2010 and 000001.
    check(cash->WriteReport(report),
          {"RG_Brd_E.eta", "regie-bordereau-especes.pdf",
           {"Commune de Valbrune", "Zavid principale - régie n° R-01",
            "Bordereau de versement d'espèces", "Bordereau n° 2010000001 - Espèces",
            "Billets de 20€ : 3", "Pièces de 50c : 1", "02/03/2010", "40,40", "Total des paiements",
            "Montant total : 60,50 €", "Le régisseur : Jean Caisse", "Nombre de paiements : 2"}});
    // Two cheques and 37,30 show that both services are on the slip; 25,00 shows that an amount
    // entered as "25" is printed with two decimals.
    check(cheque->WriteReport(report),
          {"RG_Brd_C.eta", "regie-bordereau-cheques.pdf",
           {"Bordereau de remise de chèques", "CHQ-0007", "CHQ-0008", "Banque du Lac",
            "M. Durand", "Nombre de chèques : 2", "Montant total : 37,30 €", "25,00"}});

    TBordereaux slips;
    ASSERT_TRUE(slips.Load(0, &office(), nullptr, {}, {}, nullptr));
    ASSERT_EQ(slips.Count(), 2);
    // The list shows the bare numbers, a single slip the year in front.
    check(slips.WriteListReport(report),
          {"RG_Brd_L.eta", "regie-liste-bordereaux.pdf",
           {"Liste des bordereaux", "Régisseur : Jean Caisse - suppléant : Marie Relais",
            "Espèces", "Chèque", "60,50", "37,30", "97,80"}});
    // Merged again without writing anew: the report still holds the list's data.
    EXPECT_FALSE(mergeToPdf(report, "RG_Brd_L.eta", "regie-liste-bordereaux.pdf").contains("2010000001"));

    TJournal journal;
    ASSERT_TRUE(journal.Load(&office(), nullptr, QDate(2010, 3, 1), QDate(2010, 3, 31), nullptr));
    // Four payments and two slips make six lines. The slips are stamped 17:05 and 17:30 on the
    // 31st, so the last day has to count whole.
    ASSERT_EQ(journal.Count(), 6);
    check(journal.WriteReport(report),
          {"RG_Jrnl.eta", "regie-journal.pdf",
           {"Livre journal", "Du 01/03/2010 au 31/03/2010", "Versement", "Crédit", "Débit",
            "97,80"}});
    // Its columns in the screen's order: debit before credit.
    const QString printed = mergeToPdf(report, "RG_Jrnl.eta", "regie-journal.pdf");
    // indexOf gives -1 for a missing word, which could satisfy this comparison by itself; the
    // check above has already found both captions.
    EXPECT_LT(printed.indexOf("Débit"), printed.indexOf("Crédit")) << printed.toStdString();

    TBalance balance;
    // Month first, then year: 3 and 2010 print as "Mars 2010".
    ASSERT_TRUE(balance.Close(&office(), nullptr, 3, 2010));
    check(balance.WriteReport(report),
          {"RG_Balance.eta", "regie-balance.pdf",
           {"Balance des comptes de disponibilité", "Mars 2010", "Espèces", "Chèque",
            "Régisseur principal : Jean Caisse", "A transférer"}});
}

// The journal's heading names only the days and the service it was chosen with: a journal of
// every day prints no empty dates.
TEST_P(RegieReports, JournalHeadingShowsOnlyTheDaysItHas) {
    commun::TReportgen report(KALMORA_BIN_DIR, dir.path(), "RG");
    ASSERT_TRUE(report.Loaded());
    const QString service = "Cimetière";
    // An invalid date leaves that end of the period open, and a null service pointer means every
    // service.
    struct Case {
        QDate first, last;
        const QString* service;
        // The search is case-sensitive: "Du " does not match "À partir du 02/03/2010". "ervice"
        // drops its first letter to catch both "Service" and "service".
        QStringList shown, absent;
    } cases[] = {
        {{}, {}, nullptr, {}, {"Du ", " au ", "partir du", "Jusqu'au", "ervice"}},
        {{2010, 3, 2}, {}, nullptr, {"À partir du 02/03/2010"}, {"Du ", " au ", "ervice"}},
        {{}, {2010, 3, 5}, &service, {"Jusqu'au 05/03/2010", "Service : Cimetière"},
         {"Du ", "partir du"}},
        {{2010, 3, 1}, {2010, 3, 31}, &service,
         {"Du 01/03/2010 au 31/03/2010", "Service : Cimetière"}, {"partir du", "Jusqu'au"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        TJournal journal;
        ASSERT_TRUE(journal.Load(&office(), c.service, c.first, c.last, nullptr));
        // The third case rests on the two cash payments: the cheque of 5 March is on the other
        // service and the last one is dated the 6th.
        ASSERT_GT(journal.Count(), 0);
        journal.WriteReport(report);
        const QString text = mergeToPdf(report, "RG_Jrnl.eta",
                                       QString("regie-journal-entete-%1.pdf").arg(++n));
        // The heading: what the page prints above the list's captions.
        const QString heading = text.left(text.indexOf("Opération"));
        // If the caption were not found, left(-1) would return the whole text and the absent words
        // would be searched for in the list too.
        EXPECT_TRUE(heading.contains("Livre journal")) << text.toStdString();
        for (const QString& t : c.shown)
            EXPECT_TRUE(heading.contains(t)) << t.toStdString() << " in\n" << heading.toStdString();
        for (const QString& t : c.absent)
            EXPECT_FALSE(heading.contains(t)) << t.toStdString() << " in\n" << heading.toStdString();
    }
}

// A slip or a balance names its service in its heading; one of every service, stored with none,
// prints no "service :" followed by nothing.
TEST_P(RegieReports, SlipAndBalanceHeadingsNameOnlyAServiceTheyHave) {
    commun::TReportgen report(KALMORA_BIN_DIR, dir.path(), "RG");
    ASSERT_TRUE(report.Loaded());
    auto cash = stored(2, QTime(17, 5));
    const QString service = "Cimetière";
    int n = 0;
    // Returns the text above the list's first caption, so a service printed in the rows below
    // cannot be taken for the heading's. Each call writes its own numbered PDF.
    auto heading = [&](const QString& layout, const char* listCaption) {
        const QString text =
            mergeToPdf(report, layout, QString("regie-entete-service-%1.pdf").arg(++n));
        return text.left(text.indexOf(listCaption));
    };
    // The cast gives both list elements the type const QString*; a bare nullptr would stop the
    // list's type from being deduced.
    for (const QString* s : {&service, static_cast<const QString*>(nullptr)}) {
        SCOPED_TRACE(s ? "one service" : "every service");
        // Changed in memory only: WriteReport prints the slip object as it stands, without another
        // Save.
        cash->Service = s ? *s : QString();
        cash->WriteReport(report);
        const QString slip = heading("RG_Brd_E.eta", "Détail des espèces");
        EXPECT_TRUE(slip.contains("Bordereau de versement d'espèces")) << slip.toStdString();
        EXPECT_EQ(slip.contains("Service : Cimetière"), s != nullptr) << slip.toStdString();
        // This bites only in the pass without a service; with one, "!s" makes the condition false
        // and the line above does the checking.
        EXPECT_FALSE(slip.contains("service :", Qt::CaseInsensitive) && !s) << slip.toStdString();
        TBalance balance;
        ASSERT_TRUE(balance.Close(&office(), s, 3, 2010));
        balance.WriteReport(report);
        const QString month = heading("RG_Balance.eta", "Compte");
        EXPECT_TRUE(month.contains("Mars 2010")) << month.toStdString();
        EXPECT_EQ(month.contains("Service : Cimetière"), s != nullptr) << month.toStdString();
        EXPECT_FALSE(month.contains("service :", Qt::CaseInsensitive) && !s) << month.toStdString();
    }
}

// The layout is taken from the layouts' folder, in the designer when design is on.
TEST_P(RegieReports, PrintRunsItsLayoutInPreviewOrDesigner) {
    commun::TReportgen fake(KALMORA_BIN_DIR "/../tests/fake_reportgen", dir.path(), "RG");
    ASSERT_TRUE(fake.Loaded());
    // Opening a library file already loaded in the process reaches the same instance, so this
    // reads what the fake recorded for calls made through TReportgen. An unresolved function gives
    // an empty string, which fails the checks.
    auto lastCall = [] {
        QLibrary lib(KALMORA_BIN_DIR "/../tests/fake_reportgen/reportgen.so");
        auto fn = reinterpret_cast<const char* (*)()>(lib.resolve("FakeLastCall"));
        return fn ? QString::fromLatin1(fn()) : QString();
    };
    // A folder other than the one TReportgen was built with, so the recorded path shows which of
    // the two was used.
    reference.ReportFolder = dir.path();
    auto cash = stored(2, QTime(9, 0));
    cash->Print(fake, false);
    EXPECT_TRUE(lastCall().contains(dir.path() + "/RG_Brd_E.eta|1|1|0|RG|")) << lastCall().toStdString();
    cash->Print(fake, true);
    // Compared with the preview call, the first and third values after the layout swap from 1 and
    // 0 to 0 and 1, while the second stays 1.
    EXPECT_TRUE(lastCall().contains("/RG_Brd_E.eta|0|1|1|RG|")) << lastCall().toStdString();
    TBordereaux slips;
    ASSERT_TRUE(slips.Load(0, &office(), nullptr, {}, {}, nullptr));
    slips.PrintList(fake, false);
    EXPECT_TRUE(lastCall().contains("/RG_Brd_L.eta|1|")) << lastCall().toStdString();
}
