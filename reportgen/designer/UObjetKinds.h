// The kinds of report object as the designer sees them (text, RTF document, image, bar code,
// script): what differs by kind (its control, its editor, its creation tool and defaults, what
// its properties page shows) lives in one unit per kind, found here by object or by tool.
#pragma once

#include <QSize>
#include <QString>

#include <vector>

class QWidget;

namespace reportgen {

class TDocument;
class TObjet;
class TSection;

// Where an object's editor opens.
struct TObjetEditContext {
    TDocument* Document = nullptr;
    TSection* Section = nullptr; // the object's section
    QWidget* Parent = nullptr;
    // The designer's active section, taken by the kinds whose editor works on the section's
    // fields; null in the list window.
    TSection** ActiveSection = nullptr;
};

class TObjetKind {
public:
    virtual ~TObjetKind();
    // The object is of this kind; kinds are asked in the registry's order.
    virtual bool Holds(const TObjet& objet) const = 0;
    // Its creation tool (0 text, 1 image, 2 bar code, 3 script); -1 when no tool makes it.
    virtual int Tool() const { return -1; }
    // "Objet", "Image", "Code", "Scripts": the base of a new object's caption and name.
    virtual QString BaseName() const = 0;
    // A new object of this kind: its kind and image flag, before its properties page.
    virtual void Start(TObjet& objet) const = 0;
    // A new object once placed on its band.
    virtual void Placed(TObjet&) const {}
    // The size of a new object's rectangle in pixels.
    virtual QSize NewSize() const { return QSize(100, 20); }
    // A new object opens its properties page before it is placed.
    virtual bool AsksProperties() const { return true; }
    // The object's control on a designer panel.
    virtual bool CreateControl(TObjet& objet, QWidget* panel, bool listWindow,
                               bool positioned) const = 0;
    // The edit command.
    virtual void Edit(TObjet& objet, const TObjetEditContext& context) const = 0;
    // The handles may resize the control.
    virtual bool Resizable() const { return true; }
    // The explorer icon (TypeIcon): 1 text, 2 image, 3 script.
    virtual int IconType() const { return 1; }
    // The properties page shows the text flags ("Taille Fixe" ...).
    virtual bool ShowsTextFlags() const { return true; }
    // The properties page's RTF field may turn the object into an RTF document and back.
    virtual bool TakesRtfField() const { return true; }
    // The kind a copy of the object (pasted, or on a duplicated page) is named after and, on the
    // designer page, drawn as: its own.
    virtual const TObjetKind& CopyKind(const TObjet&) const { return *this; }
    // Its first table's column widths may go to another object of this kind.
    virtual bool SharesTableColumns() const { return false; }
};

// Every kind, in the order objects are matched: scripts and bar codes first, an image whose RTF
// field is set still an image. The build writes it from the designer's list of kinds.
const std::vector<const TObjetKind*>& ObjetKinds();
// The kind of an object (text when none holds it).
const TObjetKind& KindOf(const TObjet& objet);
// The kind a creation tool makes; null for an unknown tool.
const TObjetKind* KindOfTool(int tool);
// The kind a copy of the object is named after and drawn as on the designer page.
const TObjetKind& CopyKindOf(const TObjet& objet);

} // namespace reportgen
