#include "GalleryShots.h"

#include "GalleryFixtures.h"
#include "UDesignerForms.h"
#include "UFAssist.h"
#include "UGlobals.h"
#include "UOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

namespace reportgen::gallery {

namespace {

QString Shot(QWidget* w, const QString& folder, const QString& name) {
    w->show();
    QApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!w->grab().save(path))
        return QString();
    return path;
}

} // namespace

QStringList WriteAllShots(const QString& folder) {
    QStringList written;
    auto keep = [&](const QString& path) {
        if (!path.isEmpty())
            written << path;
    };
    FillData(ReportData());
    TParam& param = *Globals().Param;
    param.OwnerCode = QStringLiteral("CIM");
    Document().NewReport(param);

    // The wizard, page by page, without presets.
    {
        param.WizardLines.clear();
        TFAssist wizard(nullptr, Document(), ReportData(), param, Options());
        InitForm(param, &wizard);
        wizard.rbListe->setChecked(true);
        wizard.cbEnTete->setChecked(true);
        wizard.cbDebut->setChecked(true);
        wizard.cbPied->setChecked(true);
        wizard.edHeader[1]->setText(QStringLiteral("Mairie de Sénas"));
        wizard.cbHeader[1]->setChecked(true);
        wizard.edFooter[2]->setText(QStringLiteral("Page ") + QChar(0xA4) +
                                    QStringLiteral("[_Variables:Numéro de page]"));
        wizard.cbFooter[2]->setChecked(true);
        wizard.rbTitreOui->setChecked(true);
        wizard.meTitre->setEnabled(true);
        wizard.meTitre->setPlainText(QStringLiteral("Liste des défunts"));
        wizard.rbAdrOui->setChecked(true);
        wizard.meAdresse->setEnabled(true);
        wizard.meAdresse->setPlainText(QStringLiteral("Monsieur le Maire\nHôtel de ville\n13560 Sénas"));
        TWizList wl;
        wl.Liste = ReportData().FindListe(QStringLiteral("Defunts"));
        wl.BreakLevels = 1;
        wl.Columns << QStringLiteral("Nom=Nom") << QStringLiteral("Prenom=Prénom");
        wizard.AddWizList(wl);
        wizard.liEtiq->setCurrentRow(0);
        wizard.edTitre->setText(QStringLiteral("Liste des défunts"));
        wizard.edAuteur->setText(QStringLiteral("Mairie de Sénas"));
        wizard.edVersion->setText(QStringLiteral("1.0"));
        static const char* pages[] = {"intro", "type", "orientation", "elements", "entete",
                                      "pied", "titre", "adresse", "liste", "etiquettes",
                                      "informations", "fin"};
        for (int p = 0; p < TFAssist::PageCount; ++p) {
            wizard.ShowPage(p);
            keep(Shot(&wizard, folder, QStringLiteral("assistant-%1-%2").arg(p + 1, 2, 10, QLatin1Char('0')).arg(QLatin1String(pages[p]))));
        }
        wizard.hide();
        TFAssistLst list(nullptr, ReportData(), &wl);
        InitForm(param, &list);
        keep(Shot(&list, folder, QStringLiteral("assistant-liste")));
    }
    // DIALOG SHOTS
    return written;
}

} // namespace reportgen::gallery
