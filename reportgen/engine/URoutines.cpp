/*
 * Helpers that work on the document handed to them and keep no record of it between calls. The
 * name functions scan document.Objets for a free name but create and add nothing, so a caller must
 * store one object before asking for the next name. The offset functions pick a page through
 * pageAt and sum band heights with firstBands. Out-of-range indexes, a zero resolution or a null
 * image give zero or do nothing. ClearObjetConditions alone reaches into the globals.
 */
#include "URoutines.h"

#include "UFormats.h"
#include "UGlobals.h"

#include <Dialogs.h>

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <algorithm>

namespace reportgen {

// At 96 dots per inch, 2.54 cm gives 96 and the 10000 cm limit gives 377953. A value halfway
// between two pixels goes to the even one in the default rounding mode.
int CmToPixels(int dotsPerInch, double cm) {
    // A damaged file's sizes are held to 100 m, so that the sums of a page layout stay in range.
    const double pixels = std::nearbyint(dotsPerInch * std::clamp(cm, -10000.0, 10000.0) / 2.54);
    // NaN passes through std::clamp unchanged, because its comparisons are false, and converting
    // it to int would be undefined.
    if (std::isnan(pixels))
        return 0;
    // The centimetre limit alone does not bound the product for a huge resolution. Both limits are
    // exact as doubles, so the cast stays within int.
    return int(std::clamp(pixels, -2147483648.0, 2147483647.0));
}

double PixelsToCm(int pixels, int dotsPerInch) {
    return dotsPerInch == 0 ? 0.0 : pixels * 2.54 / dotsPerInch;
}

double RoundDecimals(int n, double value) {
    if (n <= 0)
        return std::nearbyint(value);
    // For n = 2 the pattern is "0.00", so the result agrees with what that pattern prints.
    const QString text =
        FormatFloatPattern(QStringLiteral("0.") + QString(n, QLatin1Char('0')), value);
    return TextToNumber(text, value);
}

// Compares without regard to case, so "Logo" blocks "LOGO". The flag selects which of an object's
// two names is searched: Identifier when true, Name when false.
static bool nameUsed(const TDocument& document, const QString& name, bool identifier) {
    for (const auto& objet : document.Objets)
        if ((identifier ? objet->Identifier : objet->Name).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Takes the lowest free number, so gaps are filled: with "Texte 1" and "Texte 3" present, base
// "Texte" gives "Texte 2".
QString NewObjetCaption(const TDocument& document, const QString& base) {
    for (int n = 1;; ++n) {
        const QString name = base + QLatin1Char(' ') + QString::number(n);
        if (!nameUsed(document, name, false))
            return name;
    }
}

// Same search as for captions, but against Identifier and with no space before the number, as in
// "Texte2".
QString NewObjetName(const TDocument& document, const QString& base) {
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!nameUsed(document, name, true))
            return name;
    }
}

// A name that is still free comes back unchanged. Otherwise "Logo" becomes "Logo (1)", and if that
// is taken too, the pattern splits it into "Logo " and 1 and gives "Logo (2)".
QString MakeCopyCaption(const TDocument& document, const QString& name) {
    static const QRegularExpression numbered(QStringLiteral("^(.*)\\((\\d+)\\)$"));
    QString result = name;
    while (nameUsed(document, result, false)) {
        const QRegularExpressionMatch m = numbered.match(result);
        bool ok = false;
        const qint64 n = m.hasMatch() ? m.captured(2).toLongLong(&ok) : 0;
        // A number too large to parse or to raise within int is treated as plain text, and a new "
        // (1)" is appended after it.
        if (ok && n < std::numeric_limits<int>::max())
            result = m.captured(1) + QLatin1Char('(') + QString::number(n + 1) + QLatin1Char(')');
        else
            result += QStringLiteral(" (1)");
    }
    return result;
}

void ApplyObjetRename(TDocument& document, const QString& oldName, const QString& newName) {
    // This comparison is case-sensitive, unlike those below, so a rename that changes only the
    // case still reaches the references.
    if (oldName.compare(newName) == 0)
        return;
    for (auto& cond : document.GlobalConds) {
        // The text is taken as an object name only for kind 3; with another kind the same text
        // stays as it is.
        if (cond->ThenKind == 3 && cond->ThenText.compare(oldName, Qt::CaseInsensitive) == 0)
            cond->ThenText = newName;
        if (cond->ElseKind == 3 && cond->ElseText.compare(oldName, Qt::CaseInsensitive) == 0)
            cond->ElseText = newName;
    }
    for (auto& objet : document.Objets)
        if (objet->Anchor.compare(oldName, Qt::CaseInsensitive) == 0)
            objet->Anchor = newName;
}

bool ConfirmSaveChanges(const TDocument& document, const std::function<void()>& save) {
    if (!document.Modified)
        return true;
    const int answer =
        dialogs::MessageDlg(QStringLiteral("Voulez-vous enregistrer les éventuelles\n"
                                           "modifications apportées à l'état ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNoCancel);
    if (answer == dialogs::mrCancel)
        return false;
    // Yes with an empty save function still returns true, since this form has no result to report.
    if (answer == dialogs::mrYes && save)
        save();
    return true;
}

bool ConfirmSaveChanges(const TDocument& document, const std::function<bool()>& save) {
    if (!document.Modified)
        return true;
    const int answer =
        dialogs::MessageDlg(QStringLiteral("Voulez-vous enregistrer les éventuelles\n"
                                           "modifications apportées à l'état ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNoCancel);
    if (answer == dialogs::mrCancel)
        return false;
    // Here an empty save function counts as a save that did not happen, so the caller is told not
    // to go on.
    if (answer == dialogs::mrYes)
        return save ? save() : false;
    return true;
}

bool ConfirmBreakLevelRemoval() {
    return dialogs::MessageDlg(QStringLiteral("Supprimer un ou plusieurs niveaux de rupture\n"
                                              "peut entraîner la perte d'objets\n"
                                              "Souhaitez-vous continuer ?"),
                               dialogs::mtConfirmation, dialogs::mbYesNo) == dialogs::mrYes;
}

void ClearObjetConditions() {
    // With no clipboard object there is nothing to empty.
    if (auto& clipboard = Globals().Clipboard)
        clipboard->Conds.clear();
}

// The result may be null, either from an index past the last page or because no page is current,
// so both callers test it.
static const TPage* pageAt(const TDocument& document, int pageIndex) {
    if (pageIndex < 0)
        return document.CurrentPage;
    return size_t(pageIndex) < document.Pages.size() ? document.Pages[size_t(pageIndex)].get()
                                                     : nullptr;
}

// Sums the bands before band n, leaving out n itself: heights 2, 3 and 4 with n = 2 give 5. An n
// that names no existing band gives 0, not the full height.
static double firstBands(const TSection& section, int n) {
    if (n < 0 || size_t(n) >= section.Bands.size())
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += section.Bands[size_t(i)]->Height;
    return sum;
}

double BandOffsetInSection(const TDocument& document, int pageIndex, int sectionIndex, int n) {
    const TPage* page = pageAt(document, pageIndex);
    if (!page || page->Sections.empty())
        return 0.0;
    const size_t s = sectionIndex < 0 ? 0 : size_t(sectionIndex);
    if (s >= page->Sections.size())
        return 0.0;
    return firstBands(*page->Sections[s], n);
}

// Adds the sections above to the bands above n. If section 0 is 3 high, section 1 is a list with
// break levels and the first band of section 2 is 2 high, then section 2 with n = 1 gives 3 + 1 +
// 2 = 6. A negative section index gives 0, and one past the end gives the height of all sections.
double BandOffsetInPage(const TDocument& document, int pageIndex, int sectionIndex, int n) {
    const TPage* page = pageAt(document, pageIndex);
    if (!page)
        return 0.0;
    // A list section with break levels counts as 1.0 high whatever its bands measure, and n is
    // ignored inside it. BandOffsetInSection makes no such exception.
    auto collapsed = [](const TSection& s) { return s.Kind == skList && s.BreakLevels > 0; };
    double sum = 0.0;
    for (int i = 0; i < sectionIndex && size_t(i) < page->Sections.size(); ++i) {
        const TSection& s = *page->Sections[size_t(i)];
        sum += collapsed(s) ? 1.0 : s.BandsHeight();
    }
    if (sectionIndex >= 0 && size_t(sectionIndex) < page->Sections.size()) {
        const TSection& s = *page->Sections[size_t(sectionIndex)];
        if (!collapsed(s))
            sum += firstBands(s, n);
    }
    return sum;
}

void DrawCaptionInBitmap(QImage& bitmap, const QString& text, const QSize& box) {
    if (bitmap.isNull())
        return;
    QPainter painter(&bitmap);
    // A 200 by 100 picture with the default box puts the corner at 35, 30. A box larger than the
    // picture gives negative offsets, and the painter clips what falls outside.
    const QRect rect((bitmap.width() - box.width()) / 2, (bitmap.height() - box.height()) / 2,
                     box.width(), box.height());
    const QFontMetrics metrics(painter.font());
    // Wrap by words; the last line that fits ends with an ellipsis when text remains.
    QStringList lines;
    QString current;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // A word too wide for the box still gets a line of its own, because the test needs a line
        // already begun; eliding shortens it later.
        if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > rect.width()) {
            lines << current;
            current = word;
        } else {
            current = candidate;
        }
    }
    if (!current.isEmpty())
        lines << current;
    // Both lower limits matter: one avoids a division by zero, the other keeps a line for
    // lines.last() when the box is lower than the text.
    const int maxLines = std::max(1, rect.height() / std::max(1, metrics.height()));
    if (lines.size() > maxLines) {
        lines = lines.mid(0, maxLines);
        lines.last() += QStringLiteral("...");
    }
    // Eliding comes after the dots are added, so a last line made too wide by them is cut back to
    // the box.
    for (int i = 0; i < lines.size(); ++i)
        lines[i] = metrics.elidedText(lines[i], Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
}

} // namespace reportgen
