/*
 * Builds the cash desk's five report layouts in code and saves them as .eta files. One TBuilder
 * makes each layout: its constructor clears the document, its section methods fill a page it holds
 * and put the objects in the document, and finish hands the page over and computes its layout.
 * Objects refer to their section and band by index, so a section must be added before its objects.
 * Texts are lists of pieces that rtf turns into rich text with insert points for the fields.
 * BuildReportLayout chooses the layout from the position of its name in ReportLayoutNames, and
 * WriteReportLayouts goes through that same list.
 */
#include "URegieEta.h"

#include "UConditions.h"
#include "UDocument.h"
#include "UEtaFile.h"
#include "UParam.h"

#include "RichText.h"

#include <QDir>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <tuple>

namespace regie {

namespace {

using namespace reportgen;

// One piece of an object's text: plain text, or a field of kind '@' (a record or a variable),
// '~' (a column of the list) or '+' (the sum of a column over the list).
struct Piece {
    // Used by plain pieces only. A field leaves it empty and is known by its non-null kind.
    QString text;
    QChar kind;
    QString command;
    QString format; // the engine's number or date format; empty: the value as written
};

// Amounts in euros with two decimals and grouped thousands.
const QString kAmount = QStringLiteral(",#0.00");

// The null kind is what makes rtf insert the text as it stands.
Piece T(const QString& text) { return {text, QChar(), QString(), QString()}; }
// A record field is written "record:field", as in "Bordereau:Date". Without a format the value
// prints as written.
Piece F(const QString& record, const QString& format = QString()) {
    return {QString(), u'@', record, format};
}
// Engine variables go through the same '@' kind as records, under a reserved prefix: "Date
// système" becomes "_Variables:Date système".
Piece V(const QString& variable) {
    return {QString(), u'@', QStringLiteral("_Variables:") + variable, QString()};
}

QTextCharFormat format(double points, bool bold) {
    QTextCharFormat f;
    f.setFontPointSize(points);
    if (bold)
        f.setFontWeight(QFont::Bold);
    return f;
}

// Pieces are appended one after the other, each at the current end of the text. An empty list
// gives an empty text.
QByteArray rtf(const QList<Piece>& pieces, double points = 9, bool bold = false,
               Qt::Alignment align = Qt::AlignLeft) {
    const QTextCharFormat f = format(points, bold);
    richtext::TRichText rt;
    rt.SetPlainText(QString());
    for (const Piece& p : pieces) {
        if (p.kind.isNull()) {
            if (!p.text.isEmpty())
                rt.InsertText(rt.CharacterCount(), p.text, f);
            continue;
        }
        // The insert point shows the last part of the name and carries the full command.
        // "Bordereau:Montant total" with the amount format shows "[Montant total]" and carries
        // "[Bordereau:Montant total]@#@,#0.00"; "Paiements::Chèque:Banque (nom)" shows "[Banque
        // (nom)]". With no format, nothing follows the "@#@" mark.
        const QString name = p.command.section(QStringLiteral("::"), -1);
        rt.InsertInsertPoint(rt.CharacterCount(), p.kind, u'[' + name.section(u':', -1) + u']',
                             u'[' + p.command + QStringLiteral("]@#@") + p.format, f);
    }
    // Alignment belongs to the paragraph, not the characters, so it is merged over the whole
    // document once the text is in. Left is already the default and needs no step.
    if (align != Qt::AlignLeft) {
        QTextCursor c(&rt.Document());
        c.select(QTextCursor::Document);
        QTextBlockFormat b;
        b.setAlignment(align);
        c.mergeBlockFormat(b);
    }
    return rt.Rtf();
}

// Order of use: construct, add sections and their objects, then call finish once. The builder
// works on the caller's document, which must outlive it.
class TBuilder {
public:
    // The document is emptied first, so one that already held a report can be given. The page
    // stays with the builder until finish.
    TBuilder(TDocument& d, const QString& title) : doc(d) {
        doc.ClearReport();
        doc.NewReport(QStringLiteral("RG"));
        doc.ClearReport();
        doc.Header.Title = title;
        doc.Header.Author = QStringLiteral("Régie");
        page = std::make_unique<TPage>();
    }

    // Adds a section with its bands; its index.
    int section(const QString& name, int kind, const QList<std::pair<QString, double>>& bands,
                const QString& list = QString()) {
        auto s = std::make_unique<TSection>();
        s->Name = name;
        s->Kind = kind;
        s->ListName = list;
        // Bands keep the order given here, and that position is the band index expected by band
        // and objet.
        for (const auto& [bandName, height] : bands) {
            TBande* b = s->AddBand();
            b->Name = bandName;
            b->Height = height;
        }
        // The section now belongs to the page, and its index is its position there. Since sections
        // are only appended, an index already returned stays valid.
        page->Sections.push_back(std::move(s));
        return int(page->Sections.size()) - 1;
    }
    // The indexes are not checked: s must come from section and b must be below the number of
    // bands given to it.
    TBande& band(int s, int b) { return *page->Sections[size_t(s)]->Bands[size_t(b)]; }

    TObjet& objet(int s, int b, double left, double top, double width, double height,
                  const QByteArray& content) {
        auto o = std::make_unique<TObjet>(okText);
        // Names are numbered from the count of objects, "Objet1" being the first. They stay unique
        // because the builder never removes an object, and showWhen relies on that to link a
        // condition to its object.
        o->Identifier = QStringLiteral("Objet%1").arg(doc.Objets.size() + 1);
        o->Name = o->Identifier;
        o->SectionIndex = s;
        o->BandIndex = b;
        o->Left = left;
        o->Top = top;
        o->Width = width;
        o->Height = height;
        o->Content = content;
        doc.Objets.push_back(std::move(o));
        // The object is held by pointer, so this reference remains valid when later objects make
        // the container grow.
        return *doc.Objets.back();
    }

    // The object prints only when every test holds; each test is (single field, operator,
    // literal value).
    void showWhen(const TObjet& o, const QList<std::tuple<QString, quint8, QString>>& tests) {
        // The condition finds its object by name. The object must not be renamed afterwards.
        auto c = std::make_unique<TCond>();
        c->Name = o.Name;
        for (const auto& [field, op, value] : tests) {
            TTest* t = c->AddTest();
            t->FieldName = field;
            t->Operator = op;
            t->Value = value;
        }
        c->Operator = 1;
        // Both branches name the same object and differ only in their action, which is how one
        // condition either prints or hides it.
        c->ThenKind = c->ElseKind = 3;
        c->ThenText = c->ElseText = o.Name;
        c->ThenAction = 2;
        c->ElseAction = 1;
        doc.GlobalConds.push_back(std::move(c));
    }

    // The page header shared by every layout: commune, régie, the title and lines below it.
    int header(const QString& title, const QList<QList<Piece>>& lines) {
        // The height follows the number of lines. With two lines it is 3.2: they sit at 1.9 and
        // 2.4 and end at 2.9, which leaves 0.3 above the bottom border.
        const int s = section(QStringLiteral("En-Tête"), skPageHeader,
                              {{QStringLiteral("En-Tête"), 2.2 + 0.5 * lines.size()}});
        band(s, 0).Borders[bdBottom] = TBorder{bsSingle, 0};
        objet(s, 0, 0, 0, 11, 0.5, rtf({T("Commune de "), F("Paramètres:Commune:Nom")}, 9, true));
        objet(s, 0, 11, 0, 8, 0.5,
              rtf({T("Édité le "), V("Date système")}, 8, false, Qt::AlignRight));
        objet(s, 0, 0, 0.5, 19, 0.5,
              rtf({F("Zavid:Libellé"), T(" - régie n° "), F("Zavid:Numéro")}, 9));
        objet(s, 0, 0, 1.1, 19, 0.8, rtf({T(title)}, 14, true));
        // The first line starts where the title ends, 1.1 + 0.8.
        double top = 1.9;
        for (const auto& line : lines) {
            objet(s, 0, 0, top, 19, 0.5, rtf(line, 10));
            top += 0.5;
        }
        // The index lets a layout add its own objects to the heading, such as the service.
        return s;
    }

    // The widths of each list in this code add up to 19, the width of the header, and a new column
    // has to be taken out of the others. count has an effect only together with amount.
    struct Column {
        QString caption;
        QString field; // the list column
        double width;
        bool amount;   // right-aligned, summed at the end of the list
        bool count = false; // a whole number rather than euros
    };

    // The list: captions, one detail line per row, the sums of the amount columns at its end.
    void list(const QString& listName, const QList<Column>& columns, const QString& sumCaption) {
        // The section bears the name of the list it reads. Its bands are used below by index: 0
        // for the captions, 1 for the row, 2 for the sums.
        const int s = section(listName, skList,
                              {{QStringLiteral("Début de liste"), 0.7},
                               {QStringLiteral("Détail"), 0.45},
                               {QStringLiteral("Fin de liste"), 0.7}},
                              listName);
        band(s, 0).Borders[bdBottom] = TBorder{bsSingle, 0};
        band(s, 2).Borders[bdTop] = TBorder{bsSingle, 0};
        // Left edge of the current column, moved on by each width so that caption, value and sum
        // share the same place.
        double left = 0;
        bool captioned = false;
        for (const Column& c : columns) {
            const Qt::Alignment a = c.amount ? Qt::AlignRight : Qt::AlignLeft;
            // Text columns have no format, counts print without decimals and other amounts as
            // euros.
            const QString fmt = !c.amount ? QString() : c.count ? QStringLiteral("#0") : kAmount;
            objet(s, 0, left, 0.15, c.width, 0.5, rtf({T(c.caption)}, 8, true, a));
            // The list name is joined to the column by "::", as in "Paiements::Paiement:Montant".
            const QString field = listName + QStringLiteral("::") + c.field;
            objet(s, 1, left, 0, c.width, 0.45, rtf({{QString(), u'~', field, fmt}}, 8, false, a));
            if (c.amount) {
                // The caption of the sums is placed once, at the first amount column, and fills
                // the width of the text columns before it: 15.5 on the cash slip. A list must
                // therefore begin with a text column.
                if (!captioned && left > 0) {
                    objet(s, 2, 0, 0.1, left, 0.5, rtf({T(sumCaption)}, 8, true));
                    captioned = true;
                }
                objet(s, 2, left, 0.1, c.width, 0.5, rtf({{QString(), u'+', field, fmt}}, 8, true, a));
            }
            left += c.width;
        }
    }

    // A free section with a single band of the same name, so its objects use band 0.
    int body(const QString& name, double height) {
        return section(name, skNormal, {{name, height}});
    }

    void footer(const QList<Piece>& left) {
        const int s = section(QStringLiteral("Pied de page"), skPageFooter,
                              {{QStringLiteral("Pied de page"), 0.7}});
        band(s, 0).Borders[bdTop] = TBorder{bsSingle, 0};
        // The left text stops at 14, where the page number begins.
        if (!left.isEmpty())
            objet(s, 0, 0, 0.1, 14, 0.5, rtf(left, 8));
        objet(s, 0, 14, 0.1, 5, 0.5,
              rtf({T("Page "), V("Numéro de page")}, 8, false, Qt::AlignRight));
    }

    // The last call on a builder: the page moves to the document and the builder's pointer becomes
    // null, so adding a section afterwards would dereference it. Any change of band height must
    // also come before, since the layout is computed here.
    void finish() {
        doc.Pages.push_back(std::move(page));
        // A plain pointer to a page that the document owns through Pages.
        doc.CurrentPage = doc.Pages.front().get();
        doc.UpdateBrokenListFlags();
        for (auto& p : doc.Pages)
            UpdatePageLayout(*p);
    }

    TDocument& doc;
    std::unique_ptr<TPage> page;
};

// Second heading line of both slips, so it prints at 2.4, the height they pass for the service.
const QList<Piece> kSlipDate = {T("Du "), F("Bordereau:Date"), T(" à "), F("Bordereau:Heure")};

// "Service : " and the service at the right of a heading line, only when there is one: a slip or
// a balance of every service stores none, and the journal's heading does the same.
void serviceWhenGiven(TBuilder& b, int s, double top, const QString& field) {
    // top must match the heading line it completes: 2.4 for the second line of a slip, 1.9 for the
    // first line of the balance. Heading lines are 19 wide and this box starts at 12, so the text
    // on the left has to end before that.
    TObjet& o =
        b.objet(s, 0, 12, top, 7, 0.5, rtf({T("Service : "), F(field)}, 10, false, Qt::AlignRight));
    b.showWhen(o, {{field, opDifferent, QString()}});
}

// Signature block of a slip: the totals and the office's cashier (slips carry no signatory).
void slipTotals(TBuilder& b, const QString& countCaption) {
    // Count and total are read from the slip's record, whereas the line that ends the list sums
    // its rows. The two figures come from different sources.
    const int s = b.body(QStringLiteral("Totaux"), 2.4);
    b.objet(s, 0, 0, 0.3, 12, 0.5,
            rtf({T(countCaption), F("Bordereau:Nombre d'éléments")}, 10));
    b.objet(s, 0, 0, 0.8, 12, 0.6,
            rtf({T("Montant total : "), F("Bordereau:Montant total", kAmount), T(" €")}, 11, true));
    b.objet(s, 0, 10, 1.6, 9, 0.5, rtf({T("Le régisseur : "), F("Zavid:Régisseur")}, 10));
}

void buildCashSlip(TDocument& doc) {
    TBuilder b(doc, QStringLiteral("Bordereau de versement d'espèces"));
    QList<Piece> first = {T("Bordereau n° "), F("Bordereau:Numéro"), T(" - "),
                          F("Bordereau:Mode de règlement")};
    // The heading's index is kept because the service is added to that section, not to the cash
    // count that follows.
    const int heading =
        b.header(QStringLiteral("Bordereau de versement d'espèces"), {first, kSlipDate});
    serviceWhenGiven(b, heading, 2.4, QStringLiteral("Bordereau:Service"));
    // The cash count: coins on the left, notes on the right.
    const char* coins[] = {"1c", "2c", "5c", "10c", "20c", "50c", "1€", "2€"};
    const char* notes[] = {"5€", "10€", "20€", "50€", "100€", "200€", "500€"};
    // Sized for the eight coin rows: the last starts at 0.8 + 0.45 * 7 = 3.95 and ends at 4.4 in a
    // height of 4.9. Another row needs a larger height and loop bound.
    const int s = b.body(QStringLiteral("Détail des espèces"), 1.3 + 0.45 * 8);
    b.objet(s, 0, 0, 0.2, 19, 0.5, rtf({T("Détail des espèces")}, 10, true));
    for (int i = 0; i < 8; ++i) {
        // The same text is the printed label and the last part of the field name, as in
        // "Espèces:Pièces:2€", so changing one changes the other. It is decoded as UTF-8 because
        // of the euro sign.
        const QString c = QString::fromUtf8(coins[i]);
        b.objet(s, 0, 0.5, 0.8 + 0.45 * i, 6, 0.45,
                rtf({T("Pièces de " + c + " : "), F("Espèces:Pièces:" + c)}, 9));
    }
    for (int i = 0; i < 7; ++i) {
        const QString n = QString::fromUtf8(notes[i]);
        b.objet(s, 0, 9.5, 0.8 + 0.45 * i, 6, 0.45,
                rtf({T("Billets de " + n + " : "), F("Espèces:Billets:" + n)}, 9));
    }
    b.list(QStringLiteral("Paiements"),
           {{QStringLiteral("Date"), QStringLiteral("Paiement:Date de paiement"), 2.2, false},
            {QStringLiteral("Objet"), QStringLiteral("Paiement:Type"), 4.3, false},
            {QStringLiteral("Référence"), QStringLiteral("Paiement:Référence"), 5, false},
            {QStringLiteral("Service"), QStringLiteral("Paiement:Service"), 4, false},
            {QStringLiteral("Montant"), QStringLiteral("Paiement:Montant"), 3.5, true}},
           QStringLiteral("Total des paiements"));
    slipTotals(b, QStringLiteral("Nombre de paiements : "));
    b.footer({F("Zavid:Libellé")});
    b.finish();
}

void buildChequeSlip(TDocument& doc) {
    TBuilder b(doc, QStringLiteral("Bordereau de remise de chèques"));
    QList<Piece> first = {T("Bordereau n° "), F("Bordereau:Numéro"), T(" - "),
                          F("Bordereau:Mode de règlement")};
    const int heading =
        b.header(QStringLiteral("Bordereau de remise de chèques"), {first, kSlipDate});
    serviceWhenGiven(b, heading, 2.4, QStringLiteral("Bordereau:Service"));
    // The rows come from the same "Paiements" list as on the cash slip, but most columns are taken
    // from the cheque record.
    b.list(QStringLiteral("Paiements"),
           {{QStringLiteral("Chèque n°"), QStringLiteral("Chèque:Numéro"), 2.5, false},
            {QStringLiteral("Banque"), QStringLiteral("Chèque:Banque (nom)"), 3.5, false},
            {QStringLiteral("N° banque"), QStringLiteral("Chèque:Banque (numéro)"), 2.2, false},
            {QStringLiteral("Compte"), QStringLiteral("Chèque:Compte"), 2.5, false},
            {QStringLiteral("Tireur"), QStringLiteral("Chèque:Tireur"), 3.5, false},
            {QStringLiteral("Date"), QStringLiteral("Paiement:Date de paiement"), 2, false},
            {QStringLiteral("Montant"), QStringLiteral("Paiement:Montant"), 2.8, true}},
           QStringLiteral("Total des chèques"));
    slipTotals(b, QStringLiteral("Nombre de chèques : "));
    b.footer({F("Zavid:Libellé")});
    b.finish();
}

void buildSlipList(TDocument& doc) {
    TBuilder b(doc, QStringLiteral("Liste des bordereaux"));
    b.header(QStringLiteral("Liste des bordereaux"),
             {{T("Régisseur : "), F("Zavid:Régisseur"), T(" - suppléant : "),
               F("Zavid:Régisseur suppléant")}});
    // The number of items is the one column marked as a count: it is right-aligned and summed like
    // an amount, but printed without decimals.
    b.list(QStringLiteral("Bordereaux"),
           {{QStringLiteral("Date"), QStringLiteral("Bordereau:Date"), 2.2, false},
            {QStringLiteral("Heure"), QStringLiteral("Bordereau:Heure"), 1.5, false},
            {QStringLiteral("Numéro"), QStringLiteral("Bordereau:Numéro"), 1.8, false},
            {QStringLiteral("Mode"), QStringLiteral("Bordereau:Mode de règlement"), 3.5, false},
            {QStringLiteral("Service"), QStringLiteral("Bordereau:Service"), 4, false},
            {QStringLiteral("Éléments"), QStringLiteral("Bordereau:Nombre d'éléments"), 2.5, true, true},
            {QStringLiteral("Montant"), QStringLiteral("Bordereau:Montant total"), 3.5, true}},
           QStringLiteral("Totaux"));
    b.footer({F("Zavid:Libellé")});
    b.finish();
}

void buildJournal(TDocument& doc) {
    TBuilder b(doc, QStringLiteral("Livre journal"));
    // The heading line names only what the journal was chosen with: one of three forms of the
    // period, or none for every day, and the service when there is one.
    const int s = b.header(QStringLiteral("Livre journal"), {});
    // The header was made without lines, for a height of 2.2. This makes room for the single line
    // at 1.9 that is added by hand below.
    b.band(s, 0).Height += 0.5;
    const QString first = QStringLiteral("Journal:Date de début");
    const QString last = QStringLiteral("Journal:Date de fin");
    const QString service = QStringLiteral("Journal:Service");
    // Each form requires one state of the two dates, present or absent, and no two forms accept
    // the same pair. A journal chosen from 1 March with no end date meets the second form alone;
    // with neither date, none matches and the line stays blank.
    const std::tuple<QList<Piece>, quint8, quint8> periods[] = {
        {{T("Du "), F(first), T(" au "), F(last)}, opDifferent, opDifferent},
        {{T("À partir du "), F(first)}, opDifferent, opEqual},
        {{T("Jusqu'au "), F(last)}, opEqual, opDifferent},
    };
    for (const auto& [pieces, hasFirst, hasLast] : periods) {
        // The three forms share the same place, which works because at most one of them prints.
        TObjet& o = b.objet(s, 0, 0, 1.9, 12, 0.5, rtf(pieces, 10));
        b.showWhen(o, {{first, hasFirst, QString()}, {last, hasLast, QString()}});
    }
    TObjet& o = b.objet(s, 0, 12, 1.9, 7, 0.5,
                        rtf({T("Service : "), F(service)}, 10, false, Qt::AlignRight));
    b.showWhen(o, {{service, opDifferent, QString()}});
    // Débit and Crédit are the two summed columns, and "Totaux" spans the six text columns before
    // them.
    b.list(QStringLiteral("Journal"),
           {{QStringLiteral("Date"), QStringLiteral("Evènement:Date"), 1.9, false},
            {QStringLiteral("Opération"), QStringLiteral("Evènement:Opération"), 1.7, false},
            {QStringLiteral("Objet"), QStringLiteral("Evènement:Objet"), 3, false},
            {QStringLiteral("Référence"), QStringLiteral("Evènement:Référence"), 3, false},
            {QStringLiteral("Mode"), QStringLiteral("Evènement:Mode de règlement"), 2.2, false},
            {QStringLiteral("Service"), QStringLiteral("Evènement:Service"), 2.8, false},
            // In the screen's order: debit, then credit.
            {QStringLiteral("Débit"), QStringLiteral("Evènement:Débit"), 2.2, true},
            {QStringLiteral("Crédit"), QStringLiteral("Evènement:Crédit"), 2.2, true}},
           QStringLiteral("Totaux"));
    b.footer({F("Zavid:Libellé")});
    b.finish();
}

void buildBalance(TDocument& doc) {
    TBuilder b(doc, QStringLiteral("Balance des comptes de disponibilité"));
    // The heading takes two lines and the service goes on the first, beside the period.
    const int heading =
        b.header(QStringLiteral("Balance des comptes de disponibilité"),
                 {{T("Période : "), F("Balance:Période")},
                  {T("Close le "), F("Balance:Date"), T(" à "), F("Balance:Heure")}});
    serviceWhenGiven(b, heading, 1.9, QStringLiteral("Balance:Service"));
    // The six amounts follow the order that the stored line below repeats: debit, then credit,
    // each with previous, month and cumulative.
    b.list(QStringLiteral("Comptes de disponibilité"),
           {{QStringLiteral("Compte"), QStringLiteral("Mode:Libellé"), 3.4, false},
            {QStringLiteral("Débit précédent"), QStringLiteral("Débit:Cumul précédent"), 2.6, true},
            {QStringLiteral("Débit du mois"), QStringLiteral("Débit:Montant du mois"), 2.6, true},
            {QStringLiteral("Débit cumulé"), QStringLiteral("Débit:Cumul"), 2.6, true},
            {QStringLiteral("Crédit précédent"), QStringLiteral("Crédit:Cumul précédent"), 2.6,
             true},
            {QStringLiteral("Crédit du mois"), QStringLiteral("Crédit:Montant du mois"), 2.6, true},
            {QStringLiteral("Crédit cumulé"), QStringLiteral("Crédit:Cumul"), 2.6, true}},
           QStringLiteral("A transférer"));
    // The balance lines as the closing stored them, then the signatory.
    const int s = b.body(QStringLiteral("Balance"), 2.6);
    const char* parts[] = {"Cumul précédent", "Montant du mois", "Cumul"};
    b.objet(s, 0, 0, 0.2, 3.4, 0.5, rtf({T("Balance")}, 8, true));
    // Starts at 3.4, the width of the account column, and moves by 2.6 like the amount columns, so
    // each stored figure prints under its column's sum; the last ends at 19. Changing a width in
    // the list means changing it here too.
    double left = 3.4;
    for (const char* side : {"Débit", "Crédit"})
        for (const char* part : parts) {
            // The field is put together from the side and the part, the first being
            // "Balance:Débit:Cumul précédent".
            b.objet(s, 0, left, 0.2, 2.6, 0.5,
                    rtf({F("Balance:" + QString::fromUtf8(side) + ":" + QString::fromUtf8(part), kAmount)},
                        8, true, Qt::AlignRight));
            left += 2.6;
        }
    b.objet(s, 0, 10, 1.5, 9, 0.5,
            rtf({F("Signataire:Type"), T(" : "), F("Signataire:Nom")}, 10));
    b.footer({F("Zavid:Libellé")});
    b.finish();
}

} // namespace

// The order is tied to the case numbers in BuildReportLayout: a new layout goes at the end, with
// its own case.
QStringList ReportLayoutNames() {
    return {QStringLiteral("RG_Brd_E.eta"), QStringLiteral("RG_Brd_C.eta"),
            QStringLiteral("RG_Brd_L.eta"), QStringLiteral("RG_Jrnl.eta"),
            QStringLiteral("RG_Balance.eta")};
}

bool BuildReportLayout(const QString& name, TDocument& doc) {
    const QStringList names = ReportLayoutNames();
    // An unknown name gives -1 and reaches the default, which returns false and leaves the
    // document untouched. The comparison is case-sensitive.
    switch (names.indexOf(name)) {
    case 0: buildCashSlip(doc); return true;
    case 1: buildChequeSlip(doc); return true;
    case 2: buildSlipList(doc); return true;
    case 3: buildJournal(doc); return true;
    case 4: buildBalance(doc); return true;
    default: return false;
    }
}

bool WriteReportLayouts(const QString& folder) {
    for (const QString& name : ReportLayoutNames()) {
        // A new document for each layout, so nothing carries over from the one before.
        TDocument doc;
        // The result can be ignored because the name comes from the list that BuildReportLayout
        // searches.
        BuildReportLayout(name, doc);
        TParam param;
        param.Silent = true;
        // The first file that cannot be saved ends the work with false; the layouts already
        // written stay in the folder.
        if (!SauveETA(doc, QDir(folder).filePath(name), param))
            return false;
    }
    return true;
}

} // namespace regie
