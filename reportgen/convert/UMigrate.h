// The converter of the oldest report layout ("ETA1" and two digits): the old file is read
// record by record, its model turned into the records of layout "ETA200" (the field, condition
// and picture tags of the old texts rewritten as the engine's insertpoints on the rich-text
// layer), and the file rewritten in place through a temporary file and a rename. All integers
// little-endian; texts are Windows-1252 short strings (a length byte, then the bytes).
//
// Picture references: the old rich-text kit asked for a picture by name while it loaded a text
// that holds one. Here a text refers to a picture when it holds an INCLUDEPICTURE field (the
// rich-text layer reports its name); a picture held in the text itself is no reference.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace reportmigrate {

// Results of a conversion: 0 done, 1 to 7 the read step that came short (header, page,
// section, band, object, text chunk, RTF block), 8 the file could not be written, 9 no file.
enum TResult : int {
    rOk = 0,
    rHeader = 1,
    rPage = 2,
    rSection = 3,
    rBand = 4,
    rObject = 5,
    rChunk = 6,
    rRtf = 7,
    rWrite = 8,
    rMissing = 9
};

struct St_Border {
    quint8 Style = 0;
    qint32 Colour = 0;
};

struct St_Bande {
    QByteArray Name;
    double Height = 0;
    quint8 Kind = 0, Flags = 0; // the old band's kind and flag bytes
    St_Border Borders[4];
};

struct St_Section {
    QByteArray Name;
    int BandCount = 0; // as the old record says
    std::vector<St_Bande> Bands;
};

struct St_Page {
    quint8 Orientation = 0;
    double Width = 0, Height = 0, Top = 0, Left = 0, Right = 0, Bottom = 0;
    std::vector<St_Section> Sections;
};

struct St_Test {
    QByteArray Field;
    quint8 Operator = 0, Flag = 0;
    QByteArray Value;
};

struct St_Cond {
    QByteArray Number;
    quint8 Joining = 0, Kind = 0, ElseKind = 3;
    QByteArray Text;
    std::vector<St_Test> Tests;
};

struct St_Objet {
    int Page = 1, Section = 0, Band = 0;
    QByteArray Caption, Anchor, Identifier;
    double Top = 0, Left = 0, Height = 0, Width = 0, AnchorDistance = 0;
    St_Border Borders[4];
    quint8 FlagA = 0, FlagB = 0;
    std::vector<QByteArray> Chunks;
    QByteArray OldRtf;
    // After the conversion.
    bool Picture = false;
    quint8 PictureSource = 0; // 0 field placeholder, 1 file
    QByteArray PictureName;
    QByteArray Rtf;
    std::vector<St_Cond> Conds;
};

struct St_OldReport {
    QByteArray Version;
    qint32 Owner = 0;
    std::vector<St_Page> Pages;
    std::vector<St_Objet> Objets;
};

// Reads an old file's bytes; rOk or the step that came short.
TResult ReadOldReport(const QByteArray& data, St_OldReport& report);
// Names the objects ("Objet1", ...) and rewrites their texts.
void ConvertModel(St_OldReport& report);
// One object's text: picture reference, field, condition and other tags.
void ConvertObjectText(St_Objet& objet);
// A condition from its definition text (the rest of a condition chunk after its first
// character), with the number n.
St_Cond ParseCondition(const QByteArray& number, const QString& definition);
// The format commands of a field tag from the rest of its chunk (empty when none).
QString FieldFormat(const QString& rest);
// The layout-200 file of a converted report, the conversion time given (days since 1899-12-30).
QByteArray WriteReport200(const St_OldReport& report, double now, QStringList* log = nullptr);

// The whole conversion of a file in place; with backup the file is first copied to the same
// name with the extension ".etb". Appends the log lines to "reportmigrate.log" of the current
// folder.
TResult ConvertFile(const QString& path, bool backup);

} // namespace reportmigrate
