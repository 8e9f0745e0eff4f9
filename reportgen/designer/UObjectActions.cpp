/*
 * Builds the popup menu of the selected objects from one static table and carries out its
 * commands. Install turns each row into an action and connects it to Run; Prepare then adapts
 * captions and states to the selection, finding actions by the object names from the table. Run
 * either calls the host's function for the command or works on the document's objects itself and
 * marks the change. The TObjectMenu must stay alive while the menu does, since the connections
 * hold its address.
 */
#include "UObjectActions.h"

#include "Poignee.h"
#include "UConception.h"
#include "UDocument.h"
#include "UObjControls.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <map>

namespace reportgen {

// The order of the rows is the order of the menu, and a submenu appears where its first row
// stands. Install's connections keep references to these rows, which works because the static
// vector is built once and never changes. An explicit -1 fills the Arrange value just to reach the
// separator flag after it.
const std::vector<TObjectActionItem>& ObjectActionTable() {
    using A = TObjectAction;
    static const char* const align = "Aligner...";
    static const char* const size = "Tailler";
    static const char* const table = "Tableau";
    static const std::vector<TObjectActionItem> items = {
        {"PopObj_Titre", "", nullptr, A::Title},
        {"PopObj_Prop", "Propriétés", nullptr, A::Properties, -1, true},
        {"PopObj_Supprimer", "Supprimer", nullptr, A::Delete},
        {"PopObj_Avant", "Avant-plan", nullptr, A::Front},
        {"PopObj_Arriere", "Arrière-plan", nullptr, A::Back},
        {"PopObj_Copier", "Copier", nullptr, A::Copy},
        {"PopObj_Couper", "Couper", nullptr, A::Cut},
        {"Al_Hauts", "les bords hauts", align, A::Arrange, arTops},
        {"Al_Bas", "les bords bas", align, A::Arrange, arBottoms},
        {"Al_Gauches", "les bords gauches", align, A::Arrange, arLefts},
        {"Al_Droits", "les bords droits", align, A::Arrange, arRights},
        {"Al_CentreH", "Centrer horizontalement", align, A::Arrange, arCentreH, true},
        {"Al_CentreV", "Centrer verticalement", align, A::Arrange, arCentreV},
        {"Al_AccolerH", "Accoler les objets de gauche à droite", align, A::Arrange, arSideBySideH,
         true},
        {"Al_AccolerV", "Accoler les objets de haut en bas", align, A::Arrange, arSideBySideV},
        {"Ta_Largeur", "Même largeur", size, A::Arrange, arSameWidth},
        {"Ta_Hauteur", "Même hauteur", size, A::Arrange, arSameHeight},
        {"PopObj_Colonnes", "Les colonnes", nullptr, A::Columns},
        {"Tab_Entete", "Formater (Entête)", table, A::TableHeader},
        {"Tab_Corps", "Formater (Corps)", table, A::TableBody},
    };
    return items;
}

// A count of 1 names the object, as in Objet "Texte1"; other counts give "Groupe de 3 objets" and
// the like, without firstCaption.
QString SelectionCaption(int count, const QString& firstCaption) {
    return count == 1 ? QStringLiteral("Objet \"%1\"").arg(firstCaption)
                      : QStringLiteral("Groupe de %1 objets").arg(count);
}

void TObjectMenu::Install(QMenu* menu, TObjectActionHost host) {
    m_menu = menu;
    m_host = std::move(host);
    auto& submenus = m_submenus;
    for (const TObjectActionItem& item : ObjectActionTable()) {
        QMenu* target = menu;
        if (item.Submenu) {
            const QString caption = QString::fromUtf8(item.Submenu);
            // A new key starts as null in the map; taking a reference stores the submenu just
            // made, so later rows with the same caption reuse it.
            QMenu*& sub = submenus[caption];
            if (!sub)
                sub = menu->addMenu(caption);
            target = sub;
        }
        if (item.SeparatorBefore)
            target->addSeparator();
        QAction* a = target->addAction(QString::fromUtf8(item.Caption));
        a->setObjectName(QString::fromUtf8(item.Name));
        if (item.Action == TObjectAction::Title)
            a->setEnabled(false);
        else
            QObject::connect(a, &QAction::triggered, menu, [this, &item] { Run(item); });
    }
}

QMenu* TObjectMenu::Submenu(const QString& caption) const {
    const auto it = m_submenus.find(caption);
    return it == m_submenus.end() ? nullptr : it->second;
}

QAction* TObjectMenu::Action(const QString& name) const {
    // findChild searches recursively, so actions inside submenus are found too.
    return m_menu ? m_menu->findChild<QAction*>(name) : nullptr;
}

void TObjectMenu::Prepare(int count, const QString& firstCaption, bool deleteEnabled) {
    if (QAction* t = Action(QStringLiteral("PopObj_Titre")))
        t->setText(SelectionCaption(count, firstCaption));
    for (const char* name : {"PopObj_Prop", "PopObj_Copier", "PopObj_Couper"})
        if (QAction* a = Action(QString::fromUtf8(name)))
            a->setEnabled(count == 1);
    // Disabling the submenu's own action shuts both its entries at once; the caption must equal
    // the one in the table.
    if (QMenu* table = Submenu(QStringLiteral("Tableau")))
        table->menuAction()->setEnabled(count == 1);
    if (QAction* a = Action(QStringLiteral("PopObj_Colonnes")))
        a->setVisible(count == 2);
    if (QAction* a = Action(QStringLiteral("PopObj_Supprimer")))
        a->setEnabled(deleteEnabled);
}

namespace {

// Each selected control to the front (the object to the start of the report's objects) or to
// the back (to the end).
void Reorder(TDocument& document, TPoignee& handles, bool front) {
    // The start of Objets is the front. Rotating moves one object and keeps the order of the
    // others: with A, B, C, D, bringing C forward gives C, A, B, D, and sending B back gives A, C,
    // D, B. With several selected, the last one handled ends up outermost, as it does with raise
    // and lower.
    auto& list = document.Objets;
    for (int i = 0; i < handles.Count(); ++i) {
        QWidget* c = handles.Controls(i);
        auto it = std::find_if(list.begin(), list.end(),
                               [c](auto& o) { return o->DesignerControl == c; });
        if (front) {
            c->raise();
            if (it != list.end())
                std::rotate(list.begin(), it, it + 1);
        } else {
            c->lower();
            if (it != list.end())
                std::rotate(it, it + 1, list.end());
        }
    }
    // The controls just raised would otherwise cover the handles.
    if (front)
        handles.raise();
    SetModified(true);
}

} // namespace

void TObjectMenu::Run(const TObjectActionItem& item) {
    // Both pointers are followed before the switch, so the host must set them for every action,
    // whereas its functions may be empty and are then skipped.
    TDocument& document = *m_host.Document;
    TPoignee& handles = *m_host.Handles;
    const auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    switch (item.Action) {
    case TObjectAction::Title:
        break;
    case TObjectAction::Properties:
        call(m_host.Properties);
        break;
    case TObjectAction::Delete:
        call(m_host.Delete);
        break;
    case TObjectAction::Copy:
        call(m_host.Copy);
        break;
    case TObjectAction::Cut:
        call(m_host.Cut);
        break;
    case TObjectAction::Front:
    case TObjectAction::Back:
        Reorder(document, handles, item.Action == TObjectAction::Front);
        break;
    case TObjectAction::Arrange:
        if (m_host.Arrange)
            m_host.Arrange(item.Arrange);
        break;
    case TObjectAction::Columns: {
        // Checked here too, as Controls(1) needs a second control; Prepare only hides the entry.
        if (handles.Count() != 2)
            return;
        TObjet* a = document.FindObjetByControl(handles.Controls(0));
        TObjet* b = document.FindObjetByControl(handles.Controls(1));
        if (a && b && CopyTableColumns(*a, *b, handles.Controls(1)))
            SetModified(true);
        break;
    }
    case TObjectAction::TableHeader:
    case TObjectAction::TableBody: {
        // Controls(0) needs a selection; only that first control is formatted, and the document is
        // marked modified only when FormatObjetTable returns true.
        if (!handles.HasControls())
            return;
        QWidget* c = handles.Controls(0);
        TObjet* o = document.FindObjetByControl(c);
        if (o && FormatObjetTable(*o, c, item.Action == TObjectAction::TableHeader))
            SetModified(true);
        break;
    }
    }
}

} // namespace reportgen
