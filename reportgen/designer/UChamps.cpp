/*
 * Lets the user pick a data field from a tree, choose how its value is displayed, and insert it in
 * the text editor or change a field that is already there. Each tab of the tree stands for one
 * source of fields, and the type of the selected field decides which format page is shown. The
 * controls of that page are turned into a format string of short tokens, each closed by a sign,
 * and the same string is read back into the controls when a field is modified. Every change of a
 * control rebuilds the examples from the same strings that would be inserted. The flag m_updating
 * is shared by the handlers: while it is set, changes made by the code itself do not start the
 * dependency rules or the examples again.
 */
#include "UChamps.h"

#include "UDesignerForms.h"
#include "UFormats.h"
#include "UGlobals.h"
#include "UTrace.h"
#include "UWPEdit.h"

#include "Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTextTable>
#include <QTime>
#include <QTreeView>
#include <QVBoxLayout>

namespace reportgen {
namespace {

const QString kSign = QString(QChar(kFormatSign));

// Row i of this list is stored as token i of kTextTokens below, so both tables must be changed
// together. The code also relies on fixed positions: row 0 means no format, rows 9 to 11 carry a
// number, and TextItemClicked groups the rows by index.
const char* const kTextItems[] = {"Aucun",
                                  "Forcer en majuscules",
                                  "Forcer en majuscules (Maj. accentuées)",
                                  "Forcer en majuscules (Min. accentuées)",
                                  "Forcer en minuscules",
                                  "Première(s) lettre(s) en majuscule(s)",
                                  "Supprimer les blancs à gauche",
                                  "Supprimer les blancs à droite",
                                  "Supprimer les blancs de chaques cotés",
                                  "Isoler le Nème mot",
                                  "Isoler les N caractères de gauche",
                                  "Isoler les N caractères de droite",
                                  "Mettre entre guillemets («...»)",
                                  "Ajouter une virgule",
                                  "Ajouter un point",
                                  "Ajouter un espace"};
const char* const kTextTokens[] = {"",      "MAJE",  "MAJÉ", "MAJé", "min",   "minP",
                                   "trimG", "trimD", "trim", "mot!", "carG!", "carD!",
                                   "<>",    ",",     ".",    " "};

// Label i of a check list is stored as token i, so the two lists must have the same length and
// order.
struct TTimeList {
    QStringList items, tokens;
};
const TTimeList kH1{{"Cacher si égales à 0", "Masquer le premier 0", "en toutes lettres",
                     "Faire précéder de \"à\""},
                    {"cs0", "cp0", "ttl", "à"}};
const TTimeList kH2{{":", "h", "heure(s)", "...,", "... et"}, {":", "h", "heure", ",", "et"}};
const TTimeList kM1{{"Cacher si égales à 0", "Masquer le premier 0", "en toutes lettres"},
                    {"cs0", "cp0", "ttl"}};
const TTimeList kM2{{":", "min", "minute(s)", "...,", "... et"}, {":", "min", "minute", ",", "et"}};
const TTimeList kS1{{"Cacher", "Cacher si égales à 0", "Masquer le premier 0", "en toutes lettres"},
                    {"cache", "cs0", "cp0", "ttl"}};
const TTimeList kS2{{"sec", "seconde(s)"}, {"sec", "seconde"}};

// The position in this table is what the format stores after "spec", so reordering the entries
// changes the meaning of stored formats. ReadFormat reads a single digit there, which leaves room
// for indexes 0 to 9.
const char* const kSpecial[] = {
    "l'an 1999, le 17 du mois d'octobre",
    "l'an 1999, le dix-sept du mois d'octobre",
    "l'an mille neuf cent quatre-vingt dix-neuf, le dix-sept du mois d'octobre",
    "l'an mil neuf cent quatre-vingt dix-neuf, le dix-sept du mois d'octobre",
    "l'an 1999 et le 17 du mois d'octobre",
    "l'an 1999 et le dix-sept du mois d'octobre",
    "l'an mille neuf cent quatre-vingt dix-neuf et le dix-sept du mois d'octobre",
    "l'an mil neuf cent quatre-vingt dix-neuf et le dix-sept du mois d'octobre"};

// A token is present when it stands whole, followed by the sign.
bool HasToken(const QString& format, const QString& token) {
    // The character before the match is checked because some tokens end like others: "ttl" is also
    // the end of "jttl", "mttl" and "attl". A match counts at the start of the format, after a
    // sign, or right after one of the time markers HR, MN and SC, which have no sign of their own.
    // A rejected match only moves the search one character on.
    const QString t = token + kSign;
    for (int at = format.indexOf(t); at >= 0; at = format.indexOf(t, at + 1))
        if (at == 0 || format[at - 1] == kSign[0] ||
            format.mid(at - 2, 2) == QStringLiteral("HR") ||
            format.mid(at - 2, 2) == QStringLiteral("MN") ||
            format.mid(at - 2, 2) == QStringLiteral("SC"))
            return true;
    return false;
}

// The result is both the icon number and the type code used by BuildFormat, ReadFormat and
// NodeChosen. Zero marks a type that this dialog cannot format, and TabChosen leaves such fields
// out of the tree.
int IconOfType(char type) {
    switch (type) {
    case 'C':
        return 1;
    case 'D':
        return 2;
    case 'H':
        return 3;
    case 'N':
        return 4;
    default:
        return 0;
    }
}

QListWidget* CheckList(QWidget* parent, const QStringList& items) {
    auto* list = new QListWidget(parent);
    for (const QString& s : items) {
        auto* it = new QListWidgetItem(s, list);
        // The flags leave out selection, so a row can only be ticked or unticked.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    return list;
}

bool Ticked(const QListWidget* list, int row) {
    const QListWidgetItem* it = list->item(row);
    return it && it->checkState() == Qt::Checked;
}

// Changing the state sends itemChanged, so once a list is connected, callers set m_updating first
// to keep their handlers from running for each row. A row that does not exist is ignored.
void Tick(QListWidget* list, int row, bool on) {
    if (QListWidgetItem* it = list->item(row))
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Tokens come out in table order, whatever the order of the clicks. Rows 0 and 2 of kH1 give
// "cs0", the sign, "ttl", the sign.
QString Tokens(const QListWidget* list, const TTimeList& def) {
    QString s;
    for (int i = 0; i < def.tokens.size(); ++i)
        if (Ticked(list, i))
            s += def.tokens[i] + kSign;
    return s;
}

// The part is what stands between two time markers, with the markers cut off. Each row is set, not
// just those found, so ticks left from an earlier format disappear.
void ReadTokens(QListWidget* list, const TTimeList& def, const QString& part) {
    for (int i = 0; i < def.tokens.size(); ++i)
        Tick(list, i,
             part.contains(def.tokens[i] + kSign) &&
                 HasToken(QStringLiteral("¤") + part, def.tokens[i]));
}

// The digits that follow a token, up to the next sign; 0 when they are not a number.
int TokenNumber(const QString& format, const QString& token) {
    // For "carG!" in a format holding "carG!12" and a sign, the text between token and sign is
    // "12" and the result is 12. Without a closing sign the rest of the format is taken.
    const int at = format.indexOf(token);
    if (at < 0)
        return 0;
    const int from = at + int(token.size());
    const int end = format.indexOf(kSign, from);
    bool ok = false;
    const int n = format.mid(from, end < 0 ? -1 : end - from).toInt(&ok);
    return ok ? n : 0;
}

// The button group, not the parent widget, decides which buttons exclude each other. This lets two
// independent choices share one box, as the day box does.
QRadioButton* Radio(QWidget* parent, const QString& text, QButtonGroup* group) {
    auto* r = new QRadioButton(text, parent);
    group->addButton(r);
    return r;
}

} // namespace

// The editor and the section may both be null: the typing and table buttons then do nothing, and
// the fields are offered as for a section that is not a list. The data is kept by reference and
// must outlive the dialog.
TFChamps::TFChamps(QWidget* parent, TWPEdit* editor, const TReportData& data,
                   const TSection* section, bool french)
    : QDialog(parent), m_editor(editor), m_data(data), m_section(section), m_french(french) {
    setObjectName(QStringLiteral("FChamps"));
    setWindowTitle(QStringLiteral("Insertion d'un champ"));
    resize(860, 560);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    tb_Champs = new QTabBar(this);
    tb_Champs->setExpanding(false);
    left->addWidget(tb_Champs);
    tv_Champs = new QTreeView(this);
    tv_Champs->setHeaderHidden(true);
    tv_Champs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv_Champs->setMinimumWidth(260);
    Champs = new QStandardItemModel(this);
    tv_Champs->setModel(Champs);
    left->addWidget(tv_Champs, 1);
    Label13 = new QLabel(QStringLiteral("(*) : Liste associée à l'ensemble du document"), this);
    Label19 = new QLabel(QStringLiteral("!!  Il ne s'agit pas d'une section de type \"Liste\"  !!"),
                         this);
    Label19->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    left->addWidget(Label13);
    left->addWidget(Label19);
    auto* cumul = new QHBoxLayout;
    Label20 = new QLabel(QStringLiteral("Cumul ?"), this);
    auto* cumulGroup = new QButtonGroup(this);
    rb_Non = Radio(this, QStringLiteral("Non"), cumulGroup);
    rb_Oui = Radio(this, QStringLiteral("Oui"), cumulGroup);
    rb_Non->setChecked(true);
    cumul->addWidget(Label20);
    cumul->addWidget(rb_Non);
    cumul->addWidget(rb_Oui);
    cumul->addStretch();
    left->addLayout(cumul);
    root->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    lbl_Champ = new QLabel(QStringLiteral("Aucun champ n'est actuellement sélectionné"), this);
    lbl_Champ->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    right->addWidget(lbl_Champ);
    PgFormats = new QTabWidget(this);
    // The user never picks a page here; NodeChosen does it from the field type. The pages must
    // therefore stay in the order text, date, time, number.
    PgFormats->tabBar()->hide();
    const char* pages[] = {"tsChaine", "tsDate", "tsHeure", "tsNombre"};
    for (const char* name : pages) {
        auto* page = new QWidget(PgFormats);
        page->setObjectName(QString::fromLatin1(name));
        PgFormats->addTab(page, QString::fromLatin1(name));
    }
    BuildTextPage(PgFormats->widget(0));
    BuildDatePage(PgFormats->widget(1));
    BuildTimePage(PgFormats->widget(2));
    BuildNumberPage(PgFormats->widget(3));
    right->addWidget(PgFormats, 1);

    auto* typing = new QHBoxLayout;
    bt_Espace = new QPushButton(QStringLiteral("Espace"), this);
    bt_RC = new QPushButton(QStringLiteral("Retour chariot"), this);
    bt_Tab = new QPushButton(QStringLiteral("Tabulation"), this);
    bt_PrevCol = new QPushButton(QStringLiteral("<"), this);
    bt_NextCol = new QPushButton(QStringLiteral(">"), this);
    bt_PrevLig = new QPushButton(QStringLiteral("^"), this);
    bt_NextLig = new QPushButton(QStringLiteral("v"), this);
    bt_PrevCol->setToolTip(QStringLiteral("Colonne précédente"));
    bt_NextCol->setToolTip(QStringLiteral("Colonne suivante"));
    bt_PrevLig->setToolTip(QStringLiteral("Ligne précédente"));
    bt_NextLig->setToolTip(QStringLiteral("Ligne suivante"));
    LblCL = new QLabel(this);
    for (QWidget* w : std::initializer_list<QWidget*>{bt_Espace, bt_RC, bt_Tab, bt_PrevCol,
                                                      bt_NextCol, bt_PrevLig, bt_NextLig, LblCL})
        typing->addWidget(w);
    typing->addStretch();
    right->addLayout(typing);
    auto* buttons = new QHBoxLayout;
    bt_Insere = new QPushButton(QStringLiteral("Insérer le champ"), this);
    bt_Ferme = new QPushButton(QStringLiteral("Fermer la fenêtre"), this);
    bt_Valide = new QPushButton(QStringLiteral("Appliquer les modifications"), this);
    bt_Annule = new QPushButton(QStringLiteral("Annuler"), this);
    for (QPushButton* b : {bt_Insere, bt_Valide, bt_Annule, bt_Ferme}) {
        // Otherwise Enter in one of the input fields could press one of these buttons, because
        // push buttons in a dialog are auto-default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    root->addLayout(right, 3);
    // The dialog starts in insert mode; SetModifyMode swaps these two buttons with the insert and
    // close buttons.
    bt_Valide->hide();
    bt_Annule->hide();
    bt_Insere->setEnabled(false);

    connect(tb_Champs, &QTabBar::currentChanged, this, &TFChamps::TabChosen);
    // The tree keeps one model for its whole life and TabChosen only clears and refills it, so
    // this selection model, and with it the connection, stays valid.
    connect(tv_Champs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFChamps::NodeChosen);
    connect(tv_Champs, &QTreeView::doubleClicked, this, [this] {
        // NodeChosen disables the insert button and sets m_type to 0 when a folder or nothing is
        // selected, so a double click on a folder only folds or unfolds it.
        if (bt_Insere->isEnabled() || (m_modify && m_type))
            InsertField();
    });
    connect(bt_Insere, &QPushButton::clicked, this, &TFChamps::InsertField);
    connect(bt_Valide, &QPushButton::clicked, this, &TFChamps::InsertField);
    connect(bt_Ferme, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_Annule, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_Espace, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->TypeText(QStringLiteral(" "));
    });
    connect(bt_RC, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->TypeText(QStringLiteral("\n"));
    });
    connect(bt_Tab, &QPushButton::clicked, this, [this] {
        if (m_editor)
            m_editor->TypeText(QStringLiteral("\t"));
    });
    connect(bt_PrevCol, &QPushButton::clicked, this, [this] { MoveInTable(0, -1); });
    connect(bt_NextCol, &QPushButton::clicked, this, [this] { MoveInTable(0, 1); });
    connect(bt_PrevLig, &QPushButton::clicked, this, [this] { MoveInTable(-1, 0); });
    connect(bt_NextLig, &QPushButton::clicked, this, [this] { MoveInTable(1, 0); });

    if (Globals().Param)
        InitForm(*Globals().Param, this);
    // This comes after the four pages and the connections, since choosing a tab goes on to
    // NodeChosen, which may switch pages and rebuild all the examples.
    FillTabs();
    RefreshTableButtons();
    // NodeChosen returns early while no field is selected, so the examples are filled here for the
    // first display.
    RefreshExamples();
    // A scaled screen is smaller than the form: its buttons stay in reach.
    dialogs::FitToScreen(this);
}

void TFChamps::BuildTextPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    QStringList items;
    for (const char* s : kTextItems)
        items << QString::fromUtf8(s);
    li_FormatC = CheckList(page, items);
    // The list is not connected yet, so this tick starts no handler while the other pages are
    // still missing.
    Tick(li_FormatC, 0, true);
    v->addWidget(li_FormatC, 1);
    auto* n = new QHBoxLayout;
    lbl_N1 = new QLabel(QStringLiteral("Isoler le"), page);
    sp_N = new QSpinBox(page);
    sp_N->setRange(1, 100);
    sp_N->setValue(1);
    lbl_N2 = new QLabel(QStringLiteral("ème mot"), page);
    n->addWidget(lbl_N1);
    n->addWidget(sp_N);
    n->addWidget(lbl_N2);
    n->addStretch();
    v->addLayout(n);
    Pnl_ExempleC = new QLabel(page);
    Pnl_ExempleC->setWordWrap(true);
    Pnl_ExempleC->setFrameShape(QFrame::Panel);
    v->addWidget(Pnl_ExempleC);
    // The number only has a meaning for rows 9 to 11; TextItemClicked enables it when one of them
    // is ticked.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_N1, sp_N, lbl_N2})
        w->setEnabled(false);
    connect(li_FormatC, &QListWidget::itemChanged, this, &TFChamps::TextItemClicked);
    connect(sp_N, qOverload<int>(&QSpinBox::valueChanged), this, &TFChamps::RefreshExamples);
}

// NumberFormat reads the index of the inner tab to decide what to write: 0 builds a mask from the
// controls, 1 writes a currency token, 2 takes the typed mask.
void TFChamps::BuildNumberPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    cbHideNul = new QCheckBox(QStringLiteral("Cacher si égal à 0"), page);
    cb_TTL = new QCheckBox(QStringLiteral("En toutes lettres"), page);
    v->addWidget(cbHideNul);
    v->addWidget(cb_TTL);
    PgNum = new QTabWidget(page);
    auto* standard = new QWidget(PgNum);
    standard->setObjectName(QStringLiteral("TabSheet1"));
    auto* g = new QGridLayout(standard);
    cb_Milliers = new QCheckBox(QStringLiteral("Séparateur de milliers"), standard);
    sp_MinE = new QSpinBox(standard);
    sp_MinE->setRange(0, 10);
    sp_MinE->setValue(1);
    sp_MaxD = new QSpinBox(standard);
    sp_MaxD->setRange(0, 10);
    sp_MaxD->setValue(2);
    sp_MinD = new QSpinBox(standard);
    // The compulsory decimals are part of the decimals above, so this maximum equals the starting
    // value of sp_MaxD and then follows it in NumberChoices.
    sp_MinD->setRange(0, 2);
    sp_MinD->setValue(0);
    cb_Plus = new QCheckBox(QStringLiteral("Précédés du signe +"), standard);
    auto* negative = new QButtonGroup(standard);
    rb_Moins = Radio(standard, QStringLiteral("Précédés du signe -"), negative);
    rb_Parenth = Radio(standard, QStringLiteral("Entre parenthèses"), negative);
    rb_Moins->setChecked(true);
    g->addWidget(cb_Milliers, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("chiffres minimum"), standard), 1, 0);
    g->addWidget(sp_MinE, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("décimales"), standard), 2, 0);
    g->addWidget(sp_MaxD, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("dont obligatoires"), standard), 3, 0);
    g->addWidget(sp_MinD, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Nombres positifs :"), standard), 4, 0);
    g->addWidget(cb_Plus, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Nombres négatifs :"), standard), 5, 0);
    g->addWidget(rb_Moins, 5, 1);
    g->addWidget(rb_Parenth, 6, 1);
    PgNum->addTab(standard, QStringLiteral("Format standard"));
    auto* money = new QWidget(PgNum);
    money->setObjectName(QStringLiteral("TabSheet2"));
    auto* mv = new QVBoxLayout(money);
    auto* moneyGroup = new QButtonGroup(money);
    // Only the position of a button is stored, through the token table in NumberFormat, so both
    // label lists must keep the same order. In the other language entries 0 and 2 have no label
    // and are disabled.
    const QStringList fr = {QStringLiteral("Francs"), QStringLiteral("Euros"), QStringLiteral("F"),
                            QStringLiteral("E"), QStringLiteral("€")};
    const QStringList other = {QStringLiteral(" "), QStringLiteral("Dollars"), QStringLiteral(" "),
                               QStringLiteral("USD"), QStringLiteral("$")};
    for (int i = 0; i < 5; ++i) {
        rg_Monnaie[i] = Radio(money, m_french ? fr[i] : other[i], moneyGroup);
        rg_Monnaie[i]->setEnabled(m_french || (i != 0 && i != 2));
        mv->addWidget(rg_Monnaie[i]);
    }
    rg_Monnaie[4]->setChecked(true);
    mv->addStretch();
    PgNum->addTab(money, QStringLiteral("Format monétaire"));
    auto* advanced = new QWidget(PgNum);
    advanced->setObjectName(QStringLiteral("TabSheet3"));
    auto* av = new QVBoxLayout(advanced);
    edFormatNum = new QLineEdit(advanced);
    av->addWidget(edFormatNum);
    auto* help = new QLabel(
        QStringLiteral("0 : chiffre obligatoire\n# : chiffre facultatif\n. : séparateur décimal\n"
                       ", : séparateur de milliers\nE+ : notation scientifique\n"
                       "\"...\" : texte entre guillemets\n; : sépare les formats positif, "
                       "négatif et nul"),
        advanced);
    av->addWidget(help);
    av->addStretch();
    PgNum->addTab(advanced, QStringLiteral("Format avancé"));
    PgNum->setStyleSheet(
        QStringLiteral("QTabBar::tab:selected { color: red; } QTabBar::tab { color: gray; }"));
    v->addWidget(PgNum, 1);
    lbl_ExempleNN = new QLabel(page);
    lbl_ExempleNP = new QLabel(page);
    v->addWidget(lbl_ExempleNN);
    v->addWidget(lbl_ExempleNP);
    // The sender is handed on because NumberChoices treats some controls differently when they are
    // the ones that changed.
    for (QObject* o : std::initializer_list<QObject*>{cbHideNul, cb_TTL, cb_Milliers, cb_Plus,
                                                      rb_Moins, rb_Parenth})
        connect(static_cast<QAbstractButton*>(o), &QAbstractButton::toggled, this,
                [this, o] { NumberChoices(o); });
    // These use clicked rather than toggled, so a currency set by the code does not come back as a
    // choice of the user.
    for (QRadioButton* r : rg_Monnaie)
        connect(r, &QAbstractButton::clicked, this, [this, r] { NumberChoices(r); });
    for (QSpinBox* s : {sp_MinE, sp_MaxD, sp_MinD})
        connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this, s] { NumberChoices(s); });
    connect(edFormatNum, &QLineEdit::textChanged, this, &TFChamps::RefreshExamples);
    connect(PgNum, &QTabWidget::currentChanged, this, &TFChamps::RefreshExamples);
}

void TFChamps::BuildDatePage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    cbMaju = new QCheckBox(QStringLiteral("Majuscule"), page);
    v->addWidget(cbMaju);
    PgDates = new QTabWidget(page);
    PgDates->setStyleSheet(
        QStringLiteral("QTabBar::tab:selected { color: red; } QTabBar::tab { color: gray; }"));
    auto* standard = new QWidget(PgDates);
    standard->setObjectName(QStringLiteral("tsDtStandard"));
    auto* g = new QGridLayout(standard);
    auto group = [&](const QString& title, int col) {
        auto* box = new QGroupBox(title, standard);
        g->addWidget(box, 0, col);
        return new QVBoxLayout(box);
    };
    QVBoxLayout* week = group(QStringLiteral("Jour de la semaine"), 0);
    auto* weekGroup = new QButtonGroup(standard);
    rb_SemCourt = Radio(standard, QStringLiteral("Court (Lun à Dim)"), weekGroup);
    rb_SemLong = Radio(standard, QStringLiteral("Long (Lundi à Dimanche) "), weekGroup);
    rb_SemCache = Radio(standard, QStringLiteral("Caché"), weekGroup);
    cb_SemVirg = new QCheckBox(QStringLiteral("...,"), standard);
    for (QWidget* w :
         std::initializer_list<QWidget*>{rb_SemCourt, rb_SemLong, rb_SemCache, cb_SemVirg})
        week->addWidget(w);
    week->addStretch();
    QVBoxLayout* day = group(QStringLiteral("Jour"), 1);
    auto* dayGroup = new QButtonGroup(standard);
    rb_JourCache = Radio(standard, QStringLiteral("Caché"), dayGroup);
    rb_Jour1 = Radio(standard, QStringLiteral("1 à 31"), dayGroup);
    rb_Jour01 = Radio(standard, QStringLiteral("01 à 31"), dayGroup);
    // The choice between "1" and "1er" has its own group, because it must not untick the choice of
    // how the day is shown.
    auto* firstGroup = new QButtonGroup(standard);
    rb_J1 = Radio(standard, QStringLiteral("1"), firstGroup);
    rb_J1er = Radio(standard, QStringLiteral("1er"), firstGroup);
    cb_JourSlash = new QCheckBox(QStringLiteral(".../"), standard);
    cb_JourTTL = new QCheckBox(QStringLiteral("En toutes lettres"), standard);
    cb_Le = new QCheckBox(QStringLiteral("Le ..."), standard);
    cb_Du = new QCheckBox(QStringLiteral("Du ..."), standard);
    for (QWidget* w :
         std::initializer_list<QWidget*>{rb_JourCache, rb_Jour1, rb_Jour01, rb_J1, rb_J1er,
                                         cb_JourSlash, cb_JourTTL, cb_Le, cb_Du})
        day->addWidget(w);
    day->addStretch();
    QVBoxLayout* month = group(QStringLiteral("Mois"), 2);
    auto* monthGroup = new QButtonGroup(standard);
    rb_MoisCache = Radio(standard, QStringLiteral("Caché"), monthGroup);
    rb_Mois1 = Radio(standard, QStringLiteral("1 à 12"), monthGroup);
    rb_Mois01 = Radio(standard, QStringLiteral("01 à 12"), monthGroup);
    cb_MoisSlash = new QCheckBox(QStringLiteral(".../"), standard);
    cb_MoisTTL = new QCheckBox(QStringLiteral("En toutes lettres"), standard);
    for (QWidget* w : std::initializer_list<QWidget*>{rb_MoisCache, rb_Mois1, rb_Mois01,
                                                      cb_MoisSlash, cb_MoisTTL})
        month->addWidget(w);
    month->addStretch();
    QVBoxLayout* year = group(QStringLiteral("Année"), 3);
    auto* yearGroup = new QButtonGroup(standard);
    rb_AnCache = Radio(standard, QStringLiteral("Cachée"), yearGroup);
    rb_An2 = Radio(standard, QStringLiteral("Sur 2 chiffres"), yearGroup);
    rb_An4 = Radio(standard, QStringLiteral("Sur 4 chiffres "), yearGroup);
    cb_AnTTL = new QCheckBox(QStringLiteral("En toutes lettres"), standard);
    auto* milGroup = new QButtonGroup(standard);
    rb_Mille = Radio(standard, QStringLiteral("mille"), milGroup);
    rb_Mil = Radio(standard, QStringLiteral("mil"), milGroup);
    milGroup->setExclusive(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{rb_AnCache, rb_An2, rb_An4, cb_AnTTL, rb_Mille, rb_Mil})
        year->addWidget(w);
    year->addStretch();
    milGroup->setExclusive(true);
    // These defaults are set before the connections below, so no example is computed while later
    // pages do not exist. Written with | for the sign, they give the format j/|m/|a4c|, since a
    // hidden weekday, a two-digit day and a two-digit month write no token.
    rb_SemCache->setChecked(true);
    rb_Jour01->setChecked(true);
    rb_J1->setChecked(true);
    cb_JourSlash->setChecked(true);
    rb_Mois01->setChecked(true);
    cb_MoisSlash->setChecked(true);
    rb_An4->setChecked(true);
    rb_Mille->setEnabled(false);
    rb_Mil->setEnabled(false);
    PgDates->addTab(standard, QStringLiteral("Format standard"));
    auto* special = new QWidget(PgDates);
    special->setObjectName(QStringLiteral("tsSpecial"));
    auto* sv = new QVBoxLayout(special);
    QStringList items;
    for (const char* s : kSpecial)
        items << QString::fromUtf8(s);
    li_FormSpecD = CheckList(special, items);
    Tick(li_FormSpecD, 0, true);
    sv->addWidget(li_FormSpecD);
    PgDates->addTab(special, QStringLiteral("Formats spéciaux"));
    // The special formats are French sentences, so the tab is hidden for another language, though
    // it keeps its index 1.
    PgDates->setTabVisible(1, m_french);
    v->addWidget(PgDates, 1);
    auto* ex = new QHBoxLayout;
    sa_ExDate = new QDateEdit(QDate::currentDate(), page);
    sa_ExDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Pnl_ExempleD = new QLabel(page);
    Pnl_ExempleD->setFrameShape(QFrame::Panel);
    ex->addWidget(sa_ExDate);
    ex->addWidget(Pnl_ExempleD, 1);
    v->addLayout(ex);
    // The search is recursive, so it also finds the buttons that the layouts have moved into the
    // group boxes.
    for (QAbstractButton* b : standard->findChildren<QAbstractButton*>())
        connect(b, &QAbstractButton::toggled, this, [this] {
            if (m_updating)
                return;
            const bool enable = cb_AnTTL->isChecked();
            // The first time the year is asked for in words neither button is ticked, so "mille"
            // is chosen. This sends toggled and enters the handler once more, but rb_Mille is then
            // ticked and the condition no longer holds.
            if (enable && !rb_Mille->isEnabled() && !rb_Mille->isChecked() && !rb_Mil->isChecked())
                rb_Mille->setChecked(true);
            rb_Mille->setEnabled(enable);
            rb_Mil->setEnabled(enable);
            RefreshExamples();
        });
    connect(li_FormSpecD, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_updating)
            return;
        m_updating = true;
        // The check boxes act as a single choice: ticking one clears the others. Unticking the
        // last one is allowed, and DateFormat then falls back to index 0.
        if (item->checkState() == Qt::Checked)
            for (int i = 0; i < li_FormSpecD->count(); ++i)
                if (li_FormSpecD->item(i) != item)
                    Tick(li_FormSpecD, i, false);
        m_updating = false;
        RefreshExamples();
    });
    connect(cbMaju, &QCheckBox::toggled, this, &TFChamps::RefreshExamples);
    connect(PgDates, &QTabWidget::currentChanged, this, &TFChamps::RefreshExamples);
    connect(sa_ExDate, &QDateEdit::dateChanged, this, &TFChamps::RefreshExamples);
}

void TFChamps::BuildTimePage(QWidget* page) {
    auto* g = new QGridLayout(page);
    // Each list takes two grid rows, title then list, which is why the calls below use rows 0, 2
    // and 4.
    auto list = [&](const TTimeList& def, int row, int col, const QString& title) {
        g->addWidget(new QLabel(title, page), row, col);
        QListWidget* l = CheckList(page, def.items);
        g->addWidget(l, row + 1, col);
        connect(l, &QListWidget::itemChanged, this,
                [this, l](QListWidgetItem* item) { TimeItemClicked(l, item); });
        return l;
    };
    li_H1 = list(kH1, 0, 0, QStringLiteral("Heures"));
    li_H2 = list(kH2, 0, 1, QString());
    li_M1 = list(kM1, 2, 0, QStringLiteral("Minutes"));
    li_M2 = list(kM2, 2, 1, QString());
    li_S1 = list(kS1, 4, 0, QStringLiteral("Secondes"));
    li_S2 = list(kS2, 4, 1, QString());
    // The lists are already connected, and their handler ends in RefreshExamples, which uses
    // labels of the number page that is built only after this one. The flag holds it back.
    m_updating = true;
    Tick(li_H2, 2, true);
    Tick(li_M2, 2, true);
    Tick(li_S1, 0, true);
    m_updating = false;
    sa_ExempleH = new QLineEdit(QTime::currentTime().toString(QStringLiteral("hhmmss")), page);
    // The mask lets in nothing but digits, but it does not check that they form a valid time.
    // RefreshExamples shows no example until all six are there.
    sa_ExempleH->setInputMask(QStringLiteral("999999;_"));
    Pnl_ExempleH = new QLabel(page);
    Pnl_ExempleH->setFrameShape(QFrame::Panel);
    g->addWidget(sa_ExempleH, 6, 0);
    g->addWidget(Pnl_ExempleH, 6, 1);
    connect(sa_ExempleH, &QLineEdit::textChanged, this, &TFChamps::RefreshExamples);
}

// ---------------------------------------------------------------------------------------------
// fields offered

void TFChamps::FillTabs() {
    // Entries of m_tabs and tabs of the bar share their index, so they are added in pairs. The
    // entry goes in first, because adding the first tab makes it current and calls TabChosen at
    // once.
    const bool listSection = m_section && m_section->Kind == skList;
    m_tabs.append(TTab{});
    tb_Champs->addTab(QStringLiteral("Champs Uniques"));
    for (const auto& l : m_data.Lists) {
        // A list section is offered only its own list, compared without regard to ASCII case,
        // besides the single fields and the global list.
        if (listSection && !SameTextAscii(l->Name, m_section->ListName))
            continue;
        m_tabs.append(TTab{l.get(), false});
        tb_Champs->addTab(l->Name);
    }
    if (m_data.GlobalList) {
        // The tabs hold plain pointers into the data; nothing here owns the lists.
        m_tabs.append(TTab{m_data.GlobalList.get(), true});
        tb_Champs->addTab(m_data.GlobalList->Name);
    }
    Label13->setVisible(m_data.GlobalList != nullptr);
    // A list section opens on its last tab: the global list when there is one, otherwise its own
    // list.
    const int first = listSection ? tb_Champs->count() - 1 : 0;
    // Setting the index that is already current sends no signal, so the tree must then be filled
    // by a direct call.
    if (tb_Champs->currentIndex() == first)
        TabChosen(first);
    else
        tb_Champs->setCurrentIndex(first);
}

void TFChamps::TabChosen(int index) {
    if (index < 0 || index >= m_tabs.size())
        return;
    const TTab tab = m_tabs[index];
    Champs->clear();
    auto add = [this](const TChamp& f) {
        const int icon = IconOfType(f.TypeLetter);
        if (!icon)
            return;
        // Colons in a field name are a path in the tree: "A:B:C" becomes leaf "C" under folder B
        // in folder A. A name without a colon goes into a common folder.
        const QString path = f.Name.contains(u':') ? f.Name : QStringLiteral("Pêle-Mêle:") + f.Name;
        QStandardItem* parent = FindOrAddTreePath(*Champs, path);
        auto* leaf = new QStandardItem(path.section(u':', -1).trimmed());
        // The leaf shows only the last part of the name, so the full name is stored with it;
        // FieldOfNode and SelectField work with that one.
        leaf->setData(f.Name, Qt::UserRole + 1);
        leaf->setData(icon, Qt::UserRole + 2);
        if (parent)
            parent->appendRow(leaf);
    };
    if (!tab.List) {
        for (const auto& f : m_data.SingleFields)
            add(*f);
        AddVariablesToTree(*Champs);
    } else {
        for (const auto& f : tab.List->Fields)
            add(*f);
    }
    Champs->sort(0);
    // Folders are made bold and lose any stored name, so they cannot be looked up as a field. It
    // is a std::function because the lambda calls itself for the children.
    std::function<void(QStandardItem*)> style = [&](QStandardItem* item) {
        if (item->hasChildren()) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setData(QVariant(), Qt::UserRole + 1);
        }
        for (int r = 0; r < item->rowCount(); ++r)
            style(item->child(r));
    };
    style(Champs->invisibleRootItem());
    if (Champs->rowCount() == 1)
        tv_Champs->expand(Champs->index(0, 0));
    const bool listSection = m_section && m_section->Kind == skList;
    const bool otherList = tab.List && !tab.Global;
    // The question about a running total only makes sense for a list's own fields inside a list
    // section. Outside such a section the warning is shown instead, but insertion stays possible.
    // The global list gets neither.
    Label20->setVisible(otherList && listSection);
    rb_Non->setVisible(otherList && listSection);
    rb_Oui->setVisible(otherList && listSection);
    Label19->setVisible(otherList && !listSection);
    // Clearing the model resets the selection without a signal, so the label, the insert button
    // and m_type would otherwise still describe a field of the previous tab.
    NodeChosen();
}

// In a list tab only that list is searched. In the first tab the single fields come before the
// variables, so a single field wins over a variable of the same name. The result points into the
// data and may be null.
const TChamp* TFChamps::FieldOfNode(const QString& name) const {
    const int tab = tb_Champs->currentIndex();
    if (tab < 0 || tab >= m_tabs.size() || name.isEmpty())
        return nullptr;
    if (const TListe* l = m_tabs[tab].List)
        return l->FindField(name);
    if (const TChamp* f = FindChamp(m_data.SingleFields, name))
        return f;
    return m_data.FindVariable(name);
}

void TFChamps::NodeChosen() {
    const QModelIndex i = tv_Champs->currentIndex();
    const QString name = i.data(Qt::UserRole + 1).toString();
    // A node with children is a folder and counts as no selection.
    const TChamp* f = i.isValid() && !Champs->hasChildren(i) ? FieldOfNode(name) : nullptr;
    if (!f) {
        lbl_Champ->setText(QStringLiteral("Aucun champ n'est actuellement sélectionné"));
        bt_Insere->setEnabled(false);
        m_type = 0;
        return;
    }
    bt_Insere->setEnabled(true);
    m_type = IconOfType(f->TypeLetter);
    // In insert mode each newly selected number field starts again with 2 decimals. In modify mode
    // this is skipped, because the decimals come from the stored format.
    if (m_type == 4 && !m_modify)
        sp_MaxD->setValue(2);
    PgFormats->setCurrentIndex(m_type == 1 ? 0 : m_type == 2 ? 1 : m_type == 3 ? 2 : 3);
    lbl_Champ->setText(QStringLiteral("Champ en cours : ") + f->Name);
    RefreshExamples();
}

bool TFChamps::SelectField(const QString& name) {
    // The search compares the stored full name, not the text shown, and goes through all levels;
    // the first hit is selected. Moving the current index runs NodeChosen, which sets m_type.
    const QModelIndexList hits = Champs->match(Champs->index(0, 0), Qt::UserRole + 1, name, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    if (hits.isEmpty())
        return false;
    tv_Champs->setCurrentIndex(hits.first());
    tv_Champs->scrollTo(hits.first());
    return true;
}

// Prepares the dialog for one existing field and returns false when its list or the field itself
// is not found. Call it before the dialog is shown to the user. The order matters: the tab fills
// the tree, the field selection sets m_type, and ReadFormat needs m_type to know which page to
// fill.
bool TFChamps::SetModifyMode(const TListe* list, bool global, const QString& fieldName, QChar kind,
                             const QString& format, int tag) {
    int tab = -1;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].List == list && (list == nullptr || m_tabs[i].Global == global))
            tab = i;
    if (tab < 0)
        return false;
    // This is set before a field is selected, so that NodeChosen leaves the number of decimals
    // alone.
    m_modify = true;
    tb_Champs->setCurrentIndex(tab);
    // The call above sends no signal when the tab is already current, so the tree is filled here
    // in any case.
    TabChosen(tab);
    tb_Champs->setEnabled(false);
    bt_Insere->hide();
    bt_Ferme->hide();
    bt_Valide->show();
    bt_Annule->show();
    Tag = tag;
    if (!SelectField(fieldName))
        return false;
    if (kind == u'+')
        rb_Oui->setChecked(true);
    // The running total of an existing field can be seen but not changed.
    rb_Oui->setEnabled(false);
    rb_Non->setEnabled(false);
    ReadFormat(format, m_type);
    return true;
}

void TFChamps::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// building the format

QString TFChamps::BuildFormat(int typeCode) const {
    // The codes are those of IconOfType; any other code gives an empty format.
    switch (typeCode) {
    case 1:
        return TextFormat();
    case 2:
        return DateFormat();
    case 3:
        return TimeFormat();
    case 4:
        return NumberFormat();
    default:
        return QString();
    }
}

QString TFChamps::TextFormat() const {
    // An empty string means no format, and ReadFormat ticks row 0 again when it gets one.
    if (Ticked(li_FormatC, 0))
        return QString();
    QString s;
    for (int i = 1; i < 16; ++i) {
        if (!Ticked(li_FormatC, i))
            continue;
        s += QString::fromUtf8(kTextTokens[i]);
        // These rows put their number between token and sign. With | for the sign, rows 1 and 10
        // and the number 3 give MAJE|carG!3|.
        if (i >= 9 && i <= 11)
            s += QString::number(sp_N->value());
        s += kSign;
    }
    return s;
}

QString TFChamps::NumberFormat() const {
    QString s;
    if (cbHideNul->isChecked())
        s += QStringLiteral("cache0") + kSign;
    if (cb_TTL->isChecked())
        s += QStringLiteral("ttl") + kSign;
    switch (PgNum->currentIndex()) {
    case 1: {
        const char* tokens[] = {"francs", "euros", "f", "e", "e+"};
        for (int i = 0; i < 5; ++i)
            if (rg_Monnaie[i]->isChecked())
                s += QString::fromLatin1(tokens[i]) + kSign;
        // A currency format ends with a sign and has no mask; ReadFormat recognises this page by
        // the missing mask.
        return s;
    }
    case 2:
        // The typed mask is the rest of the string and gets no closing sign, so it must come last.
        return s + QStringLiteral("user") + kSign + edFormatNum->text();
    default:
        break;
    }
    // With the starting values, 1 digit and 2 decimals of which 0 compulsory, the mask is #0.##
    // and the result "#0.##;-#0.##". With the thousands box and 2 compulsory decimals it becomes
    // ",#0.00;-,#0.00". Zero decimals leave the point out as well.
    QString m = cb_Milliers->isChecked() ? QStringLiteral(",#") : QStringLiteral("#");
    m += QString(sp_MinE->value(), u'0');
    if (sp_MaxD->value() > 0)
        m += QLatin1Char('.') + QString(sp_MinD->value(), u'0') +
             QString(sp_MaxD->value() - sp_MinD->value(), u'#');
    // The part before the semicolon is for positive numbers and the part after it for negative
    // ones, so the plus sign is added to the first only.
    s += (cb_Plus->isChecked() ? QStringLiteral("+") : QString()) + m + QLatin1Char(';');
    s += rb_Moins->isChecked() ? QLatin1Char('-') + m : QLatin1Char('(') + m + QLatin1Char(')');
    return s;
}

QString TFChamps::DateFormat() const {
    QString s;
    auto add = [&](const char* token) { s += QString::fromUtf8(token) + kSign; };
    if (cbMaju->isChecked())
        add("maju");
    // A special format replaces all the standard choices; only the capitals token can stand before
    // it. With nothing ticked, index 0 is written.
    if (PgDates->currentIndex() == 1) {
        int index = 0;
        for (int i = 0; i < li_FormSpecD->count(); ++i)
            if (Ticked(li_FormSpecD, i))
                index = i;
        return s + QStringLiteral("spec") + QString::number(index) + kSign;
    }
    if (rb_SemCourt->isChecked())
        add("court");
    else if (rb_SemLong->isChecked())
        add("long");
    if (cb_SemVirg->isChecked())
        add(",");
    // A hidden day writes "jc" and drops its other options, so they are not found again when the
    // format is read back. The month and the year below work the same way.
    if (rb_JourCache->isChecked()) {
        add("jc");
    } else {
        // The two-digit day has no token of its own: ReadFormat assumes it when neither "jc" nor
        // "jcp0" is found. The same holds for the two-digit month.
        if (rb_Jour1->isChecked())
            add("jcp0");
        if (rb_J1er->isChecked())
            add("1er");
        if (cb_JourSlash->isChecked())
            add("j/");
        if (cb_JourTTL->isChecked())
            add("jttl");
        // Only one of the two words is written; when both boxes are ticked, "le" is kept.
        if (cb_Le->isChecked())
            add("le");
        else if (cb_Du->isChecked())
            add("du");
    }
    if (rb_MoisCache->isChecked()) {
        add("mc");
    } else {
        if (rb_Mois1->isChecked())
            add("mcp0");
        if (cb_MoisSlash->isChecked())
            add("m/");
        if (cb_MoisTTL->isChecked())
            add("mttl");
    }
    if (rb_AnCache->isChecked()) {
        add("ac");
    } else {
        add(rb_An2->isChecked() ? "a2c" : "a4c");
        if (cb_AnTTL->isChecked()) {
            add("attl");
            // "mille" is the default and writes nothing, so only the other spelling needs a token.
            if (rb_Mil->isChecked())
                add("mil");
        }
    }
    return s;
}

QString TFChamps::TimeFormat() const {
    // The three markers are written even when nothing is ticked. They are needed because hours,
    // minutes and seconds share tokens such as "cs0" and "ttl", and only the marker in front tells
    // which one is meant.
    return QStringLiteral("HR") + Tokens(li_H1, kH1) + Tokens(li_H2, kH2) + QStringLiteral("MN") +
           Tokens(li_M1, kM1) + Tokens(li_M2, kM2) + QStringLiteral("SC") + Tokens(li_S1, kS1) +
           Tokens(li_S2, kS2);
}

// ---------------------------------------------------------------------------------------------
// reading it back

void TFChamps::ReadFormat(const QString& format, int typeCode) {
    // The controls are set one by one, and without this flag each change would apply the
    // dependency rules to a half-read format. The type code must match the format, since the same
    // token can mean different things: "e" is a currency in a number, "trim" exists only for text.
    m_updating = true;
    switch (typeCode) {
    case 1: {
        Tick(li_FormatC, 0, format.isEmpty());
        for (int i = 1; i < 16; ++i) {
            const QString token = QString::fromUtf8(kTextTokens[i]);
            bool on;
            if (i >= 9 && i <= 11) {
                // HasToken would not find these three, because digits stand between the token and
                // the sign.
                on = format.contains(token);
                if (on)
                    sp_N->setValue(TokenNumber(format, token));
            } else {
                on = HasToken(format, token);
            }
            Tick(li_FormatC, i, on);
        }
        // The flag is cleared before the call because TextItemClicked returns at once while it is
        // set. Called without an item it skips the exclusion rules and only brings row 0, the
        // labels and the number field up to date.
        m_updating = false;
        TextItemClicked(nullptr);
        break;
    }
    case 2: {
        cbMaju->setChecked(HasToken(format, QStringLiteral("maju")));
        const int spec = format.indexOf(QStringLiteral("spec"));
        if (spec >= 0) {
            PgDates->setCurrentIndex(1);
            // One digit follows the four letters of "spec".
            const int index = format.mid(spec + 4, 1).toInt();
            for (int i = 0; i < li_FormSpecD->count(); ++i)
                Tick(li_FormSpecD, i, i == index);
            // The standard controls keep their values, as a special format says nothing about
            // them.
            break;
        }
        PgDates->setCurrentIndex(0);
        auto has = [&](const char* t) { return HasToken(format, QString::fromUtf8(t)); };
        (has("court") ? rb_SemCourt : has("long") ? rb_SemLong : rb_SemCache)->setChecked(true);
        cb_SemVirg->setChecked(has(","));
        (has("jc") ? rb_JourCache : has("jcp0") ? rb_Jour1 : rb_Jour01)->setChecked(true);
        (has("1er") ? rb_J1er : rb_J1)->setChecked(true);
        cb_JourTTL->setChecked(has("jttl"));
        cb_JourSlash->setChecked(has("j/"));
        cb_Le->setChecked(has("le"));
        cb_Du->setChecked(has("du"));
        (has("mc") ? rb_MoisCache : has("mcp0") ? rb_Mois1 : rb_Mois01)->setChecked(true);
        cb_MoisTTL->setChecked(has("mttl"));
        cb_MoisSlash->setChecked(has("m/"));
        // Each written format holds one of these three tokens. If none is found, the buttons stay
        // as they are.
        if (has("ac"))
            rb_AnCache->setChecked(true);
        else if (has("a2c"))
            rb_An2->setChecked(true);
        else if (has("a4c"))
            rb_An4->setChecked(true);
        cb_AnTTL->setChecked(has("attl"));
        (has("mil") ? rb_Mil : rb_Mille)->setChecked(true);
        // The handler of the date page does this normally, but it is held back by m_updating.
        rb_Mille->setEnabled(cb_AnTTL->isChecked());
        rb_Mil->setEnabled(cb_AnTTL->isChecked());
        break;
    }
    case 3: {
        int mn = format.indexOf(QStringLiteral("MN"));
        // The search starts at MN because the markers stand in the order HR, MN, SC.
        int sc = format.indexOf(QStringLiteral("SC"), qMax(0, mn));
        const int hr = format.indexOf(QStringLiteral("HR"));
        // With | for the sign, HRh|MNmin|SCcache| has HR at 0 and MN at 4, so the hours are the 4
        // - 0 - 2 = 2 characters "h|". A missing marker gives an empty part and unticks both lists
        // of that unit.
        const QString hours =
            hr < 0 ? QString() : format.mid(hr + 2, (mn < 0 ? format.size() : mn) - hr - 2);
        const QString minutes =
            mn < 0 ? QString() : format.mid(mn + 2, (sc < 0 ? format.size() : sc) - mn - 2);
        const QString seconds = sc < 0 ? QString() : format.mid(sc + 2);
        ReadTokens(li_H1, kH1, hours);
        ReadTokens(li_H2, kH2, hours);
        ReadTokens(li_M1, kM1, minutes);
        ReadTokens(li_M2, kM2, minutes);
        ReadTokens(li_S1, kS1, seconds);
        ReadTokens(li_S2, kS2, seconds);
        break;
    }
    case 4: {
        // InsertField stores the default format as an empty string, so an empty one is turned back
        // into it here.
        const QString f = format.isEmpty() ? kDefaultNumberFormat : format;
        cb_TTL->setChecked(HasToken(f, QStringLiteral("ttl")));
        cbHideNul->setChecked(HasToken(f, QStringLiteral("cache0")));
        const int user = f.indexOf(QStringLiteral("user") + kSign);
        if (user >= 0) {
            // The mask starts after the four letters of "user" and the sign.
            edFormatNum->setText(f.mid(user + 5));
            PgNum->setCurrentIndex(2);
            break;
        }
        // Button 0 stands for "francs" and for a format without any currency token.
        int currency = 0;
        if (HasToken(f, QStringLiteral("euros")))
            currency = 1;
        else if (HasToken(f, QStringLiteral("f")))
            currency = 2;
        else if (HasToken(f, QStringLiteral("e")))
            currency = 3;
        else if (HasToken(f, QStringLiteral("e+")))
            currency = 4;
        rg_Monnaie[currency]->setChecked(true);
        // The mask is what follows the last sign. It is empty when the format holds tokens only,
        // which is how a currency format ends.
        const QString mask = f.mid(f.lastIndexOf(kSign) + 1);
        if (mask.isEmpty()) {
            PgNum->setCurrentIndex(1);
            break;
        }
        PgNum->setCurrentIndex(0);
        cb_Plus->setChecked(mask.contains(u'+'));
        cb_Milliers->setChecked(mask.contains(u','));
        // Counts how often a character repeats from a position on; a position outside the mask
        // gives 0.
        auto run = [&](int from, QChar c) {
            int n = 0;
            while (from >= 0 && from + n < mask.size() && mask[from + n] == c)
                ++n;
            return n;
        };
        // In "#0.0#;-#0.0#" one zero follows the first #, so one digit is compulsory. After the
        // point come one zero and one #, giving 2 decimals of which 1 is compulsory. Only the
        // positive half is measured.
        const int hash = mask.indexOf(u'#');
        sp_MinE->setValue(hash < 0 ? 0 : run(hash + 1, u'0'));
        const int point = mask.indexOf(u'.');
        const int compulsory = point < 0 ? 0 : run(point + 1, u'0');
        const int optional = point < 0 ? 0 : run(point + 1 + compulsory, u'#');
        sp_MaxD->setValue(compulsory + optional);
        // The maximum must be raised first, or the spin box would cut the value down to its old
        // limit. NumberChoices, which normally does this, is held back here.
        sp_MinD->setMaximum(compulsory + optional);
        sp_MinD->setValue(compulsory);
        (mask.contains(u'-') ? rb_Moins : rb_Parenth)->setChecked(true);
        break;
    }
    default:
        break;
    }
    m_updating = false;
    RefreshExamples();
}

// ---------------------------------------------------------------------------------------------
// choices that depend on each other

void TFChamps::TextItemClicked(QListWidgetItem* item) {
    // The Tick calls below change the same list and would otherwise call this method again for
    // each row.
    if (m_updating)
        return;
    m_updating = true;
    const int row = item ? li_FormatC->row(item) : -1;
    if (item && item->checkState() == Qt::Checked) {
        if (row == 0) {
            for (int i = 1; i < 16; ++i)
                Tick(li_FormatC, i, false);
        } else {
            // Within a group a new tick clears the others: rows 1 to 5 change the case, 6 to 8
            // trim blanks, 9 to 11 cut out a part and share one number, 13 to 15 add a character
            // at the end. Row 12, the quotation marks, is in no group and combines with all of
            // them.
            const QList<QPair<int, int>> groups = {{1, 5}, {6, 8}, {9, 11}, {13, 15}};
            for (const auto& g : groups)
                if (row >= g.first && row <= g.second)
                    for (int i = g.first; i <= g.second; ++i)
                        if (i != row)
                            Tick(li_FormatC, i, false);
        }
    }
    bool other = false;
    for (int i = 1; i < 16; ++i)
        other = other || Ticked(li_FormatC, i);
    // Row 0 is worked out from the others, so it comes back when the last format is unticked and
    // cannot be unticked while it stands alone.
    Tick(li_FormatC, 0, !other);
    const bool word = Ticked(li_FormatC, 9), left = Ticked(li_FormatC, 10),
               right = Ticked(li_FormatC, 11);
    if (word) {
        lbl_N1->setText(QStringLiteral("Isoler le"));
        lbl_N2->setText(QStringLiteral("ème mot"));
    } else if (left) {
        lbl_N1->setText(QStringLiteral("Isoler les"));
        lbl_N2->setText(QStringLiteral("premiers caractères"));
    } else if (right) {
        lbl_N1->setText(QStringLiteral("Isoler les"));
        lbl_N2->setText(QStringLiteral("derniers caractères"));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_N1, sp_N, lbl_N2})
        w->setEnabled(word || left || right);
    m_updating = false;
    RefreshExamples();
}

void TFChamps::TimeItemClicked(QListWidget* list, QListWidgetItem* item) {
    if (m_updating)
        return;
    m_updating = true;
    const int row = list->row(item);
    // Exclusion applies only when a row is ticked; unticking may leave a list without any choice.
    if (item->checkState() == Qt::Checked) {
        auto clear = [&](std::initializer_list<int> rows) {
            for (int r : rows)
                if (r != row)
                    Tick(list, r, false);
        };
        if (list == li_H1 || list == li_M1) {
            // Dropping the leading zero and writing in words exclude each other; the other rows of
            // these lists combine freely.
            if (row == 1 || row == 2)
                clear({1, 2});
        } else if (list == li_H2 || list == li_M2) {
            // Rows 0 to 2 are the unit and rows 3 and 4 what follows it, so one of each may be
            // ticked together.
            if (row <= 2)
                clear({0, 1, 2});
            else
                clear({3, 4});
        } else if (list == li_S1) {
            // Hiding the seconds excludes every other row. Hiding them only at zero still goes
            // with row 2 or 3, which in turn exclude each other.
            if (row == 0)
                clear({1, 2, 3});
            else if (row == 1)
                clear({0});
            else
                clear({0, 2, 3});
        } else if (list == li_S2) {
            clear({0, 1});
        }
    }
    list->setCurrentRow(-1);
    m_updating = false;
    RefreshExamples();
}

void TFChamps::NumberChoices(QObject* sender) {
    if (m_updating)
        return;
    m_updating = true;
    if (sender == sp_MaxD) {
        // The compulsory decimals may not exceed the total: going from 2 to 1 decimals with 2
        // compulsory leaves 1 compulsory.
        sp_MinD->setMaximum(sp_MaxD->value());
        if (sp_MinD->value() > sp_MaxD->value())
            sp_MinD->setValue(sp_MaxD->value());
    }
    if (cb_TTL->isChecked()) {
        // Words take the minus sign and no thousands separator. Ticking the box sets both at once,
        // and the tests below undo a later attempt to choose otherwise.
        if (sender == cb_TTL) {
            rb_Moins->setChecked(true);
            cb_Milliers->setChecked(false);
        }
        if (sender == cb_Milliers)
            cb_Milliers->setChecked(false);
        if (sender == rb_Parenth && rb_Parenth->isChecked())
            rb_Moins->setChecked(true);
        // Amounts in words name their currency in full.
        if (sender == cb_TTL || sender == rg_Monnaie[2] || sender == rg_Monnaie[3] ||
            sender == rg_Monnaie[4]) {
            // The short form at position 2 moves to the full name at 0, and those at positions 3
            // and 4 move to the one at 1.
            if (rg_Monnaie[2]->isChecked())
                rg_Monnaie[0]->setChecked(true);
            else if (rg_Monnaie[3]->isChecked() || rg_Monnaie[4]->isChecked())
                rg_Monnaie[1]->setChecked(true);
        }
    }
    m_updating = false;
    RefreshExamples();
}

void TFChamps::RefreshExamples() {
    // All four examples are rebuilt, whichever page is visible, so the controls of all pages must
    // exist by the first call without the flag.
    if (m_updating)
        return;
    const QString language = m_french ? QStringLiteral("FRA") : QStringLiteral("ENU");
    Pnl_ExempleC->setText(ApplyTextFormat(
        QStringLiteral("A quoi bon soulever des montagnes quand il est si simple de passer par "
                       "dessus ?"),
        TextFormat()));
    const QString n = NumberFormat();
    // Both signs are shown because the mask has separate halves for positive and negative numbers.
    lbl_ExempleNN->setText(FormatNumber(n, -987654.321, language));
    lbl_ExempleNP->setText(FormatNumber(n, 987654.321, language));
    Pnl_ExempleD->setText(
        FormatDate(sa_ExDate->date().toString(QStringLiteral("yyyyMMdd")), DateFormat(), language));
    const QString t = sa_ExempleH->text().trimmed();
    try {
        // The input mask accepts any six digits, so the formatting can be given something like
        // 256199. An exception from it empties the example instead of leaving the handler.
        Pnl_ExempleH->setText(t.size() == 6 ? FormatTime(t, TimeFormat(), language) : QString());
    } catch (...) {
        Pnl_ExempleH->clear();
    }
}

// ---------------------------------------------------------------------------------------------
// inserting

void TFChamps::InsertField() {
    const QModelIndex i = tv_Champs->currentIndex();
    const QString name = i.data(Qt::UserRole + 1).toString();
    const TChamp* f = FieldOfNode(name);
    // The double click and the apply button lead here too, so the selection is looked up again
    // instead of trusting the state of the insert button.
    if (!f)
        return;
    QString format = BuildFormat(IconOfType(f->TypeLetter));
    WriteTrace(QStringLiteral("valid ") + format + QLatin1Char(' ') + kDefaultNumberFormat);
    // The default format is stored as an empty string; ReadFormat does the reverse.
    if (format == kDefaultNumberFormat)
        format.clear();
    const TTab tab = m_tabs.value(tb_Champs->currentIndex());
    QChar kind = u'@';
    // The mark tells where the value comes from: @ a single field or variable, * the global list,
    // ~ a list, + a list field with a running total. The hidden test is needed because rb_Oui can
    // stay ticked after a change to a tab where the question is not asked.
    if (tab.List && tab.Global)
        kind = u'*';
    else if (tab.List)
        kind = rb_Oui->isChecked() && !rb_Oui->isHidden() ? u'+' : u'~';
    if (m_modify && rb_Oui->isChecked())
        kind = u'+';
    // Only fields of an ordinary list carry the list name. Field Nom of list Clients with an empty
    // format gives the command "[Clients::Nom]@#@".
    const QString reference =
        tab.List && !tab.Global ? tab.List->Name + QStringLiteral("::") + f->Name : f->Name;
    const QString command = QLatin1Char('[') + reference + QStringLiteral("]@#@") + format;
    NewName = f->Name;
    NewCommand = command;
    if (m_modify) {
        // In modify mode nothing is written to the editor: the caller finds the result in NewName
        // and NewCommand once the dialog is accepted.
        accept();
        return;
    }
    if (m_editor) {
        // The dialog stays open after an insertion, so several fields can be placed in a row; the
        // focus goes back to the text.
        m_editor->InsertPointAtCaret(kind, QLatin1Char('[') + f->Name + QLatin1Char(']'), command);
        m_editor->setFocus();
    }
}

void TFChamps::RefreshTableButtons() {
    // This is null both without an editor and when the caret is outside a table, and then all the
    // table controls are hidden.
    QTextTable* table = m_editor ? m_editor->textCursor().currentTable() : nullptr;
    const bool cols = table && table->columns() > 1;
    const bool rows = table && table->rows() > 1;
    bt_PrevCol->setVisible(cols);
    bt_NextCol->setVisible(cols);
    bt_PrevLig->setVisible(rows);
    bt_NextLig->setVisible(rows);
    LblCL->setVisible(cols || rows);
    if (table) {
        const QTextTableCell cell = table->cellAt(m_editor->textCursor());
        // Rows and columns count from 0 in the table and are shown from 1.
        LblCL->setText(QStringLiteral("Ligne   : %1\r\nColonne : %2")
                           .arg(cell.row() + 1)
                           .arg(cell.column() + 1));
    }
}

void TFChamps::MoveInTable(int rows, int columns) {
    QTextTable* table = m_editor ? m_editor->textCursor().currentTable() : nullptr;
    if (!table)
        return;
    const QTextTableCell cell = table->cellAt(m_editor->textCursor());
    // At an edge the target is kept inside the table, so the caret goes to the start of the cell
    // it is already in: from the last row, one step down stays there.
    const int r = qBound(0, cell.row() + rows, table->rows() - 1);
    const int c = qBound(0, cell.column() + columns, table->columns() - 1);
    m_editor->setTextCursor(table->cellAt(r, c).firstCursorPosition());
    RefreshTableButtons();
}

} // namespace reportgen
