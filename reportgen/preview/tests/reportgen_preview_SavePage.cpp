// The editable preview: a page written back into the merge folder (grown, shrunk, the last page
// of its file, a missing page file, while packets are being written), the live controls, a move
// inside one band written back band-relative, and the questions about unsaved changes.
#include "reportgen_preview_Fixture.h"

#include "Poignee.h"
#include "UApModif.h"
#include "UEdit.h"
#include "UWPEdit.h"
#include "UGlobals.h"
#include "URoutines.h"
#include "UParam.h"

#include "Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTextCursor>
#include <QTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace reportgen;

namespace {

struct Entry {
    quint16 file;
    qint32 offset;
};

std::vector<Entry> Catalogue(TFusionFolder& folder) {
    QFile f(folder.CataloguePath());
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    std::vector<Entry> entries;
    for (qsizetype i = 0; i + 6 <= bytes.size(); i += 6)
        entries.push_back({qFromLittleEndian<quint16>(bytes.constData() + i),
                           qFromLittleEndian<qint32>(bytes.constData() + i + 2)});
    return entries;
}

QString FirstText(TFusionFolder& folder, int page) {
    TPageFus p;
    if (!p.LoadFromFile(folder, page))
        return QStringLiteral("<illisible>");
    richtext::TRichText rt;
    rt.SetRtf(p.Bandes[0]->Objets[0]->Text);
    return rt.PlainText();
}

// Page n of the folder with its first text replaced.
TPageFus Edited(TFusionFolder& folder, int page, const QString& text) {
    TPageFus p;
    p.LoadFromFile(folder, page);
    p.Bandes[0]->Objets[0]->Text = preview::Rtf(text);
    return p;
}

} // namespace

TEST(SavePage, GrownShrunkAndLastPagesMoveOnlyTheirFilesEntries) {
    QTemporaryDir dir;
    preview::UseFolder(dir.path(), {2, 2}); // pages 0, 1 in file 0; 2, 3 in file 1
    TFusionFolder& folder = RunState().Folder;
    const std::vector<Entry> before = Catalogue(folder);
    const qint64 size0 = QFileInfo(folder.PageFilePath(0)).size();
    // Page 0 grows: page 1 moves by the difference, the other file keeps its entries.
    const QString longText = QStringLiteral("Page 1 ") + QString(400, u'x') + QStringLiteral(" fin");
    QString error;
    ASSERT_TRUE(SaveMergedPage(folder, 0, Edited(folder, 0, longText), &error)) << qPrintable(error);
    const std::vector<Entry> grown = Catalogue(folder);
    const qint32 delta = grown[1].offset - before[1].offset;
    EXPECT_GT(delta, 0);
    EXPECT_EQ(grown[0].offset, before[0].offset);
    EXPECT_EQ(grown[2].offset, before[2].offset);
    EXPECT_EQ(grown[3].offset, before[3].offset);
    EXPECT_EQ(FirstText(folder, 0), longText);
    EXPECT_EQ(FirstText(folder, 1), QStringLiteral("Page 2"));
    EXPECT_EQ(QFileInfo(folder.PageFilePath(0)).size(), size0 + delta);
    // Shrunk again: back to the old places, no stale bytes.
    ASSERT_TRUE(SaveMergedPage(folder, 0, Edited(folder, 0, QStringLiteral("Page 1")), &error));
    EXPECT_EQ(Catalogue(folder)[1].offset, before[1].offset);
    EXPECT_EQ(QFileInfo(folder.PageFilePath(0)).size(), size0);
    // The last page of a file has no tail: the file ends right after it.
    const qint64 size1 = QFileInfo(folder.PageFilePath(1)).size();
    ASSERT_TRUE(SaveMergedPage(folder, 3, Edited(folder, 3, QStringLiteral("P4")), &error));
    EXPECT_LT(QFileInfo(folder.PageFilePath(1)).size(), size1);
    EXPECT_EQ(FirstText(folder, 3), QStringLiteral("P4"));
    EXPECT_EQ(FirstText(folder, 2), QStringLiteral("Page 3"));
    EXPECT_EQ(Catalogue(folder)[3].offset, before[3].offset);
}

TEST(SavePage, MissingPageFileSaysSoAndKeepsTheChanges) {
    QTemporaryDir dir;
    preview::UseFolder(dir.path(), {1, 1});
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFApModif w(nullptr);
    w.ShowPage(1);
    QFile::remove(RunState().Folder.PageFilePath(1));
    w.Modified = true;
    EXPECT_FALSE(w.SavePage());
    EXPECT_TRUE(w.Modified);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Problème lors de la lecture du fichier temporaire.")});
}

TEST(SavePage, WhilePacketsAreWritten) {
    QTemporaryDir dir;
    preview::UseFolder(dir.path(), {2});
    TFusionFolder& folder = RunState().Folder;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int f = 1; f <= 40; ++f)
            preview::WritePacket(folder, f, 2 + (f - 1) * 2, 2);
        done = true;
    });
    int saves = 0;
    while (!done || saves < 5) {
        QString error;
        const int page = saves % 2;
        ASSERT_TRUE(SaveMergedPage(folder, page,
                                   Edited(folder, page, QStringLiteral("Edit %1 ").arg(saves) +
                                                            QString(saves * 7, u'y')),
                                   &error))
            << qPrintable(error);
        ++saves;
    }
    writer.join();
    ASSERT_EQ(folder.PageCount(), 82);
    for (int i = 2; i < 82; ++i)
        EXPECT_EQ(FirstText(folder, i), QStringLiteral("Page %1").arg(i + 1)) << i;
    EXPECT_TRUE(FirstText(folder, 0).startsWith(QStringLiteral("Edit ")));
}

TEST(EditablePreview, ControlsMovesInOneBandAndQuestions) {
    QTemporaryDir dir;
    preview::UseFolder(dir.path(), {2});
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFApModif w(nullptr);
    w.resize(900, 700);
    w.show();
    w.ShowPage(0);
    QStringList names;
    for (QWidget* c : w.Pnl_ZUtil->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->objectName().startsWith(QStringLiteral("Objet")))
            names << c->objectName();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Objet1"), QStringLiteral("Objet2"),
                                  QStringLiteral("Objet3"), QStringLiteral("Objet4")}));
    // Select the object of the second band (top 3 cm) and move it 1 cm down.
    TObjetFus* o = w.Page.Bandes[1]->Objets[0].get();
    auto* control = qobject_cast<QWidget*>(o->PreviewControl);
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(w.Poignee1->Count(), 1);
    EXPECT_FALSE(w.Poignee1->Locked());
    EXPECT_TRUE(w.Bt_EditObj->isEnabled());
    const int cm = CmToPixels(w.Dpi(), 1.0);
    control->move(control->x(), control->y() + cm);
    w.Poignee1->OnMouseUp(w.Poignee1, nullptr);
    EXPECT_NEAR(o->Top, 0.5 + 1.0, 0.03); // band-relative: absolute top less the 3 cm band above
    // Shift-click in another band: the group is locked and nothing is written back.
    TObjetFus* other = w.Page.Bandes[2]->Objets[0].get();
    QTest::mouseClick(qobject_cast<QWidget*>(other->PreviewControl), Qt::LeftButton,
                      Qt::ShiftModifier, QPoint(3, 3));
    EXPECT_EQ(w.Poignee1->Count(), 2);
    EXPECT_TRUE(w.Poignee1->Locked());
    EXPECT_FALSE(w.Bt_EditObj->isEnabled());
    w.Modified = true;
    // A page change asks; Cancel keeps the page and its changes.
    answers.push(dialogs::mrCancel);
    w.ShowPage(1);
    EXPECT_EQ(w.CurrentPage, 0);
    EXPECT_TRUE(w.Modified);
    // Leaving asks the same; Cancel stays.
    answers.push(dialogs::mrCancel);
    w.bt_Ferme->click();
    EXPECT_TRUE(w.isVisible());
    // Yes saves: the moved object is in the file.
    answers.push(dialogs::mrYes);
    w.ShowPage(1);
    EXPECT_EQ(w.CurrentPage, 1);
    TPageFus saved;
    ASSERT_TRUE(saved.LoadFromFile(RunState().Folder, 0));
    EXPECT_NEAR(saved.Bandes[1]->Objets[0]->Top, 1.5, 0.03);
    // Deleting with nothing selected still marks the page changed.
    w.Poignee1->DecrocheTout();
    w.DeleteObjects();
    EXPECT_TRUE(w.Modified);
    answers.push(dialogs::mrNo);
    w.bt_Ferme->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(EditablePreview, EditingATextOpensTheObjectEditor) {
    QTemporaryDir dir;
    preview::UseFolder(dir.path(), {2});
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    TFApModif w(nullptr);
    w.resize(900, 700);
    w.show();
    w.ShowPage(0);
    TObjetFus* o = w.Page.Bandes[0]->Objets[0].get();
    QTest::mouseClick(qobject_cast<QWidget*>(o->PreviewControl), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(w.Poignee1->Count(), 1);
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        auto* editor = qobject_cast<TFEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        opened = true;
        QTextCursor c(editor->WPEdit->document());
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral(" modifié"));
        editor->bt_Valide->click();
    });
    w.EditObject();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('\n').toStdString();
    EXPECT_TRUE(w.Modified);
    richtext::TRichText rt;
    rt.SetRtf(o->Text);
    EXPECT_TRUE(rt.PlainText().contains(QStringLiteral(" modifié")));
}
