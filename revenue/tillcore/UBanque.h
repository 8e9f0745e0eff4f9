#pragma once
// Banks of the cheques (RG_BANQUE): the list kept by the régie object, found by name or by
// the bank number written on a cheque.

#include "ULists.h"

#include <QString>

namespace tillcore {

class TBanque {
public:
    qint32 Id = -1;  // ID_BQ
    qint32 Code = 0; // CODE_BQ
    QString Mnemo;   // MNEMO_BQ, read only
    QString Nom;     // NOM_BQ

    bool Matches(const QString& filter) const;
    bool Save();
    bool Insert();
    bool Update();
    bool Delete();
};

class TListBanque : public TCommonList<TBanque> {
public:
    bool Load();
    TBanque* FindByName(const QString& name) const;
    TBanque* FindByNumber(const QString& number) const;
    // The code that a bank number stands for; 0 for none.
    static qint32 CodeOfNumber(const QString& number);
};

} // namespace tillcore
