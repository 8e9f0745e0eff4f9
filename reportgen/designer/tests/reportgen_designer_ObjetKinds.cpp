// The object kinds of the designer, without a window: which kind an object's flags name, what
// each creation tool starts, and the control each kind draws.
#include "UDocument.h"
#include "UEtaFile.h"
#include "UObjControls.h"
#include "UObjetKinds.h"
#include "UObjetRtf.h"

#include <QFrame>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

using namespace reportgen;

TEST(ObjetKinds, AnObjectFindsItsKindFromItsKindAndImageFlag) {
    const struct {
        int kind;
        bool image;
        const char* base;
        int icon;
        bool resizable, textFlags, rtfField;
    } cases[] = {
        {okText, false, "Objet", 1, true, true, true},
        {okText, true, "Image", 2, true, false, true},
        {okRtfDocument, false, "Objet", 1, true, true, true},
        // An image bound to an RTF field stays an image.
        {okRtfDocument, true, "Image", 2, true, false, true},
        {okBarCode, false, "Code", 1, true, false, false},
        {okScript, false, "Scripts", 3, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.image ? " image" : ""));
        TObjet o(c.kind);
        o.Image = c.image;
        const TObjetKind& kind = KindOf(o);
        EXPECT_TRUE(kind.Holds(o));
        EXPECT_EQ(kind.BaseName(), QString::fromUtf8(c.base));
        EXPECT_EQ(kind.IconType(), c.icon);
        EXPECT_EQ(kind.Resizable(), c.resizable);
        EXPECT_EQ(kind.ShowsTextFlags(), c.textFlags);
        EXPECT_EQ(kind.TakesRtfField(), c.rtfField);
    }
}

TEST(ObjetKinds, EachToolStartsAnObjectOfItsOwnKind) {
    const struct {
        int tool, kind;
        bool image;
        QSize size;
        bool asks;
    } cases[] = {
        {0, okText, false, QSize(100, 20), true},
        {1, okText, true, QSize(100, 20), true},
        {2, okBarCode, false, QSize(100, 20), true},
        {3, okScript, false, QSize(23, 23), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const TObjetKind* kind = KindOfTool(c.tool);
        ASSERT_TRUE(kind);
        TObjet o(okRtfDocument);
        o.Image = !c.image;
        kind->Start(o);
        EXPECT_EQ(o.Kind, c.kind);
        EXPECT_EQ(o.Image, c.image);
        EXPECT_EQ(&KindOf(o), kind);
        EXPECT_EQ(kind->NewSize(), c.size);
        EXPECT_EQ(kind->AsksProperties(), c.asks);
    }
    EXPECT_EQ(KindOfTool(-1), nullptr);
    EXPECT_EQ(KindOfTool(4), nullptr);
    // Every kind is found by the objects it starts; the RTF document has no tool.
    for (const TObjetKind* kind : ObjetKinds()) {
        TObjet o;
        kind->Start(o);
        EXPECT_EQ(&KindOf(o), kind) << kind->BaseName().toStdString();
    }
}

// What makes an object of a kind survives the report file: a kind whose file part is missing or
// loses its flags is caught here.
TEST(ObjetKinds, EachKindComesBackFromTheReportFileAsItself) {
    TDocument doc;
    doc.NewReport(QString());
    const auto& kinds = ObjetKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        auto o = std::make_unique<TObjet>();
        kinds[i]->Start(*o);
        kinds[i]->Placed(*o);
        o->Name = o->Identifier = kinds[i]->BaseName() + QString::number(i);
        o->SectionIndex = 1;
        doc.Objets.push_back(std::move(o));
    }
    TDocument back;
    ReadReport(back, WriteReport(doc), {.ExtractPictures = false, .LoadPictures = false});
    ASSERT_EQ(back.Objets.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(&KindOf(*back.Objets[i]), kinds[i]) << kinds[i]->BaseName().toStdString();
}

TEST(ObjetKinds, EachKindDrawsItsOwnControl) {
    QWidget panel;
    panel.resize(400, 300);
    const struct {
        int tool;
        bool text;
        bool framed;
    } cases[] = {{0, true, false}, {1, false, false}, {2, false, true}, {3, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const TObjetKind& kind = *KindOfTool(c.tool);
        TObjet o;
        kind.Start(o);
        kind.Placed(o);
        o.Width = 3.0;
        o.Height = 1.0;
        ASSERT_TRUE(kind.CreateControl(o, &panel, false, true));
        auto* control = qobject_cast<QWidget*>(o.DesignerControl);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->parentWidget(), &panel);
        EXPECT_EQ(qobject_cast<QTextEdit*>(control) != nullptr, c.text);
        if (!c.text) {
            EXPECT_EQ(qobject_cast<QFrame*>(control)->frameShape() == QFrame::Box, c.framed);
        }
        delete control;
    }
    // A new image takes its picture from a field, fitted and centred.
    TObjet image;
    KindOfTool(1)->Start(image);
    image.ImageSource = isEmbedded;
    KindOfTool(1)->Placed(image);
    EXPECT_EQ(image.ImageSource, isField);
    EXPECT_TRUE(image.AutoSizeFrame && image.Stretch && image.ReduceOnly && image.KeepProportions);
    EXPECT_TRUE(image.CenterHorizontally && image.CenterVertically);
}

TEST(ObjetKinds, AnRtfFieldMakesAnRtfDocumentAndItsRemovalATextAgain) {
    TObjet text;
    EXPECT_FALSE(RtfFieldOf(text));
    SetRtfField(text, QStringLiteral("Défunts::Notice@#@W@#@"));
    EXPECT_EQ(&KindOf(text), &ObjetRtfKind());
    EXPECT_EQ(RtfFieldOf(text), QStringLiteral("Défunts::Notice@#@W@#@"));
    EXPECT_EQ(text.Content, QByteArray("D\xe9"
                                       "funts::Notice@#@W@#@"));
    SetRtfField(text, std::nullopt);
    EXPECT_EQ(text.Kind, okText);
    EXPECT_TRUE(text.Content.isEmpty());

    // An image bound to a field keeps drawing as an image; a plain text keeps its own content.
    TObjet image;
    image.Image = true;
    SetRtfField(image, QStringLiteral("Portrait"));
    EXPECT_EQ(image.Kind, okRtfDocument);
    EXPECT_EQ(KindOf(image).BaseName(), QStringLiteral("Image"));
    TObjet plain;
    plain.Content = "{\\rtf1 x}";
    SetRtfField(plain, std::nullopt);
    EXPECT_EQ(plain.Content, QByteArray("{\\rtf1 x}"));
}
