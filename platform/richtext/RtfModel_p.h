// What the RTF reader collects before it builds a document: paragraphs of runs and tables of
// rows of cells. Lengths are twips.
#pragma once

#include <QStringList>

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <array>
#include <memory>

namespace richtext {

// Format properties that keep what RTF says and Qt has no place for.
enum RtfProperty {
    ListItemFirstIndent = QTextFormat::UserProperty + 0x5180, // block, double: \fi of a list item
    TableRowLeft,                                             // table, int: \trleft (may be < 0)
};

struct RtfRun {
    enum Kind { Text, Image, InsertPoint } kind = Text;
    QString text; // Text: the characters; InsertPoint: the visible text
    QTextCharFormat format;
    QByteArray imageBytes;
    double imageWidth = 0, imageHeight = 0;
    QChar ipKind;
    QString ipCommand;
    int ipTag = 0;
};

struct RtfParagraph {
    QTextBlockFormat format;
    QList<RtfRun> runs;
    int list = 0;  // \ls: the list the paragraph is an item of (0: none)
    int level = 0; // \ilvl
};

// One level of a list of the list table: the numbering type (\levelnfc: 0 decimal, 1 upper
// roman, 2 lower roman, 3 upper letter, 4 lower letter, 23 bullet, 255 none), the level text
// (its placeholders, characters below 9, stand for the numbers) and the indents.
struct RtfListLevel {
    int nfc = 23;
    QString text;
    int left = 0, first = 0;
};

struct RtfList {
    QList<RtfListLevel> levels;
};

struct RtfCellDef {
    int right = 0;               // right edge (\cellx)
    std::array<int, 4> border{}; // top, left, bottom, right widths
    std::array<QColor, 4> borderColour{};
    QColor shading;
};

struct RtfCell {
    QList<RtfParagraph> paragraphs;
};

struct RtfRow {
    int gap = 0;
    int left = 0;
    QList<RtfCellDef> cells;
    QList<RtfCell> contents;
};

struct RtfTable {
    QList<RtfRow> rows;
};

struct RtfBlock {
    RtfParagraph paragraph;
    std::shared_ptr<RtfTable> table; // set for a table
};

struct RtfContent {
    QMap<int, QString> fonts;
    QList<QColor> colours; // index 0 may be invalid (automatic)
    QMap<int, RtfList> lists; // by \ls number
    QList<RtfBlock> blocks;
    QStringList pictureReferences; // names of INCLUDEPICTURE fields, in order
    QStringList warnings;          // what was read but could not be kept, in French
};

struct ParsedInstruction {
    bool insertPoint = false;
    bool ours = false;
    bool bracketed = false;
    QChar kind;
    QString command;
    int tag = 0;
};

ParsedInstruction ParseInstruction(const QString& instruction);
QString PictureReference(const QString& instruction);
RtfContent ParseRtfContent(const QByteArray& rtf);
// The RTF of a string of text as the writer writes it (raw: code-page bytes unescaped).
QByteArray RtfText(const QString& s, bool raw);
// A character that makes a text not empty, in a text as its document's plain text gives it.
bool VisibleCharacter(QChar ch);

} // namespace richtext
