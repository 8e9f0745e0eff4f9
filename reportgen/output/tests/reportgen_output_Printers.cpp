/*
 * Checks the listing, validation and selection of printers and trays against a fake print system,
 * with no real printer involved. The fixture installs the fake, resets the global objects and
 * sends status output to a temporary file. Tests then fill the shared TParam, call
 * CheckPrinterAndTray or SelectPrinter, and look at what changed in it, which dialogs were shown
 * or what was written. The last test looks up paper sizes and needs none of this.
 */
#include "UGlobals.h"
#include "UParam.h"
#include "UPrintersInfo.h"
#include "UStatus.h"
#include "reportgen_output_Support.h"

#include "Dialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>

using namespace reportgen;
using sample::FakePrintSystem;

namespace {

class PrintersTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitReportgenUnit();
        // One printer has two trays, the second being its default, and the other has none, which
        // covers both branches of the tray code.
        fake.printers = {
            FakePrintSystem::Printer(QStringLiteral("Bureau"),
                                     {QStringLiteral("Bac 1"), QStringLiteral("Bac 2")},
                                     QStringLiteral("Bac 2")),
            FakePrintSystem::Printer(QStringLiteral("Etiquettes"), {}, QString())};
        fake.defaultName = QStringLiteral("Bureau");
        // The fake has to be in place before the reset, so that global objects built from here on
        // see its printers.
        printing::setPrintSystem(&fake);
        ResetGlobalObjects();
        *Globals().Param = TParam();
        errors.open();
        // The stream gets its own duplicate of the descriptor, so closing it in TearDown does not
        // close the handle that the QTemporaryFile still owns.
        stream = fdopen(dup(errors.handle()), "w");
        TStatusOutput::Instance().SetStreams(stream, stream);
    }
    void TearDown() override {
        // The standard streams come back before fclose, so that the status output never holds a
        // closed stream.
        TStatusOutput::Instance().SetStreams(stdout, stderr);
        fclose(stream);
        // The fake is a member of the fixture and dies with it, so the print system must stop
        // pointing to it here.
        printing::setPrintSystem(nullptr);
        ResetGlobalObjects();
    }
    QString ErrorsWritten() {
        // Text still in the stream's buffer is not in the file yet; a null argument flushes every
        // open output stream.
        fflush(nullptr);
        QFile f(errors.fileName());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    FakePrintSystem fake;
    QTemporaryFile errors;
    FILE* stream = nullptr;
};

} // namespace

TEST_F(PrintersTest, ListsPrintersAndTrays) {
    QString printers, def;
    EXPECT_EQ(ListPrinters(printers, def), 2);
    EXPECT_EQ(printers, QStringLiteral("Bureau\r\nEtiquettes"));
    EXPECT_EQ(def, QStringLiteral("Bureau"));

    // The strings start with junk to prove that the call replaces them.
    QString trays = QStringLiteral("x"), tray = QStringLiteral("y");
    bool touched = false;
    // Printer names match whatever their case. The count is the number of real trays: a printer
    // without any gives 0, although both strings receive the generic label.
    EXPECT_EQ(ListTrays(QStringLiteral("BUREAU"), trays, tray, touched), 2);
    EXPECT_EQ(trays, QStringLiteral("Bac 1\r\nBac 2"));
    EXPECT_EQ(tray, QStringLiteral("Bac 2"));
    EXPECT_EQ(ListTrays(QStringLiteral("Etiquettes"), trays, tray, touched), 0);
    EXPECT_EQ(trays, QStringLiteral("Config. de l'imprimante"));
    EXPECT_EQ(tray, QStringLiteral("Config. de l'imprimante"));
    EXPECT_EQ(ListTrays(QStringLiteral("Absente"), trays, tray, touched), 0);
    // The flag stays off even for an unknown name, as long as printers exist; the next test shows
    // it turned on when there is none.
    EXPECT_FALSE(touched);
}

TEST_F(PrintersTest, NoPrinterAtAll) {
    printing::NoPrinterSystem none;
    printing::setPrintSystem(&none);
    // Without this reset the global objects could still hold the fake's printers.
    ResetGlobalObjects();
    QString printers = QStringLiteral("x"), def = QStringLiteral("y");
    EXPECT_EQ(ListPrinters(printers, def), 0);
    EXPECT_TRUE(printers.isEmpty());
    EXPECT_TRUE(def.isEmpty());
    bool touched = false;
    EXPECT_EQ(ListTrays(QStringLiteral("Bureau"), printers, def, touched), 0);
    EXPECT_TRUE(touched);
    TParam& param = *Globals().Param;
    EXPECT_FALSE(CheckPrinterAndTray(param, false));
}

TEST_F(PrintersTest, SilentChecksWriteTheErrorAndAskNothing) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TParam& param = *Globals().Param;
    param.Silent = true;
    param.Printer = QStringLiteral("Bureau");
    param.Tray = QStringLiteral("Bac 9");
    EXPECT_FALSE(CheckPrinterAndTray(param, true));
    param.Printer = QStringLiteral("Absente");
    // The wrong tray is removed so that the second refusal can come only from the printer's name.
    param.Tray.clear();
    EXPECT_FALSE(CheckPrinterAndTray(param, true));
    EXPECT_TRUE(answers.shown().isEmpty());
    // Read once after both checks, since the file collects the messages one after the other.
    const QString written = ErrorsWritten();
    EXPECT_TRUE(written.contains(QStringLiteral("Le bac demandé (Bac 9) n'existe pas.")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("L'imprimante demandée (Absente) n'existe pas.")));
}

TEST_F(PrintersTest, InteractiveChecksOfferTheDefaults) {
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TParam& param = *Globals().Param;
    param.Printer = QStringLiteral("Absente");
    // An answer is queued before the call that shows the dialog. Accepting the offer writes the
    // default printer into param, so the tray checks below run against Bureau.
    answers.push(dialogs::mrOk);
    EXPECT_TRUE(CheckPrinterAndTray(param, true));
    EXPECT_EQ(param.Printer, QStringLiteral("Bureau"));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown()[0].text,
              QStringLiteral("L'imprimante demandée (Absente)\r\nn'existe pas.\r\n"
                             "Voulez-vous utiliser l'imprimante par défaut ? (Bureau) ?"));
    // A tray the printer lacks: Yes prints from the default tray.
    param.Tray = QStringLiteral("Bac 9");
    answers.push(dialogs::mrYes);
    EXPECT_TRUE(CheckPrinterAndTray(param, true));
    EXPECT_TRUE(param.Tray.isEmpty());
    param.Tray = QStringLiteral("Bac 9");
    // Cancel is the other way out of the same question: the check fails instead of falling back to
    // the default tray.
    answers.push(dialogs::mrCancel);
    EXPECT_FALSE(CheckPrinterAndTray(param, true));
    // No printer named: the default one; a printer without trays keeps no tray.
    param.Printer.clear();
    param.Tray = QStringLiteral("Bac 1");
    EXPECT_TRUE(CheckPrinterAndTray(param, false));
    EXPECT_EQ(param.Printer, QStringLiteral("Bureau"));
    EXPECT_EQ(param.Tray, QStringLiteral("Bac 1"));
    // Found in spite of the lower case, and Bac 1, left over from the other printer, is cleared
    // because this one has no trays.
    param.Printer = QStringLiteral("etiquettes");
    EXPECT_TRUE(CheckPrinterAndTray(param, false));
    EXPECT_TRUE(param.Tray.isEmpty());
}

TEST_F(PrintersTest, SelectionSetsTrayAndDuplexOfTheNextJob) {
    TPrintersInfo& printers = GlobalObjects().PrintersInfo();
    ASSERT_TRUE(printers.SelectPrinter(QStringLiteral("Bureau"), QStringLiteral("Bac 1"), u'H'));
    // The job receives the driver's keyword for the tray, Bac1, and not the label Bac 1 shown to
    // the user.
    EXPECT_EQ(printers.Selected->JobTrayKeyword, QStringLiteral("Bac1"));
    EXPECT_EQ(printers.Selected->JobDuplex, 2);
    // An unknown tray falls back to the driver's default.
    ASSERT_TRUE(printers.SelectPrinter(QStringLiteral("Bureau"), QStringLiteral("Bac 7"), u'V'));
    EXPECT_TRUE(printers.Selected->JobTrayKeyword.isEmpty());
    EXPECT_EQ(printers.Selected->JobDuplex, 1);
    EXPECT_FALSE(printers.SelectPrinter(QStringLiteral("Absente"), QStringLiteral("Bac 1"), u'0'));
    // A failed selection also drops the earlier one, so a later job cannot go to Bureau by
    // mistake.
    EXPECT_EQ(printers.Selected, nullptr);
}

TEST(FormatsPapier, IndexOfSize) {
    TFormatsPapier formats;
    EXPECT_EQ(formats.IndexOfSize(29.7, 21.0), 1);
    // No listed format measures 30 by 20, so the answer is the last of the 27 names, index 26,
    // which stands for a custom size.
    EXPECT_EQ(formats.IndexOfSize(30.0, 20.0), 26);
    EXPECT_EQ(formats.IndexOfSize(42.0, 29.7), 0);
    QStringList names;
    formats.FillStrings(names);
    EXPECT_EQ(names.size(), 27);
    EXPECT_EQ(names.last(), QStringLiteral("Taille personnalisée"));
}
