/*
 * Stores the RG_BANQUE rows through cRequete and looks banks up in memory. Load fills the list in
 * name order, and the two Find methods search only what it loaded. Save chooses Insert or Update
 * from Id, where -1 marks a bank not yet stored.
 */
#include "UBanque.h"

#include "UCommonClasses.h"

namespace tillcore {

bool TBanque::Matches(const QString& filter) const {
    return filter.isEmpty() || Nom.toUpper().contains(filter.toUpper());
}

bool TBanque::Save() {
    return Id == -1 ? Insert() : Update();
}

bool TBanque::Insert() {
    cRequete max(QStringLiteral("Select max(ID_BQ) as MX from RG_BANQUE"));
    if (!max.Execute())
        return false;
    // On an empty table max() is NULL, which toInt reads as 0, so the first bank gets 1.
    const qint32 id = max.FieldValue(QStringLiteral("MX")).toInt() + 1;
    max.Close();
    cRequete q(QStringLiteral("Insert into RG_BANQUE (ID_BQ, CODE_BQ, NOM_BQ) values "
                              "(:ID_BQ, :CODE_BQ, :NOM_BQ)"));
    q.SetParam(QStringLiteral("ID_BQ"), id);
    q.SetParam(QStringLiteral("CODE_BQ"), Code);
    q.SetParam(QStringLiteral("NOM_BQ"), Nom);
    if (!q.Execute())
        return false;
    // Set only once the row is stored: after a failure Id is unchanged, and Save would try the
    // insertion again.
    Id = id;
    return true;
}

bool TBanque::Update() {
    cRequete q(QStringLiteral("Update RG_BANQUE set CODE_BQ = :CODE_BQ, NOM_BQ = :NOM_BQ "
                              "where ID_BQ = :ID_BQ"));
    q.SetParam(QStringLiteral("CODE_BQ"), Code);
    q.SetParam(QStringLiteral("NOM_BQ"), Nom);
    q.SetParam(QStringLiteral("ID_BQ"), Id);
    return q.Execute();
}

bool TBanque::Delete() {
    cRequete q(QStringLiteral("Delete from RG_BANQUE where ID_BQ = :ID_BQ"));
    q.SetParam(QStringLiteral("ID_BQ"), Id);
    return q.Execute();
}

bool TListBanque::Load() {
    // Emptied first, so a failed query leaves no banks from an earlier load.
    Clear();
    cRequete q(
        QStringLiteral("Select ID_BQ, CODE_BQ, NOM_BQ, MNEMO_BQ from RG_BANQUE order by NOM_BQ"));
    if (!q.Execute())
        return false;
    while (!q.Eof()) {
        auto b = std::make_unique<TBanque>();
        b->Id = q.FieldValue(QStringLiteral("ID_BQ")).toInt();
        b->Code = q.FieldValue(QStringLiteral("CODE_BQ")).toInt();
        b->Nom = q.FieldValue(QStringLiteral("NOM_BQ")).toString();
        b->Mnemo = q.FieldValue(QStringLiteral("MNEMO_BQ")).toString();
        Add(std::move(b));
        q.Next();
    }
    return true;
}

TBanque* TListBanque::FindByName(const QString& name) const {
    if (name.isEmpty())
        return nullptr;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Nom == name)
            return Items(i);
    return nullptr;
}

// Four characters are the code itself; in a longer number it is the four after the first five:
// "12345006789" gives "0067", so 67. Shorter or non-numeric input gives 0.
qint32 TListBanque::CodeOfNumber(const QString& number) {
    QString digits;
    if (number.size() == 4)
        digits = number;
    else if (number.size() >= 5)
        digits = number.mid(5, 4);
    else
        return 0;
    bool ok = false;
    const qint32 code = digits.trimmed().toInt(&ok);
    return ok ? code : 0;
}

TBanque* TListBanque::FindByNumber(const QString& number) const {
    if (number.isEmpty())
        return nullptr;
    const qint32 code = CodeOfNumber(number);
    // 0 is also the default Code, so searching for it could return a bank without a code.
    if (code == 0)
        return nullptr;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Code == code)
            return Items(i);
    return nullptr;
}

} // namespace tillcore
