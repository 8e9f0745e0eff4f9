#pragma once
// Owning lists of the payment library (agents, payment types, payment modes, and the base of
// the payment and bank lists): removing or clearing an entry frees it.

#include <QString>
#include <memory>
#include <vector>

class QComboBox;

namespace tillcore {

template <class T> class TCommonList {
public:
    T* Add(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    void Clear() { items_.clear(); }
    void Remove(T* item) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->get() == item) {
                items_.erase(it);
                return;
            }
    }
    int Count() const { return int(items_.size()); }
    T* Items(int index) const {
        return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<T>> items_;
};

struct TAgent {
    qint32 Matricule = 0;
    QString Nom;
    QString Service;
};

class TListAgents : public TCommonList<TAgent> {
public:
    void AddAgent(qint32 matricule, const QString& name, const QString& service);
    TAgent* FindByMatricule(qint32 matricule) const;
};

struct TTypePaiement {
    qint32 Id = -1;
    QString Lib;
};

class TListTypePaiement : public TCommonList<TTypePaiement> {
public:
    void AddType(const QString& label);
};

struct TModeReglement {
    qint32 Id = -1;
    qint32 Kind = 0; // 1 cheque, 2 cash, other values other kinds
    QString Lib;
};

class TListModeReglement : public TCommonList<TModeReglement> {
public:
    void AddMode(const QString& label, qint32 kind);
    void FillCombo(QComboBox* combo) const;
    // Kind of the last mode of that label (case ignored); 0 when none.
    qint32 KindOf(const QString& label) const;
};

} // namespace tillcore
