// TSchema: one embedded schema (panel, scroll box, drawing control and side list of the objects
// in no cell), and the library's list of schemas with its active one.
#pragma once

#include "UGraphSchema.h"

#include <QListWidget>
#include <QPointer>
#include <QScrollArea>

namespace plotsketch {

class TSchema;

// The side list: objects in no cell, dragged onto the drawing or dropped back here.
class TSideList : public QListWidget {
public:
    explicit TSideList(QWidget* parent) : QListWidget(parent) {}
    TSchema* Schema = nullptr;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QPoint FPress;
    bool FDragging = false;
    int FPressed = 0;
    bool FHasPressed = false;
};

class TSchema {
public:
    TSchema(winmsg::HWND parent, winmsg::HWND host, int width, int height, int mode);
    ~TSchema();
    void Resize(int width, int height);

    // Guarded: the host may destroy its window, and the panel with it, before freeing the schema.
    QPointer<QWidget> Panel;
    QScrollArea* ScrollBox = nullptr;
    TGraphSchema* Drawing = nullptr;
    TSideList* SideList = nullptr;
    winmsg::HWND ParentWindow = 0, HostWindow = 0;
    int ID = 0;
};

std::vector<std::unique_ptr<TSchema>>& Schemas();
TSchema* ActiveSchema();
void SetActiveSchemaPtr(TSchema* s);
int NextSchemaID(); // a counter: no two schemas of a load share an identifier
void Trace(const QString& text);
void DecideTrace();

} // namespace plotsketch
