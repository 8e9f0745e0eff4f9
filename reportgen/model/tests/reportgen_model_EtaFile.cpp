// Reading every layout of the report file, writing the current one, round trips, the header
// functions, the open's messages and the atomic save.
#include "UDocument.h"
#include "UEtaFile.h"
#include "UParam.h"
#include "UReportError.h"
#include "reportgen_model_EtaFixtures.h"
#include "reportgen_model_TestServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace reportgen;

namespace {

// The loops below run over these numbers, and each number is also the tail of a signature, so 240
// stands for "ETA240". A layout added here also needs its place in the conditions of CheckSample,
// which compare against the layout in which a field or object first appears.
const int kLayouts[] = {200, 210, 220, 230, 240, 250, 260};

// Opening for write empties an existing file, so a second call with the same name replaces the
// contents at the same path, which some tests rely on. The local QFile closes on return, so the
// bytes are on disk before the path is used. The path stays valid only as long as the caller's
// QTemporaryDir lives.
QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A file that cannot be opened gives an empty array, so a comparison with a non-empty fixture
// fails instead of stopping the run.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// What every layout must give once read (fields older layouts lack read as their defaults).
void CheckSample(const TDocument& doc, int layout) {
    // The layout is added to each failure message, because the same checks run for seven layouts.
    // A failed ASSERT below leaves this function but not the calling test, which goes on with its
    // next layout.
    SCOPED_TRACE(layout);
    const TEntete& h = doc.Header;
    // The signature is expected to be the one the sample was built with, not the current one. A
    // caller that passes an upgraded document must therefore put the old signature back first.
    EXPECT_EQ(h.Signature, QStringLiteral("ETA%1").arg(layout));
    EXPECT_DOUBLE_EQ(h.CreationTime, 45000.25);
    EXPECT_DOUBLE_EQ(h.SaveTime, 45001.5);
    EXPECT_EQ(h.OwnerCode, QByteArray("CIM"));
    // Title and comment exist from 220 on, the global list and the page number reset from 250 on.
    // For example, layout 240 gives "Registre" as title but an empty global list.
    EXPECT_EQ(h.Title, layout >= 220 ? QStringLiteral("Registre") : QString());
    EXPECT_EQ(h.Comment, layout >= 220 ? QStringLiteral("Commentaire é") : QString());
    EXPECT_EQ(h.GlobalList, layout >= 250 ? QStringLiteral("Defunts") : QString());
    EXPECT_EQ(h.ResetPageNumber, layout >= 250);

    // The 200 sample has a single page, the later ones add a page of labels. The ASSERT has to
    // come before Pages[0] is dereferenced.
    ASSERT_EQ(doc.Pages.size(), layout >= 210 ? 2u : 1u);
    EXPECT_EQ(doc.CurrentPage, doc.Pages[0].get());
    const TPage& p = *doc.Pages[0];
    EXPECT_EQ(p.Mode, 0);
    EXPECT_TRUE(p.Visible);
    EXPECT_FLOAT_EQ(p.PaperHeight, 29.7f);
    EXPECT_FLOAT_EQ(p.TopMargin, 1.5f);
    EXPECT_FLOAT_EQ(p.BottomMargin, 1.2f);
    EXPECT_FLOAT_EQ(p.LeftMargin, 1.0f);
    EXPECT_FLOAT_EQ(p.RightMargin, 0.8f);
    EXPECT_EQ(p.LabelWidth, 0.0);
    ASSERT_EQ(p.Sections.size(), 3u);
    const TSection& header = *p.Sections[0];
    EXPECT_EQ(header.Name, QStringLiteral("En-Tête"));
    EXPECT_TRUE(header.Bands[0]->FixedSize);
    const TSection& list = *p.Sections[1];
    EXPECT_EQ(list.Kind, skList);
    EXPECT_EQ(list.ListName, QStringLiteral("Defunts"));
    EXPECT_EQ(list.BreakLevels, 1);
    EXPECT_DOUBLE_EQ(list.Height, 1.0); // collapsed
    ASSERT_EQ(list.Bands.size(), 2u);
    const TBande& debut = *list.Bands[0];
    EXPECT_EQ(debut.Name, QStringLiteral("Début"));
    EXPECT_TRUE(debut.PageBreakBefore);
    EXPECT_TRUE(debut.NoBreakFirstTime);
    EXPECT_TRUE(debut.RepeatOnEachPage);
    EXPECT_EQ(debut.Counters.size(), 2u);
    const TBande& ligne = *list.Bands[1];
    EXPECT_TRUE(ligne.RepeatToPageEnd);
    EXPECT_FLOAT_EQ(ligne.Height, 0.75f);
    EXPECT_TRUE(ligne.Breakable);
    // The sample sets this flag from 230 on; a band from an older layout gets false when it is
    // upgraded.
    EXPECT_EQ(ligne.StartOnOddPage, layout >= 230);
    const TBande& bas = *p.Sections[2]->Bands[0];
    EXPECT_EQ(bas.Borders[bdTop].Style, bsDouble);
    EXPECT_EQ(bas.Borders[bdTop].Colour, 0x0000FFu);
    EXPECT_FLOAT_EQ(p.Sections[2]->Height, 1.25f);

    if (layout >= 210) {
        const TPage& labels = *doc.Pages[1];
        EXPECT_EQ(labels.Mode, 1);
        EXPECT_FALSE(labels.Visible);
        EXPECT_EQ(labels.Orientation, 1);
        EXPECT_FLOAT_EQ(labels.LabelWidth, 7.0f);
        EXPECT_FLOAT_EQ(labels.LabelHeight, 3.5f);
        EXPECT_FALSE(labels.Sections[0]->Visible);
        EXPECT_EQ(labels.Sections[0]->Kind, skNormal);
    }

    // The stored name is "Titre", so finding it as "TITRE" also checks that the lookup ignores
    // case.
    const TObjet* titre = doc.FindObjetByName(QStringLiteral("TITRE"));
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(titre->Kind, okText);
    EXPECT_EQ(titre->Identifier, QStringLiteral("Objet1"));
    EXPECT_EQ(titre->Content, fixtures::TitreRtf());
    EXPECT_EQ(titre->Borders[bdLeft].Style, bsSingle);
    EXPECT_EQ(titre->Borders[bdLeft].Colour, 0x123456u);
    EXPECT_FLOAT_EQ(titre->Width, 10.0f);
    EXPECT_TRUE(titre->RemoveEmptyLines);
    // Both values arrive with layout 240. An older record has no such bytes, so they must come out
    // as 0 and false and not as leftovers from neighbouring fields.
    EXPECT_EQ(titre->TextOptions, layout >= 240 ? 3 : 0);
    EXPECT_EQ(titre->OneLineOnly, layout >= 240);
    ASSERT_EQ(titre->Conds.size(), 1u);
    const TCond& cond = *titre->Conds[0];
    EXPECT_EQ(cond.Name, QStringLiteral("Si décédé"));
    EXPECT_EQ(cond.ThenText, QStringLiteral("Remplacé"));
    EXPECT_EQ(cond.ThenAction, 2);
    EXPECT_EQ(cond.ElseAction, 1);
    ASSERT_EQ(cond.Tests.size(), 2u);
    EXPECT_EQ(cond.Tests[1]->FieldName, QStringLiteral("Age"));
    EXPECT_EQ(cond.Tests[1]->Operator, 5);
    EXPECT_EQ(cond.Tests[1]->ValueKind, 1);
    EXPECT_EQ(cond.Tests[1]->Value, QStringLiteral("AgeMax"));

    const TObjet* annexe = doc.FindObjetByName(QStringLiteral("Annexe"));
    ASSERT_NE(annexe, nullptr);
    EXPECT_EQ(annexe->Kind, okRtfDocument);
    EXPECT_EQ(annexe->ContentText(), QStringLiteral("Annexe::Texte"));
    EXPECT_EQ(annexe->Anchor, QStringLiteral("Titre"));
    EXPECT_FLOAT_EQ(annexe->AnchorDistance, 0.25f);

    const TObjet* photo = doc.FindObjetByName(QStringLiteral("Photo"));
    ASSERT_NE(photo, nullptr);
    // A picture keeps the kind number stored in its record, here the text kind. The Image flag on
    // the next line is what makes it a picture, so code that looks at Kind alone would take it for
    // a text.
    EXPECT_EQ(photo->Kind, okText);
    EXPECT_TRUE(photo->Image);
    EXPECT_EQ(photo->ImageSource, isField);
    EXPECT_TRUE(photo->Stretch);
    EXPECT_TRUE(photo->KeepProportions);
    EXPECT_FALSE(photo->ReduceOnly);
    EXPECT_TRUE(photo->CenterVertically);
    EXPECT_TRUE(photo->InBrokenList);
    EXPECT_EQ(photo->ImageFile, QStringLiteral("Defunts::Photo"));

    if (layout >= 220) {
        const TObjet* code = doc.FindObjetByName(QStringLiteral("Code"));
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->Kind, okBarCode);
        EXPECT_EQ(code->ImageSource, 1);
        EXPECT_EQ(code->ContentText(), QStringLiteral("NumEmpl"));
    }
    if (layout >= 240) {
        const TObjet* calcul = doc.FindObjetByName(QStringLiteral("Calcul"));
        ASSERT_NE(calcul, nullptr);
        EXPECT_EQ(calcul->Kind, okScript);
        EXPECT_FALSE(calcul->Visible);
        ASSERT_EQ(calcul->Scripts.size(), 2u);
        EXPECT_EQ(calcul->Scripts[0]->Password, QString());
        EXPECT_EQ(calcul->Scripts[0]->ScriptText,
                  QStringLiteral("begin\r\n  Result := 'Bonjour';\r\nend;"));
        // The second script carries a password, and its text must still come out readable after
        // the load, accents included. The first one has an empty password and takes the plain
        // case.
        EXPECT_EQ(calcul->Scripts[1]->Id, 7);
        EXPECT_EQ(calcul->Scripts[1]->Password, QStringLiteral("secret"));
        EXPECT_EQ(calcul->Scripts[1]->ScriptText,
                  QStringLiteral("begin Result := 'Protégé'; end;"));
        // Each script points back to the object that holds it, so the pointer has to match the
        // object found in this document and not a temporary one used while reading.
        EXPECT_EQ(calcul->Scripts[1]->Owner, calcul);
    }
    if (layout >= 250) {
        const TObjet* logo = doc.FindObjetByName(QStringLiteral("Logo"));
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->ImageSource, isEmbedded);
        // The logo is in the samples from 250 on, but this flag came with 260. The upgrade puts a
        // zero byte at offset 410 of the object record and moves the eight bytes after it on by
        // one, so a 250 logo reads as false.
        EXPECT_EQ(logo->SameScaleForList, layout >= 260);
        EXPECT_TRUE(logo->AutoSizeFrame);
        EXPECT_TRUE(logo->ReduceOnly);
        // ImageFile names the file the reader extracted the embedded picture to, so this compares
        // bytes from disk. The services that own the temporary folder must still be alive here.
        EXPECT_EQ(ReadAll(logo->ImageFile), fixtures::LogoBytes());
    }

    ASSERT_EQ(doc.GlobalConds.size(), 1u);
    EXPECT_EQ(doc.GlobalConds[0]->ThenText, QStringLiteral("\\Page1\\Pied de page"));
    EXPECT_EQ(doc.GlobalConds[0]->Tests[0]->FieldName, QStringLiteral("Total"));
}

} // namespace

TEST(EtaFile, ReadsEveryLayout) {
    // ReadReport takes no services argument, yet its traces and extracted pictures end up with
    // this object. It therefore has to exist before the first read and outlive the checks on
    // extracted files.
    RecordingServices services;
    for (int layout : kLayouts) {
        TDocument doc;
        ReadReport(doc, fixtures::SampleReport(layout));
        CheckSample(doc, layout);
    }
}

TEST(EtaFile, RoundTripGivesTheSameBytesForEveryLayout) {
    RecordingServices services;
    for (int layout : kLayouts) {
        SCOPED_TRACE(layout);
        TDocument first;
        ReadReport(first, fixtures::SampleReport(layout));
        // Writing gives the current layout whatever was read, so the first output cannot be
        // compared with an older fixture. The test compares the first output with the output of a
        // second read and write instead.
        const QByteArray written = WriteReport(first);
        // The signature is stored as a length byte, 6, and six characters. The literal is split in
        // two because E is a hexadecimal digit: written in one piece, the escape would run on and
        // swallow it.
        ASSERT_EQ(written.mid(0, 7), QByteArray("\x06"
                                                "ETA260"));
        TDocument second;
        ReadReport(second, written);
        // The file also stores the path of the extracted logo, so equal bytes require both reads
        // to extract the same picture to the same path.
        EXPECT_EQ(WriteReport(second), written);
        // The upgraded document still holds what the old file said.
        second.Header.Signature = QStringLiteral("ETA%1").arg(layout);
        CheckSample(second, layout);
    }
}

TEST(EtaFile, CurrentLayoutIsWrittenBackByteForByte) {
    RecordingServices services;
    // The extracted picture's path replaces the stored one, so the fixture is built with it.
    TDocument probe;
    ReadReport(probe, fixtures::SampleReport(260));
    // The first read serves to learn where the logo is extracted. With that path built into the
    // fixture, the second read and the write have no reason to change a byte.
    const QString logoPath = probe.FindObjetByName(QStringLiteral("Logo"))->ImageFile;
    EXPECT_TRUE(logoPath.startsWith(services.TempBaseFolder()));
    const QByteArray fixture = fixtures::SampleReport(260, logoPath.toLatin1());
    TDocument doc;
    ReadReport(doc, fixture);
    EXPECT_EQ(WriteReport(doc), fixture);
}

// Each kind reads and writes its own part after the record: every kind, and the cases where the
// kind byte and the image flag disagree, come back byte for byte from a file.
TEST(EtaFile, EveryObjectKindIsWrittenBackByteForByte) {
    RecordingServices services;
    TDocument probe;
    // The two picture paths are left empty in this pass because they are not known before a read
    // has extracted the files. The report is then built again with the real ones.
    ReadReport(probe, fixtures::EveryKindReport("", ""));
    const QByteArray logo = probe.FindObjetByName(QStringLiteral("Logo"))->ImageFile.toLatin1();
    const QByteArray empty = probe.FindObjetByName(QStringLiteral("Vide"))->ImageFile.toLatin1();
    QTemporaryDir dir;
    const QString path =
        WriteTemp(dir, QStringLiteral("Sortes.eta"), fixtures::EveryKindReport(logo, empty));
    const QByteArray file = ReadAll(path);

    TDocument doc;
    ReadReport(doc, file);
    // The count comes first because the lookups that follow dereference their result at once, and
    // a missing object would end the run.
    ASSERT_EQ(doc.Objets.size(), 11u);
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("Code"))->ContentText(),
              QStringLiteral("NumEmpl"));
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("CodeImage"))->Content, QByteArray());
    EXPECT_EQ(ReadAll(doc.FindObjetByName(QStringLiteral("Logo"))->ImageFile),
              fixtures::LogoBytes());
    // A kind number that no unit knows is kept as it is and its content is handled like a text's.
    // Replacing the number by a known kind would break the byte comparison below.
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("Inconnu"))->Kind, 9);
    EXPECT_EQ(WriteReport(doc), file);
}

TEST(EtaFile, CurrentRecordSizesAfterUpgrade) {
    RecordingServices services;
    TDocument doc;
    ReadReport(doc, fixtures::SampleReport(200));
    const QByteArray written = WriteReport(doc);
    // header, page (35), 3 sections (165) with 4 bands (64), then the first object record (419).
    const int objetAt = 586 + 35 + 3 * 165 + 4 * 64;
    // The offset works out as 586 + 35 + 495 + 256 = 1372. One page is counted because the 200
    // sample has one. Byte 1373 is the length of the name and the name itself starts at 1374.
    EXPECT_EQ(static_cast<quint8>(written[objetAt]), 0); // kind of "Titre"
    EXPECT_EQ(written.mid(objetAt + 2, 5), QByteArray("Titre"));
    // The content length takes bytes 411 to 414 of the record, and the content follows directly
    // after its 419 bytes. The copy keeps the machine's own byte order, so the expected value
    // holds where that order is little-endian, as in the file.
    quint32 length = 0;
    std::memcpy(&length, written.constData() + objetAt + 411, 4);
    EXPECT_EQ(length, static_cast<quint32>(fixtures::TitreRtf().size()));
    EXPECT_EQ(written.mid(objetAt + 419, fixtures::TitreRtf().size()), fixtures::TitreRtf());
}

TEST(EtaUpgrade, OldestLayoutGivesVisibleNormalPagesAndLinkedDocuments) {
    RecordingServices services;
    TDocument doc;
    ReadReport(doc, fixtures::SampleReport(200));
    EXPECT_EQ(doc.Pages[0]->Mode, 0);
    EXPECT_TRUE(doc.Pages[0]->Visible);
    EXPECT_EQ(doc.Pages[0]->LabelHeight, 0.0);
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("Annexe"))->Kind, okRtfDocument);
    // In the oldest records 255 in this byte marks a linked RTF document. The upgrade leaves the
    // byte as it was, so the value is still there although the kind now says the same.
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("Annexe"))->ImageSource, 255);
    EXPECT_EQ(doc.FindObjetByName(QStringLiteral("Photo"))->Kind, okText);
    // An old object passes through the steps one after another until it reaches 260, and the
    // traces show the first and the last of them. The uneven spaces belong to the traced texts and
    // must match.
    EXPECT_TRUE(services.traces.contains(QStringLiteral("Conversion Objet -> 220")));
    EXPECT_TRUE(services.traces.contains(QStringLiteral("Conversion Objet 240-> 260")));
    EXPECT_TRUE(services.traces.contains(QStringLiteral("Conversion Entete 250 -> 260")));
}

TEST(EtaUpgrade, Layout220BandsAndListSections) {
    RecordingServices services;
    TDocument doc;
    ReadReport(doc, fixtures::SampleReport(220));
    const TSection& list = *doc.Pages[0]->Sections[1];
    EXPECT_TRUE(list.Bands[0]->RepeatOnEachPage);
    EXPECT_TRUE(list.Bands[0]->NoBreakFirstTime);
    EXPECT_FALSE(list.Bands[1]->RepeatOnEachPage);
    EXPECT_FALSE(list.Bands[1]->StartOnOddPage);
    // A 220 object enters the chain at its own layout. The step towards 220 must not run, since it
    // expects the shorter record of the oldest layouts and would shift the fields.
    EXPECT_FALSE(services.traces.contains(QStringLiteral("Conversion Objet -> 220")));
    EXPECT_TRUE(services.traces.contains(QStringLiteral("Conversion Objet 220-> 230")));
}

TEST(EtaFile, OpenAndSaveThroughFiles) {
    RecordingServices services;
    QTemporaryDir dir;
    const QString path =
        WriteTemp(dir, QStringLiteral("Registre.eta"), fixtures::SampleReport(240));
    TParam param;
    // The sample's owner code is "CIM", so this open also checks that the comparison ignores case.
    param.OwnerCode = QStringLiteral("cim");
    TDocument doc;
    // The flag is set beforehand so that the check after the open proves it was cleared; a new
    // document's own value might hide a missing reset.
    doc.Modified = true;
    ASSERT_TRUE(OuvreETA(doc, path, param));
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(param.ReportPath, path);
    EXPECT_EQ(services.opened, 1);
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_TRUE(services.traces.contains(QStringLiteral("Version de l'etat :ETA240")));

    // The time is taken before the save as a lower bound for the stored save time. The small
    // tolerance in the comparison absorbs rounding.
    const double before = NowAsDateTime();
    ASSERT_TRUE(SauveETA(doc, path, param));
    EXPECT_EQ(services.saved, 1);
    // The report was opened as 240 and is saved as 260: a save upgrades the file on disk, while
    // the creation time checked below is carried over.
    EXPECT_EQ(ReadReportVersion(path), 260);
    TDocument again;
    ASSERT_TRUE(OuvreETA(again, path, param));
    EXPECT_DOUBLE_EQ(again.Header.CreationTime, 45000.25);
    EXPECT_GE(again.Header.SaveTime, before - 1e-6);
    // The count follows the 240 sample: Titre, Annexe, Photo, Code and Calcul. The logo would make
    // it six but is not in samples before 250.
    EXPECT_EQ(again.Header.ObjectCount, 5);
    // The folder must hold the report alone, which shows that the save left no working file beside
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Registre.eta")});
}

TEST(EtaFile, OwnerCodesMustMatchUnlessSilent) {
    RecordingServices services;
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, QStringLiteral("a.eta"), fixtures::SampleReport(260));
    TParam param;
    param.OwnerCode = QStringLiteral("ETC");
    TDocument doc;
    // The codes "ETC" and "CIM" differ, so the open is refused before the document receives
    // anything, and the page list stays empty.
    EXPECT_FALSE(OuvreETA(doc, path, param));
    EXPECT_TRUE(doc.Pages.empty());
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0], QStringLiteral("Cet état n'est pas compatible avec votre "
                                                   "application.\nIl ne peut être ouvert."));
    EXPECT_EQ(services.opened, 0); // the early end skips the closing steps

    // Silent does more than hold back messages: the same file with the same foreign owner code now
    // opens.
    param.Silent = true;
    EXPECT_TRUE(OuvreETA(doc, path, param));
    param.Silent = false;
    param.OwnerCode.clear(); // an empty code opens everything
    EXPECT_TRUE(OuvreETA(doc, path, param));
}

TEST(EtaFile, EightCharacterOwnerCodeHasNoTerminator) {
    RecordingServices services;
    TDocument doc;
    doc.NewReport(QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(doc.Header.OwnerCode, QByteArray("ABCDEFGH"));
    const QByteArray bytes = WriteReport(doc);
    // The code fills bytes 24 to 31 to the last one, and byte 32 already belongs to the next
    // field. As that byte is not zero, a reader that looked for a terminator instead of stopping
    // after eight bytes would take it into the code.
    EXPECT_EQ(bytes.mid(24, 8), QByteArray("ABCDEFGH"));
    EXPECT_EQ(bytes[32], '\x01');
    TDocument back;
    ReadReport(back, bytes);
    EXPECT_EQ(back.Header.OwnerCode, QByteArray("ABCDEFGH"));
}

TEST(EtaFile, UnknownSignatureAndOldestFamily) {
    RecordingServices services;
    QTemporaryDir dir;
    QByteArray bad = fixtures::SampleReport(260);
    // The replacement starts at 1 to keep the length byte in front of the signature. 245 lies
    // between two known layouts, so this shows that layouts are matched exactly and not by range.
    bad.replace(1, 6, "ETA245");
    const QString badPath = WriteTemp(dir, QStringLiteral("bad.eta"), bad);
    QByteArray old = fixtures::SampleReport(200);
    old.replace(1, 6, "ETA150");
    const QString oldPath = WriteTemp(dir, QStringLiteral("old.eta"), old);
    TParam param;
    TDocument doc;
    // A new report has one page and the samples have either none of this document's content or, at
    // 260, two pages. A page count of 1 after a refused open thus shows that the old document is
    // still in place.
    doc.NewReport(param);

    EXPECT_FALSE(OuvreETA(doc, badPath, param));
    EXPECT_EQ(services.messages, QStringList{QStringLiteral("Mauvais format de fichier")});
    EXPECT_EQ(doc.Pages.size(), 1u); // untouched

    // Without the converter the oldest family is refused with no message.
    services.messages.clear();
    EXPECT_FALSE(OuvreETA(doc, oldPath, param));
    // The converter was asked, with the path of the old file, before the open gave up.
    EXPECT_EQ(services.converted, QStringList{oldPath});
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_EQ(doc.Pages.size(), 1u);

    // A converter that rewrote the file: the open reads it on in its new layout.
    WriteTemp(dir, QStringLiteral("old.eta"), fixtures::SampleReport(200));
    // The file at this path has already been replaced by a 200 sample. Once the converter reports
    // success, the open has to look at the file again, because the signature it read before no
    // longer applies.
    services.convertResult = true;
    EXPECT_TRUE(OuvreETA(doc, oldPath, param));
    CheckSample(doc, 200);
}

TEST(EtaFile, DamagedFileKeepsWhatWasReadAndSaysSo) {
    RecordingServices services;
    QTemporaryDir dir;
    QByteArray bytes = fixtures::SampleReport(260);
    bytes.chop(100); // inside the global condition
    const QString path = WriteTemp(dir, QStringLiteral("cut.eta"), bytes);
    TParam param;
    TDocument doc;
    // A cut file still counts as a failed open, although the document keeps the parts read before
    // the cut. Global conditions come after the objects, so both pages and all six objects are
    // there, while the half-read condition is not added.
    EXPECT_FALSE(OuvreETA(doc, path, param));
    EXPECT_EQ(services.messages,
              QStringList{QStringLiteral("Erreur lors du chargement du document.")});
    EXPECT_EQ(doc.Pages.size(), 2u);
    EXPECT_EQ(doc.Objets.size(), 6u);
    EXPECT_TRUE(doc.GlobalConds.empty());
    EXPECT_FALSE(services.errors.isEmpty());
    // Unlike the refusal over an owner code, this failure still runs the closing steps, so the
    // open is counted.
    EXPECT_EQ(services.opened, 1);

    services.messages.clear();
    // Here Silent drops the message but not the failure: the result remains false.
    param.Silent = true;
    EXPECT_FALSE(OuvreETA(doc, path, param));
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST(EtaFile, FailedSaveLeavesThePreviousFileWhole) {
    RecordingServices services;
    QTemporaryDir dir;
    const QByteArray original = fixtures::SampleReport(260);
    const QString path = WriteTemp(dir, QStringLiteral("keep.eta"), original);
    TParam param;
    TDocument doc;
    ASSERT_TRUE(OuvreETA(doc, path, param));
    // 256 conditions on the last object cannot be stored: the save is refused midway.
    TObjet& last = *doc.Objets.back();
    // The record holds the number of conditions in one byte, so 255 is the highest count that
    // fits. Placing the excess on the last object lets the writer get through the earlier ones
    // before it fails.
    for (int i = 0; i < 256; ++i)
        last.AddCond()->Name = QStringLiteral("C%1").arg(i);
    doc.Modified = true;
    EXPECT_FALSE(SauveETA(doc, path, param));
    // A failed save must leave the document marked as modified, otherwise the unsaved changes
    // could be dropped without a question.
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(ReadAll(path), original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.eta")});
    ASSERT_EQ(services.messages.size(), 1);
    // Only the fixed first line is compared; the cause follows after the line break.
    EXPECT_TRUE(services.messages[0].startsWith(QStringLiteral("Erreur lors de l'enregistrement "
                                                               "de l'état\n")));
    EXPECT_TRUE(services.errors.last().startsWith(QStringLiteral("SauveETA - ")));

    // A folder that does not exist: nothing is created.
    EXPECT_FALSE(SauveETA(doc, dir.filePath(QStringLiteral("nowhere/x.eta")), param));
}

TEST(EtaFile, CountsBeyondTheLayoutAreRefused) {
    RecordingServices services;
    TDocument doc;
    doc.NewReport(QString());
    // The new report already has one page, so 255 more make 256 and the write throws. Removing one
    // gives 255, which must pass, so both sides of the limit are tested.
    for (int i = 0; i < 255; ++i)
        doc.Pages.push_back(std::make_unique<TPage>());
    EXPECT_THROW(WriteReport(doc), EEtaWriteError);
    doc.Pages.pop_back();
    EXPECT_NO_THROW(WriteReport(doc));
}

TEST(EtaFile, LongTextsKeepTheirFirstCharacters) {
    RecordingServices services;
    TDocument doc;
    doc.NewReport(QString());
    doc.Header.Comment = QString(300, QLatin1Char('c'));
    doc.Header.Title = QString(120, QChar(0x20AC)); // euro sign: one byte in the file
    TDocument back;
    // Unlike a count that is too large, a long text is cut without an exception. The limit applies
    // to bytes in the file: 100 euro signs survive because each takes one byte there, whereas
    // three bytes each would leave 33.
    ReadReport(back, WriteReport(doc));
    EXPECT_EQ(back.Header.Comment, QString(255, QLatin1Char('c')));
    EXPECT_EQ(back.Header.Title, QString(100, QChar(0x20AC)));
}

TEST(EtaHeader, ReadHeaderOf240IsExtended) {
    RecordingServices services;
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, QStringLiteral("h.eta"), fixtures::SampleReport(240));
    QByteArray buffer;
    int layout = 0;
    ASSERT_TRUE(ReadHeader(path, buffer, layout));
    EXPECT_EQ(layout, 240);
    // The buffer comes back in the current 586-byte form even for a 240 file, so DecodeHeader
    // needs to know a single form. The fields that 240 lacks decode as empty or false.
    ASSERT_EQ(buffer.size(), 586);
    const TEntete header = DecodeHeader(buffer);
    EXPECT_EQ(header.Title, QStringLiteral("Registre"));
    EXPECT_TRUE(header.GlobalList.isEmpty());
    EXPECT_FALSE(header.ResetPageNumber);

    const QString old = WriteTemp(dir, QStringLiteral("o.eta"), fixtures::SampleReport(210));
    // A 210 header is refused, but its layout is still reported, so a caller can tell an old file
    // from an unreadable one. A missing file gives version 0 below.
    EXPECT_FALSE(ReadHeader(old, buffer, layout));
    EXPECT_EQ(layout, 210);
    EXPECT_EQ(ReadReportVersion(dir.filePath(QStringLiteral("none.eta"))), 0);
}

TEST(EtaHeader, WriteHeaderInfosChangesOnlyWhatItIsGiven) {
    RecordingServices services;
    QTemporaryDir dir;
    for (int layout : {240, 260}) {
        SCOPED_TRACE(layout);
        const QByteArray original = fixtures::SampleReport(layout);
        const QString path = WriteTemp(dir, QStringLiteral("i.eta"), original);
        // The header is changed in place: a 240 file stays 240 and keeps its size, unlike with a
        // full save, which rewrites it as 260.
        ASSERT_TRUE(WriteHeaderInfos(path, QStringLiteral("Titre=Nouveau titre")));
        const QByteArray after = ReadAll(path);
        ASSERT_EQ(after.size(), original.size());
        // Bytes 16..23 (save time) and 37..137 (title) changed; nothing else.
        for (int i = 0; i < after.size(); ++i) {
            // The save time is an eight-byte number at 16. The title takes 101 bytes from 37, one
            // for its length and 100 for its characters, hence the end at 138.
            if ((i >= 16 && i < 24) || (i >= 37 && i < 138))
                continue;
            ASSERT_EQ(after[i], original[i]) << "byte " << i;
        }
        QByteArray buffer;
        int l = 0;
        ASSERT_TRUE(ReadHeader(path, buffer, l));
        const TEntete header = DecodeHeader(buffer);
        EXPECT_EQ(header.Title, QStringLiteral("Nouveau titre"));
        EXPECT_EQ(header.Author, QStringLiteral("Mairie"));
        EXPECT_GT(header.SaveTime, 45001.5);
    }
    const QString path = WriteTemp(dir, QStringLiteral("j.eta"), fixtures::SampleReport(260));
    // The text holds one name=value pair per line. The 60-character author is cut to the 50 its
    // field can hold, the name "Autre" has no field and does not make the call fail, and the
    // title, which is not mentioned, stays.
    ASSERT_TRUE(WriteHeaderInfos(
        path,
        QStringLiteral("Auteur=%1\r\nComment=x\r\nAutre=y").arg(QString(60, QLatin1Char('a')))));
    QByteArray buffer;
    int l = 0;
    ReadHeader(path, buffer, l);
    EXPECT_EQ(DecodeHeader(buffer).Author, QString(50, QLatin1Char('a')));
    EXPECT_EQ(DecodeHeader(buffer).Comment, QStringLiteral("x"));
    EXPECT_EQ(DecodeHeader(buffer).Title, QStringLiteral("Registre"));
    const QString old = WriteTemp(dir, QStringLiteral("k.eta"), fixtures::SampleReport(210));
    // The 210 header is 38 bytes long and has no title field, so the call must refuse the file.
    EXPECT_FALSE(WriteHeaderInfos(old, QStringLiteral("Titre=x")));
}

TEST(EtaFile, ReportFileNameFollowsTheChangeNomRight) {
    TParam param;
    param.ReportPath = QStringLiteral("/data/Etat.eta");
    // With the default rights, the result is the new-report name in the given folder, and a
    // separator is added when the folder lacks one.
    EXPECT_EQ(GetReportFileName(param, QStringLiteral("/opt/lib")),
              QStringLiteral("/opt/lib/Nouveau.eta"));
    param.ReportPath = QStringLiteral("/data/Etat.eta");
    // With ChangeNom at 0 the report's own path comes back and the folder plays no part. The path
    // is set again above so that this half does not depend on what the first call did to param.
    param.SetDroits(QStringLiteral("ChangeNom=0"));
    EXPECT_EQ(GetReportFileName(param, QStringLiteral("/opt/lib/")),
              QStringLiteral("/data/Etat.eta"));
}
