// Each object kind's drawing on a merged page: what MergeObjet makes of a text, an RTF document,
// a bar code, a picture and a script, and which drawing the image flag and an unknown kind number
// give.
#include "UDonnees.h"
#include "UGlobals.h"
#include "UObjetCodeMerge.h"
#include "UObjetImageMerge.h"
#include "UObjetMerge.h"
#include "UObjetRtfMerge.h"
#include "UObjetScriptMerge.h"
#include "UObjetTexteMerge.h"
#include "UPageFus.h"
#include "UThreadFusion.h"

#include "RichText.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reportgen;
using richtext::TRichText;

namespace {

QByteArray VilleText() {
    TRichText rt;
    rt.SetPlainText(QStringLiteral("Ville "));
    rt.InsertInsertPoint(rt.CharacterCount(), u'@', QStringLiteral("[Ville]"),
                         QStringLiteral("[Ville]@#@"));
    return rt.Rtf();
}

QString PlainOf(const QByteArray& rtf) {
    TRichText rt;
    rt.SetRtf(rtf);
    return rt.PlainText().trimmed();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A report folder with a picture and an RTF document, and the run's data naming them.
struct KindsMerge {
    QTemporaryDir dir;
    TDocument doc;
    TReportData data;
    std::unique_ptr<TFusionFolder> folder;
    std::unique_ptr<TThreadFusion> merge;
    QByteArray png;

    KindsMerge() {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        WriteFile(dir.filePath("rouge.png"), png);
        ParseReportData(data,
                        "([[Ville@#@C@#@Lyon]])([[Num@#@C@#@A-12]])"
                        "([[Lettre@#@W@#@.\\lettre.rtf]])",
                        dir.filePath("etat.eta"), QString());
        if (!data.RtfDocuments.empty())
            WriteFile(data.RtfDocuments.back()->RtfSource, "{\\rtf1 Madame, Monsieur}");
        QString previous;
        folder = std::make_unique<TFusionFolder>(NewFusionFolder(dir.path(), true, previous));
        TMergeSettings settings;
        settings.ReportPath = dir.filePath("etat.eta");
        merge = std::make_unique<TThreadFusion>(doc, data, *folder, settings);
    }

    // An object of the kind, its content the kind's own (field name or text), its picture the
    // report folder's.
    std::unique_ptr<TObjetFus> Merge(int kind, bool image) {
        TObjet objet(kind);
        objet.Name = QStringLiteral("Objet");
        objet.Image = image;
        objet.Left = 1;
        objet.Top = 2;
        objet.Width = 5;
        objet.Height = 1;
        objet.ImageSource = image ? isFileLink : 3;
        objet.ImageFile = QStringLiteral(".\\rouge.png");
        if (kind == okBarCode)
            objet.SetContentText(QStringLiteral("Num"));
        else if (kind == okRtfDocument)
            objet.SetContentText(QStringLiteral("Lettre"));
        else
            objet.Content = VilleText();
        return merge->MergeObjet(objet, nullptr, false, 0);
    }
};

} // namespace

TEST(ObjetMerge, EachKindDrawsItsOwnWay) {
    KindsMerge m;
    ASSERT_EQ(m.data.RtfDocuments.size(), 1u);
    struct Case {
        int kind;
        bool image;
        bool drawn;
        quint8 merged;
        QString text; // the text's words, or the bar code's value
    };
    const Case cases[] = {
        {okText, false, true, fkText, QStringLiteral("Ville Lyon")},
        {okRtfDocument, false, true, fkText, QStringLiteral("Madame, Monsieur")},
        {okBarCode, false, true, fkBarCode, QStringLiteral("A-12")},
        {okScript, false, false, 0, QString()},
        // A kind number no drawing knows is its text as written, fields not merged.
        {9, false, true, fkText, QStringLiteral("Ville @[Ville]")},
        // The image flag draws a picture whatever the kind, but for a script.
        {okText, true, true, fkPicture, QString()},
        {okRtfDocument, true, true, fkPicture, QString()},
        {okBarCode, true, true, fkPicture, QString()},
        {okScript, true, false, 0, QString()},
        {9, true, true, fkPicture, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.image ? " image" : ""));
        const std::unique_ptr<TObjetFus> merged = m.Merge(c.kind, c.image);
        ASSERT_EQ(merged != nullptr, c.drawn);
        if (!merged)
            continue;
        EXPECT_EQ(merged->Kind, c.merged);
        EXPECT_EQ(merged->Name, QStringLiteral("Objet"));
        EXPECT_DOUBLE_EQ(merged->Left, 1);
        EXPECT_DOUBLE_EQ(merged->Width, 5);
        if (c.merged == fkPicture) {
            EXPECT_EQ(merged->Picture, m.png);
            EXPECT_TRUE(merged->PictureFile.endsWith(QStringLiteral("rouge.png")));
        } else if (c.merged == fkBarCode) {
            EXPECT_EQ(merged->Text, c.text.toLatin1());
            EXPECT_EQ(merged->BarCodeType, 3);
        } else {
            EXPECT_EQ(PlainOf(merged->Text), c.text);
        }
    }
}

// A picture whose file is missing draws nothing rather than an empty frame.
TEST(ObjetMerge, APictureWithoutItsFileIsNotDrawn) {
    KindsMerge m;
    QFile::remove(m.dir.filePath("rouge.png"));
    EXPECT_EQ(m.Merge(okText, true), nullptr);
}

// The image flag wins over the kind number but for a script; a kind number no unit knows is held
// by none and drawn as its own text.
TEST(ObjetMerge, OneKindHoldsEachObject) {
    struct Case {
        int kind;
        bool image;
        const TObjetMerge* merge; // null: no unit
    };
    const Case cases[] = {
        {okText, false, &ObjetTexteMerge()},
        {okRtfDocument, false, &ObjetRtfMerge()},
        {okBarCode, false, &ObjetCodeMerge()},
        {okScript, false, &ObjetScriptMerge()},
        {9, false, nullptr},
        {okText, true, &ObjetImageMerge()},
        {okBarCode, true, &ObjetImageMerge()},
        {okScript, true, &ObjetScriptMerge()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.image ? " image" : ""));
        TObjet objet(c.kind);
        objet.Image = c.image;
        int holders = 0;
        for (const TObjetMerge* kind : ObjetMergeKinds())
            holders += kind->Holds(objet) ? 1 : 0;
        EXPECT_EQ(holders, c.merge ? 1 : 0);
        if (c.merge)
            EXPECT_EQ(&MergeOf(objet), c.merge);
        // Only a text's fields take words (running totals among them); only a script runs.
        EXPECT_EQ(MergeOf(objet).MergesFields(), c.merge == &ObjetTexteMerge());
        EXPECT_EQ(MergeOf(objet).RunsScripts(), c.merge == &ObjetScriptMerge());
    }
}
