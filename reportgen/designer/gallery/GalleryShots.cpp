/*
 * Fills the shared report data and document with samples, puts one dialog after another into a
 * telling state and saves its picture as a PNG. Shot shows a widget, lets the event loop run and
 * saves what Picture returns; the path, or an empty string on failure, passes through keep into
 * the returned list. The blocks of WriteAllShots run in a fixed order on the same global document,
 * parameters, data and options, so a block sees what earlier ones left there. The dialogs are
 * driven from code through their controls, without an exec() call.
 */
#include "GalleryShots.h"

#include "ColorBtn.h"
#include "Dialogs.h"
#include "ExtPanel.h"
#include "GalleryFixtures.h"
#include "ImgPanel.h"
#include "NumEdit.h"
#include "Poignee.h"
#include "RichText.h"
#include "Ruler.h"
#include "UAssistBuilder.h"
#include "UChamps.h"
#include "UConception.h"
#include "UCondiChamp.h"
#include "UDesignerForms.h"
#include "UEdit.h"
#include "UFApropos.h"
#include "UFAssist.h"
#include "UFBiblio.h"
#include "UFCondi.h"
#include "UFEtiquette.h"
#include "UFGesCondi.h"
#include "UFListe.h"
#include "UFOptions.h"
#include "UFPlume.h"
#include "UFPropBande.h"
#include "UFPropPage.h"
#include "UFScriptEdit.h"
#include "UFSection.h"
#include "UFSelChamp.h"
#include "UFSupSec.h"
#include "UFinfos.h"
#include "UGlobals.h"
#include "UObjControls.h"
#include "UObjetLibrary.h"
#include "UObjetProps.h"
#include "UObjetXml.h"
#include "UOptions.h"
#include "UWPEdit.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDockWidget>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

namespace reportgen::gallery {

namespace {

// On a real display the picture is taken from the screen, as a user sees the window; offscreen
// the window paints itself.
QImage Picture(QWidget* w) {
    // Child widgets are left to grab(), even on a real display, because a screen picture is taken
    // of a window.
    if (dialogs::onScreen() && w->isWindow()) {
        const QImage seen = dialogs::showAndGrab(w);
        // show() does nothing on a visible widget, so this matters when the grab has left the
        // window hidden: callers go on using it, as the wizard does for its next page.
        w->show();
        if (!seen.isNull())
            return seen;
    }
    // grab() renders the widget and its children into a pixmap without needing a screen. It is
    // also the fallback when the screen picture came back null.
    return w->grab().toImage();
}

// The name comes without its extension. The widget stays visible afterwards and still belongs to
// the caller. The folder must exist, since it is not created here; if saving fails the result is
// an empty string.
QString Shot(QWidget* w, const QString& folder, const QString& name, int waitMs = 0) {
    w->show();
    // Handles the layout and paint events queued by show(), so that the picture is not taken of a
    // window still waiting for them.
    QApplication::processEvents();
    if (waitMs > 0) {
        QElapsedTimer timer;
        timer.start();
        // Spins the event loop instead of sleeping, so timers fire and repaints happen during the
        // wait. A pass handles events for 20 ms at most, which keeps the overshoot past waitMs
        // small.
        while (timer.elapsed() < waitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // QImage picks the PNG format from the file extension. A null image or an unwritable path
    // makes save() return false.
    if (!Picture(w).save(path))
        return QString();
    return path;
}

} // namespace

// Needs a running QApplication and an existing folder. A picture that could not be saved is left
// out of the result, so a shorter list is the sign of a failure. The list also holds the exported
// XML file, but not the two object files written to the library folder. The global state is
// changed and only partly put back.
QStringList WriteAllShots(const QString& folder) {
    QStringList written;
    // Drops the empty path that Shot returns on failure, so the result names files that were
    // really written.
    auto keep = [&](const QString& path) {
        if (!path.isEmpty())
            written << path;
    };
    // Has to come first: later blocks look up the list "Defunts" by name and use the result
    // without a null check.
    FillData(ReportData());
    TParam& param = *Globals().Param;
    // The same code goes into the library file names further down, and the library dialog is
    // opened with it.
    param.OwnerCode = QStringLiteral("CIM");
    Document().NewReport(param);

    // The wizard, page by page, without presets.
    {
        // Presets are read from these lines and can disable wizard pages, so they are emptied
        // before the wizard receives the parameters.
        param.WizardLines.clear();
        TFAssist wizard(nullptr, Document(), ReportData(), param, Options());
        InitForm(param, &wizard);
        wizard.rbListe->setChecked(true);
        wizard.cbEnTete->setChecked(true);
        wizard.cbDebut->setChecked(true);
        wizard.cbPied->setChecked(true);
        // The three boxes run from left to right: in the built document index 0 is the left text
        // and index 2 the right one, so this fills the middle.
        wizard.edHeader[1]->setText(QStringLiteral("Mairie de Sénas"));
        wizard.cbHeader[1]->setChecked(true);
        // The sign 0xA4 before a bracketed name marks a data field. The builder turns
        // "¤[_Variables:Numéro de page]" into an insert point, while "Page " stays plain text.
        wizard.edFooter[2]->setText(QStringLiteral("Page ") + QChar(0xA4) +
                                    QStringLiteral("[_Variables:Numéro de page]"));
        wizard.cbFooter[2]->setChecked(true);
        wizard.rbTitreOui->setChecked(true);
        // Enabled by hand, so that the picture does not depend on what the radio button's handlers
        // do when it is checked from code.
        wizard.meTitre->setEnabled(true);
        wizard.meTitre->setPlainText(QStringLiteral("Liste des défunts"));
        wizard.rbAdrOui->setChecked(true);
        wizard.meAdresse->setEnabled(true);
        wizard.meAdresse->setPlainText(QStringLiteral("Monsieur le Maire\nHôtel de ville\n13560 Sénas"));
        // Declared outside the page loop because the column dialog at the end of the block takes
        // its address, so it must outlive that dialog.
        TWizList wl;
        wl.Liste = ReportData().FindListe(QStringLiteral("Defunts"));
        wl.BreakLevels = 1;
        // A column is written "field=heading": "Prenom=Prénom" shows the field Prenom under the
        // heading Prénom.
        wl.Columns << QStringLiteral("Nom=Nom") << QStringLiteral("Prenom=Prénom");
        wizard.AddWizList(wl);
        wizard.liEtiq->setCurrentRow(0);
        wizard.edTitre->setText(QStringLiteral("Liste des défunts"));
        wizard.edAuteur->setText(QStringLiteral("Mairie de Sénas"));
        wizard.edVersion->setText(QStringLiteral("1.0"));
        // The names follow the page indices of TFAssist. A page added there needs a name at the
        // same position here, since the loop reads one entry for each index below PageCount.
        static const char* pages[] = {"intro", "type", "orientation", "elements", "entete",
                                      "pied", "titre", "adresse", "liste", "etiquettes",
                                      "informations", "fin"};
        for (int p = 0; p < TFAssist::PageCount; ++p) {
            // Jumps straight to the page, where Next passes over disabled ones. This way the label
            // page is pictured too, although the report type is a list.
            wizard.ShowPage(p);
            // The page number is padded to two digits so that files sort in page order: p = 0
            // gives "assistant-01-intro" and p = 11 gives "assistant-12-fin".
            keep(Shot(&wizard, folder, QStringLiteral("assistant-%1-%2").arg(p + 1, 2, 10, QLatin1Char('0')).arg(QLatin1String(pages[p]))));
        }
        // Shot leaves its window visible, so the wizard is hidden before the next dialog comes up.
        wizard.hide();
        TFAssistLst list(nullptr, ReportData(), &wl);
        InitForm(param, &list);
        keep(Shot(&list, folder, QStringLiteral("assistant-liste")));
    }
    // The field selection, several fields, on the list of the deceased.
    {
        TFSelChamp dialog;
        InitForm(param, &dialog);
        dialog.SetMultiple(true);
        dialog.SetImagesAllowed(true);
        // The pointer from FindListe is dereferenced at once, so the fixture data must contain
        // this list.
        dialog.Fill(ReportData().FindListe(QStringLiteral("Defunts"))->Fields, true, false);
        QTreeWidgetItem* group = dialog.Tree()->topLevelItem(0);
        // Two children are needed, one to tick and one to make current. With fewer, the dialog is
        // pictured unmarked.
        if (group && group->childCount() > 1) {
            group->child(1)->setCheckState(0, Qt::Checked);
            dialog.Tree()->setCurrentItem(group->child(0));
        }
        keep(Shot(&dialog, folder, QStringLiteral("selection-champ")));
    }
    // Options, every tab, with two tools.
    {
        St_Options& options = Options();
        // These are the shared options, not a copy, so the sample tools are visible to the rest of
        // the program until they are cleared below.
        options.Tools[0] = {QStringLiteral("Calculatrice"), QStringLiteral("/usr/bin/gnome-calculator")};
        options.Tools[1] = {QStringLiteral("< Séparateur >"), QStringLiteral("-")};
        options.Tools[2] = {QStringLiteral("Registre"), QStringLiteral("/opt/kalmora/registre")};
        TFOptions dialog(nullptr, options, Globals().LibraryFolder);
        InitForm(param, &dialog);
        static const char* tabs[] = {"general", "confirmer", "editeur", "outils"};
        // The bound, the tab order of the dialog and the names above must agree: t = 2 selects the
        // third tab and saves "options-editeur".
        for (int t = 0; t < 4; ++t) {
            dialog.Tabs->setCurrentIndex(t);
            keep(Shot(&dialog, folder, QStringLiteral("options-%1").arg(QLatin1String(tabs[t]))));
        }
        // Empties the tools rather than restoring what was there before. The designer windows
        // further down receive the same options object.
        options.Tools = {};
    }
    // The blocks up to the section order share these two references. The designer block starts a
    // new report and reaches its page through its own reference, so page should not be used after
    // that.
    TDocument& doc = Document();
    TPage& page = *doc.Pages[0];
    // Section properties of the body, as a list section.
    {
        // Index 1 is the body; index 0 is the header section and the footer comes after the body.
        TSection& body = *page.Sections[1];
        TFSection dialog(nullptr, doc, page, ReportData());
        InitForm(param, &dialog);
        // Loads the section first; the changes below are then made on the dialog's controls, which
        // are pictured without the dialog being accepted.
        dialog.Initialise(body);
        dialog.ChooseKind(skList);
        dialog.Li_Listes->setCurrentRow(1);
        // item(0) is null for an empty list, so the list chosen on the line before must have at
        // least one break field.
        dialog.Li_Ruptures->item(0)->setCheckState(Qt::Checked);
        dialog.ed_NomSec->setText(QStringLiteral("Concessions"));
        keep(Shot(&dialog, folder, QStringLiteral("section")));
    }
    {
        TFPropPage dialog(nullptr, page);
        InitForm(param, &dialog);
        keep(Shot(&dialog, folder, QStringLiteral("page")));
    }
    {
        TSection& body = *page.Sections[1];
        TFPropBande dialog(nullptr, page, body, *body.Bands[0]);
        InitForm(param, &dialog);
        dialog.Borders[bdTop] = TBorder{bsDouble, 0};
        dialog.Borders[bdBottom] = TBorder{bsSingle, 0x000000C0};
        dialog.Borders[bdLeft] = TBorder{bsDotted, 0};
        // The enum value serves as the row number, so the rows of this list must stand in the
        // order of the border styles.
        dialog.lbTypeLigne->setCurrentRow(bsDouble);
        keep(Shot(&dialog, folder, QStringLiteral("bande")));
    }
    {
        // A page of its own, outside the document, so the label sizes do not touch the report used
        // by the other blocks. It is declared before the dialog and therefore outlives it.
        TPage labels;
        labels.Mode = 1;
        labels.LabelWidth = 9.0;
        labels.LabelHeight = 4.6;
        labels.BottomMargin = 0.0;
        // The dialog reads a label page, whose data list is held by its section; a page built by
        // hand has to be given one.
        labels.AddSection()->ListName = QStringLiteral("Defunts");
        TFEtiquette dialog(nullptr, ReportData());
        InitForm(param, &dialog);
        dialog.Initialise(labels);
        keep(Shot(&dialog, folder, QStringLiteral("etiquettes")));
    }
    {
        doc.Header.Title = QStringLiteral("Autorisation d'inhumation");
        doc.Header.Author = QStringLiteral("Mairie de Sénas");
        doc.Header.Version = QStringLiteral("2.1");
        doc.Header.Comment = QStringLiteral("Modèle fourni aux agents de l'état civil.");
        doc.Header.GlobalList = QStringLiteral("Defunts");
        TFinfos dialog(nullptr, doc, ReportData());
        InitForm(param, &dialog);
        keep(Shot(&dialog, folder, QStringLiteral("informations")));
    }
    // The object library, with a text object and a bar code stored for the owner code.
    {
        const QString option = Globals().LibraryFolder;
        const QString lib = ObjetLibraryFolder(option);
        // Creates the parent folders as well and succeeds when the folder is already there.
        QDir().mkpath(lib);
        TObjet text;
        text.Name = QStringLiteral("Signature du maire");
        text.Width = 7;
        text.Height = 2;
        text.Content = WizardText(QStringLiteral("Le Maire,\n\nJean DUPONT"), Options().DefaultFont, 1);
        // Folder and file name are joined without a slash, so one of the two has to bring it.
        // WriteOnly truncates, which lets a second run replace the files of the first.
        QFile f1(lib + ObjetLibraryFileName(1, param.OwnerCode));
        if (f1.open(QIODevice::WriteOnly))
            f1.write(EncodeObjetFile(text));
        // Closing flushes the buffered bytes to disk, so the library dialog opened below can read
        // the whole object.
        f1.close();
        TObjet bar(okBarCode);
        bar.Name = QStringLiteral("Code de l'acte");
        bar.Width = 5;
        bar.Height = 1.5;
        QFile f2(lib + ObjetLibraryFileName(2, param.OwnerCode));
        if (f2.open(QIODevice::WriteOnly))
            f2.write(EncodeObjetFile(bar));
        f2.close();
        TFBiblio dialog(nullptr, option, param.OwnerCode);
        InitForm(param, &dialog);
        dialog.li_Objets->setCurrentRow(0);
        keep(Shot(&dialog, folder, QStringLiteral("bibliotheque")));
    }
    {
        auto second = std::make_unique<TSection>();
        second->Name = QStringLiteral("Liste des défunts");
        second->Kind = skList;
        // Goes in right after the body, which requires at least two sections; the ones behind move
        // up by one index. The vector holds owning pointers, so references to sections stay valid.
        // The new section is not removed at the end of the block.
        page.Sections.insert(page.Sections.begin() + 2, std::move(second));
        TFOrdreSec dialog(nullptr, doc, page);
        InitForm(param, &dialog);
        dialog.li_Sections->setCurrentRow(1);
        keep(Shot(&dialog, folder, QStringLiteral("ordre-sections")));
    }
    {
        TFApropos dialog;
        InitForm(param, &dialog);
        // Keeps the event loop running for 700 ms, so whatever the box does on a timer has moved
        // on before the picture is taken.
        keep(Shot(&dialog, folder, QStringLiteral("a-propos"), 700));
    }
    {
        TFPlume game;
        // Clears seven blocks, matching the score of 7: i = 0 to 4 empty columns 0 to 4 at index
        // 3, then i = 5 and 6 empty columns 0 and 1 at index 2.
        for (int i = 0; i < 7; ++i)
            game.Game.Blocks[size_t(i % 5)][size_t(3 - i / 5)] = false;
        game.Game.Score = 7;
        game.Game.Running = true;
        game.Game.X = 50;
        game.Game.Y = 60;
        // Runs one step by hand from the position set above, without waiting for a timer.
        game.OnTick();
        keep(Shot(&game, folder, QStringLiteral("jeu")));
    }
    // The script editor after a syntax check that found an error, its line clicked.
    {
        // Local data, so the two fields of the sample script do not show up in the shared report
        // data.
        TReportData data;
        data.SingleFields.push_back(std::make_unique<TChamp>(QStringLiteral("DateInhumation"), 'D'));
        data.SingleFields.push_back(std::make_unique<TChamp>(QStringLiteral("Titulaire"), 'C'));
        TFScriptEdit editor;
        editor.FillFieldTree(TScriptKind::Champ, data);
        editor.tvChamps->expandAll();
        // The assignment to age opens two parentheses and closes one, which gives the syntax check
        // an error to list.
        editor.SetScriptText(QStringLiteral("var age: Integer;\r\nBegin\r\n"
                                            "   age := YearOf(GetValueDate('DateInhumation')\r\n"
                                            "   WriteText(IntToStr(age) + ' ans');\r\nEnd."));
        editor.resize(900, 560);
        editor.show();
        editor.bt_Compile->click();
        // Qt signals are public, so the click can be raised from here and the connected slots run
        // as for a user. The count is tested because item(2) is null when there are fewer than
        // three entries.
        if (editor.liError->count() > 2)
            emit editor.liError->itemClicked(editor.liError->item(2));
        keep(Shot(&editor, folder, QStringLiteral("editeur-script")));
    }
    // The controls: a handle over two selected objects, rulers, buttons, edits, pictures.
    {
        // The controls below are created with the sheet, or a child of it, as parent, so
        // destroying the sheet at the end of the block deletes them.
        QWidget sheet;
        sheet.setWindowTitle(QStringLiteral("Contrôles du concepteur"));
        sheet.resize(520, 330);
        InitForm(param, &sheet);
        auto* top = new TRuler(&sheet);
        top->setGeometry(30, 10, 480, 18);
        top->SetIndicator(130);
        auto* left = new TRuler(&sheet);
        left->SetKind(rbVertical);
        left->setGeometry(10, 30, 18, 180);
        // Inside this block page is the panel and hides the document page of the same name.
        auto* page = new commun::TExtPanel(&sheet, commun::TExtPanelVariant::Designer);
        page->setGeometry(30, 30, 480, 180);
        // A QPainter may open on a widget only while that widget is being painted, hence a
        // callback instead of painting here.
        page->OnPaint = [](commun::TExtPanel* p) {
            QPainter painter(p);
            painter.fillRect(p->rect(), Qt::white);
        };
        auto* a = new QLabel(QStringLiteral("Monsieur le Maire"), page);
        a->setGeometry(30, 20, 140, 40);
        a->setFrameShape(QFrame::Box);
        a->setToolTip(QStringLiteral("Destinataire"));
        auto* b = new QLabel(QStringLiteral("Objet : inhumation"), page);
        b->setGeometry(220, 90, 160, 30);
        b->setFrameShape(QFrame::Box);
        auto* single = new QLabel(QStringLiteral("Date"), page);
        single->setGeometry(30, 120, 100, 40);
        single->setFrameShape(QFrame::Box);
        // Created after the labels and with the same parent, so it is stacked above them and
        // shares their coordinates. Hooking a second object to the same handle makes it a multiple
        // selection.
        auto* handle = new TPoignee(page);
        handle->Accroche(a);
        handle->Accroche(b);
        auto* one = new TPoignee(page);
        one->SetColor(QColor(0, 0, 192));
        one->Accroche(single);
        int x = 30;
        // One button per state: normal, selected, gradient and disabled. They start at x = 30,
        // 140, 250 and 360, which leaves x = 470 free for the disabled glyph button that follows.
        for (int i = 0; i < 4; ++i) {
            auto* btn = new TColorBtn(&sheet);
            btn->setGeometry(x, 225, 100, 31);
            btn->SetCaption(QStringList{QStringLiteral("&Normal"), QStringLiteral("&Sélectionné"),
                                        QStringLiteral("&Dégradé"), QStringLiteral("&Inactif")}[i]);
            if (i == 1)
                btn->SetSelected(true);
            if (i == 2)
                btn->SetStyle(cbsDegrade);
            if (i == 3) {
                btn->DisabledStyle = dsGrayed;
                btn->setEnabled(false);
            }
            x += 110;
        }
        auto* crossed = new TColorBtn(&sheet);
        crossed->setGeometry(470, 225, 31, 31);
        crossed->SetGlyph(DesignerPicture(QStringLiteral("DOSSIER")));
        crossed->setEnabled(false);
        auto* num = new TNumEdit(&sheet);
        num->setGeometry(30, 270, 80, 24);
        num->SetAlignment(Qt::AlignRight);
        num->SetValue(42);
        auto* picture = new TImgPanel(&sheet);
        picture->setGeometry(130, 265, 160, 55);
        picture->setFrameShape(QFrame::Box);
        // Mode, ratio and centring are plain fields, so they are set before SetPicture hands over
        // the picture they apply to.
        picture->ImageMode = imStretch;
        picture->ImageKeepRatio = true;
        picture->CentreH = picture->CentreV = true;
        picture->SetPicture(DesignerPicture(QStringLiteral("APROPOS")));
        auto* text = new TImgPanel(&sheet);
        text->setGeometry(300, 265, 200, 55);
        text->ShowImageOrText(false, QStringLiteral("/photos/concession-0042.jpg introuvable"));
        keep(Shot(&sheet, folder, QStringLiteral("controles")));
    }
    // The designer on a burial authorisation: three sections, objects, explorer shown, one
    // object selected; then the object, bar-code and image dialogs and the section deletion.
    {
        TDocument& d = Document();
        // The objects below are placed by section index, and the section-order block has put an
        // extra section at index 2, so the sample begins from a new report.
        d.NewReport(param);
        d.Header.Title = QStringLiteral("Autorisation d'inhumation");
        // Position and size are in centimetres, the position being relative to the section. Name
        // and Identifier are the same string, and later lookups go by that name. The document
        // takes ownership; afterwards the new object is reached as the last one in Objets or by
        // name.
        auto add = [&](const QString& name, int section, double left, double top, double w,
                       double h, const QByteArray& text, int kind = okText, bool image = false) {
            auto o = std::make_unique<TObjet>(kind);
            o->Name = o->Identifier = name;
            o->SectionIndex = section;
            o->Left = left;
            o->Top = top;
            o->Width = w;
            o->Height = h;
            o->Image = image;
            o->Content = text;
            d.Objets.push_back(std::move(o));
        };
        // Wraps the text in a minimal RTF document. The size is in half-points, so \fs20 is 10
        // points, and the space after it ends the control word instead of being printed. Accents
        // in the body are written as hex escapes, such as \'e9 for é.
        auto rtf = [](const char* body) {
            return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + body +
                   QByteArray("\\par}");
        };
        add(QStringLiteral("Mairie"), 0, 0.0, 0.2, 7.0, 1.5,
            rtf("\\b MAIRIE DE S\\'c9NAS\\b0\\par 13560 S\\'e9nas"));
        add(QStringLiteral("Titre"), 1, 3.0, 0.5, 13.0, 1.0,
            rtf("\\qc\\b\\fs28 AUTORISATION D'INHUMATION\\b0"));
        add(QStringLiteral("Texte"), 1, 0.5, 2.0, 18.0, 3.5,
            rtf("Le Maire de la commune de [Commune] autorise l'inhumation de [Defunt] dans la "
                "concession n\\'b0 [Concession], le [DateInhumation]."));
        add(QStringLiteral("Signature"), 1, 11.0, 7.0, 7.0, 1.5, rtf("Le Maire,"));
        // A bar code holds the bare field name, with neither brackets nor RTF around it.
        add(QStringLiteral("Code"), 1, 0.5, 7.0, 5.0, 1.2, "Concession", okBarCode);
        add(QStringLiteral("Blason"), 0, 16.0, 0.1, 1.8, 1.8, QByteArray(), okText, true);
        add(QStringLiteral("Pied"), 2, 0.0, 0.5, 19.0, 0.8, rtf("\\qc Page [_Variables:Num\\'e9ro de page]"));
        // Cleared after the objects are in, so the designer opens on a document that counts as
        // unmodified.
        d.Modified = false;
        St_Options& options = Options();
        options.GridVisible = true;
        TFConception window(nullptr, d, ReportData(), param, options);
        window.resize(1280, 900);
        window.bt_Expl->SetSelected(true);
        window.ToolBar->show();
        // The object's control belongs to the designer's display, so it is looked up after the
        // window has been built. The call acts as a left click without modifier keys.
        window.lpSetFocus(qobject_cast<QWidget*>(d.FindObjetByName(QStringLiteral("Titre"))->DesignerControl),
                          Qt::LeftButton, {});
        keep(Shot(&window, folder, QStringLiteral("designer-fenetre"), 200));
        // Set to false rather than to its earlier value. The list window further down uses the
        // same options and so has the grid off.
        options.GridVisible = false;

        // Changed after the window was pictured, so these borders appear in the properties dialog
        // and not in the designer picture.
        TObjet& titre = *d.FindObjetByName(QStringLiteral("Titre"));
        titre.Borders[bdTop] = TBorder{bsDouble, 0x00800000};
        titre.Borders[bdBottom] = TBorder{bsDotted, 0};
        TFPropObj props(nullptr, d, ReportData(), titre);
        InitForm(param, &props);
        keep(Shot(&props, folder, QStringLiteral("designer-proprietes-objet")));
        TFBarCode code(nullptr, d, ReportData(), *d.FindObjetByName(QStringLiteral("Code")));
        InitForm(param, &code);
        keep(Shot(&code, folder, QStringLiteral("designer-code-barres")));
        TObjet& blason = *d.FindObjetByName(QStringLiteral("Blason"));
        // The form "list::field" takes the picture from a data field instead of a file.
        blason.ImageFile = QStringLiteral("Defunts::Photo");
        TFImage image(nullptr, ReportData(), blason);
        InitForm(param, &image);
        keep(Shot(&image, folder, QStringLiteral("designer-image")));
        TFSupSec sup(nullptr, *d.Pages[0], [](int) { return false; });
        InitForm(param, &sup);
        // Ticks the third section, the footer. The dialog is pictured but not accepted.
        sup.Li_Sections->item(2)->setCheckState(Qt::Checked);
        keep(Shot(&sup, folder, QStringLiteral("designer-suppression-sections")));

        // A condition hiding the bar code when the concession is empty.
        auto cond = std::make_unique<TCond>();
        cond->Name = QStringLiteral("Sans concession");
        TTest* test = cond->AddTest();
        test->FieldName = QStringLiteral("Concession");
        test->Operator = 0;
        cond->Operator = 1;
        cond->ThenAction = 1;
        cond->ThenKind = 3;
        // Has to equal the name given to the bar-code object above, which is the one the condition
        // acts on.
        cond->ThenText = QStringLiteral("Code");
        // cond is null after the move. From here the condition is reached as GlobalConds[0], which
        // relies on the list having been empty.
        d.GlobalConds.push_back(std::move(cond));
        TFGesCondi management(nullptr, d, ReportData());
        InitForm(param, &management);
        management.li_Cond->setCurrentRow(0);
        keep(Shot(&management, folder, QStringLiteral("designer-gestion-conditions")));
        TFCondi editor(nullptr, d, ReportData());
        InitForm(param, &editor);
        // The editor works on WorkCond, so the condition is assigned there first and LoadCondition
        // then brings it into the controls.
        editor.WorkCond.Assign(*d.GlobalConds[0]);
        editor.LoadCondition();
        editor.tv_Champs->expandAll();
        keep(Shot(&editor, folder, QStringLiteral("designer-conditions-1")));
        editor.Pages->setCurrentIndex(1);
        keep(Shot(&editor, folder, QStringLiteral("designer-conditions-2")));
        // Takes the sample condition out again, because the field-condition dialog in the last
        // block is opened on the same document.
        d.GlobalConds.clear();

        // The list of the deceased with two breaks, in its own window.
        TSection* list = d.Pages[0]->AddSection();
        list->Name = QStringLiteral("Défunts");
        list->Kind = skList;
        list->ListName = QStringLiteral("Defunts");
        // Two levels need five bands: two starts, the body and two ends, mirrored so that the
        // inner break closes first.
        list->BreakLevels = 2;
        const char* bands[] = {"Début Carré", "Début Allée", "Corps", "Fin Allée", "Fin Carré"};
        for (const char* name : bands) {
            TBande* b = list->AddBand();
            // The names are plain char literals with accents, so they are decoded as UTF-8.
            b->Name = QString::fromUtf8(name);
            b->Height = 1.2;
        }
        // Index of the section just added at the end: with four sections it is 3.
        const int s = int(d.Pages[0]->Sections.size()) - 1;
        // Builds on add, then completes the object it has just appended, so nothing may be pushed
        // between the two. The band number is an index into the names above: 2 is "Corps".
        auto inList = [&](const QString& name, int band, double left, const char* text) {
            add(name, s, left, 0.3, 4.5, 0.6, rtf(text));
            d.Objets.back()->BandIndex = band;
            d.Objets.back()->InBrokenList = true;
        };
        inList(QStringLiteral("Carre"), 0, 0.5, "\\b Carr\\'e9 [Defunts::Carre]\\b0");
        inList(QStringLiteral("Allee"), 1, 1.5, "All\\'e9e [Defunts::Allee]");
        inList(QStringLiteral("NomL"), 2, 2.5, "[Defunts::Nom]");
        // The name starts at 2.5 and is 4.5 wide, so it ends at 7.0 and leaves a gap of 0.5 before
        // this object.
        inList(QStringLiteral("PrenomL"), 2, 7.5, "[Defunts::Prenom]");
        inList(QStringLiteral("TotalAllee"), 3, 1.5, "Total de l'all\\'e9e");
        inList(QStringLiteral("TotalCarre"), 4, 0.5, "Total du carr\\'e9");
        {
            TFListe listWindow(nullptr, d, param, options, 0, s);
            listWindow.resize(1100, 560);
            listWindow.ObjectMouseDown(
                qobject_cast<QWidget*>(d.FindObjetByName(QStringLiteral("NomL"))->DesignerControl), {});
            keep(Shot(&listWindow, folder, QStringLiteral("designer-liste-ruptures"), 100));
        }
    }

    // The object editor on the burial authorisation: fields, a condition, a script field and a
    // misspelt word underlined; the field picker's date page; the condition dialog; its XML.
    {
        TReportData& data = ReportData();
        // Goes into the shared data for this block alone; the pop_back at the end relies on it
        // still being the last field.
        data.SingleFields.push_back(
            std::make_unique<TChamp>(QStringLiteral("Date de l'inhumation"), 'D'));
        data.SingleFields.back()->Value = QStringLiteral("20240312");
        // The editor receives pointers to the object and the section, so both are declared before
        // it and outlive it.
        TObjet objet;
        objet.Name = QStringLiteral("Autorisation");
        objet.Width = 17;
        TSection body;
        TFEdit editor(nullptr, param, &objet, &body, data, Options());
        editor.resize(1100, 560);
        // The editor measures in twips, 1440 to the inch: 17 cm come to about 9638.
        editor.SetPageWidth(richtext::CmToTwips(objet.Width));
        richtext::TRichText& text = editor.WPEdit->Text();
        // The gaps, as in "commune de ,", are where fields are inserted below. Several phrases
        // serve as search anchors, among them the misspelt word, so a change here must be repeated
        // there.
        text.SetPlainText(QStringLiteral(
            "AUTORISATION D'INHUMER\n\n"
            "Le Maire de la commune de , vu la demande présentée par la famille, autorise "
            "l'inhumation de  le  dans la concéssion n° .\n\n"
            "[Références] arrêté municipal du 12 mars 2024\n"
            "Fait en mairie, le "));
        // Inserts a field right behind the first occurrence of the anchor, which must exist, as
        // indexOf gives -1 otherwise. The text is read again on each call, so earlier insertions
        // are counted in. "Commune" with the format "MAJE¤" shows [Commune] and stores
        // "[Commune]@#@MAJE¤".
        auto fieldAt = [&](const QString& after, const QString& name, const QString& format) {
            const int at = text.PlainText().indexOf(after) + int(after.size());
            text.InsertInsertPoint(at, u'@', QLatin1Char('[') + name + QLatin1Char(']'),
                                   QLatin1Char('[') + name + QStringLiteral("]@#@") + format);
            return at;
        };
        const QString sign(QChar(0xA4));
        fieldAt(QStringLiteral("commune de "), QStringLiteral("Commune"),
                QStringLiteral("MAJE") + sign);
        fieldAt(QStringLiteral("l'inhumation de "), QStringLiteral("Defunt"), QString());
        // The anchor "] le " comes into being with the closing bracket of [Defunt], so this call
        // must follow the previous one.
        fieldAt(QStringLiteral("] le "), QStringLiteral("Date de l'inhumation"),
                QStringLiteral("le") + sign + QStringLiteral("jttl") + sign + QStringLiteral("mttl") +
                    sign + QStringLiteral("a4c") + sign);
        // The anchor is three characters long, so adding 3 lands just behind its space.
        const int numero = text.PlainText().indexOf(QStringLiteral("n° ")) + 3;
        text.InsertInsertPoint(numero, u'@', QStringLiteral("[Concession]"),
                               QStringLiteral("[Concession]@#@"));
        // Searched after [Concession] is in place, so the bounds enclose the field. They run from
        // "dans" up to the full stop, which stays outside.
        const int from = text.PlainText().indexOf(QStringLiteral("dans la concéssion"));
        const int to = text.PlainText().indexOf(QStringLiteral("."), from) ;
        InsertBounds(text, from, to, QStringLiteral("001"));
        TCond* cond = objet.AddCond();
        // The same "001" as in the bounds; it ties the condition to that stretch of text.
        cond->Name = QStringLiteral("001");
        TTest* t = cond->AddTest();
        t->FieldName = QStringLiteral("Concession");
        cond->ThenAction = 3;
        cond->ThenKind = 4;
        cond->ThenText = QStringLiteral("dans le terrain commun");
        text.InsertInsertPoint(text.CharacterCount() - 1, QChar(richtext::kScriptKind),
                               QStringLiteral("Script-001"), QStringLiteral("Script-001"));
        // Number 1 goes with the insert point "Script-001" placed at the end of the text.
        objet.AddScript(1, QStringLiteral("Begin\r\n  Result := FormatDateTime('dd/mm/yyyy', Now);\r\nEnd."),
                        QString());
        editor.cbSpell->setChecked(true);
        keep(Shot(&editor, folder, QStringLiteral("editeur-objet"), 150));

        const QString xml = folder + QStringLiteral("/objet-autorisation.xml");
        QFile out(xml);
        // write() returns -1 on an error, so the file is listed only when it could be opened and
        // received some bytes.
        if (out.open(QIODevice::WriteOnly) &&
            out.write(ExportObjetXml(&objet, text, data)) > 0)
            written << xml;

        TFChamps picker(nullptr, editor.WPEdit, data, &body);
        picker.tv_Champs->expandAll();
        picker.SelectField(QStringLiteral("Date de l'inhumation"));
        picker.rb_SemLong->setChecked(true);
        picker.cb_Le->setChecked(true);
        picker.cb_JourSlash->setChecked(false);
        picker.cb_MoisSlash->setChecked(false);
        picker.cb_MoisTTL->setChecked(true);
        picker.sa_ExDate->setDate(QDate(2024, 3, 12));
        keep(Shot(&picker, folder, QStringLiteral("editeur-champ-date")));

        TFCondiChamp dialog(nullptr, Document(), data);
        // As in the other condition dialog, the work copy is filled before the controls are loaded
        // from it.
        dialog.WorkCond.Assign(*cond);
        dialog.LoadFieldCondition();
        dialog.tv_Champs->expandAll();
        keep(Shot(&dialog, folder, QStringLiteral("editeur-condition")));
        dialog.Pages->setCurrentIndex(1);
        keep(Shot(&dialog, folder, QStringLiteral("editeur-condition-alors")));
        editor.WPEdit->SetModified(false);
        // Removes the date field added at the top of the block, which leaves the shared list of
        // fields as it was.
        data.SingleFields.pop_back();
    }
    return written;
}

} // namespace reportgen::gallery
