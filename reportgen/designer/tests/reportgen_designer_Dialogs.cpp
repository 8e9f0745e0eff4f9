// The designer's dialogs on fixtures: options through a temporary registry, the object library
// window, the section order and the page properties without a printer.
#include "ColorBtn.h"
#include "UDocument.h"
#include "UFBiblio.h"
#include "UFOptions.h"
#include "UFPropPage.h"
#include "UObjetLibrary.h"
#include "UOptions.h"
#include "UPrintersInfo.h"

#include "Dialogs.h"
#include "PrintSystem.h"
#include "Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reportgen;

namespace {

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("KALMORA_REGISTRY_USER", dir.filePath(QStringLiteral("user.ini")).toUtf8());
        qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath(QStringLiteral("machine.ini")).toUtf8());
    }
    QTemporaryDir dir;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
};

} // namespace

TEST_F(Dialogs, OptionsAreSavedReloadedAndCancelled) {
    St_Options options;
    LoadOptions(options, dir.path() + QLatin1Char('/'));
    options.PreviewZoom = 250;
    {
        TFOptions dialog(nullptr, options, dir.path());
        EXPECT_TRUE(dialog.cb_ZoomAp->isChecked());
        dialog.cb_ZoomAp->setChecked(false);
        dialog.cb_ZoomAp->setChecked(true);
        EXPECT_EQ(options.PreviewZoom, 100);
        dialog.cb_Grille->setChecked(false);
        dialog.gr_Options->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Calculatrice")));
        dialog.gr_Options->setItem(0, 1, new QTableWidgetItem(QStringLiteral("/usr/bin/true")));
        dialog.bt_Enreg->Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    St_Options back;
    LoadOptions(back, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(back.PreviewZoom, 100);
    EXPECT_FALSE(back.GridActive);
    EXPECT_EQ(registry::valueNames(registry::HKEY_CURRENT_USER,
                                   kOptionsKey + QStringLiteral("Menus")),
              QStringList({QStringLiteral("0Calculatrice")}));
    {
        TFOptions dialog(nullptr, back, dir.path());
        dialog.cb_Grille->setChecked(true);
        EXPECT_TRUE(back.GridActive);
        dialog.bt_Annuler->Click();
        EXPECT_FALSE(back.GridActive); // reloaded from the registry
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        TFOptions dialog(nullptr, back, dir.path());
        answers.push(dialogs::mrNo);
        dialog.bt_Defaut->Click();
        EXPECT_FALSE(back.GridActive);
        answers.push(dialogs::mrYes);
        dialog.bt_Defaut->Click();
        EXPECT_TRUE(back.GridActive);
        EXPECT_EQ(back.PreviewZoom, 100); // kept
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    St_Options reset;
    LoadOptions(reset, dir.path() + QLatin1Char('/'));
    EXPECT_TRUE(reset.GridActive);
    EXPECT_TRUE(reset.Tools[0].Name.isEmpty());
}

TEST_F(Dialogs, OptionsToolsRefuseAnEleventhAndANonProgram) {
    St_Options options;
    TFOptions dialog(nullptr, options, dir.path());
    const QString script = dir.filePath(QStringLiteral("lancer.bat"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    answers.push(dialogs::Answer::ok(script));
    dialog.InsertTool();
    ASSERT_FALSE(answers.shown().isEmpty());
    EXPECT_EQ(answers.shown().last().text, QStringLiteral(".bat n'est pas un type de fichier valide"));
    answers.push(dialogs::Answer::ok(QStringLiteral("/usr/bin/true")));
    answers.push(dialogs::Answer::ok(QStringLiteral("  Vrai  ")));
    dialog.InsertTool();
    EXPECT_EQ(dialog.gr_Options->item(0, 0)->text(), QStringLiteral("Vrai"));
    dialog.gr_Options->setCurrentCell(0, 0);
    dialog.InsertSeparator(); // never on the first row
    EXPECT_EQ(dialog.gr_Options->rowCount(), 1);
    for (int i = 1; i < 10; ++i)
        dialog.gr_Options->insertRow(i), dialog.gr_Options->setItem(i, 0, new QTableWidgetItem(QStringLiteral("x")));
    answers.clear();
    dialog.InsertTool();
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("Vous ne pouvez insérer plus de 10 options.")}));
}

TEST_F(Dialogs, LibraryRenameUpgradesTheFileAndKeepsTheObjectWhenItCannotWrite) {
    const QString folder = ObjetLibraryFolder(dir.path() + QLatin1Char('/'));
    ASSERT_TRUE(QDir().mkpath(folder));
    QByteArray old("OBJ200");
    QByteArray record(415, '\0');
    record[0] = 5;
    record.replace(1, 5, "Ancie");
    old += record;
    QFile f(folder + QStringLiteral("Objet1.CIM"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old);
    f.close();
    QFile other(folder + QStringLiteral("Objet2.CIM"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("XXXXXXpas un objet");
    other.close();

    TFBiblio window(nullptr, dir.path() + QLatin1Char('/'), QStringLiteral("CIM"));
    ASSERT_EQ(window.li_Objets->count(), 1);
    window.Validate();
    EXPECT_EQ(answers.texts().last(), QStringLiteral("Vous n'avez sélectionné aucun objet !"));
    window.li_Objets->setCurrentRow(0);
    EXPECT_TRUE(window.sa_Nom->isEnabled());
    ASSERT_TRUE(window.Rename(QStringLiteral("Nouveau nom")));
    QFile back(folder + QStringLiteral("Objet1.CIM"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.read(6), QByteArray("OBJ240"));
    back.close();
    EXPECT_EQ(LoadObjetFile(back.fileName())->Name, QStringLiteral("Nouveau nom"));

    // A rewrite that fails (the folder went away) keeps the object, its name and its file.
    const QString moved = dir.filePath(QStringLiteral("ailleurs"));
    ASSERT_TRUE(QDir().rename(folder, moved));
    answers.clear();
    EXPECT_FALSE(window.Rename(QStringLiteral("Perdu")));
    EXPECT_TRUE(answers.texts().last().startsWith(QStringLiteral("Impossible d'ouvrir le fichier")));
    EXPECT_EQ(window.li_Objets->item(0)->text(), QStringLiteral("Nouveau nom"));
    EXPECT_EQ(window.Selected()->Objet->Name, QStringLiteral("Nouveau nom"));
    ASSERT_TRUE(QDir().rename(moved, folder));
    EXPECT_EQ(LoadObjetFile(back.fileName())->Name, QStringLiteral("Nouveau nom"));
    EXPECT_FALSE(window.Rename(QStringLiteral("  ")));
}

TEST_F(Dialogs, SectionOrderMovesObjectsWithTheirSections) {
    TDocument doc;
    doc.NewReport(QStringLiteral("CIM"));
    TPage& page = *doc.Pages[0];
    // Header, two body sections, footer.
    auto body2 = std::make_unique<TSection>();
    body2->Name = QStringLiteral("Corps 2");
    page.Sections.insert(page.Sections.begin() + 2, std::move(body2));
    for (int s = 0; s < 4; ++s) {
        doc.Objets.push_back(std::make_unique<TObjet>());
        doc.Objets.back()->SectionIndex = s;
        doc.Objets.back()->Name = QString::number(s);
    }
    {
        TFOrdreSec dialog(nullptr, doc, page);
        ASSERT_EQ(dialog.li_Sections->count(), 2);
        dialog.li_Sections->setCurrentRow(0);
        dialog.Move(-1); // the first cannot move up
        EXPECT_EQ(dialog.li_Sections->item(0)->text(), QStringLiteral("Corps"));
        dialog.li_Sections->setCurrentRow(1);
        dialog.Move(-1);
        dialog.reject();
    }
    EXPECT_EQ(page.Sections[1]->Name, QStringLiteral("Corps"));
    TFOrdreSec dialog(nullptr, doc, page);
    dialog.li_Sections->setCurrentRow(1);
    dialog.Move(-1);
    dialog.Validate();
    EXPECT_EQ(page.Sections[1]->Name, QStringLiteral("Corps 2"));
    EXPECT_EQ(page.Sections[2]->Name, QStringLiteral("Corps"));
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("1"))->SectionIndex, 2);
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("2"))->SectionIndex, 1);
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("3"))->SectionIndex, 3);
}

TEST_F(Dialogs, PrinterMarginsWithoutAPrinterChangeNothing) {
    printing::NoPrinterSystem none;
    printing::setPrintSystem(&none);
    ResetGlobalObjects();
    TPage page;
    page.TopMargin = 1.5;
    TFPropPage dialog(nullptr, page);
    EXPECT_EQ(dialog.co_Papier->currentText(), QStringLiteral("A4"));
    EXPECT_FALSE(dialog.sa_PapL->isEnabled());
    dialog.PrinterMargins();
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("Aucune imprimante n'est définie sur ce poste !")}));
    EXPECT_DOUBLE_EQ(dialog.sa_MH->value(), 1.5);
    // Landscape takes the portrait offsets turned.
    dialog.rb_Paysage->setChecked(true);
    EXPECT_DOUBLE_EQ(dialog.sa_PapL->value(), 29.7);
    TPrinterMargins m{600, 600, 120, 60, 4600, 6700, 4960, 7016};
    dialog.ApplyPrinterMargins(m);
    EXPECT_NEAR(dialog.sa_MB->value(), 120 * 2.54 / 600, 0.01);
    EXPECT_NEAR(dialog.sa_MG->value(), 60 * 2.54 / 600, 0.01);
    printing::setPrintSystem(nullptr);
    ResetGlobalObjects();
}
