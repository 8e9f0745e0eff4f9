#pragma once
// One row of the owner-drawn progress lists (titles, version headings, items, separators and
// status rows, each with an optional picture and progress bar), the picture list the rows draw
// from, and the list box that owns its rows and draws them. Used by the database update
// program's main window and by its updaters, which add rows while they work.
//
// Ownership: a TRowListBox owns the row objects handed to AddRow and frees them with itself or
// on Clear. A row without a row object is drawn as its text.

#include <QList>
#include <QListWidget>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;

namespace commun {

// A list of pictures addressed by index (the pictures of a form's image list).
class TImageList {
public:
    QList<QPixmap> Images;
    int Count() const { return int(Images.size()); }
    // Draws picture index at (x, y); nothing for an index outside the list.
    void Draw(QPainter& canvas, int x, int y, int index) const;
};

class TlistBoxItem {
public:
    enum Kind : quint8 { kTitle = 1, kVersion = 2, kItem = 3, kSeparator = 4, kStatus = 5 };

    TlistBoxItem(quint8 kind, const QString& text);
    TlistBoxItem(quint8 kind, const QString& text, qint32 image);

    quint8 Kind;
    QString Text;
    QStringList Details;
    qint32 Progress = 0;
    qint8 Status;
    qint32 Image = -1;
    qint32 Indent;
    bool Running = false;

    // Draws the row in rect; the painter's brush fills the background and its font is the
    // list's font. images may be null.
    void Draw(QPainter& canvas, const QRect& rect, const TImageList* images) const;
    void DrawProgress(QPainter& canvas, const QRect& rect) const;
};

// Owner-drawn list box with fixed rows: each row has a text and an optional row object.
class TRowListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TRowListBox(QWidget* parent = nullptr);
    ~TRowListBox() override;

    int ItemHeight = 16;
    const TImageList* Images = nullptr;

    // Appends a row (takes ownership of row, which may be null); returns its index.
    int AddRow(const QString& text, TlistBoxItem* row = nullptr);
    int Count() const { return count(); }
    TlistBoxItem* Row(int index) const; // null outside the list or for a row without object
    QString RowText(int index) const;
    void SetTopIndex(int index);
    int TopIndex() const;
    void RepaintRow(int index);
    void Clear();

    // Paints one row the way the list does (also used to render lists into pictures).
    void PaintRow(QPainter& canvas, int index, const QRect& rect) const;
};

} // namespace commun
