/*
 * Fills and searches the owning lists declared in the header. The Add methods build an entry on
 * the heap and hand it to the base list, which owns it from then on.
 */
#include "ULists.h"

#include <QComboBox>
#include <QVariant>

namespace tillcore {

void TListAgents::AddAgent(qint32 matricule, const QString& name, const QString& service) {
    auto a = std::make_unique<TAgent>();
    a->Matricule = matricule;
    a->Nom = name;
    a->Service = service;
    Add(std::move(a));
}

// Returns the first match, still owned by the list, or null when the number is unknown.
TAgent* TListAgents::FindByMatricule(qint32 matricule) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Matricule == matricule)
            return Items(i);
    return nullptr;
}

void TListTypePaiement::AddType(const QString& label) {
    auto t = std::make_unique<TTypePaiement>();
    t->Lib = label;
    Add(std::move(t));
}

void TListModeReglement::AddMode(const QString& label, qint32 kind) {
    auto m = std::make_unique<TModeReglement>();
    m->Lib = label;
    m->Kind = kind;
    Add(std::move(m));
}

void TListModeReglement::FillCombo(QComboBox* combo) const {
    combo->clear();
    // Each combo entry carries a raw pointer into the list, so refill the combo after removing
    // modes.
    for (int i = 0; i < Count(); ++i)
        combo->addItem(Items(i)->Lib, QVariant::fromValue(static_cast<void*>(Items(i))));
}

qint32 TListModeReglement::KindOf(const QString& label) const {
    qint32 kind = 0;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Lib.compare(label, Qt::CaseInsensitive) == 0)
            kind = Items(i)->Kind;
    return kind;
}

} // namespace tillcore
