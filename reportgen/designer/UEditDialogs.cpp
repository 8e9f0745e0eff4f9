/*
 * Modal forms that change the text at the caret of a QTextEdit, plus a palette of symbols that
 * stays open beside it. Each form takes a copy of the format at the caret, shows it in
 * centimetres, points or percent, and writes to the document only after OK, so Cancel leaves the
 * text as it was. The forms return true on OK even when nothing was changed, and false on Cancel.
 * The palette instead inserts at once with each click and tells its caller through a callback.
 */
#include "UEditDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QFormLayout>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QVBoxLayout>

#include <functional>

namespace reportgen {
namespace {

// Lengths in the document are in units of dpi per inch: at 96 dpi, 96 units give 2.54 cm. FromCm
// is the exact inverse, so both must be called with the same dpi or a value would drift each time
// the form is confirmed.
double ToCm(double units, double dpi) {
    return units * 2.54 / dpi;
}

double FromCm(double cm, double dpi) {
    return cm * dpi / 2.54;
}

// Length field with a decimal comma, whatever the system locale. The box limits the value to
// -20..50 and rounds it to two decimals, so 40 units at 96 dpi (1.058 cm) show as 1.06 and come
// back as about 40.06. Negative values are accepted, which a hanging first line needs.
QDoubleSpinBox* Cm(QWidget* parent, double value) {
    auto* s = new QDoubleSpinBox(parent);
    s->setLocale(QLocale(QLocale::French, QLocale::France));
    s->setRange(-20, 50);
    s->setDecimals(2);
    s->setSingleStep(0.1);
    s->setSuffix(QStringLiteral(" cm"));
    s->setValue(value);
    return s;
}

// Must be called once the form has its other rows, since it appends the buttons last. It blocks
// until the dialog is closed; the dialog belongs to the caller, so its fields can still be read
// afterwards.
bool Run(QDialog& d, QFormLayout* form) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(box);
    return d.exec() == QDialog::Accepted;
}

} // namespace

// Works on a copy of the caret's block format, so properties the form does not show, such as tab
// stops, are kept.
bool ExecuteParagraphDialog(QTextEdit* editor, double dpi) {
    QTextCursor c = editor->textCursor();
    QTextBlockFormat f = c.blockFormat();
    QDialog d(editor);
    d.setWindowTitle(QStringLiteral("Propriétés du paragraphe"));
    auto* form = new QFormLayout(&d);
    auto* align = new QComboBox(&d);
    align->addItems({QStringLiteral("Gauche"), QStringLiteral("Centré"), QStringLiteral("Droite"),
                     QStringLiteral("Justifié")});
    const Qt::Alignment a = f.alignment();
    // The flags are tested one by one because the value may also carry vertical alignment bits.
    // Left, or no horizontal flag at all, falls through to index 0.
    align->setCurrentIndex(a & Qt::AlignHCenter   ? 1
                           : a & Qt::AlignRight   ? 2
                           : a & Qt::AlignJustify ? 3
                                                  : 0);
    auto* left = Cm(&d, ToCm(f.leftMargin(), dpi));
    auto* right = Cm(&d, ToCm(f.rightMargin(), dpi));
    auto* first = Cm(&d, ToCm(f.textIndent(), dpi));
    auto* before = Cm(&d, ToCm(f.topMargin(), dpi));
    auto* after = Cm(&d, ToCm(f.bottomMargin(), dpi));
    auto* spacing = new QSpinBox(&d);
    spacing->setRange(50, 300);
    spacing->setSuffix(QStringLiteral(" %"));
    // Only a proportional height is a percentage. Any other line height type is shown as 100 % and
    // becomes proportional on OK.
    spacing->setValue(
        f.lineHeightType() == QTextBlockFormat::ProportionalHeight ? int(f.lineHeight()) : 100);
    form->addRow(QStringLiteral("Alignement :"), align);
    form->addRow(QStringLiteral("Retrait à gauche :"), left);
    form->addRow(QStringLiteral("Retrait à droite :"), right);
    form->addRow(QStringLiteral("Première ligne :"), first);
    form->addRow(QStringLiteral("Espace avant :"), before);
    form->addRow(QStringLiteral("Espace après :"), after);
    form->addRow(QStringLiteral("Interligne :"), spacing);
    if (!Run(d, form))
        return false;
    // Same order as the entries of the combo box, whose index selects the flag.
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                    Qt::AlignJustify};
    f.setAlignment(aligns[align->currentIndex()]);
    f.setLeftMargin(FromCm(left->value(), dpi));
    f.setRightMargin(FromCm(right->value(), dpi));
    f.setTextIndent(FromCm(first->value(), dpi));
    f.setTopMargin(FromCm(before->value(), dpi));
    f.setBottomMargin(FromCm(after->value(), dpi));
    f.setLineHeight(spacing->value(), QTextBlockFormat::ProportionalHeight);
    // With a selection, this format goes to every paragraph in it, not just to the caret's own.
    c.setBlockFormat(f);
    return true;
}

bool ExecuteBorderDialog(QTextEdit* editor, double dpi) {
    QTextCursor c = editor->textCursor();
    // Null when the caret is outside a table; no form is shown then, as the borders are those of
    // table cells.
    QTextTable* table = c.currentTable();
    if (!table)
        return false;
    QDialog d(editor);
    d.setWindowTitle(QStringLiteral("Bordures du paragraphe"));
    auto* form = new QFormLayout(&d);
    const QTextTableCellFormat cf = table->cellAt(c).format().toTableCellFormat();
    // Border widths are edited in points, 72 to the inch: 2 units at 96 dpi show as 1.5 pt. The
    // start values come from the caret's cell.
    auto width = [&](double v) {
        auto* s = new QDoubleSpinBox(&d);
        s->setLocale(QLocale(QLocale::French, QLocale::France));
        s->setRange(0, 10);
        s->setDecimals(1);
        s->setSuffix(QStringLiteral(" pt"));
        s->setValue(v * 72.0 / dpi);
        return s;
    };
    auto* top = width(cf.topBorder());
    auto* leftW = width(cf.leftBorder());
    auto* bottom = width(cf.bottomBorder());
    auto* rightW = width(cf.rightBorder());
    form->addRow(QStringLiteral("En haut :"), top);
    form->addRow(QStringLiteral("À gauche :"), leftW);
    form->addRow(QStringLiteral("En bas :"), bottom);
    form->addRow(QStringLiteral("À droite :"), rightW);
    if (!Run(d, form))
        return false;
    int r0 = 0, c0 = 0, rows = 1, cols = 1;
    if (c.hasSelection())
        c.selectedTableCells(&r0, &rows, &c0, &cols);
    else {
        const QTextTableCell cell = table->cellAt(c);
        r0 = cell.row();
        c0 = cell.column();
    }
    for (int r = r0; r < r0 + qMax(1, rows); ++r)
        for (int k = c0; k < c0 + qMax(1, cols); ++k) {
            QTextTableCell cell = table->cellAt(r, k);
            // Starting from the cell's own format keeps its other properties, such as background
            // and padding.
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            f.setTopBorder(top->value() * dpi / 72.0);
            f.setLeftBorder(leftW->value() * dpi / 72.0);
            f.setBottomBorder(bottom->value() * dpi / 72.0);
            f.setRightBorder(rightW->value() * dpi / 72.0);
            // A cell's border style is none by default, so a width alone would draw no line.
            f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cell.setFormat(f);
        }
    return true;
}

// Edits a local list of tab stops that reaches the paragraph only on OK. Row i of the list widget
// always stands for tabs[i]; removal relies on this.
bool ExecuteTabDialog(QTextEdit* editor, double dpi) {
    QTextCursor c = editor->textCursor();
    QTextBlockFormat f = c.blockFormat();
    QDialog d(editor);
    d.setWindowTitle(QStringLiteral("Format des tabulations"));
    auto* form = new QFormLayout(&d);
    auto* list = new QListWidget(&d);
    // In the order of QTextOption::TabType (left, right, centre, delimiter): the index serves as
    // the enum value both for the captions and when a tab is added.
    const char* kinds[] = {"Gauche", "Droite", "Centrée", "Décimale"};
    auto caption = [&](const QTextOption::Tab& t) {
        return QStringLiteral("%1 cm  %2")
            .arg(QString::number(ToCm(t.position, dpi), 'f', 2).replace(u'.', u','),
                 QString::fromUtf8(kinds[std::min<int>(t.type, 3)]));
    };
    QList<QTextOption::Tab> tabs = f.tabPositions();
    for (const auto& t : tabs)
        list->addItem(caption(t));
    auto* position = Cm(&d, 1.0);
    auto* kind = new QComboBox(&d);
    for (const char* k : kinds)
        kind->addItem(QString::fromUtf8(k));
    auto* add = new QPushButton(QStringLiteral("Ajouter"), &d);
    auto* remove = new QPushButton(QStringLiteral("Supprimer"), &d);
    // Capturing locals by reference works because the button can only be clicked while Run blocks
    // inside this function.
    QObject::connect(add, &QPushButton::clicked, &d, [&] {
        QTextOption::Tab t(FromCm(position->value(), dpi),
                           QTextOption::TabType(kind->currentIndex()));
        tabs.append(t);
        // Sorting can put the new tab anywhere, so the rows are rebuilt rather than one appended.
        // Two tabs at the same position are both kept.
        std::sort(tabs.begin(), tabs.end(),
                  [](const auto& a, const auto& b) { return a.position < b.position; });
        list->clear();
        for (const auto& x : tabs)
            list->addItem(caption(x));
    });
    QObject::connect(remove, &QPushButton::clicked, &d, [&] {
        // -1 when no row is current, for example with an empty list.
        const int row = list->currentRow();
        if (row < 0)
            return;
        tabs.removeAt(row);
        // takeItem hands the item over to the caller, which has to delete it.
        delete list->takeItem(row);
    });
    form->addRow(list);
    form->addRow(QStringLiteral("Position :"), position);
    form->addRow(QStringLiteral("Alignement :"), kind);
    form->addRow(add, remove);
    if (!Run(d, form))
        return false;
    f.setTabPositions(tabs);
    c.setBlockFormat(f);
    return true;
}

bool ExecuteBulletDialog(QTextEdit* editor, double dpi) {
    QTextCursor c = editor->textCursor();
    QDialog d(editor);
    d.setWindowTitle(QStringLiteral("Format des puces"));
    auto* form = new QFormLayout(&d);
    auto* style = new QComboBox(&d);
    // Index 0 must stay "Aucune": it is the preselected entry outside a list, and the code after
    // OK takes it as the order to leave the list.
    const QList<QPair<QString, QTextListFormat::Style>> styles = {
        {QStringLiteral("Aucune"), QTextListFormat::ListStyleUndefined},
        {QStringLiteral("Puce ronde"), QTextListFormat::ListDisc},
        {QStringLiteral("Cercle"), QTextListFormat::ListCircle},
        {QStringLiteral("Carré"), QTextListFormat::ListSquare},
        {QStringLiteral("1, 2, 3"), QTextListFormat::ListDecimal},
        {QStringLiteral("a, b, c"), QTextListFormat::ListLowerAlpha},
        {QStringLiteral("A, B, C"), QTextListFormat::ListUpperAlpha},
        {QStringLiteral("i, ii, iii"), QTextListFormat::ListLowerRoman},
        {QStringLiteral("I, II, III"), QTextListFormat::ListUpperRoman}};
    for (const auto& s : styles)
        style->addItem(s.first);
    QTextList* current = c.currentList();
    if (current)
        for (int i = 0; i < styles.size(); ++i)
            if (styles[i].second == current->format().style())
                style->setCurrentIndex(i);
    // A list indent is a whole number of levels, shown here at 40 units each, the default indent
    // width of QTextDocument. Level 1 at 96 dpi gives 1.06 cm, also the start value outside a
    // list.
    auto* indent = Cm(&d, ToCm(current ? current->format().indent() * 40 : 40, dpi));
    form->addRow(QStringLiteral("Style :"), style);
    form->addRow(QStringLiteral("Retrait :"), indent);
    if (!Run(d, form))
        return false;
    if (style->currentIndex() == 0) {
        if (current) {
            // Read before the removal, so this copy still names the list as its object. Without
            // the reset to -1, writing it back would put the paragraph into the list again.
            QTextBlockFormat b = c.blockFormat();
            current->remove(c.block());
            b.setObjectIndex(-1);
            c.setBlockFormat(b);
        }
        return true;
    }
    QTextListFormat lf;
    lf.setStyle(styles[style->currentIndex()].second);
    // Rounds to the nearest level, at least 1: 2.00 cm at 96 dpi is 75.6 units, or 1.89 levels,
    // hence 2. Zero and negative entries give 1.
    lf.setIndent(qMax(1, int(std::lround(FromCm(indent->value(), dpi) / 40.0))));
    // Inside a list the new format applies to all its items, not only to the caret's paragraph;
    // otherwise a new list is started there.
    if (current)
        current->setFormat(lf);
    else
        c.createList(lf);
    return true;
}

bool ExecuteTableDialog(QTextEdit* editor) {
    QDialog d(editor);
    d.setWindowTitle(QStringLiteral("Tableau"));
    auto* form = new QFormLayout(&d);
    auto* rows = new QSpinBox(&d);
    rows->setRange(1, 100);
    rows->setValue(2);
    auto* cols = new QSpinBox(&d);
    cols->setRange(1, 20);
    cols->setValue(3);
    form->addRow(QStringLiteral("Lignes :"), rows);
    form->addRow(QStringLiteral("Colonnes :"), cols);
    if (!Run(d, form))
        return false;
    QTextTableFormat tf;
    tf.setBorderCollapse(true);
    tf.setBorder(1);
    tf.setCellPadding(2);
    // Relative width, so the table follows the width available to the text.
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    editor->textCursor().insertTable(rows->value(), cols->value(), tf);
    return true;
}

// Returns at once with the palette open. The dialog deletes itself when closed, and with the
// editor that is its parent, so the returned pointer must not be used after either.
QDialog* ShowSymbolDialog(QTextEdit* editor, std::function<void()> onInserted) {
    auto* d = new QDialog(editor);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(QStringLiteral("Insérer un caractère spécial"));
    auto* v = new QVBoxLayout(d);
    auto* grid = new QGridLayout;
    QString chars;
    // The printable upper half of Latin-1 minus three characters; 0xAD is the soft hyphen, which
    // would give a blank button.
    for (char16_t u = 0xA1; u <= 0xFF; ++u)
        if (u != 0xAD && u != 0xA4 && u != 0xA7)
            chars += QChar(u);
    chars += QStringLiteral("€‰•–—‘’“”…™ŒœŠšŽžŸ");
    for (int i = 0; i < chars.size(); ++i) {
        auto* b = new QPushButton(QString(chars[i]), d);
        b->setFixedSize(26, 26);
        b->setAutoDefault(false);
        const QChar ch = chars[i];
        // The caret is fetched at each click, so the user can move it in the text between two
        // symbols. The callback may be empty.
        QObject::connect(b, &QPushButton::clicked, d, [editor, ch, onInserted] {
            editor->textCursor().insertText(QString(ch));
            if (onInserted)
                onInserted();
        });
        // Sixteen buttons to a row: character 17 goes to row 1, column 1.
        grid->addWidget(b, i / 16, i % 16);
    }
    v->addLayout(grid);
    auto* close = new QPushButton(QStringLiteral("Fermer"), d);
    QObject::connect(close, &QPushButton::clicked, d, &QDialog::close);
    v->addWidget(close, 0, Qt::AlignRight);
    d->show();
    return d;
}

} // namespace reportgen
