/*
 * Supplies the starting rich text for objects that show an RTF document. Document looks the name
 * up in the run's data, reads the file when the source is a path, and otherwise takes the source
 * as RTF text; the shared text merge lays it out.
 */
#include "UObjetRtfMerge.h"

#include "UDocument.h"
#include "UDonnees.h"
#include "UGlobals.h"
#include "UObjetMerge.h"

#include "Cp1252.h"
#include "RichText.h"

#include <QFileInfo>

namespace reportgen {

namespace {

// The first group of an RTF text, the groups it leaves open closed.
QString CutAfterFirstGroup(const QString& text) {
    // "{a{b}c}tail" gives "{a{b}c}", and the unfinished "{a{b" ends at depth 2 and gets two
    // braces: "{a{b}}". Text without any brace comes back unchanged.
    int depth = 0;
    bool started = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The character after a backslash is skipped, so the escaped braces \{ and \} do not
        // change the depth.
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'{') {
            ++depth;
            started = true;
        } else if (c == u'}' && started) {
            if (--depth == 0)
                return text.left(i + 1);
        }
    }
    return started ? text + QString(depth, u'}') : text;
}

// Matches a drive path such as C:\x, a network path or one starting with a slash; RTF text
// starting with "{" matches none.
bool IsAbsoluteHostPath(const QString& s) {
    return s.mid(1, 2) == QLatin1String(":\\") || s.startsWith(QLatin1String("\\\\")) ||
           s.startsWith(u'/');
}

class TRtfMerge : public TTextMerge {
public:
    bool Holds(const TObjet& objet) const override {
        return objet.Kind == okRtfDocument && !objet.Image;
    }
    std::unique_ptr<richtext::TRichText> Document(const TObjet& objet,
                                                  const TReportData& data) const override {
        QString source;
        if (TObjetRTF* doc = FindRtfDocument(data.RtfDocuments, objet.ContentText()))
            source = doc->RtfSource;
        QString text = source;
        if (IsAbsoluteHostPath(source))
            text = QFileInfo::exists(HostPath(source))
                       ? CutAfterFirstGroup(ReadTextFile(HostPath(source)))
                       : QString();
        auto rt = std::make_unique<richtext::TRichText>();
        rt->SetRtf(rtl::toCp1252(text));
        return rt;
    }
};

} // namespace

const TObjetMerge& ObjetRtfMerge() {
    static const TRtfMerge kind;
    return kind;
}

} // namespace reportgen
