#pragma once
// The two "Outils" palettes: the basic one and the expert one, which adds the guide, division,
// building and plot-row tools. Tool windows owned by the host's window; a tool button makes its
// tool active in the editor and stays pressed; the view, history and delete buttons follow the
// editor's state. Showing a palette checks its host command (2 basic, 3 expert), hiding it
// unchecks it (message 7034).

#include "UApplicationLayer.h"

#include <QMap>
#include <QWidget>

class QToolBar;
class QToolButton;

namespace plandesk {

class TMenuManager;

class TfrmToolsBase : public QWidget {
public:
    TfrmToolsBase(QWidget* owner, bool expert);
    void setMenuManager(TMenuManager* m) { menuManager = m; }
    void enableButtons(TLayerDict* layers);
    void showTool(int tool);
    void releaseButtons();
    void refreshButtons();
    QToolButton* button(const QString& name) const { return buttons.value(name); }
    QToolBar* toolBar() const { return bar; }
    bool isExpert() const { return expert; }
    bool in3D() const { return view3D; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QToolButton* add(const char* name, const QString& hint, int image, bool group, int tool);
    void toggle3D();

    QToolBar* bar = nullptr;
    QMap<QString, QToolButton*> buttons;
    TMenuManager* menuManager = nullptr;
    bool expert;
    bool view3D = false;
};

class TfrmTools : public TfrmToolsBase {
public:
    explicit TfrmTools(QWidget* owner) : TfrmToolsBase(owner, false) {}
};

class TfrmToolsExpert : public TfrmToolsBase {
public:
    explicit TfrmToolsExpert(QWidget* owner) : TfrmToolsBase(owner, true) {}
};

// The palettes' pictures, drawn in code: image n of the palette's image list.
QIcon paletteIcon(int image);

} // namespace plandesk
