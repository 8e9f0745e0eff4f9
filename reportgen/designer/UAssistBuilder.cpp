#include "UAssistBuilder.h"

#include "UGlobals.h"
#include "URoutines.h"

#include "RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>

namespace reportgen {

namespace {

const QChar kSign(0xA4); // ¤
constexpr double kCellBorder = 1.0; // one screen pixel, 15 twips

QColor FontColour(const St_Font& font) {
    const quint32 c = quint32(font.Colour);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QTextCharFormat CharFormat(const St_Font& font, int size, bool bold, bool italic) {
    QTextCharFormat f;
    f.setFontFamilies({font.Name});
    f.setFontPointSize(size > 0 ? size : font.Size);
    f.setFontWeight(bold || font.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic || font.Italic);
    f.setFontUnderline(font.Underline);
    f.setFontStrikeOut(font.StrikeOut);
    f.setForeground(FontColour(font));
    return f;
}

Qt::Alignment Alignment(int alignment) {
    switch (alignment) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

void Prepare(richtext::TRichText& rt, const St_Font& font, int size) {
    QFont f(font.Name);
    f.setPointSize(size > 0 ? size : font.Size);
    rt.SetDefaultFont(f);
}

// Inserts the typed text at the cursor, "¤[name]" becoming data fields.
void InsertTyped(richtext::TRichText& rt, QTextCursor& cursor, const QString& typed,
                 const QTextCharFormat& format) {
    QString text = typed;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int from = 0;
    while (from < text.size()) {
        const int start = text.indexOf(QString(kSign) + QLatin1Char('['), from);
        const int close = start < 0 ? -1 : text.indexOf(QLatin1Char(']'), start + 2);
        const int plainEnd = close < 0 ? int(text.size()) : start;
        if (plainEnd > from)
            cursor.insertText(text.mid(from, plainEnd - from), format);
        if (close < 0)
            break;
        const QString name = text.mid(start + 2, close - start - 2);
        const int at = cursor.position();
        rt.InsertInsertPoint(at, u'@', QStringLiteral("[") + name + QStringLiteral("]"),
                             QStringLiteral("[") + name + QStringLiteral("]@#@"), format);
        cursor.setPosition(at + 2 + int(name.size()) + 1);
        from = close + 1;
    }
}

void AlignAll(QTextDocument& document, Qt::Alignment alignment) {
    QTextCursor c(&document);
    c.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setAlignment(alignment);
    c.mergeBlockFormat(f);
}

// One row of cells; each cell gets its content from fill. The left border is drawn on every cell
// but the first, the right one on every cell but the last of all columns.
void BuildTable(richtext::TRichText& rt, int cells, int allColumns, double widthCm,
                Qt::Alignment alignment, const std::function<void(QTextCursor&, int)>& fill) {
    QTextDocument& doc = rt.Document();
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(2); // 30 twips
    // Column widths are fixed lengths, which the layout takes at 96 dots per inch.
    const double total = richtext::CmToTwips(widthCm) * 96.0 / 1440.0;
    QList<QTextLength> widths;
    for (int i = 0; i < cells; ++i)
        widths << QTextLength(QTextLength::FixedLength, total / cells);
    tf.setColumnWidthConstraints(widths);
    QTextTable* table = cursor.insertTable(1, cells, tf);
    for (int i = 0; i < cells; ++i) {
        QTextTableCell cell = table->cellAt(0, i);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        cf.setTopBorder(0);
        cf.setBottomBorder(0);
        cf.setLeftBorder(i > 0 ? kCellBorder : 0);
        cf.setRightBorder(i < allColumns - 1 ? kCellBorder : 0);
        cf.setBorderBrush(QBrush(Qt::black));
        cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cell.setFormat(cf);
        QTextCursor c = cell.firstCursorPosition();
        QTextBlockFormat bf;
        bf.setAlignment(alignment);
        c.setBlockFormat(bf);
        fill(c, i);
    }
}

TObjet* NewObjet(TDocument& document, int section, int band, const QString& name, double left,
                 double top, double width, double height) {
    auto objet = std::make_unique<TObjet>(okText);
    objet->Identifier = NewObjetName(document, QStringLiteral("Objet"));
    objet->Name = name;
    objet->PageIndex = 0;
    objet->SectionIndex = section;
    objet->BandIndex = band;
    objet->Left = left;
    objet->Top = top;
    objet->Width = width;
    objet->Height = height;
    objet->Visible = true;
    objet->FixedSize = false;
    objet->RemoveEmptyLines = false;
    document.Objets.push_back(std::move(objet));
    return document.Objets.back().get();
}

TSection* NewSection(TPage& page, const QString& name, int kind, double height) {
    TSection* s = page.AddSection();
    s->Name = name;
    s->Kind = kind;
    s->Height = height;
    s->Visible = true;
    return s;
}

TBande* NewBand(TSection& section, const QString& name, double height, bool fixed, bool breakable) {
    TBande* b = section.AddBand();
    b->Name = name;
    b->Height = height;
    b->FixedSize = fixed;
    b->Breakable = breakable;
    b->PageBreakBefore = false;
    return b;
}

int SectionNumber(const TPage& page, const TSection* section) {
    for (size_t i = 0; i < page.Sections.size(); ++i)
        if (page.Sections[i].get() == section)
            return int(i);
    return 0;
}

void HeaderOrFooter(TDocument& document, TPage& page, const TWizardChoices& c, bool header,
                    const St_Font& font) {
    const QString name = header ? QStringLiteral("En-Tête") : QStringLiteral("Pied de page");
    TSection* s = NewSection(page, name, header ? skPageHeader : skPageFooter, 0.5);
    TBande* b = NewBand(*s, name, 0.5, true, false);
    b->Borders[header ? bdBottom : bdTop] = TBorder{bsSingle, 0};
    const int n = SectionNumber(page, s);
    static const QString places[3] = {QStringLiteral("Gauche"), QStringLiteral("Centre"),
                                      QStringLiteral("Droite")};
    const double third = 19.0 / 3.0;
    for (int i = 0; i < 3; ++i) {
        if (!(header ? c.HeaderOn[size_t(i)] : c.FooterOn[size_t(i)]))
            continue;
        TObjet* o = NewObjet(document, n, 0, name + QLatin1Char(' ') + places[i], i * third, 0,
                             third, 0.5);
        o->Content = WizardText(header ? c.HeaderText[size_t(i)] : c.FooterText[size_t(i)], font, i);
    }
}

void ListSection(TDocument& document, TPage& page, const TWizList& wl, int n, const St_Font& font) {
    TListe* list = wl.Liste;
    const QString num = QString::number(n);
    // Columns whose field the list has: text columns in order, then image columns reversed.
    QStringList textColumns, imageColumns;
    for (const QString& line : wl.Columns) {
        const QString field = line.section(QLatin1Char('='), 0, 0);
        const TChamp* champ = list ? list->FindField(field) : nullptr;
        if (!champ)
            continue;
        if (champ->TypeLetter == 'I')
            imageColumns.prepend(line);
        else
            textColumns.append(line);
    }
    const int T = int(textColumns.size()), I = int(imageColumns.size());
    const int B = list ? std::min(wl.BreakLevels, int(list->Breaks.size())) : 0;
    const double W = page.PaperWidth - 2.0;
    TSection* s = NewSection(page, QStringLiteral("Liste ") + num, skList, 5.0);
    s->ListName = list ? list->Name : QString();
    s->BreakLevels = B;
    auto breakName = [&](int k) { return list->Breaks[size_t(k - 1)]->FieldName; };
    NewBand(*s, QStringLiteral("Début de Liste ") + num, 1.0, false, false);
    for (int k = 1; k <= B; ++k)
        NewBand(*s, QStringLiteral("Début ") + breakName(k), k == B ? 2.0 : 1.0, false, false);
    NewBand(*s, QStringLiteral("Liste ") + num, (T + I) == 0 ? 3.0 : 1.0 + (I > 0 ? 2.0 : 0.0),
            false, false);
    for (int k = B; k >= 1; --k)
        NewBand(*s, QStringLiteral("Fin ") + breakName(k), 1.0, false, false);
    NewBand(*s, QStringLiteral("Fin de Liste ") + num, 1.0, false, false);
    s->BreakLevels = B;
    const int sn = SectionNumber(page, s);
    const bool broken = B > 0;
    const int allColumns = T + I;
    if (T > 0) {
        for (int k = 1; k <= B; ++k) {
            TObjet* o = NewObjet(document, sn, k, QStringLiteral("Rupture ") + breakName(k) +
                                                      QLatin1Char(' '),
                                 0, 0.3, W, 0.5);
            o->RemoveEmptyLines = true;
            o->InBrokenList = true;
            richtext::TRichText rt;
            Prepare(rt, font, 0);
            QTextCursor c(&rt.Document());
            QTextBlockFormat bf;
            bf.setAlignment(Qt::AlignHCenter);
            bf.setBackground(ParagraphColour13());
            c.setBlockFormat(bf);
            rt.InsertInsertPoint(0, u'~', QStringLiteral("[") + breakName(k) + QStringLiteral("]"),
                                 QStringLiteral("[") + list->Name + QStringLiteral("::") +
                                     breakName(k) + QStringLiteral("]@#@"),
                                 CharFormat(font, 0, true, true));
            o->Content = rt.Rtf();
        }
        TObjet* head = NewObjet(document, sn, B, QStringLiteral("Entete Tableau ") + num, 0,
                                B >= 1 ? 1.0 : 0.3, W, 0.5);
        head->RemoveEmptyLines = true;
        head->InBrokenList = broken;
        for (TBorder& b : head->Borders)
            b = TBorder{bsDouble, 0};
        {
            richtext::TRichText rt;
            Prepare(rt, font, 0);
            rt.SetPageWidth(richtext::CmToTwips(W));
            const QTextCharFormat bold = CharFormat(font, 0, true, false);
            BuildTable(rt, T, allColumns, W, Qt::AlignHCenter, [&](QTextCursor& c, int i) {
                const QString title = textColumns[i].section(QLatin1Char('='), 1);
                if (title.isEmpty())
                    return;
                if (title.startsWith(kSign)) {
                    const QString rest = title.mid(1);
                    rt.InsertInsertPoint(c.position(), u'@', QStringLiteral("[") + rest + QStringLiteral("]"),
                                         QStringLiteral("[") + rest + QStringLiteral("]@#@"), bold);
                } else {
                    c.insertText(title, bold);
                }
            });
            head->Content = rt.Rtf();
        }
        TObjet* body = NewObjet(document, sn, B + 1, QStringLiteral("Tableau ") + num, 0, 0, W, 0.5);
        body->RemoveEmptyLines = true;
        body->InBrokenList = broken;
        body->Borders[bdTop] = TBorder{bsSingle, 0};
        body->Borders[bdBottom] = TBorder{bsSingle, 0};
        body->Borders[bdLeft] = TBorder{bsDouble, 0};
        body->Borders[bdRight] = TBorder{bsDouble, 0};
        {
            richtext::TRichText rt;
            Prepare(rt, font, 0);
            rt.SetPageWidth(richtext::CmToTwips(W));
            const QTextCharFormat plain = CharFormat(font, 0, false, false);
            BuildTable(rt, T, allColumns, W, Qt::AlignLeft, [&](QTextCursor& c, int i) {
                const QString field = textColumns[i].section(QLatin1Char('='), 0, 0);
                rt.InsertInsertPoint(c.position(), u'~', QStringLiteral("[") + field + QStringLiteral("]"),
                                     QStringLiteral("[") + list->Name + QStringLiteral("::") + field +
                                         QStringLiteral("]@#@"),
                                     plain);
            });
            body->Content = rt.Rtf();
        }
        TObjet* end = NewObjet(document, sn, B + 2, QStringLiteral("Fin de tableau ") + num, 0, 0, W, 0.3);
        end->RemoveEmptyLines = true;
        end->InBrokenList = broken;
        end->Borders[bdTop] = TBorder{bsDouble, 0};
        end->Content = WizardText(QString(), font, 0);
    }
    if (I > 0) {
        const double w = W / I;
        for (int j = 1; j <= I; ++j) {
            const QString field = imageColumns[j - 1].section(QLatin1Char('='), 0, 0);
            TObjet* o = NewObjet(document, sn, B + 1,
                                 QStringLiteral("Image") + num + QStringLiteral(" - ") + QString::number(j),
                                 (j - 1) * w, T == 0 ? 0.1 : 1.0, w, T == 0 ? 2.9 : 2.0);
            o->Image = true;
            o->InBrokenList = broken;
            if (T > 0) {
                o->Anchor = QStringLiteral("Tableau ") + num;
                o->AnchorDistance = 0.1;
            }
            o->ImageSource = isField;
            o->ImageFile = list->Name + QStringLiteral("::") + field;
            o->Stretch = true;
            o->KeepProportions = true;
            o->ReduceOnly = false;
            o->AutoSizeFrame = false;
            o->SameScaleForList = false;
            o->CenterHorizontally = o->CenterVertically = true;
        }
    }
}

} // namespace

QColor ParagraphColour13() { return QColor(224, 224, 224); }

QByteArray WizardText(const QString& typed, const St_Font& font, int alignment, int size) {
    richtext::TRichText rt;
    Prepare(rt, font, size);
    QTextCursor cursor(&rt.Document());
    InsertTyped(rt, cursor, typed, CharFormat(font, size, false, false));
    AlignAll(rt.Document(), Alignment(alignment));
    return rt.Rtf();
}

void BuildWizardDocument(TDocument& document, const TWizardChoices& c, const St_Font& font,
                         const QString& ownerCode) {
    document.Modified = true;
    document.Pages.clear();
    document.Objets.clear();
    document.CurrentPage = nullptr;
    TEntete& h = document.Header;
    h.CreationTime = h.SaveTime = NowAsDateTime();
    h.OwnerCode = ownerCode.left(8).toLatin1();
    h.Title = c.InfoTitle.left(100);
    h.Author = c.InfoAuthor.left(50);
    h.Version = c.InfoVersion.left(10);
    h.Comment = c.InfoComment.left(255);

    document.Pages.push_back(std::make_unique<TPage>());
    TPage& page = *document.Pages.back();
    document.CurrentPage = &page;
    const bool labels = c.Type == wtLabels;
    page.Mode = labels ? 1 : 0;
    page.Orientation = c.Landscape ? 1 : 0;
    page.PaperWidth = c.Landscape ? 29.7 : 21.0;
    page.PaperHeight = c.Landscape ? 21.0 : 29.7;
    page.LabelWidth = 9.0;
    page.LabelHeight = 4.6;
    page.LeftMargin = page.TopMargin = page.RightMargin = 1.0;
    page.BottomMargin = labels ? 0.0 : 1.0;

    if (labels) {
        TSection* s = NewSection(page, QStringLiteral("Etiquette"), skList, page.LabelHeight);
        s->ListName = c.LabelList ? c.LabelList->Name : QString();
        s->BreakLevels = 0;
        NewBand(*s, QStringLiteral("Etiquette"), page.LabelHeight, true, false);
        UpdatePageLayout(page);
        return;
    }
    if (c.PageHeader)
        HeaderOrFooter(document, page, c, true, font);
    if (c.DocumentStart) {
        double height = c.AddressOn ? 8.0 : c.TitleOn ? 5.0 : 4.0;
        if (c.PageHeader)
            height -= 0.5;
        const QString name = QStringLiteral("Début de doc.");
        TSection* s = NewSection(page, name, skNormal, height);
        NewBand(*s, name, height, c.AddressOn, false);
        const int n = SectionNumber(page, s);
        if (c.TitleOn) {
            TObjet* o = NewObjet(document, n, 0, QStringLiteral("Titre"), 4.0, 1.0, 11.0, 1.0);
            o->Borders[bdTop] = TBorder{bsSingle, 0};
            o->Borders[bdBottom] = TBorder{bsDouble, 0};
            o->Borders[bdLeft] = TBorder{bsSingle, 0};
            o->Borders[bdRight] = TBorder{bsDouble, 0};
            o->Content = WizardText(c.Title, font, 1, 16);
        }
        if (c.AddressOn) {
            TObjet* o = NewObjet(document, n, 0, QStringLiteral("Adresse"), 9.0,
                                 c.PageHeader ? 4.0 : 4.5, 10.0, 3.5);
            o->Content = WizardText(c.Address, font, 0);
        }
    }
    if (c.Type == wtList) {
        int n = 0;
        for (const TWizList& wl : c.Lists)
            ListSection(document, page, wl, ++n, font);
    } else {
        TSection* s = NewSection(page, QStringLiteral("Corps"), skNormal, 5.0);
        NewBand(*s, QStringLiteral("Corps"), 5.0, false, true);
    }
    if (c.DocumentEnd) {
        const QString name = QStringLiteral("Fin de doc.");
        TSection* s = NewSection(page, name, skNormal, 1.0);
        NewBand(*s, name, 1.0, false, false);
    }
    if (c.PageFooter)
        HeaderOrFooter(document, page, c, false, font);
    UpdatePageLayout(page);
}

TWizardPresets ReadWizardPresets(const QString& lines, const TReportData& data) {
    TWizardPresets presets;
    if (lines.trimmed().isEmpty())
        return presets;
    presets.Any = true;
    QList<QPair<QString, QString>> values;
    QString text = lines;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.append({line.left(eq), line.mid(eq + 1)});
    }
    auto value = [&](const QString& key, bool* found = nullptr) -> QString {
        for (const auto& kv : values)
            if (SameTextAscii(kv.first, key)) {
                if (found)
                    *found = true;
                return kv.second;
            }
        if (found)
            *found = false;
        return QString();
    };
    presets.Title = value(QStringLiteral("Titre"));
    presets.Author = value(QStringLiteral("Auteur"));
    const QString type = value(QStringLiteral("TypeDoc")).trimmed().toUpper();
    if (!data.Lists.empty() && (type == QLatin1String("L") || type == QLatin1String("E")))
        presets.TypeDoc = type.at(0);
    const QString orientation = value(QStringLiteral("Orientation")).trimmed().toUpper();
    if (orientation == QLatin1String("V") || orientation == QLatin1String("H"))
        presets.Orientation = orientation.at(0);
    presets.ChoixType = value(QStringLiteral("ChoixType")) == QLatin1String("1");
    presets.ChoixOrientation = value(QStringLiteral("ChoixOrientation")) == QLatin1String("1");
    presets.ListeKey = value(QStringLiteral("Liste"));
    for (int i = 1;; ++i) {
        bool found = false;
        const QString key = QStringLiteral("Liste ") + QString::number(i);
        const QString name = value(key, &found);
        if (!found)
            break;
        TListe* list = data.FindListe(name.trimmed());
        if (!list)
            continue;
        TWizList wl;
        wl.Liste = list;
        wl.BreakLevels = int(list->Breaks.size());
        for (int j = 1;; ++j) {
            bool colFound = false;
            QString col = value(key + QStringLiteral("-Col") + QString::number(j), &colFound);
            if (!colFound)
                break;
            const int sep = col.indexOf(QStringLiteral("@#@"));
            if (sep >= 0)
                col = col.left(sep) + QLatin1Char('=') + col.mid(sep + 3);
            wl.Columns << col;
        }
        presets.Lists.push_back(wl);
    }
    return presets;
}

} // namespace reportgen
